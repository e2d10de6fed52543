// The form model shared by the hosts: forms, sites, extenders and surface values.

#include "tramvel/model/form.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <unordered_set>
#include <utility>

#include "tramvel/host/automation.h"
#include "tramvel/host/error.h"
#include "tramvel/version.h"

namespace tramvel::model {

using host::Boolean;
using host::Variant;

Application::Application()
    : title(build::kTitle),
      major(build::kMajor),
      minor(build::kMinor),
      revision(build::kRevision),
      legalCopyright(build::kLegalCopyright) {}

// ---- Surface ------------------------------------------------------------------------------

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
  // An unchanged size ends here, so a Resize that sets the size it already has does not set off
  // another one.
  if (v == width_) return;
  width_ = v;
  changed();
  site_.notifyResize();
}
void Surface::SetHeight(float v) {
  check("Height", "set");
  if (v < 0) host::raise(host::errc::InvalidPropertyValue);
  if (v == height_) return;
  height_ = v;
  changed();
  site_.notifyResize();
}
float Surface::ScaleWidth() const {
  check("ScaleWidth");
  // The border takes its width from both sides. A surface narrower than its two borders has an
  // inner width of 0, not a negative one.
  return std::max(0.0f, width_ - (borderStyle_ ? 2 * borderTwips() : 0));
}
float Surface::ScaleHeight() const {
  check("ScaleHeight");
  return std::max(0.0f, height_ - (borderStyle_ ? 2 * borderTwips() : 0));
}
int16_t Surface::BorderStyle() const {
  check("BorderStyle");
  return borderStyle_;
}
void Surface::SetBorderStyle(int16_t v) {
  check("BorderStyle", "set");
  if (v != 0 && v != 1) host::raise(host::errc::InvalidPropertyValue);
  borderStyle_ = v;
  changed();
}
uint32_t Surface::BackColor() const {
  check("BackColor");
  return backColor_;
}
void Surface::SetBackColor(uint32_t v) {
  check("BackColor", "set");
  backColor_ = v;
  changed();
}
int16_t Surface::BackStyle() const {
  check("BackStyle");
  return backStyle_;
}
void Surface::SetBackStyle(int16_t v) {
  check("BackStyle", "set");
  if (v != 0 && v != 1) host::raise(host::errc::InvalidPropertyValue);
  backStyle_ = v;
  changed();
}
std::shared_ptr<host::Picture> Surface::Picture() const {
  check("Picture");
  return picture_;
}
void Surface::SetPicture(std::shared_ptr<host::Picture> v) {
  check("Picture", "set");
  picture_ = std::move(v);
  changed();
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
  fontChanged();
}
// Takes a size already in twips without the range check and without a Resize. PlaceControl uses it
// while controls are being laid out; Open or ResizeControl sends the Resize afterwards.
void Surface::setSizeQuietly(float w, float h) {
  width_ = w;
  height_ = h;
  changed();
}

// ---- Site ---------------------------------------------------------------------------------

Site::Site(const std::shared_ptr<Form>& form, std::string name, const host::ClassInfo* cls)
    : form_(form), name_(std::move(name)), class_(cls) {
  // Both callbacks hold this, so the site must stay at its address while events_ can fire. The
  // form is held weakly: an event that comes after it is gone is dropped.
  events_.delivered = [this](int32_t dispid, std::span<const Variant> args) {
    if (auto f = form_.lock()) f->delivered(name_, *class_, dispid, args);
  };
  events_.running = [this](int32_t dispid, bool starting) {
    if (auto f = form_.lock()) f->running(name_, *class_, dispid, starting);
  };
}

Boolean Site::AmbientUserMode() {
  check("Ambient", "UserMode");
  auto f = form_.lock();
  // Without a form there is no mode to report, so this raises, whereas ScaleX and ScaleY fall back
  // to one twip per unit.
  if (!f) host::raise(host::errc::ClientSiteNotAvailable);
  return host::toBool16(f->UserMode());
}

std::string Site::AmbientDisplayName() {
  check("Ambient", "DisplayName");
  return name_;
}

std::shared_ptr<host::Extender> Site::Extender() {
  check("Extender");
  auto e = extender_.lock();
  // The extender may be kept alive by someone else after its form has gone, so both are asked for.
  if (!e || form_.expired()) host::raise(host::errc::ClientSiteNotAvailable);
  return e;
}

void Site::PublishWalkKey(int32_t key) noexcept {
  auto e = extender_.lock();
  auto f = form_.lock();
  // Cannot raise, so a lost extender or form, or a position past the slots, leaves everything as
  // it was.
  if (!e || !f || e->position_ >= f->slots_.size()) return;
  host::WalkSlot& slot = f->slots_[e->position_];
  slot.key = key;
  slot.keyed = true;
}

void Site::PropertyChanged(std::string_view name) {
  check("PropertyChanged");
  if (auto f = form_.lock()) f->notice(name_, name);
}

float Site::ScaleX(float v, host::ScaleMode from, host::ScaleMode to) {
  check("ScaleX");
  auto f = form_.lock();
  return host::convertScale(v, from, to, f ? f->TwipsPerUnit() : 1.0f);
}

float Site::ScaleY(float v, host::ScaleMode from, host::ScaleMode to) {
  check("ScaleY");
  auto f = form_.lock();
  return host::convertScale(v, from, to, f ? f->TwipsPerUnit() : 1.0f);
}

std::shared_ptr<host::Picture> Site::LoadPicture() {
  check("LoadPicture");
  return host::Picture::empty();
}

void Site::notifyResize() {
  // AddControl sets control_ after the control has been created, so a size set during its creation
  // sends no Resize.
  if (auto c = control_.lock()) c->Resize();
}

// ---- Extender -----------------------------------------------------------------------------

Extender::Extender(std::weak_ptr<Form> form, std::string name, std::string typeName)
    : form_(std::move(form)), name_(std::move(name)), typeName_(std::move(typeName)) {}

float Extender::twipsPerUnit() const {
  auto f = form_.lock();
  // With the form gone, 1 keeps Width and Height dividing by a usable number.
  return f ? f->TwipsPerUnit() : 1.0f;
}

float Extender::Left() const {
  check("Left");
  return left_;
}
float Extender::Top() const {
  check("Top");
  return top_;
}
float Extender::Width() const {
  check("Width");
  // A control with a site keeps its size on its surface, in twips: 1500 twips at 15 per unit read
  // as 100. One without a site has the width that PlaceControl stored.
  return site_ ? site_->Surface().Width() / twipsPerUnit() : width_;
}
float Extender::Height() const {
  check("Height");
  return site_ ? site_->Surface().Height() / twipsPerUnit() : height_;
}
void Extender::SetLeft(float v) {
  check("Left", "set");
  left_ = v;
  moved();
}
void Extender::SetTop(float v) {
  check("Top", "set");
  top_ = v;
  moved();
}
// Sets both coordinates before a single moved(), so that no half-made move is passed on.
void Extender::setPlace(float left, float top) {
  left_ = left;
  top_ = top;
  moved();
}
Boolean Extender::Visible() const {
  check("Visible");
  return visible_;
}
void Extender::SetVisible(Boolean v) {
  check("Visible", "set");
  visible_ = host::toBool16(v != 0);
  visibilityChanged();
}
void Extender::ZOrder(int16_t position) {
  check("ZOrder");
  auto f = form_.lock();
  if (!f) host::raise(host::errc::ClientSiteNotAvailable);
  // Position 0 brings the control to the front; any other value sends it to the back.
  f->restack(*this, position == 0);
}
std::shared_ptr<host::Form> Extender::Parent() const {
  check("Parent");
  auto f = form_.lock();
  if (!f) host::raise(host::errc::ClientSiteNotAvailable);
  return f;
}

bool Extender::hasMember(std::string_view name) const {
  return object_ && host::findMember(*object_->Class().dispatch, name);
}

// 0 for a control directly on the form, 2 for a button in a frame that stands in another frame.
// The walk ends because SetContainer refuses cycles.
int Extender::depth() const {
  int d = 0;
  for (auto c = container(); c; c = c->container()) ++d;
  return d;
}

// A hidden container hides its content without touching the content's own visible_, so showing it
// again brings back just what was visible before.
bool Extender::shown() const {
  if (!host::isTrue(visible_)) return false;
  auto c = container();
  return !c || c->shown();
}

// The extender's own names are tried first and so hide members of the same name on the control.
// TabIndex and TabStop are answered here only for classes that offer them; otherwise the name goes
// on to the control.
Variant Extender::GetProperty(std::string_view name) {
  if (host::sameName(name, "Name")) return Variant::ofString(name_);
  // The tab order is the container's: kept here for the classes that offer it.
  if (offersTabIndex_ && host::sameName(name, "TabIndex")) return Variant::ofInteger(tabIndex_);
  if (offersTabStop_ && host::sameName(name, "TabStop")) return Variant::ofBoolean(tabStop_);
  if (host::sameName(name, "Left")) return Variant::ofSingle(Left());
  if (host::sameName(name, "Top")) return Variant::ofSingle(Top());
  if (host::sameName(name, "Width")) return Variant::ofSingle(Width());
  if (host::sameName(name, "Height")) return Variant::ofSingle(Height());
  if (host::sameName(name, "Visible")) return Variant::ofBoolean(Visible());
  // object_ is still null while AddControl is creating the control, and stays null for one that
  // has no object.
  if (!object_) host::raise(host::errc::NoSuchMember);
  return host::getProperty(*object_, name);
}

void Extender::PutProperty(std::string_view name, const Variant& value) {
  if (host::sameName(name, "Left")) return SetLeft(value.toSingle());
  if (host::sameName(name, "Top")) return SetTop(value.toSingle());
  if (host::sameName(name, "Visible")) return SetVisible(value.toBoolean());
  if (host::sameName(name, "Name")) host::raise(host::errc::PropertyReadOnly);
  if (offersTabIndex_ && host::sameName(name, "TabIndex")) {
    // Converted and checked before it is stored, so a bad value leaves the old tab index in place.
    int16_t v = value.toInteger();
    if (v < 0)
      host::raise(host::errc::InvalidPropertyValue, object_->Class().name,
                  "TabIndex cannot be negative");
    tabIndex_ = v;
    if (auto f = form_.lock()) f->tabOrderChanged();
    return;
  }
  if (offersTabStop_ && host::sameName(name, "TabStop")) {
    // Stored in the one form that toBool16 gives for true or false, whatever number was passed.
    tabStop_ = host::toBool16(host::isTrue(value.toBoolean()));
    if (auto f = form_.lock()) f->tabOrderChanged();
    return;
  }
  if (!object_) host::raise(host::errc::NoSuchMember);
  host::putProperty(*object_, name, value);
}

// ---- Form ---------------------------------------------------------------------------------

Form::Form(std::string name, bool userMode, float twipsPerUnit, std::string source)
    : name_(std::move(name)),
      userMode_(userMode),
      twipsPerUnit_(twipsPerUnit > 0 ? twipsPerUnit : 1),
      source_(std::move(source)) {}

Form::~Form() = default;

void Form::SetCaption(const std::string& c) {
  caption_ = c;
  captionChanged();
}

void Form::SetFormSize(float w, float h) {
  width_ = w;
  height_ = h;
  sizeChanged();
}

void Form::ReserveControls(size_t count) {
  // The name index grown one control at a time rehashes every name each time it doubles.
  byName_.reserve(controls_.size() + count);
  // controls_ and slots_ grow together because each control and its walk slot share one position.
  controls_.reserve(controls_.size() + count);
  slots_.reserve(slots_.size() + count);
}

// Enters a control last in the order, in front of all others and directly on the form. The name
// index keeps a bare pointer while controls_ holds the owner, and it does not look for duplicates,
// so callers check the name with find first.
void Form::index(const std::shared_ptr<model::Extender>& e) {
  e->zorder_ = ++front_;
  // Counted among the form's own controls even if SetContainer moves the control next; the number
  // is not handed back then.
  e->tabIndex_ = nextTabIndex(nullptr);
  // Read before the push_back, when the size is still the index the new control will get.
  e->position_ = controls_.size();
  controls_.push_back(e);
  // The class is vouched for once the control exists (AddControl); a foreign one never is.
  slots_.emplace_back();
  stand(*e, nullptr);
  byName_.insert(e.get());
  // A caller mostly names the control it has just added, so the next find can skip the hashing.
  remember(e->position_);
}

// Gives the list of controls standing directly on the container, or on the form for null. Each
// control keeps its own list, stamped with the round it belongs to, and an outdated one is emptied
// here at its first use.
std::vector<model::Extender*>& Form::standingOn(const model::Extender* container) {
  if (!container) return standingOnForm_;
  auto& c = const_cast<model::Extender&>(*container);
  // A list kept before the last rebuild says nothing: its controls may be gone.
  if (c.standingRound_ != standingRound_) {
    c.standingHere_.clear();
    c.standingRound_ = standingRound_;
  }
  return c.standingHere_;
}

void Form::forgetStanding() {
  standingOnForm_.clear();
  // The new round makes every control's list outdated at once, without visiting the controls.
  ++standingRound_;
}

void Form::stand(model::Extender& e, const model::Extender* container) {
  // While the lists are not kept nothing is added, since Contents will build them from controls_
  // and would otherwise list the control twice.
  if (standingKept_) standingOn(container).push_back(&e);
}

void Form::leave(model::Extender& e) {
  if (!standingKept_) return;
  // Finds the list through the control's present container, so this has to run before container_
  // is changed.
  auto& list = standingOn(e.container().get());
  // From the back: a control leaves its container mostly just after it was added (a load
  // puts each content control on the form, then in its pane), and the form's list is long.
  if (auto at = std::find(list.rbegin(), list.rend(), &e); at != list.rend())
    list.erase(std::next(at).base());
}

// Builds the lists of all containers on the first call after they were given up, then relies on
// stand and leave to keep them current. A rebuilt list follows controls_; later arrivals are added
// at its end, whatever their position in the form.
std::vector<std::shared_ptr<host::Extender>> Form::Contents(const host::Extender* container) {
  std::vector<std::shared_ptr<host::Extender>> out;
  if (!standingKept_) {
    for (const auto& h : controls_) {
      auto& e = static_cast<model::Extender&>(*h);
      standingOn(e.container().get()).push_back(&e);
    }
    standingKept_ = true;
  }
  const model::Extender* c = nullptr;
  if (container) {
    // Only this form's controls have lists of this form's.
    c = dynamic_cast<const model::Extender*>(container);
    // A container of another kind or from another form gives an empty result.
    if (!c || c->form_.lock().get() != this) return out;
  }
  const auto& list = standingOn(c);
  out.reserve(list.size());
  // The lists hold bare pointers; the position leads back to the owning pointer in controls_.
  for (model::Extender* e : list)
    if (e->position_ < controls_.size()) out.push_back(controls_[e->position_]);
  return out;
}

// Positions before from must still be right, so callers pass the lowest place that shifted.
void Form::renumber(size_t from) {
  for (size_t i = from; i < controls_.size(); ++i)
    static_cast<model::Extender&>(*controls_[i]).position_ = i;
}

void Form::unindex(std::string_view name) { byName_.erase(name); }

// Links the site and the extender and enters the control in the form before creating it, so that
// its creation code can already reach its site, extender and form. If that code throws, the entry
// is taken out again and the error passed on.
std::shared_ptr<host::UserControl> Form::AddControl(const host::ControlClass& cls,
                                                    const std::string& name) {
  if (find(name))
    host::raise(host::errc::InvalidProcedureCall, source_, "A control named " + name + " exists");
  Entry entry = createEntry(*cls.info, name);
  // The site refers back to its extender weakly, so the two do not keep each other alive.
  entry.site->extender_ = entry.extender;
  entry.extender->site_ = entry.site;
  index(entry.extender);
  try {
    entry.extender->object_ = cls.create(entry.site);
  } catch (...) {
    // Undoes what index did. Dropping the last element is right because the new control was added
    // at the end, so creating a control must not leave others behind it. The place left in recent_
    // does no harm: find checks the bounds and the name.
    leave(*entry.extender);
    entry.extender->position_ = model::Extender::kNotOnForm;
    controls_.pop_back();
    slots_.pop_back();
    unindex(name);
    throw;
  }
  entry.site->control_ = entry.extender->object_;
  // Read on every tab-order question a control asks its extender: found once for each class.
  const auto& object = entry.extender->object_;
  const host::InterfaceInfo* iface = object ? object->Class().dispatch : nullptr;
  // A control without a dispatch interface matches no earlier entry, so classes cannot share an
  // answer through a null pointer.
  auto known = std::find_if(offers_.begin(), offers_.end(),
                            [&](const Offers& o) { return iface && o.iface == iface; });
  if (known == offers_.end())
    known = offers_.insert(offers_.end(), Offers{iface, entry.extender->hasMember("TabIndex"),
                                                 entry.extender->hasMember("TabStop")});
  entry.extender->offersTabIndex_ = known->tabIndex;
  entry.extender->offersTabStop_ = known->tabStop;
  // The slot gets the class only when the extender reports the same type name; otherwise it stays
  // without one.
  if (entry.extender->position_ < slots_.size() && entry.extender->typeName_ == cls.info->name)
    slots_[entry.extender->position_].cls = cls.info;
  return entry.extender->object_;
}

// Only enters the extender in the form. It gets no site here, and its walk slot keeps no class.
void Form::adoptForeign(std::shared_ptr<model::Extender> e) {
  if (find(e->Name()))
    host::raise(host::errc::InvalidProcedureCall, source_,
                "A control named " + e->name_ + " exists");
  index(e);
}

// Places a control in the form's units; an unknown name is ignored. No Resize is sent.
void Form::PlaceControl(std::string_view name, float left, float top, float w, float h) {
  auto e = find(name);
  if (!e) return;
  // Stored for controls without a site, whose Width and Height read these fields.
  e->width_ = w;
  e->height_ = h;
  e->setPlace(left, top);
  if (e->site_) {
    auto& surface = static_cast<model::Surface&>(e->site_->Surface());
    // The surface counts in twips: a width of 100 at 15 twips per unit becomes 1500.
    surface.setSizeQuietly(w * twipsPerUnit_, h * twipsPerUnit_);
  }
}

void Form::ResizeControl(std::string_view name) {
  if (auto e = find(name); e && e->site_) e->site_->notifyResize();
}

void Form::ShowControl(std::string_view name) {
  if (auto c = control(name)) c->Show();
}

int16_t Form::nextTabIndex(model::Extender* container) {
  int& n = container ? container->placedHere_ : placedOnForm_;
  // The counter goes on past the largest 16-bit value but the index stops there: at 40000 the
  // control gets 32767. Controls that share it keep their form order, as tabOrder sorts stably.
  return static_cast<int16_t>(std::min(n++, 32767));
}

// Moves a control into another, or back onto the form for an empty container name. Everything that
// can be refused is checked before the first change, so an error leaves the control where it was.
void Form::SetContainer(std::string_view name, std::string_view container) {
  auto e = find(name);
  if (!e)
    host::raise(host::errc::InvalidProcedureCall, source_, "No control named " + std::string(name));
  std::shared_ptr<model::Extender> c;
  if (!container.empty()) {
    c = find(container);
    if (!c)
      host::raise(host::errc::InvalidProcedureCall, source_,
                  "No control named " + std::string(container));
    // A control without a site, such as an adopted foreign one, cannot be a container.
    if (!c->site_ || !c->site_->classInfo().container)
      host::raise(host::errc::InvalidProcedureCall, source_,
                  std::string(container) + " cannot contain controls");
    // Starts at the new container itself, so a control cannot be put into itself either. With a
    // cycle, depth and shown would not come to an end.
    for (auto up = c; up; up = up->container())
      if (up == e)
        host::raise(host::errc::InvalidProcedureCall, source_,
                    std::string(name) + " cannot stand inside its own content");
  }
  // Setting the same container again keeps the control's tab index.
  if (e->container() == c) return;
  // leave needs the old container and stand the new one, so container_ changes between them.
  leave(*e);
  e->container_ = c;
  stand(*e, c.get());
  // The control comes last in its new container's tab order.
  e->tabIndex_ = nextTabIndex(c.get());
  contained(*e, c.get());
}

// Like Contents, but searches the whole form on each call, which leaves the kept lists alone and
// gives the controls in form order.
std::vector<std::shared_ptr<model::Extender>> Form::contents(
    const model::Extender* container) const {
  std::vector<std::shared_ptr<model::Extender>> out;
  for (const auto& h : controls_) {
    auto e = std::static_pointer_cast<model::Extender>(h);
    if (e->container().get() == container) out.push_back(std::move(e));
  }
  return out;
}

// Puts each container directly before its content, with siblings in form order. If the form holds
// A, B and C in that order and C stands on A, the result is A, C, B.
std::vector<std::shared_ptr<model::Extender>> Form::containmentOrder() const {
  // One pass to group the controls by container, then a walk: linear in the form's size.
  std::unordered_map<const model::Extender*, std::vector<std::shared_ptr<model::Extender>>>
      byContainer;
  for (const auto& h : controls_) {
    auto e = std::static_pointer_cast<model::Extender>(h);
    auto c = e->container();
    byContainer[c.get()].push_back(std::move(e));
  }
  std::vector<std::shared_ptr<model::Extender>> out;
  out.reserve(controls_.size());
  // Each level holds a list and the index of its next control. The pointers stay valid because the
  // map does not change during the walk.
  std::vector<std::pair<const std::vector<std::shared_ptr<model::Extender>>*, size_t>> stack;
  if (auto it = byContainer.find(nullptr); it != byContainer.end())
    stack.emplace_back(&it->second, 0);
  while (!stack.empty()) {
    auto& [list, i] = stack.back();
    if (i == list->size()) {
      stack.pop_back();
      continue;
    }
    // Copied out and counted on first: the emplace_back below may move the stack's elements, after
    // which list and i must not be used.
    auto e = (*list)[i++];
    out.push_back(e);
    if (auto it = byContainer.find(e.get()); it != byContainer.end())
      stack.emplace_back(&it->second, 0);
  }
  return out;
}

// The walk of containmentOrder with each container's controls sorted by tab index. Equal indexes
// keep the form's order.
std::vector<std::string> Form::tabOrder() const {
  std::unordered_map<const model::Extender*, std::vector<model::Extender*>> byContainer;
  for (const auto& h : controls_) {
    auto* e = static_cast<model::Extender*>(h.get());
    byContainer[e->container().get()].push_back(e);
  }
  for (auto& [c, list] : byContainer)
    std::stable_sort(list.begin(), list.end(),
                     [](auto* a, auto* b) { return a->tabIndex_ < b->tabIndex_; });
  std::vector<std::string> out;
  std::vector<std::pair<const std::vector<model::Extender*>*, size_t>> stack;
  if (auto it = byContainer.find(nullptr); it != byContainer.end())
    stack.emplace_back(&it->second, 0);
  while (!stack.empty()) {
    auto& [list, i] = stack.back();
    if (i == list->size()) {
      stack.pop_back();
      continue;
    }
    auto* e = (*list)[i++];
    // Leaves out just this name; the content of a control that is no tab stop is still walked.
    if (host::isTrue(e->tabStop_)) out.emplace_back(e->Name());
    if (auto it = byContainer.find(e); it != byContainer.end()) stack.emplace_back(&it->second, 0);
  }
  return out;
}

// Sends every control its Resize before any gets its Show, with showing() between the two rounds.
void Form::Open() {
  opening();
  // A copy, because a control's Resize or Show code may add or remove controls, which would upset
  // a walk over controls_ itself. The copy also keeps removed controls alive until the end.
  auto order = controls_;
  for (const auto& e : order)
    if (const auto& site = static_cast<model::Extender&>(*e).site_) site->notifyResize();
  showing();
  for (const auto& e : order)
    if (auto c = e->Object()) c->Show();
}

// Takes the control out of the order, the slots, the kept lists and the name index; false for an
// unknown name.
bool Form::remove(std::string_view name) {
  auto it = std::find_if(controls_.begin(), controls_.end(),
                         [&](const auto& e) { return e->Name() == name; });
  if (it == controls_.end()) return false;
  // Keep the entry alive until neither the order nor the index refers to it.
  auto keep = std::static_pointer_cast<model::Extender>(*it);
  size_t at = static_cast<size_t>(it - controls_.begin());
  controls_.erase(it);
  slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(at));
  // Its content stands on a control that is gone once no one holds it.
  forgetStanding();
  // The next Contents call builds the lists anew from the controls that are left.
  standingKept_ = false;
  keep->position_ = model::Extender::kNotOnForm;
  // Controls before the gap keep their positions.
  renumber(at);
  unindex(keep->Name());
  // Called last, when the form no longer lists the control but keep still holds it.
  removed(*keep);
  return true;
}

// The position is counted with the control already taken out: moving A to 2 in A B C D gives B C A
// D. A position past the end means last.
bool Form::moveInOrder(std::string_view name, size_t position) {
  auto it = std::find_if(controls_.begin(), controls_.end(),
                         [&](const auto& e) { return e->Name() == name; });
  if (it == controls_.end()) return false;
  auto entry = *it;
  size_t at = static_cast<size_t>(it - controls_.begin());
  host::WalkSlot slot = slots_[at];
  controls_.erase(it);
  slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(at));
  position = std::min(position, controls_.size());
  controls_.insert(controls_.begin() + static_cast<std::ptrdiff_t>(position), std::move(entry));
  slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(position), slot);
  // Only the places from the lower of the two ends onward have changed.
  renumber(std::min(at, position));
  return true;
}

// Gives the named controls their final positions in one pass, the others filling the places
// between in their old order. With D wanted at 1, A B C D becomes A D B C. Names that are not on
// the form have no effect.
void Form::placeInOrder(std::vector<std::pair<std::string, size_t>> wanted) {
  if (wanted.empty()) return;
  // The keys point into wanted, which lives as long as this call. If a name comes twice, its first
  // position counts.
  std::unordered_map<std::string_view, size_t> at;
  for (const auto& [name, position] : wanted) at.emplace(name, position);
  // A control's walk slot goes along with it: the two lists are read side by side.
  using Placed = std::pair<std::shared_ptr<host::Extender>, host::WalkSlot>;
  std::vector<Placed> moved, rest;
  rest.reserve(controls_.size());
  for (size_t i = 0; i < controls_.size(); ++i)
    (at.count(controls_[i]->Name()) ? moved : rest)
        .emplace_back(std::move(controls_[i]), slots_[i]);
  // Controls that want the same position stay in their present order, one after the other.
  std::stable_sort(moved.begin(), moved.end(), [&](const Placed& a, const Placed& b) {
    return at[a.first->Name()] < at[b.first->Name()];
  });
  controls_.clear();
  slots_.clear();
  auto put = [&](Placed& p) {
    controls_.push_back(std::move(p.first));
    slots_.push_back(p.second);
  };
  auto next = moved.begin();
  // The size of controls_ is the place the next control will take, so wanted controls whose place
  // has come go in before the next unnamed one.
  for (Placed& p : rest) {
    while (next != moved.end() && at[next->first->Name()] <= controls_.size()) put(*next++);
    put(p);
  }
  while (next != moved.end()) put(*next++);
  renumber(0);
}

std::unordered_map<std::string, size_t> Form::positions(std::span<const std::string> names) const {
  std::unordered_map<std::string, size_t> out;
  // A set, so that a name given twice does not keep the loop from stopping once all are found.
  // Names not on the form are absent from the result.
  std::unordered_set<std::string_view> wanted(names.begin(), names.end());
  for (size_t i = 0; i < controls_.size() && out.size() < wanted.size(); ++i)
    if (wanted.count(controls_[i]->Name())) out.emplace(controls_[i]->Name(), i);
  return out;
}

void Form::clear() {
  // Moved out first, so that code run while the controls are destroyed finds an empty form.
  auto keep = std::move(controls_);
  controls_.clear();
  slots_.clear();
  // Empty lists are right for an empty form, so standingKept_ can stay as it is.
  forgetStanding();
  byName_.clear();
  // Someone else may hold an extender beyond this point; it must not point at a place in the order
  // any more.
  for (const auto& e : keep)
    static_cast<model::Extender&>(*e).position_ = model::Extender::kNotOnForm;
  // From the last: a container's content comes after it in the order, so each control goes
  // before the one it stands on (a host's widgets then go before the widgets they stand on).
  while (!keep.empty()) keep.pop_back();
}

// Moves the place to the front and drops the oldest if it is new. With four places 3 7 9 1,
// remembering 9 gives 9 3 7 1, and then 5 gives 5 9 3 7.
void Form::remember(size_t place) const noexcept {
  auto it = std::find(recent_.begin(), recent_.end(), place);
  if (it == recent_.end()) it = recent_.end() - 1;
  std::move_backward(recent_.begin(), it, it + 1);
  recent_[0] = place;
}

std::shared_ptr<model::Extender> Form::find(std::string_view name) const {
  // Names are unique on the form and every control in the order is in the index, so the
  // control at a remembered place with that name is the one the index holds.
  for (size_t place : recent_)
    if (place < controls_.size()) {
      // A remembered place may hold another control since a removal or a move, so it counts only
      // if the name still matches.
      const auto& e = static_cast<const model::Extender&>(*controls_[place]);
      if (e.name_ != name) continue;
      // This reorders recent_ inside the loop over it, which is fine because place is a copy and
      // the loop ends here.
      remember(place);
      return std::static_pointer_cast<model::Extender>(controls_[place]);
    }
  model::Extender* e = byName_.find(name);
  // A control that the index knows but the order does not is treated as not found.
  if (!e || e->position_ >= controls_.size()) return nullptr;
  remember(e->position_);
  return std::static_pointer_cast<model::Extender>(controls_[e->position_]);
}

// The index is a hash table in one array: a name goes to the first free slot from its hash on,
// wrapping round. Nine names ask for 18 slots and get 32, the next power of two.
void Form::NameIndex::reserve(size_t names) {
  // At most half full, so that a look-up stops soon at an empty slot.
  if (names * 2 > slots_.size()) rehash(std::bit_ceil(names * 2));
}

void Form::NameIndex::rehash(size_t slots) {
  // At least 16 slots. The stored hashes are used again, so no name has to be read or hashed here.
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max<size_t>(slots, 16)));
  for (const Slot& s : old)
    if (s.e) {
      size_t at = s.hash & mask();
      while (slots_[at].e) at = (at + 1) & mask();
      slots_[at] = s;
    }
}

// Grows first, so that a free slot exists and the search for it ends. The name is read from the
// control at each look-up, so it must not change while the control is in the index.
void Form::NameIndex::insert(model::Extender* e) {
  reserve(used_ + 1);
  const size_t h = std::hash<std::string_view>{}(e->name_);
  size_t at = h & mask();
  while (slots_[at].e) at = (at + 1) & mask();
  slots_[at] = Slot{h, e};
  ++used_;
}

model::Extender* Form::NameIndex::find(std::string_view name) const noexcept {
  if (slots_.empty()) return nullptr;
  const size_t h = std::hash<std::string_view>{}(name);
  // Ends at the first empty slot, which the half-full limit guarantees. Comparing the hashes first
  // spares most string comparisons.
  for (size_t at = h & mask(); slots_[at].e; at = (at + 1) & mask())
    if (slots_[at].hash == h && slots_[at].e->name_ == name) return slots_[at].e;
  return nullptr;
}

// Must run while the control still exists, because its name is compared. An unknown name changes
// nothing.
void Form::NameIndex::erase(std::string_view name) noexcept {
  if (slots_.empty()) return;
  const size_t h = std::hash<std::string_view>{}(name);
  size_t at = h & mask();
  for (; slots_[at].e; at = (at + 1) & mask())
    if (slots_[at].hash == h && slots_[at].e->name_ == name) break;
  if (!slots_[at].e) return;
  // The names after it in its run move up where their look-up would pass the gap, so that no
  // look-up stops short of its name.
  for (size_t next = (at + 1) & mask(); slots_[next].e; next = (next + 1) & mask()) {
    // home is where the name's look-up starts. It moves into the gap if that lies nearer to home,
    // counted with wrap-round. With homes 3, 3, 4 in slots 3, 4, 5, erasing slot 3 moves both
    // others up by one, while a name already at its home stays.
    const size_t home = slots_[next].hash & mask();
    if (((at - home) & mask()) < ((next - home) & mask())) {
      slots_[at] = slots_[next];
      at = next;
    }
  }
  // Empties the gap where it ended up, which may be further on than the erased name was.
  slots_[at] = Slot{};
  --used_;
}

void Form::NameIndex::clear() noexcept {
  slots_.clear();
  used_ = 0;
}

std::shared_ptr<host::UserControl> Form::control(std::string_view name) const {
  auto e = find(name);
  return e ? e->Object() : nullptr;
}

// From back to front over the whole form, whatever the containers. Equal z-orders, which restackTo
// can produce, keep the form's order.
std::vector<std::string> Form::stackingOrder() const {
  std::vector<const model::Extender*> order;
  order.reserve(controls_.size());
  for (const auto& e : controls_) order.push_back(static_cast<const model::Extender*>(e.get()));
  std::stable_sort(order.begin(), order.end(),
                   [](auto* a, auto* b) { return a->zorder() < b->zorder(); });
  std::vector<std::string> names;
  names.reserve(order.size());
  for (auto* e : order) names.emplace_back(e->Name());
  return names;
}

void Form::notice(std::string_view control, std::string_view property) {
  // Set before the callback, so that a listener already sees the form as changed.
  dirty = true;
  notices.push_back(std::string(control) + "." + std::string(property));
  if (onNotice) onNotice(control, property);
}

void Form::delivered(std::string_view control, const host::ClassInfo& cls, int32_t dispid,
                     std::span<const host::Variant> args) {
  // The listener set from outside hears of the event before the form's own hook does.
  if (onEvent) onEvent(control, cls, dispid, args);
  eventDelivered(control, cls, dispid, args);
}

void Form::beginPending(std::function<void()> cancel) {
  // A second check begun while one is pending only replaces the cancel function; pendingBegan is
  // not called again.
  cancelPending_ = std::move(cancel);
  if (pending_) return;
  pending_ = true;
  pendingBegan();
}

void Form::endPending(CheckOutcome outcome) {
  if (!pending_) return;
  // The state is reset before the hook runs, so pendingEnded may begin a new check. Ending twice
  // does nothing the second time.
  pending_ = false;
  cancelPending_ = nullptr;
  pendingEnded(outcome);
}

void Form::cancelPendingCheck() {
  if (!pending_) return;
  // The check is what Cancel cancels now; the wizard stays open on its step.
  auto f = std::move(cancelPending_);
  if (f) f();
  endPending(CheckOutcome::Cancelled);
}

// Whether the widget's input may go on to its control. During a pending check the answer is no,
// even for the Cancel button: its press cancels the check and is used up by that. Other input is
// reported to onIgnoredInput.
bool Form::takesInput(std::string_view control, host::Widget& w) {
  if (!pending_) return true;
  auto* button = dynamic_cast<host::CommandButton*>(&w);
  bool cancel = false;
  // A button that fails to answer counts as not being the Cancel button, and the input is ignored
  // like any other.
  try {
    cancel = button && host::isTrue(button->Cancel());
  } catch (const host::Error&) {
  }
  if (cancel)
    cancelPendingCheck();
  else if (onIgnoredInput) {
    onIgnoredInput(control, w.Name());
  }
  return false;
}

void Form::restack(model::Extender& e, bool front) {
  // front_ and back_ are the outermost values given so far: with front_ at 5 the control gets 6,
  // with back_ at -2 it gets -3. No other control has to be renumbered.
  e.zorder_ = front ? ++front_ : --back_;
  e.restacked(front);
}

void Form::restackTo(model::Extender& e, int64_t zorder) {
  e.zorder_ = zorder;
  // Widens the range, so that a later restack still goes beyond this value: after a restackTo of
  // 10, the next control brought to the front gets at least 11.
  front_ = std::max(front_, zorder);
  back_ = std::min(back_, zorder);
  // The nearest control in front of it among those that share its container.
  const model::Extender* above = nullptr;
  auto container = e.container();
  for (const auto& c : controls_) {
    auto* other = static_cast<const model::Extender*>(c.get());
    // With siblings at 2, 5 and 9 and the control set to 4, the one at 5 is chosen. A sibling with
    // the same z-order does not count as in front.
    if (other == &e || other->zorder_ <= zorder || other->container() != container) continue;
    if (!above || other->zorder_ < above->zorder_) above = other;
  }
  // Null tells the control that no sibling stands in front of it.
  e.restackedUnder(above);
}

}  // namespace tramvel::model
