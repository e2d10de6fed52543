// The headless property-page framework: page site, keyboard, and the designer's session.

#include "tramvel/headless/page.h"

#include <algorithm>

#include "tramvel/base/escape.h"
#include "tramvel/host/error.h"
#include "tramvel/model/access_keys.h"

namespace tramvel::headless {

using host::Widget;

// ---- PageSite ---------------------------------------------------------------------------------

PageSite::PageSite(std::shared_ptr<Host> host, std::string owner)
    : host_(std::move(host)), owner_(std::move(owner)), widgets_(host_, owner_) {}

// The index is zero-based, so with two controls selected 0 and 1 are valid and 2 raises
// SubscriptOutOfRange. An armed fault is checked first and so wins over a bad index.
std::shared_ptr<host::UserControl> PageSite::SelectedControls(int32_t index) {
  if (host_->faults.any()) host_->faults.check(owner_, "SelectedControls");
  // The negative test has to come before the cast, which would turn -1 into a huge unsigned
  // number.
  if (index < 0 || static_cast<size_t>(index) >= selection.size())
    host::raise(host::errc::SubscriptOutOfRange);
  return selection[static_cast<size_t>(index)];
}

void PageSite::SetChanged(host::Boolean v) {
  if (host_->faults.any()) host_->faults.check(owner_, "Changed", "set");
  // Whatever counts as true is stored in one normalized form. A fault raised above leaves the old
  // flag in place.
  changed_ = host::toBool16(host::isTrue(v));
}

std::vector<Widget*> PageSite::tabOrder() const { return widgets_.tabOrder(); }

bool PageSite::canTakeFocus(Widget& w) { return model::canTakeFocus(w); }

void PageSite::focus(Widget& w) { model::focusWidget(w, "headless"); }

void PageSite::tab() {
  // The order is gathered anew at each key press, so widgets added or changed by earlier handlers
  // are taken into account. When no stop is found, the focus stays where it is.
  auto order = tabOrder();
  if (Widget* w = model::nextTabStop(order, focused())) focus(*w);
}

bool PageSite::pressAccessKey(char key) {
  auto order = tabOrder();
  auto target = model::accessKeyTarget(order, focused(), key);
  if (!target) return false;
  // The focus moves before the click, so click handlers already see this widget focused, and a
  // failing SetFocus means no click. A target marked for a click must therefore also carry a focus
  // widget. The key counts as handled even if the target has none.
  if (target->focus) focus(*target->focus);
  if (target->click) click(*target->focus);
  return true;
}

// ---- PageSession ------------------------------------------------------------------------------

template <class F>
std::optional<host::Error> PageSession::notify(F&& f) {
  // Only host::Error becomes a return value; any other exception passes through to the caller.
  try {
    std::forward<F>(f)();
    return std::nullopt;
  } catch (const host::Error& e) {
    return e;
  }
}

// The page is created from site_, so site_ must stay declared before page_ in the class: members
// are initialized in declaration order.
PageSession::PageSession(std::shared_ptr<Host> host, const host::PageClass& cls,
                         std::vector<std::shared_ptr<host::UserControl>> selection)
    : site_(std::make_shared<PageSite>(std::move(host), std::string(cls.info->name))),
      page_(cls.create(site_)) {
  select(std::move(selection));
}

namespace {
// Keeps the order of the names, and a name given twice yields its control twice. It runs while the
// delegating constructor's arguments are built, so an unknown name throws before any site or page
// exists.
std::vector<std::shared_ptr<host::UserControl>> controlsNamed(Form& form,
                                                              std::span<const std::string> names) {
  std::vector<std::shared_ptr<host::UserControl>> out;
  for (const std::string& name : names) {
    auto control = form.control(name);
    if (!control)
      host::raise(host::errc::NoSuchMember, "headless",
                  "The form " + std::string(form.Name()) + " has no control named " + name);
    out.push_back(std::move(control));
  }
  return out;
}
}  // namespace

PageSession::PageSession(Form& form, std::span<const std::string> controlNames,
                         const host::PageClass& cls)
    : PageSession(form.host().shared_from_this(), cls, controlsNamed(form, controlNames)) {}

std::optional<host::Error> PageSession::select(
    std::vector<std::shared_ptr<host::UserControl>> selection) {
  // The selection is replaced before the notification because the page reads it through
  // SelectedControls. It stays replaced even if the fill fails.
  site_->selection = std::move(selection);
  auto page = page_;  // alive until its procedure returns
  // Overwritten on each fill, so a successful one clears an earlier failure.
  fillFailure_ = notify([&] { page->SelectionChanged(); });
  return fillFailure_;
}

std::optional<host::Error> PageSession::apply() {
  auto page = page_;  // alive until its procedure returns
  return notify([&] { page->ApplyChanges(); });
}

std::optional<host::Error> PageSession::focus() {
  site_->loseFocus();
  auto page = page_;
  return notify([&] { page->GotFocus(); });
}

std::string PageSession::focusedField() const {
  Widget* w = site_->focused();
  return w ? std::string(w->Name()) : std::string();
}

namespace {
// Must agree with the branches of setField(), whose final cast takes whatever is neither a text
// box nor a check box for an option button.
bool isField(const Widget& w) {
  return w.Kind() == host::WidgetKind::TextBox || w.Kind() == host::WidgetKind::CheckBox ||
         w.Kind() == host::WidgetKind::OptionButton;
}
}  // namespace

void PageSession::setField(std::string_view field, std::string_view value) {
  auto w = site_->widgets().find(field);
  if (!w || !isField(*w))
    host::raise(host::errc::NoSuchMember, "headless",
                std::string(name()) + " has no field named " + std::string(field));
  auto refuse = [&](std::string_view expected) {
    host::raise(host::errc::InvalidPropertyValue, "headless",
                std::string(field) + " takes " + std::string(expected) + ", not \"" +
                    std::string(value) + "\"");
  };
  if (auto* t = dynamic_cast<host::TextBox*>(w.get())) return t->SetText(std::string(value));
  if (auto* c = dynamic_cast<host::CheckBox*>(w.get())) {
    // The match is exact: "01" or "True" is refused. The value 2, which fields() can print, cannot
    // be set here.
    if (value != "0" && value != "1") refuse("0 or 1");
    return c->SetValue(value == "1" ? 1 : 0);
  }
  // refuse() throws, so the assignment below is reached only for True.
  if (!host::sameName(value, "True")) refuse("True (select another button to deselect it)");
  static_cast<host::OptionButton&>(*w).SetValue(host::True);
}

std::string PageSession::quote(std::string_view text) { return base::quoteText(text); }

std::vector<FieldValue> PageSession::fields() const {
  std::vector<FieldValue> out;
  for (Widget* w : site_->tabOrder()) {
    std::string value;
    if (auto* t = dynamic_cast<host::TextBox*>(w))
      value = quote(t->Text());
    else if (auto* c = dynamic_cast<host::CheckBox*>(w))
      value = std::to_string(c->Value());
    else if (auto* o = dynamic_cast<host::OptionButton*>(w))
      value = host::isTrue(o->Value()) ? "True" : "False";
    else
      continue;
    out.push_back({std::string(w->Name()), std::move(value)});
  }
  return out;
}

// A text box txtCurrentPaneIndex holding 3 on page ppWizardPane gives:
// ppWizardPane.txtCurrentPaneIndex = "3". The Changed line comes last and is present even for a
// page without fields.
std::vector<std::string> PageSession::lines() const {
  std::vector<std::string> out;
  const std::string prefix = std::string(name()) + ".";
  for (const FieldValue& f : fields()) out.push_back(prefix + f.name + " = " + f.value);
  out.push_back(prefix + "Changed = " + (changed() ? "True" : "False"));
  return out;
}

}  // namespace tramvel::headless
