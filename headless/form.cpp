// The headless host's forms, sites, surfaces, extenders, bags and modal forms.

#include <algorithm>

#include "tramvel/headless/headless.h"
#include "tramvel/host/automation.h"
#include "tramvel/host/error.h"
#include "tramvel/version.h"

namespace tramvel::headless {

using host::Boolean;
using host::Variant;

// ---- Faults -------------------------------------------------------------------------------

void Faults::arm(std::string key, int32_t number, int count) {
  // Arming a key that is already armed replaces its number and count rather than adding to them.
  armed_[std::move(key)] = Armed{number, count};
}

void Faults::disarm(const std::string& key) { armed_.erase(key); }

// The match is exact on the joined key. The parts "Pane1", "Surface", "Width", "set" give
// "Pane1.Surface.Width.set", so arming "Pane1.Surface.Width" fails reads of the width but not
// writes. Empty trailing parts add no dot.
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
  // Copied first, because the erase below destroys the entry it comes from.
  int32_t number = it->second.number;
  // A positive count is used up here. With a count of 2, the first check leaves 1, the second
  // reaches 0, drops the entry and still fails, and the third passes. A negative count is left
  // alone and stays armed until disarmed or cleared.
  if (it->second.count > 0 && --it->second.count == 0) armed_.erase(it);
  host::raise(number, "headless", "Injected fault: " + key);
}

// ---- Application and Host -------------------------------------------------------------------

Application::Application()
    : title(build::kTitle),
      major(build::kMajor),
      minor(build::kMinor),
      revision(build::kRevision),
      legalCopyright(build::kLegalCopyright) {}

std::shared_ptr<Host> Host::create() {
  // make_shared cannot call the protected constructor of Host, but it can build this local
  // subclass. Going through a shared_ptr also makes shared_from_this() work, which createForm
  // depends on.
  struct Made : Host {};
  return std::make_shared<Made>();
}

std::shared_ptr<Form> Host::createForm(std::string name, bool userMode, float twipsPerUnit) {
  // The form holds its host strongly, while the host keeps no list of forms, so the caller owns
  // the form and the host lives at least as long as it.
  return std::make_shared<Form>(shared_from_this(), std::move(name), userMode, twipsPerUnit);
}

// ---- Form -------------------------------------------------------------------------------------

Form::Form(std::shared_ptr<Host> host, std::string name, bool userMode, float twipsPerUnit)
    : host_(std::move(host)),
      name_(std::move(name)),
      userMode_(userMode),
      twipsPerUnit_(twipsPerUnit) {}

Form::~Form() = default;

std::span<const std::shared_ptr<host::Extender>> Form::Controls() {
  if (host_->faults.any()) host_->faults.check(name_, "Controls");
  // A view of the live vector, not a copy: adding, removing or clearing controls while someone
  // walks it invalidates the span. Code that must survive such changes takes its own copy, as
  // open() does.
  return controls_;
}

// Builds the extender and the site, links them, registers the extender and only then creates the
// control, so a control under construction can already reach its extender through the site. The
// extender owns the site and the control; the site points back weakly, so these links form no
// ownership cycle.
std::shared_ptr<host::UserControl> Form::add(const host::ControlClass& cls, std::string name) {
  if (extender(name))
    host::raise(host::errc::InvalidProcedureCall, "headless",
                "A control named " + name + " exists");
  auto ext = std::make_shared<Extender>(weak_from_this(), host_, name, std::string(cls.info->name));
  auto site = std::make_shared<Site>(shared_from_this(), name, cls.info);
  site->extender_ = ext;
  ext->site_ = site;
  // Taken before the push, so the first control gets 0, the second 1, and later controls start
  // nearer the front.
  ext->zorder = static_cast<int64_t>(controls_.size());
  controls_.push_back(ext);
  byName_[name] = ext;
  try {
    // Until this returns, the form lists the control but Object() is null, so control(name) gives
    // null too.
    ext->object_ = cls.create(site);
  } catch (...) {
    // A failed creation takes the entry out of both containers, so the name can be used again, and
    // the error goes on to the caller.
    controls_.pop_back();
    byName_.erase(name);
    throw;
  }
  // Set only after creation. A control that sizes its own surface while being created therefore
  // gets no Resize, since notifyResize() finds no control yet.
  site->control_ = ext->object_;
  return ext->object_;
}

// Such an entry has no site and no object: its size comes from the extender's own fields, resize()
// and show() pass it by, and properties the extender does not know raise NoSuchMember.
void Form::addForeign(std::string name, std::string typeName) {
  auto ext =
      std::make_shared<Extender>(weak_from_this(), host_, std::move(name), std::move(typeName));
  ext->zorder = static_cast<int64_t>(controls_.size());
  controls_.push_back(ext);
  // The parameter was moved into the extender above, so the key is read back from there.
  byName_[std::string(ext->Name())] = ext;
}

bool Form::remove(std::string_view name) {
  auto it = std::find_if(controls_.begin(), controls_.end(),
                         [&](const auto& e) { return e->Name() == name; });
  if (it == controls_.end()) return false;
  // Keep the entry alive until the vector no longer refers to it.
  auto keep = *it;
  controls_.erase(it);
  // The name may be a view into the extender's own string, which is still valid here because the
  // local copy holds the extender.
  byName_.erase(byName_.find(name));
  return true;
}

void Form::clear() {
  // The controls are moved to locals so that they are released at the end of the function, when
  // the form is already empty. A destructor that looks back at the form finds no half-cleared
  // list.
  auto keep = std::move(controls_);
  auto keepNames = std::move(byName_);
  controls_.clear();
  byName_.clear();
}

void Form::place(std::string_view name, float left, float top, float w, float h) {
  auto ext = extender(name);
  if (!ext) return;
  ext->left = left;
  ext->top = top;
  ext->width = w;
  ext->height = h;
  // The surface counts in twips: a width of 100 units at 15 twips per unit becomes 1500. No Resize
  // is sent, so the caller follows up with resize() or open(). Unknown names were ignored above.
  if (ext->site_) ext->site_->surface().setSizeQuietly(w * twipsPerUnit_, h * twipsPerUnit_);
}

std::shared_ptr<Extender> Form::extender(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

// Null both for an unknown name and for a control added with addForeign().
std::shared_ptr<host::UserControl> Form::control(std::string_view name) const {
  auto e = extender(name);
  return e ? e->Object() : nullptr;
}

std::shared_ptr<Site> Form::site(std::string_view name) const {
  auto e = extender(name);
  return e ? e->site_ : nullptr;
}

void Form::resize(std::string_view name) {
  if (auto s = site(name)) s->notifyResize();
}

void Form::show(std::string_view name) {
  if (auto c = control(name)) c->Show();
}

void Form::open() {
  // Set before any handler runs, because the widgets of a control can take the focus only while
  // the form is visible.
  visible = true;
  // A snapshot: a handler may change the form while it opens.
  auto order = controls_;
  // Each step looks the control up by name again, so one removed by an earlier handler is skipped.
  // One added meanwhile is not in the snapshot and gets neither notification from this call.
  for (const auto& e : order) resize(e->Name());
  for (const auto& e : order) show(e->Name());
}

// ---- Site ---------------------------------------------------------------------------------------

Site::Site(std::shared_ptr<Form> form, std::string name, const host::ClassInfo* cls)
    : form_(form),
      name_(std::move(name)),
      class_(cls),
      surface_(*this, cls->designWidth, cls->designHeight),
      widgets_(form->host().weak_from_this(), name_) {
  // The form is held weakly, so widgets that outlive it simply cannot take the focus.
  widgets_.canFocus = [this] {
    auto f = form_.lock();
    return f && f->visible;
  };
  events_.delivered = [this](int32_t dispid, std::span<const Variant> args) {
    auto f = form_.lock();
    // The locked pointer keeps the form alive while the observer runs.
    if (f && f->onEvent) f->onEvent(name_, *class_, dispid, args);
  };
}

// Null once the form is gone, and then no fault is injected for this site or its surface.
Faults* Site::faults() const {
  auto f = form_.lock();
  return f ? &f->faults() : nullptr;
}

namespace {
void checkSite(const Site& s, std::string_view what, std::string_view detail = {}) {
  Faults* f = s.faults();
  if (f && f->any()) f->check(s.name(), what, detail);
}
}  // namespace

Boolean Site::AmbientUserMode() {
  // The fault comes before the form is looked up, so an armed error wins over
  // ClientSiteNotAvailable. The other members here keep the same order.
  checkSite(*this, "Ambient", "UserMode");
  auto f = form_.lock();
  if (!f) host::raise(host::errc::ClientSiteNotAvailable);
  return host::toBool16(f->userMode());
}

std::shared_ptr<host::Font> Site::AmbientFont() {
  checkSite(*this, "Ambient", "Font");
  auto f = form_.lock();
  if (!f) host::raise(host::errc::ClientSiteNotAvailable);
  return f->host().ambientFont;
}

// Needs no form, since the site holds the name itself.
std::string Site::AmbientDisplayName() {
  checkSite(*this, "Ambient", "DisplayName");
  return name_;
}

std::shared_ptr<host::Extender> Site::Extender() {
  checkSite(*this, "Extender");
  auto e = extender_.lock();
  // Both must still exist: someone may hold the extender after the form has gone, and the extender
  // may be gone while the form remains.
  if (!e || !form_.lock()) host::raise(host::errc::ClientSiteNotAvailable);
  return e;
}

// No fault key of its own; the members of the surface check theirs.
host::Surface& Site::Surface() { return surface_; }

void Site::PropertyChanged(std::string_view name) {
  checkSite(*this, "PropertyChanged");
  auto f = form_.lock();
  if (!f) return;
  // The change is recorded before the observer is called, so the observer already sees the form
  // dirty and the notice in the list. Without a form the notice is dropped silently.
  f->dirty = true;
  f->notices.push_back(name_ + "." + std::string(name));
  if (f->onNotice) f->onNotice(name_, name);
}

namespace {
// Both axes use the same factor, which falls back to 1 twip per unit when the form is gone.
float scale(const Site& s, float v, host::ScaleMode from, host::ScaleMode to) {
  auto f = s.form();
  return host::convertScale(v, from, to, f ? f->twipsPerUnit() : 1.0f);
}
}  // namespace

float Site::ScaleX(float v, host::ScaleMode from, host::ScaleMode to) {
  checkSite(*this, "ScaleX");
  return scale(*this, v, from, to);
}

float Site::ScaleY(float v, host::ScaleMode from, host::ScaleMode to) {
  checkSite(*this, "ScaleY");
  return scale(*this, v, from, to);
}

std::shared_ptr<host::Picture> Site::LoadPicture() {
  checkSite(*this, "LoadPicture");
  return host::Picture::empty();
}

host::Application& Site::App() {
  checkSite(*this, "App");
  auto f = form_.lock();
  if (!f || !f->host().appReachable)
    host::raise(host::errc::ObjectRequired, "headless", "The application object cannot be reached");
  // A reference into the host, valid only as long as the host lives.
  return f->host().app;
}

std::shared_ptr<host::ModalForm> Site::CreateForm(std::string_view name) {
  checkSite(*this, "CreateForm");
  auto f = form_.lock();
  if (!f) host::raise(host::errc::ClientSiteNotAvailable);
  return std::make_shared<ModalForm>(f->host().shared_from_this(), std::string(name));
}

void Site::notifyResize() {
  // The locked pointer keeps the control alive through its handler, even if that handler removes
  // it from the form.
  if (auto c = control_.lock()) c->Resize();
}

// ---- Surface ----------------------------------------------------------------------------------

void Surface::check(std::string_view prop, std::string_view op) const {
  Faults* f = site_.faults();
  if (f && f->any()) f->check(site_.name(), "Surface", prop, op);
}

namespace {
// A fixed single border takes one pixel (15 twips at 96 DPI) on each side.
constexpr float kBorderTwips = 15;
}  // namespace

float Surface::Width() const {
  check("Width");
  return width_;
}
float Surface::Height() const {
  check("Height");
  return height_;
}
void Surface::SetWidth(float v) {
  check("Width", "set");
  if (v < 0) host::raise(host::errc::InvalidPropertyValue);
  // Setting the same width sends no Resize. This lets a Resize handler enforce a fixed width: its
  // second call finds the value unchanged and the recursion ends.
  if (v == width_) return;
  // Stored before the notification, so the handler reads the new width. Changing width and then
  // height sends two notifications, the first with the old height.
  width_ = v;
  site_.notifyResize();
}
void Surface::SetHeight(float v) {
  check("Height", "set");
  if (v < 0) host::raise(host::errc::InvalidPropertyValue);
  if (v == height_) return;
  height_ = v;
  site_.notifyResize();
}
float Surface::ScaleWidth() const {
  check("ScaleWidth");
  // With a border, a width of 1000 leaves 970 inside, and a width of 20 gives 0 rather than -10.
  return std::max(0.0f, width_ - (borderStyle_ ? 2 * kBorderTwips : 0));
}
float Surface::ScaleHeight() const {
  check("ScaleHeight");
  return std::max(0.0f, height_ - (borderStyle_ ? 2 * kBorderTwips : 0));
}
int16_t Surface::BorderStyle() const {
  check("BorderStyle");
  return borderStyle_;
}
void Surface::SetBorderStyle(int16_t v) {
  check("BorderStyle", "set");
  if (v != 0 && v != 1) host::raise(host::errc::InvalidPropertyValue);
  // Changes the inner size but sends no Resize, as the outer size stays the same.
  borderStyle_ = v;
}
uint32_t Surface::BackColor() const {
  check("BackColor");
  return backColor_;
}
void Surface::SetBackColor(uint32_t v) {
  check("BackColor", "set");
  backColor_ = v;
}
int16_t Surface::BackStyle() const {
  check("BackStyle");
  return backStyle_;
}
void Surface::SetBackStyle(int16_t v) {
  check("BackStyle", "set");
  if (v != 0 && v != 1) host::raise(host::errc::InvalidPropertyValue);
  backStyle_ = v;
}
std::shared_ptr<host::Picture> Surface::Picture() const {
  check("Picture");
  return picture_;
}
void Surface::SetPicture(std::shared_ptr<host::Picture> v) {
  check("Picture", "set");
  picture_ = std::move(v);
}
std::shared_ptr<host::Picture> Surface::Palette() const {
  check("Palette");
  return palette_;
}
void Surface::SetPalette(std::shared_ptr<host::Picture> v) {
  check("Palette", "set");
  palette_ = std::move(v);
}
int16_t Surface::PaletteMode() const {
  check("PaletteMode");
  return paletteMode_;
}
void Surface::SetPaletteMode(int16_t v) {
  check("PaletteMode", "set");
  // Halftone, use z-order, custom, container, none, object.
  if (v < 0 || v > 5) host::raise(host::errc::InvalidPropertyValue);
  paletteMode_ = v;
}
std::shared_ptr<host::Font> Surface::Font() const {
  check("Font");
  return font_;
}
void Surface::SetFont(std::shared_ptr<host::Font> v) {
  check("Font", "set");
  font_ = std::move(v);
}
void Surface::Refresh() {
  check("Refresh");
  // With nothing to paint, a refresh is only counted.
  ++refreshCount;
}

// ---- Extender ---------------------------------------------------------------------------------

Extender::Extender(std::weak_ptr<Form> form, std::shared_ptr<Host> host, std::string name,
                   std::string typeName)
    : form_(std::move(form)),
      host_(std::move(host)),
      name_(std::move(name)),
      typeName_(std::move(typeName)) {}

void Extender::check(std::string_view prop, std::string_view op) const {
  if (host_->faults.any()) host_->faults.check(name_, "Extender", prop, op);
}

std::string_view Extender::TypeName() const {
  // Counted before the fault check, so a read that fails counts as well. The fault key is the
  // control's name plus "TypeName", without the "Extender" part.
  ++host_->typeNameReads;
  if (host_->faults.any()) host_->faults.check(name_, "TypeName");
  return typeName_;
}

namespace {
float perUnit(const std::weak_ptr<Form>& form) {
  auto f = form.lock();
  return f ? f->twipsPerUnit() : 1.0f;
}
}  // namespace

float Extender::Left() const {
  check("Left");
  return left;
}
float Extender::Top() const {
  check("Top");
  return top;
}
float Extender::Width() const {
  check("Width");
  // Converted back from twips, so 1500 at 15 per unit reads as 100. A control that resized itself
  // is seen at once, while the width field keeps what place() last stored.
  return site_ ? site_->surface().Width() / perUnit(form_) : width;
}
float Extender::Height() const {
  check("Height");
  return site_ ? site_->surface().Height() / perUnit(form_) : height;
}
void Extender::SetLeft(float v) {
  check("Left", "set");
  left = v;
}
void Extender::SetTop(float v) {
  check("Top", "set");
  top = v;
}
Boolean Extender::Visible() const {
  check("Visible");
  return visible_;
}
void Extender::SetVisible(Boolean v) {
  check("Visible", "set");
  // Any nonzero value is stored as the one true value.
  visible_ = host::toBool16(v != 0);
}
// Position 0 brings the control to the front, any other value sends it to the back. Only the
// stacking number changes; the order of Controls() does not.
void Extender::ZOrder(int16_t position) {
  check("ZOrder");
  auto f = form_.lock();
  if (!f) host::raise(host::errc::ClientSiteNotAvailable);
  int64_t lo = 0, hi = 0;
  for (const auto& e : f->entries()) {
    // The cast holds because add() and addForeign(), which fill the list, create this Extender
    // type.
    auto* x = static_cast<const Extender*>(e.get());
    lo = std::min(lo, x->zorder);
    hi = std::max(hi, x->zorder);
  }
  // With 0, 1 and 2 in use, moving to the front gives 3 and moving to the back gives -1.
  zorder = position == 0 ? hi + 1 : lo - 1;
}
std::shared_ptr<host::Form> Extender::Parent() const {
  check("Parent");
  auto f = form_.lock();
  if (!f) host::raise(host::errc::ClientSiteNotAvailable);
  return f;
}

Variant Extender::GetProperty(std::string_view name) {
  // The key uses the name as the caller wrote it, as in "Pane1.get.Left". The getters below then
  // check their own keys, such as "Pane1.Extender.Left", so either can fail the read.
  if (host_->faults.any()) host_->faults.check(name_, "get", name);
  if (host::sameName(name, "Name")) return Variant::ofString(name_);
  if (host::sameName(name, "Left")) return Variant::ofSingle(Left());
  if (host::sameName(name, "Top")) return Variant::ofSingle(Top());
  if (host::sameName(name, "Width")) return Variant::ofSingle(Width());
  if (host::sameName(name, "Height")) return Variant::ofSingle(Height());
  if (host::sameName(name, "Visible")) return Variant::ofBoolean(Visible());
  if (!object_) host::raise(host::errc::NoSuchMember);
  // Reached only for names the extender does not answer itself; its own names hide those of the
  // control.
  return host::getProperty(*object_, name);
}

void Extender::PutProperty(std::string_view name, const Variant& value) {
  if (host_->faults.any()) host_->faults.check(name_, "put", name);
  if (host::sameName(name, "Left")) return SetLeft(value.toSingle());
  if (host::sameName(name, "Top")) return SetTop(value.toSingle());
  if (host::sameName(name, "Visible")) return SetVisible(value.toBoolean());
  // Refused here, so the name never reaches the control. Width and Height have no case and are
  // passed on to it.
  if (host::sameName(name, "Name")) host::raise(host::errc::PropertyReadOnly);
  if (!object_) host::raise(host::errc::NoSuchMember);
  host::putProperty(*object_, name, value);
}

// ---- PropertyBag ------------------------------------------------------------------------------

const Variant* PropertyBag::find(std::string_view name) const {
  // Names must match exactly. The result points into the entries, so adding an entry can
  // invalidate it.
  for (const auto& [k, v] : entries)
    if (k == name) return &v;
  return nullptr;
}

void PropertyBag::set(std::string name, Variant value) {
  for (auto& [k, v] : entries)
    if (k == name) {
      // An existing entry keeps its place in the order; only new names go to the end.
      v = std::move(value);
      return;
    }
  entries.emplace_back(std::move(name), std::move(value));
}

Variant PropertyBag::ReadProperty(std::string_view name, const std::optional<Variant>& def) {
  if (failRead.count(name))
    host::raise(host::errc::InvalidPropertyValue, "headless",
                "Injected fault: read " + std::string(name));
  // A saved value wins over the default, and a name with neither is an error.
  if (const Variant* v = find(name)) return *v;
  if (def) return *def;
  host::raise(host::errc::InvalidPropertyValue, "PropertyBag",
              "No saved value for " + std::string(name));
}

// The default is ignored, so a value equal to it is stored all the same.
void PropertyBag::WriteProperty(std::string_view name, const Variant& value,
                                const std::optional<Variant>&) {
  if (failWrite.count(name))
    host::raise(host::errc::InvalidPropertyValue, "headless",
                "Injected fault: write " + std::string(name));
  set(std::string(name), value);
}

// ---- ModalForm --------------------------------------------------------------------------------

ModalForm::ModalForm(std::shared_ptr<Host> host, std::string name)
    : host_(std::move(host)), name_(std::move(name)), widgets_(host_, name_) {
  // Widgets can take the focus only between the end of the load handler and the closing of the
  // form.
  widgets_.canFocus = [this] { return open_; };
}

void ModalForm::SetCaption(const std::string& v) {
  // Without a host the caption is still stored, only no fault can be injected.
  auto h = host_.lock();
  if (h && h->faults.any()) h->faults.check(name_, "Caption", "set");
  caption_ = v;
}

void ModalForm::ShowModal() {
  auto h = host_.lock();
  if (!h) host::raise(host::errc::ClientSiteNotAvailable);
  // Recorded before loading, so a form whose load handler throws is in the history too. The
  // history holds the form strongly and the form holds the host weakly, which avoids a cycle.
  h->modalHistory.push_back(shared_from_this());
  if (onLoad_) onLoad_();
  open_ = true;
  if (h->modalHandler) h->modalHandler(*this);
  // A headless display cannot wait for a user: whatever the handler left open closes now.
  open_ = false;
}

// Only marks the form closed; its widgets and caption stay readable through the history.
void ModalForm::Unload() { open_ = false; }

void ModalForm::pressEscape() {
  // The first cancel button in creation order is clicked. Without one, Esc does nothing and the
  // form stays open.
  for (const auto& w : widgets_.all())
    if (auto* b = dynamic_cast<host::CommandButton*>(w.get()); b && host::isTrue(b->Cancel())) {
      click(*b);
      return;
    }
}

}  // namespace tramvel::headless
