// The headless host's forms, sites, surfaces, extenders, bags and modal forms.

#include <algorithm>

#include "tramvel/headless/headless.h"
#include "tramvel/host/automation.h"
#include "tramvel/host/error.h"

namespace tramvel::headless {

using host::Boolean;
using host::Variant;

// ---- Faults -------------------------------------------------------------------------------

void Faults::arm(std::string key, int32_t number, int count) {
  // Arming a key again replaces its number and count. A count above zero fires that many times;
  // zero or less keeps firing until the key is disarmed.
  armed_[std::move(key)] = Armed{number, count};
}

void Faults::disarm(const std::string& key) { armed_.erase(key); }

// Joins the non-empty parts with dots and looks for an exact match: "Frame1", "Surface", "Font",
// "set" gives "Frame1.Surface.Font.set". An empty part adds no dot, so a check without detail
// gives a shorter key. There are no wildcards.
void Faults::check(std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
  if (armed_.empty()) return;
  std::string key(a);
  for (std::string_view part : {b, c, d}) {
    if (part.empty()) continue;
    key += '.';
    key += part;
  }
  auto it = armed_.find(key);
  if (it == armed_.end()) return;
  // The number is copied first because the entry may be erased before the raise. With a count of 2
  // the first call leaves 1, the second reaches 0, removes the entry and still raises, and the
  // third passes.
  int32_t number = it->second.number;
  if (it->second.count > 0 && --it->second.count == 0) armed_.erase(it);
  host::raise(number, "headless", "Injected fault: " + key);
}

// ---- Host -------------------------------------------------------------------------------------

std::shared_ptr<Host> Host::create() {
  // The host has to be owned by a shared_ptr, since createForm calls shared_from_this. The local
  // type lets make_shared build it even where Host's own constructor is not accessible.
  struct Made : Host {};
  return std::make_shared<Made>();
}

// Widgets that outlive their host fail on no fault, as they did when they looked through it.
Host::~Host() { faults.clear(); }

// The form holds the host by shared_ptr, so a host lives at least as long as its forms.
std::shared_ptr<Form> Host::createForm(std::string name, bool userMode, float twipsPerUnit) {
  return std::make_shared<Form>(shared_from_this(), std::move(name), userMode, twipsPerUnit);
}

// ---- Form -------------------------------------------------------------------------------------

Form::Form(std::shared_ptr<Host> host, std::string name, bool userMode, float twipsPerUnit)
    : model::Form(std::move(name), userMode, twipsPerUnit, "headless"), host_(std::move(host)) {}

Form::~Form() = default;

std::span<const std::shared_ptr<host::Extender>> Form::Controls() {
  if (host_->faults.any()) host_->faults.check(Name(), "Controls");
  return model::Form::Controls();
}

// With a fault armed no slots are offered, so that a walk over them cannot pass by the checks in
// Controls and the extenders.
std::span<const host::WalkSlot> Form::WalkSlots() {
  if (host_->faults.any()) return {};
  return model::Form::WalkSlots();
}

// For the same reason the general version from host::Form replaces the model's own while a fault
// is armed.
std::vector<std::shared_ptr<host::Extender>> Form::Contents(const host::Extender* container) {
  if (host_->faults.any()) return host::Form::Contents(container);
  return model::Form::Contents(container);
}

// Builds the two halves of a control: the extender holds the host strongly, the site weakly. The
// extender takes the form as a weak pointer, so a form and its controls do not keep each other
// alive.
model::Form::Entry Form::createEntry(const host::ClassInfo& cls, const std::string& name) {
  auto ext =
      std::make_shared<Extender>(std::static_pointer_cast<Form>(model::Form::shared_from_this()),
                                 host_, name, std::string(cls.name));
  return {ext, std::make_shared<Site>(shared_from_this(), name, &cls)};
}

// Makes an extender alone; no Site is created for a foreign control.
void Form::addForeign(std::string name, std::string typeName) {
  adoptForeign(
      std::make_shared<Extender>(shared_from_this(), host_, std::move(name), std::move(typeName)));
}

// The static cast relies on createEntry and addForeign, which make extenders of this host's type.
// An unknown name gives null.
std::shared_ptr<Extender> Form::extender(std::string_view name) const {
  return std::static_pointer_cast<Extender>(find(name));
}

std::shared_ptr<Site> Form::site(std::string_view name) const {
  auto e = find(name);
  return e ? std::static_pointer_cast<Site>(e->site()) : nullptr;
}

// ---- Site ---------------------------------------------------------------------------------------

Site::Site(const std::shared_ptr<Form>& form, std::string name, const host::ClassInfo* cls)
    : model::Site(form, name, cls),
      host_(form->host().weak_from_this()),
      surface_(*this, cls->designWidth, cls->designHeight),
      widgets_(host_, std::move(name)) {
  // The site holds its widgets: these need no copy of what the site knows, and fit in place.
  widgets_.canFocus = [this] {
    // The form is looked up on every call because it may be gone or hidden by then; without a
    // visible form nothing takes the focus.
    auto f = this->form();
    return f && f->visible;
  };
  // Here a missing form lets the input through, the opposite of canFocus above.
  widgets_.inputFilter = [this](host::Widget& w) {
    auto f = this->form();
    return !f || f->takesInput(this->name(), w);
  };
  // The scope belongs to the form, so the widgets of its different sites share one focus.
  widgets_.shareFocus(form->focusScope());
}

void Site::check(std::string_view what, std::string_view detail) const {
  Faults* f = faults();
  if (f && f->any()) f->check(name(), what, detail);
}

// The fault check comes first, under the key "<site>.Ambient.Font". After that both the host and
// the form must still exist. The font steps of InitProperties and ReadProperties meet this error
// when either is gone.
std::shared_ptr<host::Font> Site::AmbientFont() {
  check("Ambient", "Font");
  auto h = host_.lock();
  if (!h || !model::Site::form()) host::raise(host::errc::ClientSiteNotAvailable);
  return h->ambientFont;
}

// The reference points into the host and is valid only while the host lives. Clearing appReachable
// gives the same error as a missing host or form.
host::Application& Site::App() {
  check("App");
  auto h = host_.lock();
  if (!h || !model::Site::form() || !h->appReachable)
    host::raise(host::errc::ObjectRequired, "headless", "The application object cannot be reached");
  return h->app;
}

// The new form is owned by the caller and refers to the host weakly.
std::shared_ptr<host::ModalForm> Site::CreateForm(std::string_view name) {
  check("CreateForm");
  auto h = host_.lock();
  if (!h || !model::Site::form()) host::raise(host::errc::ClientSiteNotAvailable);
  return std::make_shared<ModalForm>(h, std::string(name));
}

// ---- Surface ----------------------------------------------------------------------------------

void Surface::check(std::string_view prop, std::string_view op) const {
  // The cast holds because Site builds its surface with itself as the argument. Keys have the form
  // "<site>.Surface.<prop>.<op>".
  Faults* f = static_cast<const Site&>(site_).faults();
  if (f && f->any()) f->check(static_cast<const Site&>(site_).name(), "Surface", prop, op);
}

// Nothing is drawn. The counter records the calls that passed the check.
void Surface::Refresh() {
  check("Refresh");
  ++refreshCount;
}

// ---- Extender ---------------------------------------------------------------------------------

Extender::Extender(std::weak_ptr<Form> form, std::shared_ptr<Host> host, std::string name,
                   std::string typeName)
    : model::Extender(std::move(form), std::move(name), std::move(typeName)),
      host_(std::move(host)) {}

// These keys contain "Extender", while GetProperty and PutProperty use "<control>.get.<name>" and
// "<control>.put.<name>", so the two groups are armed separately.
void Extender::check(std::string_view prop, std::string_view op) const {
  if (host_->faults.any()) host_->faults.check(Name(), "Extender", prop, op);
}

// Counted before the check, so a read that fails on a fault is included.
std::string_view Extender::TypeName() const {
  ++host_->typeNameReads;
  if (host_->faults.any()) host_->faults.check(Name(), "TypeName");
  return model::Extender::TypeName();
}

Variant Extender::GetProperty(std::string_view name) {
  if (host_->faults.any()) host_->faults.check(Name(), "get", name);
  return model::Extender::GetProperty(name);
}

// The check comes before the model's call, so a faulted put leaves the property unchanged.
void Extender::PutProperty(std::string_view name, const Variant& value) {
  if (host_->faults.any()) host_->faults.check(Name(), "put", name);
  model::Extender::PutProperty(name, value);
}

// ---- PropertyBag ------------------------------------------------------------------------------

std::optional<Variant> PropertyBag::ReadSaved(std::string_view name) {
  // Raises before the lookup, so the key fails whether or not the bag holds it.
  if (failRead.count(name))
    host::raise(host::errc::InvalidPropertyValue, "headless",
                "Injected fault: read " + std::string(name));
  return MemoryBag::ReadSaved(name);
}

void PropertyBag::WriteProperty(std::string_view name, const Variant& value,
                                const std::optional<Variant>& defaultValue) {
  // A key listed here raises before anything is stored for it.
  if (failWrite.count(name))
    host::raise(host::errc::InvalidPropertyValue, "headless",
                "Injected fault: write " + std::string(name));
  MemoryBag::WriteProperty(name, value, defaultValue);
}

// ---- ModalForm --------------------------------------------------------------------------------

ModalForm::ModalForm(std::shared_ptr<Host> host, std::string name)
    : host_(std::move(host)), name_(std::move(name)), widgets_(host_, name_) {
  // open_ becomes true after onLoad_ has run, so widgets cannot take the focus during loading.
  widgets_.canFocus = [this] { return open_; };
}

// A host that is gone is tolerated here, unlike in ShowModal: the caption is stored without a
// check.
void ModalForm::SetCaption(const std::string& v) {
  auto h = host_.lock();
  if (h && h->faults.any()) h->faults.check(name_, "Caption", "set");
  caption_ = v;
}

// The form is recorded before it loads, so one whose onLoad_ raises is still in the history
// although it was not opened. The load handler runs on every call. The local pointer keeps the
// host alive until the call returns.
void ModalForm::ShowModal() {
  auto h = host_.lock();
  if (!h) host::raise(host::errc::ClientSiteNotAvailable);
  h->modalHistory.push_back(shared_from_this());
  if (onLoad_) onLoad_();
  open_ = true;
  // The handler plays the user's part and can press keys, click or unload the form. Without one
  // the form opens and closes at once.
  if (h->modalHandler) h->modalHandler(*this);
  // A headless display cannot wait for a user: whatever the handler left open closes now.
  open_ = false;
}

void ModalForm::Unload() { open_ = false; }

// Clicks the first button in widget order whose Cancel property is true and stops there, so the
// list is not used again after a click that may change it. Without such a button nothing happens.
void ModalForm::pressEscape() {
  for (const auto& w : widgets_.all())
    if (auto* b = dynamic_cast<host::CommandButton*>(w.get()); b && host::isTrue(b->Cancel())) {
      click(*b);
      return;
    }
}

}  // namespace tramvel::headless
