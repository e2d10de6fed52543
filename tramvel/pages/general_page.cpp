// The walk over a page's widget table: creation, fill, apply and the edit handlers.

#include "tramvel/pages/general_page.h"

#include <string>

#include "tramvel/host/control.h"
#include "tramvel/host/error.h"
#include "tramvel/host/guard.h"
#include "tramvel/host/text_to_long.h"

namespace tramvel {

using host::Variant;

namespace {

// "optStyle[1]" is member 1 of the group "optStyle".
std::string_view groupOf(std::string_view name) { return name.substr(0, name.find('[')); }
// A name without a bracket counts as member 0, so a lone option button behaves as the first of its
// group. Conversion stops at the closing bracket: "optStyle[1]" leaves "1]", which gives 1. A
// bracket with no number after it makes std::stoi throw.
int32_t indexOf(std::string_view name) {
  size_t open = name.find('[');
  return open == std::string_view::npos ? 0 : std::stoi(std::string(name.substr(open + 1)));
}

// The cast is unchecked: T must be the interface the constructor created for the kind of that row,
// otherwise the behaviour is undefined. Callers therefore look at the field's kind first.
template <class T>
T& as(const std::shared_ptr<host::Widget>& w) {
  return static_cast<T&>(*w);
}

// Returns an owning pointer, so the control stays alive while the caller uses it. An empty
// selection raises an error instead of handing back null.
std::shared_ptr<host::UserControl> firstSelected(host::PageSite& site) {
  auto control = site.SelectedControls(0);
  if (!control) host::raise(host::errc::ObjectVariableNotSet);
  return control;
}

}  // namespace

// The span and the focus name are kept as views, not copied, so the table and the string behind
// them must outlive the page.
GeneralPage::GeneralPage(std::shared_ptr<host::PageSite> site, std::span<const PageField> fields,
                         std::string_view focusField)
    : PropertyPage(site), fields_(fields), focusField_(focusField) {
  // Handlers reach the site weakly and the page not at all, so a widget that outlives the page
  // never calls into freed memory.
  std::weak_ptr<host::PageSite> weakSite = site;
  auto markChanged = [weakSite] {
    if (auto s = weakSite.lock()) s->SetChanged(host::True);
  };
  auto place = [](host::BoxWidget& w, const PageField& f) {
    w.Move(f.left, f.top, f.width, f.height);
    w.SetTabIndex(f.tab);
  };

  // Each case below adds exactly one widget, which keeps widgets_[i] the widget of fields_[i]. A
  // new kind that added none would shift all later rows and break the casts.
  widgets_.reserve(fields_.size());
  for (const PageField& f : fields_) {
    switch (f.kind) {
      case FieldKind::Label:
      case FieldKind::TransparentLabel: {
        auto w = site->CreateLabel(f.name);
        place(*w, f);
        w->SetCaption(std::string(f.caption));
        if (f.kind == FieldKind::TransparentLabel) w->SetBackStyle(0);
        widgets_.push_back(w);
        break;
      }
      case FieldKind::Text:
      case FieldKind::Index: {
        auto w = site->CreateTextBox(f.name);
        place(*w, f);
        w->OnChange(markChanged);
        // The handler is stored in the box itself, so it holds a plain pointer: a shared one would
        // make the box own itself and never be freed.
        w->OnGotFocus([box = w.get()] {
          box->SetSelStart(0);
          // The selection is measured in characters, while the size of the string would count
          // bytes.
          box->SetSelLength(host::characterCount(box->Text()));
        });
        widgets_.push_back(w);
        break;
      }
      case FieldKind::Check: {
        auto w = site->CreateCheckBox(f.name);
        place(*w, f);
        w->SetCaption(std::string(f.caption));
        w->OnClick(markChanged);
        widgets_.push_back(w);
        break;
      }
      case FieldKind::Option: {
        // Both "optStyle[0]" and "optStyle[1]" pass "optStyle", which is what makes selecting one
        // deselect the other.
        auto w = site->CreateOptionButton(f.name, groupOf(f.name));
        place(*w, f);
        w->SetCaption(std::string(f.caption));
        // Member 0 starts selected; before its handler, so a new page is not changed.
        if (indexOf(f.name) == 0) w->SetValue(host::True);
        w->OnClick(markChanged);
        widgets_.push_back(w);
        break;
      }
      case FieldKind::Line: {
        auto w = site->CreateLine(f.name);
        w->SetX1(f.left);
        w->SetY1(f.top);
        // The table holds an extent but the line wants its end point: left 90 and width 5700 end
        // at 5790.
        w->SetX2(f.left + f.width);
        w->SetY2(f.top + f.height);
        w->SetBorderColor(f.colour);
        widgets_.push_back(w);
        break;
      }
    }
  }
}

// The pointer does not own the widget, so callers must not keep it beyond the page.
host::Widget* GeneralPage::widget(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name == name) return widgets_[i].get();
  return nullptr;
}

// An index without a member raises error 340. With members 0 and 1, a property value of 2 ends
// here and stops the fill.
host::OptionButton& GeneralPage::option(std::string_view group, int32_t index) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].kind == FieldKind::Option && groupOf(fields_[i].name) == group &&
        indexOf(fields_[i].name) == index)
      return as<host::OptionButton>(widgets_[i]);
  host::raise(340, Class().name,
              "Control array element '" + std::to_string(index) + "' doesn't exist");
}

void GeneralPage::fill(host::UserControl& control, size_t row) {
  const PageField& f = fields_[row];
  const std::shared_ptr<host::Widget>& w = widgets_[row];
  switch (f.kind) {
    case FieldKind::Text:
      as<host::TextBox>(w).SetText(host::getProperty(control, f.property).toString());
      break;
    case FieldKind::Index:
      as<host::TextBox>(w).SetText(std::to_string(host::getProperty(control, f.property).toLong()));
      break;
    case FieldKind::Check:
      // Only the lowest bit counts, so True reads as checked whether it arrives as -1 or as 1.
      as<host::CheckBox>(w).SetValue(
          (host::getProperty(control, f.property).toLong() & 1) == 1 ? 1 : 0);
      break;
    case FieldKind::Option:
      // The row of member 0 acts for the whole group: a property value of 1 selects member 1, and
      // that deselects member 0. The rows of the other members do nothing.
      if (indexOf(f.name) == 0)
        option(groupOf(f.name), host::getProperty(control, f.property).toLong())
            .SetValue(host::True);
      break;
    case FieldKind::Label:
    case FieldKind::TransparentLabel:
    case FieldKind::Line:
      break;
  }
}

void GeneralPage::write(size_t row) {
  const PageField& f = fields_[row];
  const std::shared_ptr<host::Widget>& w = widgets_[row];
  // The control is looked up anew for each write, and the temporary pointer holds it until
  // putProperty returns.
  auto put = [&](const Variant& v) { host::putProperty(*firstSelected(site()), f.property, v); };
  switch (f.kind) {
    case FieldKind::Text:
      put(Variant::ofString(as<host::TextBox>(w).Text()));
      break;
    case FieldKind::Index:
      // The text is converted before the control is touched, so a conversion that raises leaves
      // the property as it was.
      put(Variant::ofLong(host::textToLong(as<host::TextBox>(w).Text())));
      break;
    case FieldKind::Check:
      // Only 1 is written as True; the greyed value 2 becomes False.
      put(Variant::ofBool(as<host::CheckBox>(w).Value() == 1));
      break;
    case FieldKind::Option:
      // Member 0 alone decides: selected gives 0, anything else gives 1. This fits groups of two
      // members.
      put(Variant::ofLong(host::isTrue(option(groupOf(f.name), 0).Value()) ? 0 : 1));
      break;
    case FieldKind::Label:
    case FieldKind::TransparentLabel:
    case FieldKind::Line:
      break;
  }
}

void GeneralPage::SelectionChanged() {
  // One control is held for the whole walk, so all fields show the same object.
  auto control = firstSelected(site());
  for (size_t row = 0; row < fields_.size(); ++row) fill(*control, row);
  // Last: setting the fields raised their change and click events.
  site().SetChanged(host::False);
}

void GeneralPage::ApplyChanges() {
  host::Guard g(Class().name);
  for (size_t row = 0; row < fields_.size(); ++row) {
    const PageField& f = fields_[row];
    // Labels and lines have no property to write, and an option group is written once, at its
    // member 0.
    if (f.property.empty() || (f.kind == FieldKind::Option && indexOf(f.name) != 0)) continue;
    g.step(f.property, [&] { write(row); });
  }
  // Show what the control holds now: a refused or unconverted index comes back as it was.
  for (size_t row = 0; row < fields_.size(); ++row) {
    const PageField& f = fields_[row];
    if (f.kind != FieldKind::Index) continue;
    // These steps carry the widget's name, while the writes above carry the property's, so the two
    // can be told apart.
    g.step(f.name, [&] {
      auto control = firstSelected(site());
      as<host::TextBox>(widgets_[row])
          .SetText(std::to_string(host::getProperty(*control, f.property).toLong()));
    });
  }
  // Has to follow the refresh above, because setting a text can raise Change, which marks the page
  // changed again.
  g.step("Changed", [&] { site().SetChanged(host::False); });
}

// The name must belong to a text or index field, since the cast assumes a text box. A name that is
// not in the table leaves the focus alone.
void GeneralPage::GotFocus() {
  for (size_t row = 0; row < fields_.size(); ++row)
    if (fields_[row].name == focusField_) return as<host::TextBox>(widgets_[row]).SetFocus();
}

}  // namespace tramvel
