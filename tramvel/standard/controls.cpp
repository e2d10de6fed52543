// The standard controls' behaviour: each keeps its state in its widget, and reads it back
// from there.

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "tramvel/host/dispatch.h"
#include "tramvel/host/error.h"
#include "tramvel/host/guard.h"
#include "tramvel/standard/standard.h"

namespace tramvel::standard {

using host::Boolean;
using host::Variant;

// ---- Control ------------------------------------------------------------------------------

Control::Control(std::shared_ptr<host::Site> site, std::shared_ptr<host::BoxWidget> view)
    : host::UserControl(std::move(site)), view_(std::move(view)) {
  // The widget draws the control; what it leaves shows its container through.
  this->site().Surface().SetBackStyle(0);
  // Zero puts the widget in the tab order. Label, Frame, Image and ProgressBar set -1 in their own
  // constructors, which run after this one.
  view_->SetTabIndex(0);
  wireFocus(*view_);
}

Control::~Control() { *alive_ = false; }

// TextBox calls this again for its second edit, since the handler belongs to a widget and not to
// the control. Both notices pass through raise, which may still drop them.
void Control::wireFocus(host::BoxWidget& w) {
  w.OnFocusChange(guarded([this](bool gained) { raise(gained ? kGotFocus : kLostFocus); }));
}

// Setters call this last, once the new value is stored, so that a listener which reads the
// property back gets that value and not the old one.
void Control::changed(std::string_view name) {
  // Loading sends no notices: what a file holds is no change.
  if (!loading_) site().PropertyChanged(name);
}

void Control::raise(int32_t dispid) {
  // Settings being loaded are no user's doing.
  if (loading_) return;
  // An event goes out if the class's own table lists it. Frame lists just Click, so a focus change
  // reported by its widget ends here.
  if (!Class().events || !host::findEvent(*Class().events, dispid)) return;
  RaiseEvent(dispid, {});
}

// Lets handlers change the key: it travels as the one element of args, and the callback copies
// what they left there into keyAscii. The callback is noexcept, so a failed conversion has to be
// caught inside it.
void Control::raiseKeyPress(int16_t& keyAscii) {
  Variant args[1] = {Variant::ofInteger(keyAscii)};
  RaiseEvent(kKeyPress, args, [&]() noexcept {
    try {
      keyAscii = args[0].toInteger();
    } catch (const host::Error&) {
      // A handler that left no number there keeps the key as typed.
    }
  });
  // Half of a UTF-16 pair is no character that a box could take in.
  if (auto unit = static_cast<uint16_t>(keyAscii); unit >= 0xD800 && unit <= 0xDFFF) {
    // Surrogates are negative as int16_t, hence the cast before the test: a handler that leaves
    // -10240 gives 55296, which is 0xD800. The text is built before the key is cleared, so it
    // still shows -10240.
    std::string why = "KeyAscii " + std::to_string(keyAscii) + " is no character";
    // Cleared before refuse, which throws, so that the caller is not left holding the half pair.
    keyAscii = 0;
    refuse(host::errc::InvalidProcedureCall, why);
  }
}

// Callers count on this not returning: SetWidth and the other checked setters go straight on to
// store the value after the test that leads here.
void Control::refuse(int32_t number, const std::string& why) const {
  host::raise(number, Class().name, why);
}

host::Connection Control::on(int32_t dispid, std::function<void()> h) {
  return site().Events().connect([dispid, h = std::move(h)](int32_t id, std::span<Variant>) {
    if (id == dispid) h();
  });
}

// The handler gets a copy of the key by reference, and what it leaves there goes back into
// args[0], where raiseKeyPress reads it. If it throws, the argument is unchanged.
host::Connection Control::OnKeyPress(std::function<void(int16_t&)> h) {
  return site().Events().connect([h = std::move(h)](int32_t id, std::span<Variant> args) {
    if (id != kKeyPress || args.empty()) return;
    int16_t key = args[0].toInteger();
    h(key);
    args[0] = Variant::ofInteger(key);
  });
}

void Control::Disconnect(host::Connection c) { site().Events().disconnect(c); }

// Name, position, visibility and tab settings are kept by the extender, size by the surface, and
// font, colours and tool tip by the widget. No second copy is held here.
std::string Control::Name() const { return std::string(site().Extender()->Name()); }
float Control::Left() const { return site().Extender()->Left(); }
void Control::SetLeft(float v) {
  site().Extender()->SetLeft(v);
  changed("Left");
}
float Control::Top() const { return site().Extender()->Top(); }
void Control::SetTop(float v) {
  site().Extender()->SetTop(v);
  changed("Top");
}
float Control::Width() const { return site().Surface().Width(); }
void Control::SetWidth(float v) {
  if (v < 0) refuse(host::errc::InvalidPropertyValue, "Width cannot be negative");
  site().Surface().SetWidth(v);
  changed("Width");
}
float Control::Height() const { return site().Surface().Height(); }
void Control::SetHeight(float v) {
  if (v < 0) refuse(host::errc::InvalidPropertyValue, "Height cannot be negative");
  site().Surface().SetHeight(v);
  changed("Height");
}
Boolean Control::Visible() const { return site().Extender()->Visible(); }
void Control::SetVisible(Boolean v) {
  site().Extender()->SetVisible(v);
  changed("Visible");
}
// The control's own setting, which can be true while its widget is disabled because a frame around
// it is.
Boolean Control::Enabled() const { return m_Enabled; }
void Control::SetEnabled(Boolean v) {
  m_Enabled = host::toBool16(host::isTrue(v));
  applyEnabled();
  // A disabled frame disables what stands on it, which keeps its own setting.
  if (Class().container) {
    auto self = site().Extender();
    auto form = self->Parent();
    // Walks down with a stack instead of recursion. If frame A holds frame B and B holds a text
    // box, B is refreshed and its contents pushed, so the text box follows. The order does not
    // affect the result, since applyEnabled reads the frames' settings and not their widgets.
    std::vector<std::shared_ptr<host::Extender>> todo = form->Contents(self.get());
    while (!todo.empty()) {
      auto e = std::move(todo.back());
      todo.pop_back();
      if (auto* c = dynamic_cast<Control*>(e->Object().get())) c->applyEnabled();
      for (auto& inner : form->Contents(e.get())) todo.push_back(std::move(inner));
    }
  }
  changed("Enabled");
}
int16_t Control::TabIndex() const { return site().Extender()->GetProperty("TabIndex").toInteger(); }
void Control::SetTabIndex(int16_t v) {
  if (v < 0) refuse(host::errc::InvalidPropertyValue, "TabIndex cannot be negative");
  site().Extender()->PutProperty("TabIndex", Variant::ofInteger(v));
  changed("TabIndex");
}
Boolean Control::TabStop() const { return site().Extender()->GetProperty("TabStop").toBoolean(); }
void Control::SetTabStop(Boolean v) {
  site().Extender()->PutProperty("TabStop", Variant::ofBoolean(v));
  changed("TabStop");
}
std::string Control::ToolTipText() const { return view_->ToolTipText(); }
void Control::SetToolTipText(const std::string& v) {
  view_->SetToolTipText(v);
  changed("ToolTipText");
}
std::shared_ptr<host::Font> Control::Font() const { return view_->Font(); }
void Control::SetFont(std::shared_ptr<host::Font> v) {
  view_->SetFont(std::move(v));
  changed("Font");
}
uint32_t Control::ForeColor() const { return view_->ForeColor(); }
void Control::SetForeColor(uint32_t v) {
  view_->SetForeColor(v);
  changed("ForeColor");
}
uint32_t Control::BackColor() const { return view_->BackColor(); }
void Control::SetBackColor(uint32_t v) {
  view_->SetBackColor(v);
  changed("BackColor");
}

// Each widget kind that can take the focus is tried by cast. A combo box goes through the
// ListWidget branch, because its view is a list widget too. A view of none of these kinds ends in
// the refusal.
void Control::SetFocus() {
  if (auto* t = dynamic_cast<host::TextBox*>(view_.get())) return t->SetFocus();
  if (auto* c = dynamic_cast<host::CheckBox*>(view_.get())) return c->SetFocus();
  if (auto* o = dynamic_cast<host::OptionButton*>(view_.get())) return o->SetFocus();
  if (auto* b = dynamic_cast<host::CommandButton*>(view_.get())) return b->SetFocus();
  if (auto* l = dynamic_cast<host::ListWidget*>(view_.get())) return l->SetFocus();
  refuse(host::errc::InvalidProcedureCall, std::string(Class().name) + " cannot take the focus");
}

// The widget takes input while the control and every frame it stands in are enabled.
void Control::applyEnabled() {
  // Starts from the control's own setting and climbs until a container is off or none is left. Own
  // true, inner frame true and outer frame false gives false; m_Enabled stays true, so the control
  // revives with the outer frame.
  bool on = host::isTrue(m_Enabled);
  for (auto up = site().Extender()->Container(); on && up; up = up->Container())
    if (auto* c = dynamic_cast<Control*>(up->Object().get())) on = host::isTrue(c->m_Enabled);
  view_->SetEnabled(host::toBool16(on));
}

// Fills the surface with the current view. SetMultiLine needs it too, because the edit that takes
// over has not followed size changes made while the other was the view.
void Control::Resize() {
  host::Surface& s = site().Surface();
  view_->Move(0, 0, s.ScaleWidth(), s.ScaleHeight());
}

namespace {

// Guards the tables in settingMembers and in Defaults::remember. It is not recursive, so neither
// may call the other while holding it; rememberDefaults calls them one after the other.
std::mutex classDataLock;

// The member each of a class's settings is read and written through, found by name once for
// the class: a load or a save goes through every setting of every control.
std::span<const host::Member* const> settingMembers(const host::ClassInfo& cls) {
  // Keyed by the address of the ClassInfo, which therefore has to stay in place while the program
  // runs, as a constexpr one at namespace scope does.
  static std::unordered_map<const host::ClassInfo*, std::vector<const host::Member*>> found;
  std::lock_guard hold(classDataLock);
  auto [it, added] = found.try_emplace(&cls);
  if (added)
    for (const host::ParamInfo& s : cls.settings)
      it->second.push_back(host::findMember(*cls.dispatch, s.name));
  // The span is used after the lock is released. That works because unordered_map does not move
  // its elements when it grows, and a class's vector is not changed once filled.
  return it->second;
}

using Members = std::span<const host::Member* const>;

// A setting that names no member fails when it is used, not when the table is built, so the
// caller's guard or catch loses that one setting and goes on.
const host::Member& settingMember(Members members, size_t i) {
  const host::Member* m = members[i];
  if (!m) host::raise(host::errc::NoSuchMember);
  return *m;
}

Variant getSetting(Control& c, Members members, size_t i) {
  return host::invokeMember(c, settingMember(members, i), host::InvokeKind::PropertyGet, {});
}

void putSetting(Control& c, Members members, size_t i, const Variant& value) {
  const host::Member& m = settingMember(members, i);
  Variant arg[1] = {value};
  host::invokeMember(
      c, m, (m.access & host::kSet) ? host::InvokeKind::PropertySet : host::InvokeKind::PropertyLet,
      arg);
}

// An object (a font, a picture) is one control's own; a plain value may be the class's.
bool shareable(const Variant& v) { return v.kind() != host::VariantKind::Object; }

}  // namespace

// The control's own values are searched before the vector its class shares. The index must be
// below size() and remember must have run: neither is checked here.
const Variant& Control::Defaults::operator[](size_t i) const noexcept {
  for (const auto& [at, v] : own_)
    if (at == i) return v;
  return (*common_)[i];
}

// Splits the defaults into values shared by the class and those that differ from them. If the
// first control gives {A, B, font1}, the shared vector is {A, B, empty} and the control keeps {2:
// font1}. A second with {A, C, font2} keeps {1: C, 2: font2}.
void Control::Defaults::remember(const host::ClassInfo& cls, std::vector<Variant> values) {
  static std::unordered_map<const host::ClassInfo*, std::shared_ptr<const std::vector<Variant>>>
      shared;
  {
    std::lock_guard hold(classDataLock);
    auto& first = shared[&cls];
    // The first control of a class sets the shared values. A different number of values makes a
    // new vector, while controls that took the earlier one keep it alive.
    if (!first || first->size() != values.size()) {
      std::vector<Variant> common(values.size());
      for (size_t i = 0; i < values.size(); ++i)
        if (shareable(values[i])) common[i] = values[i];
      first = std::make_shared<const std::vector<Variant>>(std::move(common));
    }
    common_ = first;
  }
  auto own = [&](size_t i) { return !shareable(values[i]) || !(values[i] == (*common_)[i]); };
  size_t count = 0;
  for (size_t i = 0; i < values.size(); ++i) count += own(i) ? 1 : 0;
  // Made to measure at once: a large form holds one of these a control.
  own_ = {};
  own_.reserve(count);
  // own(i) reads values[i] before the move empties it, which is also why the counting was done in
  // an earlier pass.
  for (size_t i = 0; i < values.size(); ++i)
    if (own(i)) own_.emplace_back(i, std::move(values[i]));
  count_ = values.size();
}

// Reads each setting while the control is still as it was made, so it must run before a saved
// value is put. The result decides what a save leaves out and what a repeated load restores.
void Control::rememberDefaults() {
  const host::ClassInfo& cls = Class();
  const Members members = settingMembers(cls);
  std::vector<Variant> values;
  values.reserve(cls.settings.size());
  for (size_t i = 0; i < cls.settings.size(); ++i) {
    try {
      values.push_back(getSetting(*this, members, i));
    } catch (const host::Error&) {
      // A getter that fails still fills its place with an empty value, so that index i goes on
      // meaning the same setting in both lists.
      values.emplace_back();
    }
  }
  defaults_.remember(cls, std::move(values));
}

void Control::InitProperties() {
  if (!defaults_.remembered()) rememberDefaults();
  applyEnabled();
  Resize();
}

// The saved entries are the class's declared settings, each read through its own property as
// a guarded step, so that an unusable value is skipped and the rest loads.
void Control::ReadProperties(host::PropertyBag& bag) {
  // A control read again (a designer's undo) keeps the defaults of the new control it was,
  // and an entry the bag lacks puts that default back.
  const bool again = defaults_.remembered();
  // This has to precede the loop: a loaded value would otherwise be taken for the default, and the
  // next save would leave it out.
  if (!again) rememberDefaults();
  // While this is set, changed and raise stay quiet, and SetMultiLine accepts a value even at run
  // time.
  loading_ = true;
  host::Guard g("ReadProperties");
  auto settings = Class().settings;
  const Members members = settingMembers(Class());
  // Settings are put in the order of the class's table, which matters where one depends on
  // another, as ListIndex does on List.
  for (size_t i = 0; i < settings.size(); ++i) {
    const host::ParamInfo& s = settings[i];
    // An entry the bag does not hold is the new control's setting: a save leaves it out.
    std::optional<Variant> v;
    if (!g.step(s.name, [&] { v = bag.ReadSaved(s.name); })) continue;
    if (!v) {
      // On a first load the control already has its defaults, so a missing entry needs no work. An
      // empty default marks a value that could not be read, so there is nothing to restore.
      if (!again || i >= defaults_.size() || defaults_[i].kind() == host::VariantKind::Empty)
        continue;
      // Comparing first spares a setting that is already at its default the side effects of its
      // setter, such as SetList clearing the list.
      g.step(s.name, [&] {
        if (getSetting(*this, members, i) != defaults_[i])
          putSetting(*this, members, i, defaults_[i]);
      });
      continue;
    }
    g.step(s.name, [&] { putSetting(*this, members, i, *v); });
  }
  loading_ = false;
  applyEnabled();
  Resize();
}

// Walks the same table as ReadProperties. Each setting is a step of its own, so one whose getter
// fails is left out and the others are still saved.
void Control::WriteProperties(host::PropertyBag& bag) {
  host::Guard g("WriteProperties");
  auto settings = Class().settings;
  const Members members = settingMembers(Class());
  for (size_t i = 0; i < settings.size(); ++i) {
    const host::ParamInfo& s = settings[i];
    g.step(s.name, [&] {
      Variant v = getSetting(*this, members, i);
      // Only what differs from a new control's setting is written: a form file stays short.
      // The tab index is always written: its default is its place in the form, which the
      // form's storage knows (a moved or restored control's first number says nothing).
      if (i < defaults_.size() && v == defaults_[i] && s.name != "TabIndex") return;
      if (s.type == host::TypeId::Font && !v.toFont()) return;
      if (s.type == host::TypeId::Picture) {
        auto p = v.toPicture();
        if (!p || p->Handle() == 0) return;
      }
      bag.WriteProperty(s.name, v);
    });
  }
}

// ---- Label ----------------------------------------------------------------------------------

Label::Label(std::shared_ptr<host::Site> site) : Control(site, site->CreateLabel("Label")) {
  // A label takes no focus, so it leaves the tab order that Control's constructor put it in.
  w().SetTabIndex(-1);
  w().SetBackStyle(0);
  w().OnClick(firing(kClick));
  w().OnDblClick(firing(kDblClick));
}
// The cast is unchecked. It holds because the constructor gave Control a widget of this type; w()
// in the other classes rests on the same rule.
host::Label& Label::w() const { return static_cast<host::Label&>(view()); }
std::string Label::Caption() const { return w().Caption(); }
void Label::SetCaption(const std::string& v) {
  w().SetCaption(v);
  changed("Caption");
}
Boolean Label::AutoSize() const { return w().AutoSize(); }
void Label::SetAutoSize(Boolean v) {
  w().SetAutoSize(v);
  changed("AutoSize");
}
Boolean Label::WordWrap() const { return w().WordWrap(); }
void Label::SetWordWrap(Boolean v) {
  w().SetWordWrap(v);
  changed("WordWrap");
}

// ---- TextBox --------------------------------------------------------------------------------

TextBox::TextBox(std::shared_ptr<host::Site> site) : Control(site, site->CreateTextBox("Text")) {
  // Keeps the first edit alive while the other one is the view, so that SetMultiLine can go back
  // to it.
  single_ = std::static_pointer_cast<host::TextBox>(viewPtr());
  wire(w());
}
host::TextBox& TextBox::w() const { return static_cast<host::TextBox&>(view()); }
void TextBox::wire(host::TextBox& t) {
  t.OnChange(firing(kChange));
  t.OnKeyPress(guarded([this](int16_t& key) { raiseKeyPress(key); }));
}
std::string TextBox::Text() const { return w().Text(); }
void TextBox::SetText(const std::string& v) {
  w().SetText(v);
  changed("Text");
}
Boolean TextBox::MultiLine() const { return w().MultiLine(); }
void TextBox::SetMultiLine(Boolean v) {
  // This test comes before the one for an unchanged value, so at run time even the present value
  // is refused. Loading is let through, as the saved setting must still reach the control.
  if (!loading() && host::isTrue(site().AmbientUserMode()))
    refuse(host::errc::PropertyReadOnly, "MultiLine is read-only at run time");
  if (host::isTrue(v) == host::isTrue(MultiLine())) return;
  // The other kind of edit takes over; the old one stays hidden, out of the tab order. Each
  // kind is made once.
  if (host::isTrue(v) && !multi_) {
    multi_ = site().CreateMultiLineTextBox("TextMultiLine");
    wire(*multi_);
    wireFocus(*multi_);
  }
  // Taken before setView, after which w() means the other edit. The references outlive the swap
  // because single_ and multi_ go on owning both widgets.
  host::TextBox& old = w();
  host::TextBox& next = host::isTrue(v) ? *multi_ : *single_;
  // These settings live in the edit itself, so each is carried over by hand. A further property
  // kept there has to be added here, or a switch loses it.
  next.SetPasswordChar(old.PasswordChar());
  next.SetMaxLength(old.MaxLength());
  next.SetLocked(old.Locked());
  next.SetEnabled(old.Enabled());
  next.SetToolTipText(old.ToolTipText());
  next.SetFont(old.Font());
  next.SetForeColor(old.ForeColor());
  next.SetBackColor(old.BackColor());
  next.SetVisible(host::True);
  next.SetTabIndex(0);
  old.SetVisible(host::False);
  old.SetTabIndex(-1);
  // From here w() is the new edit. The text follows after the switch, so a handler that its
  // arrival sets off already reads the control through that edit.
  setView(host::isTrue(v) ? multi_ : single_);
  next.SetText(old.Text());
  Resize();
  changed("MultiLine");
}
std::string TextBox::PasswordChar() const { return w().PasswordChar(); }
void TextBox::SetPasswordChar(const std::string& v) {
  if (v.size() > 1) refuse(host::errc::InvalidPropertyValue, "PasswordChar is one character");
  w().SetPasswordChar(v);
  changed("PasswordChar");
}
int32_t TextBox::MaxLength() const { return w().MaxLength(); }
void TextBox::SetMaxLength(int32_t v) {
  if (v < 0) refuse(host::errc::InvalidPropertyValue, "MaxLength cannot be negative");
  w().SetMaxLength(v);
  changed("MaxLength");
}
Boolean TextBox::Locked() const { return w().Locked(); }
void TextBox::SetLocked(Boolean v) {
  w().SetLocked(v);
  changed("Locked");
}
int32_t TextBox::SelStart() const { return w().SelStart(); }
void TextBox::SetSelStart(int32_t v) {
  if (v < 0) refuse(host::errc::InvalidPropertyValue, "SelStart cannot be negative");
  w().SetSelStart(v);
}
int32_t TextBox::SelLength() const { return w().SelLength(); }
void TextBox::SetSelLength(int32_t v) {
  if (v < 0) refuse(host::errc::InvalidPropertyValue, "SelLength cannot be negative");
  w().SetSelLength(v);
}

// ---- CheckBox -------------------------------------------------------------------------------

CheckBox::CheckBox(std::shared_ptr<host::Site> site)
    : Control(site, site->CreateCheckBox("Check")) {
  w().OnClick(firing(kClick));
}
host::CheckBox& CheckBox::w() const { return static_cast<host::CheckBox&>(view()); }
std::string CheckBox::Caption() const { return w().Caption(); }
void CheckBox::SetCaption(const std::string& v) {
  w().SetCaption(v);
  changed("Caption");
}
int16_t CheckBox::Value() const { return w().Value(); }
void CheckBox::SetValue(int16_t v) {
  if (v < 0 || v > 2)
    refuse(host::errc::InvalidPropertyValue, "Value is 0 (unchecked), 1 (checked) or 2 (greyed)");
  w().SetValue(v);
  changed("Value");
}

// ---- OptionButton ---------------------------------------------------------------------------

OptionButton::OptionButton(std::shared_ptr<host::Site> site)
    : Control(site, site->CreateOptionButton("Option", "")) {
  w().OnClick(guarded([this] {
    // The rest of the group is switched off before the event goes out, so a Click handler does not
    // find two buttons selected.
    deselectSiblings();
    raise(kClick);
  }));
}
host::OptionButton& OptionButton::w() const { return static_cast<host::OptionButton&>(view()); }
std::string OptionButton::Caption() const { return w().Caption(); }
void OptionButton::SetCaption(const std::string& v) {
  w().SetCaption(v);
  changed("Caption");
}
Boolean OptionButton::Value() const { return w().Value(); }
void OptionButton::SetValue(Boolean v) {
  w().SetValue(v);
  changed("Value");
}
// Each button has a widget of its own: the group is the container's option buttons.
void OptionButton::deselectSiblings() {
  // The form is asked for the contents of this button's own container, so option buttons in
  // different frames make separate groups.
  auto self = site().Extender();
  auto container = self->Container();
  auto form = self->Parent();
  for (const auto& e : form->Contents(container.get())) {
    if (e == self || e->TypeName() != "OptionButton") continue;
    // Buttons that are already off are left alone. The widget is set directly, so this code sends
    // no Value notice for a sibling.
    if (auto o = std::dynamic_pointer_cast<OptionButton>(e->Object());
        o && host::isTrue(o->w().Value()))
      o->w().SetValue(host::False);
  }
}

// ---- ListBox and ComboBox -------------------------------------------------------------------

host::ListWidget& ListControl::list() const { return static_cast<host::ListWidget&>(view()); }

std::string ListControl::List() const {
  std::string out;
  for (int32_t i = 0, n = list().ListCount(); i < n; ++i) {
    if (i) out += '\n';
    out += list().List(i);
  }
  return out;
}
// Takes the form that List returns. For "a\nb" the first pass finds the break at 1 and adds "a";
// the second starts at 2, finds none, adds "b" and stops. An empty string leaves the list empty,
// and a trailing break adds an empty last item.
void ListControl::SetList(const std::string& items) {
  list().Clear();
  if (!items.empty()) {
    size_t start = 0;
    for (;;) {
      size_t end = items.find('\n', start);
      // At the last item end is npos, which makes the length far too large; substr cuts it to what
      // is left.
      list().AddItem(items.substr(start, end - start), -1);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  changed("List");
}
std::string ListControl::Item(int32_t index) const {
  if (index < 0 || index >= list().ListCount()) refuse(381, "Invalid property array index");
  return list().List(index);
}
void ListControl::SetItem(int32_t index, const std::string& item) {
  if (index < 0 || index >= list().ListCount()) refuse(381, "Invalid property array index");
  list().SetList(index, item);
  changed("List");
}
int32_t ListControl::ListCount() const { return list().ListCount(); }
int32_t ListControl::ListIndex() const { return list().ListIndex(); }
void ListControl::SetListIndex(int32_t v) {
  if (v < -1 || v >= list().ListCount())
    refuse(host::errc::InvalidPropertyValue, "ListIndex must be -1 or the index of an item");
  list().SetListIndex(v);
  changed("ListIndex");
}
void ListControl::AddItem(const std::string& item, int32_t index) {
  // An index equal to the count is accepted here, unlike in RemoveItem: with three items, 3 is the
  // place after the last one, and -1 asks for the end without counting.
  if (index < -1 || index > list().ListCount())
    refuse(host::errc::InvalidProcedureCall, "No item at that index");
  list().AddItem(item, index);
  changed("List");
}
void ListControl::RemoveItem(int32_t index) {
  if (index < 0 || index >= list().ListCount())
    refuse(host::errc::InvalidProcedureCall, "No item at that index");
  list().RemoveItem(index);
  changed("List");
}
void ListControl::Clear() {
  list().Clear();
  changed("List");
}

ListBox::ListBox(std::shared_ptr<host::Site> site)
    : ListControl(site, site->CreateListBox("List")) {
  list().OnClick(firing(kClick));
  list().OnDblClick(firing(kDblClick));
}

ComboBox::ComboBox(std::shared_ptr<host::Site> site)
    : ListControl(site, site->CreateComboBox("Combo")) {
  w().OnClick(firing(kClick));
  w().OnChange(firing(kChange));
  w().OnKeyPress(guarded([this](int16_t& key) { raiseKeyPress(key); }));
}
host::ComboBox& ComboBox::w() const { return static_cast<host::ComboBox&>(view()); }
std::string ComboBox::Text() const { return w().Text(); }
void ComboBox::SetText(const std::string& v) {
  // Without an editable field the text can just pick an item. Whole strings are compared, case
  // included, and i reaching n means no match, so an empty list refuses every text.
  if (!host::isTrue(w().Editable())) {
    int32_t n = w().ListCount(), i = 0;
    while (i < n && w().List(i) != v) ++i;
    if (i == n)
      refuse(host::errc::PropertyReadOnly, "Text of a drop-down list is one of its items");
  }
  w().SetText(v);
  changed("Text");
}
// Not stored but derived from the widget: 0 if the text is editable, 2 if not. SetStyle refuses 1,
// which has no counterpart here.
int16_t ComboBox::Style() const { return host::isTrue(w().Editable()) ? 0 : 2; }
void ComboBox::SetStyle(int16_t v) {
  if (v != 0 && v != 2)
    refuse(host::errc::InvalidPropertyValue, "Style is 0 (drop-down combo) or 2 (drop-down list)");
  w().SetEditable(host::toBool16(v == 0));
  changed("Style");
}

// ---- CommandButton --------------------------------------------------------------------------

CommandButton::CommandButton(std::shared_ptr<host::Site> site)
    : Control(site, site->CreateCommandButton("Button")) {
  w().OnClick(firing(kClick));
}
host::CommandButton& CommandButton::w() const { return static_cast<host::CommandButton&>(view()); }
std::string CommandButton::Caption() const { return w().Caption(); }
void CommandButton::SetCaption(const std::string& v) {
  w().SetCaption(v);
  changed("Caption");
}
Boolean CommandButton::Default() const { return w().Default(); }
void CommandButton::SetDefault(Boolean v) {
  w().SetDefault(v);
  changed("Default");
}
Boolean CommandButton::Cancel() const { return w().Cancel(); }
void CommandButton::SetCancel(Boolean v) {
  w().SetCancel(v);
  changed("Cancel");
}

// ---- Frame ----------------------------------------------------------------------------------

Frame::Frame(std::shared_ptr<host::Site> site) : Control(site, site->CreateGroupBox("Group")) {
  w().SetTabIndex(-1);
  w().OnClick(firing(kClick));
}
host::GroupBox& Frame::w() const { return static_cast<host::GroupBox&>(view()); }
std::string Frame::Caption() const { return w().Caption(); }
void Frame::SetCaption(const std::string& v) {
  w().SetCaption(v);
  changed("Caption");
}

// ---- Image ----------------------------------------------------------------------------------

Image::Image(std::shared_ptr<host::Site> site) : Control(site, site->CreateImageBox("Picture")) {
  // One empty picture of its own until another is assigned: an empty picture assigned since is
  // a change, which a save tells from the picture the control never got.
  w().SetPicture(host::Picture::empty());
  w().SetTabIndex(-1);
  w().OnClick(firing(kClick));
  w().OnDblClick(firing(kDblClick));
}
host::ImageBox& Image::w() const { return static_cast<host::ImageBox&>(view()); }
std::shared_ptr<host::Picture> Image::Picture() const {
  // A widget without a picture gives the empty one, so its null is not passed on.
  auto p = w().Picture();
  return p ? p : host::Picture::empty();
}
void Image::SetPicture(std::shared_ptr<host::Picture> v) {
  w().SetPicture(std::move(v));
  changed("Picture");
}
Boolean Image::Stretch() const { return w().Stretch(); }
void Image::SetStretch(Boolean v) {
  w().SetStretch(v);
  changed("Stretch");
}

// ---- ProgressBar ----------------------------------------------------------------------------

ProgressBar::ProgressBar(std::shared_ptr<host::Site> site)
    : Control(site, site->CreateProgressBar("Bar")) {
  w().SetTabIndex(-1);
}
host::ProgressBar& ProgressBar::w() const { return static_cast<host::ProgressBar&>(view()); }
int32_t ProgressBar::Min() const { return w().Min(); }
void ProgressBar::SetMin(int32_t v) {
  // Min stays strictly below Max: with Max at 100, 99 is accepted and 100 refused.
  if (v >= w().Max()) refuse(host::errc::InvalidPropertyValue, "Min must be less than Max");
  w().SetRange(v, w().Max());
  changed("Min");
}
int32_t ProgressBar::Max() const { return w().Max(); }
void ProgressBar::SetMax(int32_t v) {
  if (v <= w().Min()) refuse(host::errc::InvalidPropertyValue, "Max must be more than Min");
  w().SetRange(w().Min(), v);
  changed("Max");
}
int32_t ProgressBar::Value() const { return w().Value(); }
void ProgressBar::SetValue(int32_t v) {
  // Both ends belong to the range: between 0 and 100, 100 is accepted and 101 refused.
  if (v < w().Min() || v > w().Max())
    refuse(host::errc::InvalidPropertyValue, "Value must lie between Min and Max");
  w().SetValue(v);
  changed("Value");
}

}  // namespace tramvel::standard
