#pragma once
/// The form model that both hosts share: a form's controls in order with a name index, their
/// extenders and sites, stacking order, change-notice and event routing, the container's scale
/// conversions and the surface's values. A host derives from these classes and adds only what
/// differs: where a value is shown (memory or Qt widgets), and the headless host's faults.
///
/// Opening a form of N controls costs O(N); looking a control up by name costs O(1).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tramvel/host/container.h"
#include "tramvel/host/control.h"
#include "tramvel/host/form_host.h"
#include "tramvel/host/widget_forwarding.h"
#include "tramvel/model/widget_set.h"

namespace tramvel::model {

class Form;
class Site;
class Extender;

/// The application object: the library's own build figures.
class Application final : public host::Application {
 public:
  Application();
  std::string Title() const override { return title; }
  int32_t Major() const override { return major; }
  int32_t Minor() const override { return minor; }
  int32_t Revision() const override { return revision; }
  std::string LegalCopyright() const override { return legalCopyright; }

  std::string title;
  int32_t major, minor, revision;
  std::string legalCopyright;
};

/// The values of a control's surface, in twips, with the checks every host makes. A host shows
/// them (changed(), fontChanged()) and says how wide a border is.
class Surface : public host::Surface {
 public:
  Surface(Site& site, float width, float height) : site_(site), width_(width), height_(height) {}
  float Width() const override;
  float Height() const override;
  /// A new size sends the control its resize notification at once: its re-entry guards rely on
  /// the layout running inside the assignment.
  void SetWidth(float v) override;
  void SetHeight(float v) override;
  float ScaleWidth() const override;
  float ScaleHeight() const override;
  int16_t BorderStyle() const override;
  void SetBorderStyle(int16_t v) override;
  uint32_t BackColor() const override;
  void SetBackColor(uint32_t v) override;
  int16_t BackStyle() const override;
  void SetBackStyle(int16_t v) override;
  std::shared_ptr<host::Picture> Picture() const override;
  void SetPicture(std::shared_ptr<host::Picture> v) override;
  std::shared_ptr<host::Picture> Palette() const override;
  void SetPalette(std::shared_ptr<host::Picture> v) override;
  int16_t PaletteMode() const override;
  void SetPaletteMode(int16_t v) override;
  std::shared_ptr<host::Font> Font() const override;
  void SetFont(std::shared_ptr<host::Font> v) override;

  /// Sets the size without a resize notification (the host placing a control).
  void setSizeQuietly(float w, float h);

 protected:
  /// Called before each read ("Width") and write ("Width", "set"); may fail.
  virtual void check(std::string_view /*prop*/, std::string_view /*op*/ = {}) const {}
  /// The size, border, background or picture changed.
  virtual void changed() {}
  virtual void fontChanged() {}
  /// What a fixed single border takes on each side.
  virtual float borderTwips() const = 0;

  Site& site_;
  float width_, height_;
  int16_t borderStyle_ = 0;
  uint32_t backColor_ = 0x8000000F;
  int16_t backStyle_ = 1;
  std::shared_ptr<host::Picture> picture_;
  std::shared_ptr<host::Picture> palette_;
  int16_t paletteMode_ = 3;
  std::shared_ptr<host::Font> font_;
};

/// The host's side of one control: what every host answers the same way. A host adds the
/// ambient font, the surface, the application object, modal forms and the widget factory.
class Site : public host::ForwardingWidgetFactory<host::Site> {
 public:
  Site(const std::shared_ptr<Form>& form, std::string name, const host::ClassInfo* cls);

  host::Boolean AmbientUserMode() override;
  std::string AmbientDisplayName() override;
  std::shared_ptr<host::Extender> Extender() override;
  /// Marks the form changed and tells its observer.
  void PropertyChanged(std::string_view name) override;
  float ScaleX(float v, host::ScaleMode from, host::ScaleMode to) override;
  float ScaleY(float v, host::ScaleMode from, host::ScaleMode to) override;
  std::shared_ptr<host::Picture> LoadPicture() override;
  host::EventSource& Events() override { return events_; }
  void PublishWalkKey(int32_t key) noexcept override;

  const std::string& name() const noexcept { return name_; }
  const host::ClassInfo& classInfo() const noexcept { return *class_; }
  std::shared_ptr<Form> form() const { return form_.lock(); }
  std::shared_ptr<host::UserControl> control() const { return control_.lock(); }
  /// The control's child widgets.
  virtual model::WidgetSet& widgetSet() = 0;
  /// Sends the control its resize notification, as a host does when the size changes.
  void notifyResize();

 protected:
  /// Called before each container service ("Ambient", "UserMode"); may fail.
  virtual void check(std::string_view /*what*/, std::string_view /*detail*/ = {}) const {}

 private:
  friend class Form;
  std::weak_ptr<Form> form_;
  std::weak_ptr<model::Extender> extender_;
  std::weak_ptr<host::UserControl> control_;
  std::string name_;
  const host::ClassInfo* class_;
  host::EventSource events_;
};

/// The container-side object of a control: place in container units, visibility, stacking,
/// and late-bound access to the control's properties with the extender's own first.
class Extender : public host::Extender {
 public:
  Extender(std::weak_ptr<Form> form, std::string name, std::string typeName);
  std::string_view Name() const override { return name_; }
  std::string_view TypeName() const override { return typeName_; }
  float Left() const override;
  float Top() const override;
  float Width() const override;
  float Height() const override;
  void SetLeft(float v) override;
  void SetTop(float v) override;
  host::Boolean Visible() const override;
  void SetVisible(host::Boolean v) override;
  void ZOrder(int16_t position) override;
  std::shared_ptr<host::Form> Parent() const override;
  std::shared_ptr<host::Extender> Container() const override { return container(); }
  std::shared_ptr<host::UserControl> Object() const override { return object_; }
  host::Variant GetProperty(std::string_view name) override;
  void PutProperty(std::string_view name, const host::Variant& value) override;

  /// Stacking: a higher number is nearer the front.
  int64_t zorder() const noexcept { return zorder_; }
  /// The control's site; null for a control the form knows only by name and type name.
  const std::shared_ptr<model::Site>& site() const noexcept { return site_; }
  /// Sets the place in container units without a notification.
  void setPlace(float left, float top);
  /// The control it stands on, or null for one on the form itself.
  std::shared_ptr<model::Extender> container() const { return container_.lock(); }
  /// How many containers it stands in.
  int depth() const;
  /// Whether it is on view: its own Visible and that of every container it stands in.
  bool shown() const;
  /// Its place in its container's tab order; controls of equal index keep the form's order.
  int16_t tabIndex() const noexcept { return tabIndex_; }
  bool tabStop() const noexcept { return tabStop_; }

 protected:
  /// Called before each read ("Left") and write ("Left", "set"); may fail.
  virtual void check(std::string_view /*prop*/, std::string_view /*op*/ = {}) const {}
  /// The place, the visibility or the stacking changed.
  virtual void moved() {}
  virtual void visibilityChanged() {}
  virtual void restacked(bool /*front*/) {}
  /// Put back under a given control of its container (null: at the front), as an undo does.
  virtual void restackedUnder(const model::Extender* above) { restacked(above == nullptr); }
  float twipsPerUnit() const;

  std::weak_ptr<Form> form_;
  std::string name_;
  std::string typeName_;
  float left_ = 0, top_ = 0;
  float width_ = 0, height_ = 0;  // for controls without a surface
  host::Boolean visible_ = host::True;
  int64_t zorder_ = 0;
  std::shared_ptr<host::UserControl> object_;
  std::shared_ptr<model::Site> site_;
  std::weak_ptr<model::Extender> container_;
  int16_t tabIndex_ = 0;
  host::Boolean tabStop_ = host::True;

 private:
  friend class Form;
  friend class Site;
  /// Its place in the form's order; kNotOnForm once removed.
  static constexpr size_t kNotOnForm = SIZE_MAX;
  size_t position_ = kNotOnForm;
  bool hasMember(std::string_view name) const;
  // Whether its class offers TabIndex and TabStop, which the extender then keeps.
  bool offersTabIndex_ = false, offersTabStop_ = false;
  // How many controls were placed in it: the next one's TabIndex.
  int placedHere_ = 0;
  // The controls standing directly on it, as the form last knew them (see Form::standingOn).
  std::vector<model::Extender*> standingHere_;
  uint64_t standingRound_ = 0;
};

/// A form: the controls in order with a name index, and what the controls tell the host.
class Form : public host::FormHost, public std::enable_shared_from_this<Form> {
 public:
  ~Form() override;

  std::string_view Name() const override { return name_; }
  std::span<const std::shared_ptr<host::Extender>> Controls() override { return controls_; }
  std::span<const host::WalkSlot> WalkSlots() override { return slots_; }
  std::vector<std::shared_ptr<host::Extender>> Contents(const host::Extender* container) override;
  bool UserMode() const override { return userMode_; }
  float TwipsPerUnit() const override { return twipsPerUnit_; }
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& c) override;
  float FormWidth() const override { return width_; }
  float FormHeight() const override { return height_; }
  void SetFormSize(float w, float h) override;
  void ReserveControls(size_t count) override;
  /// Error 5 for a name the form holds already.
  std::shared_ptr<host::UserControl> AddControl(const host::ControlClass& cls,
                                                const std::string& name) override;
  void PlaceControl(std::string_view name, float left, float top, float width,
                    float height) override;
  void ResizeControl(std::string_view name) override;
  void ShowControl(std::string_view name) override;
  void SetContainer(std::string_view name, std::string_view container) override;
  /// A snapshot of the order is notified: a handler may change the form while it opens.
  void Open() override;

  /// Removes a control from the form; it lives on while someone still holds it.
  bool remove(std::string_view name);
  /// Removes every control.
  void clear();
  /// Moves a control to that place in the order (clamped to the end); false for a name the
  /// form does not hold. A designer puts a deleted control back where it stood this way.
  bool moveInOrder(std::string_view name, size_t position);
  /// Puts each named control at its place in the order, the others keeping theirs in between:
  /// a designer's undo puts several controls back at once this way. O(size + wanted).
  void placeInOrder(std::vector<std::pair<std::string, size_t>> wanted);
  /// The controls' places in the form's order, for the names given; one walk.
  std::unordered_map<std::string, size_t> positions(std::span<const std::string> names) const;
  size_t size() const noexcept { return controls_.size(); }
  const std::vector<std::shared_ptr<host::Extender>>& entries() const noexcept { return controls_; }
  /// The control's extender, or null.
  std::shared_ptr<model::Extender> find(std::string_view name) const;
  std::shared_ptr<host::UserControl> control(std::string_view name) const;
  /// The controls' names from back to front.
  std::vector<std::string> stackingOrder() const;
  /// The controls that stand directly on the container (null: on the form), in the form's order.
  std::vector<std::shared_ptr<model::Extender>> contents(const model::Extender* container) const;
  /// Every control, each container followed by its content, depth first, in the form's order.
  std::vector<std::shared_ptr<model::Extender>> containmentOrder() const;
  /// The form's tab order: the controls on the form by TabIndex, and a container's content,
  /// by its own TabIndex, right after the container. Controls with TabStop False are left out.
  std::vector<std::string> tabOrder() const;

  /// Observers: change notices, and events when their delivery is complete.
  std::function<void(std::string_view control, std::string_view property)> onNotice;
  std::function<void(std::string_view control, const host::ClassInfo& cls, int32_t dispid,
                     std::span<const host::Variant> args)>
      onEvent;
  /// Change notices since the last clear, as "Control.Property".
  std::vector<std::string> notices;
  bool dirty = false;

  /// Where a site's notice and completed event deliveries go.
  void notice(std::string_view control, std::string_view property);
  void delivered(std::string_view control, const host::ClassInfo& cls, int32_t dispid,
                 std::span<const host::Variant> args);
  /// Where a site's deliveries report that they start and end.
  void running(std::string_view control, const host::ClassInfo& cls, int32_t dispid,
               bool starting) {
    eventRunning(control, cls, dispid, starting);
  }
  /// Brings the control to the front (or sends it to the back) of the stacking order.
  void restack(model::Extender& e, bool front);
  /// Gives the control that stacking number back (as zorder() read it before).
  void restackTo(model::Extender& e, int64_t zorder);
  /// A TabIndex or TabStop changed.
  virtual void tabOrderChanged() {}

  /// How a check of a step ended.
  enum class CheckOutcome { Passed, Failed, Cancelled };
  /// A check of the current step is pending: until endPending, the form takes no input but
  /// Cancel, whose click calls cancel instead of reaching the frame.
  void beginPending(std::function<void()> cancel);
  void endPending(CheckOutcome outcome);
  bool pending() const noexcept { return pending_; }
  /// What Cancel does while a check is pending: cancels the check (the user stays on the
  /// step). Nothing when none is pending.
  void cancelPendingCheck();
  /// Whether a user's input to the control's widget is delivered now. While a check is
  /// pending it is not; a Cancel button's click cancels the check instead.
  bool takesInput(std::string_view control, host::Widget& w);
  /// Told of each input that a pending check kept from its widget.
  std::function<void(std::string_view control, std::string_view widget)> onIgnoredInput;

 protected:
  /// source: the error source of the form's own refusals ("headless", "Tramvel").
  Form(std::string name, bool userMode, float twipsPerUnit, std::string source);

  struct Entry {
    std::shared_ptr<model::Extender> extender;
    std::shared_ptr<model::Site> site;
  };
  /// A new extender and site for a control of that class, not yet linked.
  virtual Entry createEntry(const host::ClassInfo& cls, const std::string& name) = 0;
  /// Adds an extender without a site (a control the form knows only by name and type name).
  void adoptForeign(std::shared_ptr<model::Extender> e);
  /// Before Open's resize notifications, and between them and its Show notifications.
  virtual void opening() {}
  virtual void showing() {}
  virtual void captionChanged() {}
  virtual void sizeChanged() {}
  virtual void removed(model::Extender& /*e*/) {}
  /// After the observer saw a completed delivery: the host's own use of events.
  virtual void eventDelivered(std::string_view /*control*/, const host::ClassInfo& /*cls*/,
                              int32_t /*dispid*/, std::span<const host::Variant> /*args*/) {}
  /// The control now stands on the container (null: on the form).
  virtual void contained(model::Extender& /*e*/, model::Extender* /*container*/) {}
  /// Before a delivery's first handler (starting) and after its last.
  virtual void eventRunning(std::string_view /*control*/, const host::ClassInfo& /*cls*/,
                            int32_t /*dispid*/, bool /*starting*/) {}
  /// A check began or ended: the host shows that the form waits.
  virtual void pendingBegan() {}
  virtual void pendingEnded(CheckOutcome /*outcome*/) {}

 private:
  friend class Site;
  bool pending_ = false;
  std::function<void()> cancelPending_;
  void index(const std::shared_ptr<model::Extender>& e);
  void unindex(std::string_view name);
  /// Renumbers the controls' places from that one on, and their slots with them.
  void renumber(size_t from);
  /// A new control's TabIndex: after those placed in the same container before it.
  int16_t nextTabIndex(model::Extender* container);

  std::string name_;
  bool userMode_;
  float twipsPerUnit_;
  std::string source_;
  std::string caption_;
  float width_ = 0, height_ = 0;  // container units
  std::vector<std::shared_ptr<host::Extender>> controls_;
  /// Beside controls_, in its order: what the walks read without a call through a control.
  std::vector<host::WalkSlot> slots_;
  /// The controls standing directly on the form; each container keeps a list of its own.
  /// Kept as controls are added and placed; rebuilt from the order after a removal.
  std::vector<model::Extender*> standingOnForm_;
  bool standingKept_ = true;
  // A container's list is valid in the round it was made in; forgetting every list starts a
  // round, so that no list made before it is read.
  uint64_t standingRound_ = 1;
  std::vector<model::Extender*>& standingOn(const model::Extender* container);
  void forgetStanding();
  void stand(model::Extender& e, const model::Extender* container);
  void leave(model::Extender& e);
  // The controls by name, in one flat table: a table with a node for each name cost an
  // allocation for each control and a miss of the cache at each look-up in a large form.
  class NameIndex {
   public:
    void reserve(size_t names);
    /// Adds a control whose name is not in the index.
    void insert(model::Extender* e);
    model::Extender* find(std::string_view name) const noexcept;
    void erase(std::string_view name) noexcept;
    void clear() noexcept;

   private:
    struct Slot {
      size_t hash = 0;
      model::Extender* e = nullptr;
    };
    size_t mask() const noexcept { return slots_.size() - 1; }
    void rehash(size_t slots);
    std::vector<Slot> slots_;
    size_t used_ = 0;
  };
  NameIndex byName_;
  // Places in the order of the controls found last, the latest first. A load asks for the
  // control it has just added and for the one it stands on, time and again; in a large form
  // each look-up in the index is a miss of the cache.
  mutable std::array<size_t, 3> recent_{kNoPlace, kNoPlace, kNoPlace};
  static constexpr size_t kNoPlace = static_cast<size_t>(-1);
  void remember(size_t place) const noexcept;
  int64_t front_ = -1, back_ = 0;
  // How many controls were placed on the form itself: the next one's TabIndex.
  int placedOnForm_ = 0;
  // Whether the classes of the controls added offer TabIndex and TabStop.
  struct Offers {
    const host::InterfaceInfo* iface = nullptr;
    bool tabIndex = false, tabStop = false;
  };
  std::vector<Offers> offers_;
};

}  // namespace tramvel::model
