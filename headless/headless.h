#pragma once
/// The headless host: a complete host in memory. Deterministic, no display, and every
/// operation that may fail can be made to fail on purpose (see Faults).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tramvel/host/container.h"
#include "tramvel/host/control.h"
#include "tramvel/host/form_host.h"
#include "tramvel/host/widget_forwarding.h"
#include "tramvel/host/widgets.h"

namespace tramvel::headless {

/// Named faults. An operation checks its key ("WizardPane1.Extender.Visible.set") and fails
/// with the registered error while the fault is armed. Keys are built only when a fault is armed.
class Faults {
 public:
  /// Arms a fault; count < 0 fails every time, otherwise that many times.
  void arm(std::string key, int32_t number = 5, int count = -1);
  void disarm(const std::string& key);
  void clear() { armed_.clear(); }
  bool any() const noexcept { return !armed_.empty(); }
  /// Fails when the key made of the parts joined by '.' is armed.
  void check(std::string_view a, std::string_view b = {}, std::string_view c = {},
             std::string_view d = {});

 private:
  struct Armed {
    int32_t number;
    int count;
  };
  std::map<std::string, Armed, std::less<>> armed_;
};

/// The application object; its figures default to the library's build.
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

class Form;
class ModalForm;

/// Shared by the forms of one host: ambient font, application object, modal display, faults.
class Host : public std::enable_shared_from_this<Host> {
 public:
  static std::shared_ptr<Host> create();

  Faults faults;
  Application app;
  /// When false, App() fails as if the application object could not be reached.
  bool appReachable = true;
  std::shared_ptr<host::Font> ambientFont = host::Font::make("MS Sans Serif", 8.25);
  /// Plays the user of a modal form; it must close the form (click, Esc or close command).
  /// Without one, a modal form closes itself right after loading.
  std::function<void(ModalForm&)> modalHandler;
  /// Every modal form shown, in order (tests look at what was displayed).
  std::vector<std::shared_ptr<ModalForm>> modalHistory;

  std::shared_ptr<Form> createForm(std::string name, bool userMode, float twipsPerUnit = 1);

  /// How many times a control's type name was read: the controls visited by the walks.
  uint64_t typeNameReads = 0;

 protected:
  Host() = default;
};

/// A widget that outlives its set forgets it.
class Detachable {
 public:
  virtual ~Detachable() = default;
  virtual void detach() = 0;
};

/// Widgets of one owner (a control's surface, a page or a modal form), in creation order.
class WidgetSet : public host::WidgetFactory {
 public:
  WidgetSet(std::weak_ptr<Host> host, std::string owner)
      : host_(std::move(host)), owner_(std::move(owner)) {}
  ~WidgetSet() override;
  WidgetSet(const WidgetSet&) = delete;
  WidgetSet& operator=(const WidgetSet&) = delete;
  std::shared_ptr<host::CommandButton> CreateCommandButton(std::string_view name) override;
  std::shared_ptr<host::ImageBox> CreateImageBox(std::string_view name) override;
  std::shared_ptr<host::Label> CreateLabel(std::string_view name) override;
  std::shared_ptr<host::Line> CreateLine(std::string_view name) override;
  std::shared_ptr<host::TextBox> CreateTextBox(std::string_view name) override;
  std::shared_ptr<host::CheckBox> CreateCheckBox(std::string_view name) override;
  std::shared_ptr<host::OptionButton> CreateOptionButton(std::string_view name,
                                                         std::string_view group) override;

  /// The widget of that name, or null.
  std::shared_ptr<host::Widget> find(std::string_view name) const;
  const std::vector<std::shared_ptr<host::Widget>>& all() const noexcept { return widgets_; }

  /// Focus among these widgets (what has it, and whether the owner can give it).
  host::Widget* focused() const noexcept { return focused_; }
  /// Whether the owner can take the focus now (a form that is not visible cannot).
  std::function<bool()> canFocus;
  bool focusable() const;

  // Used by the widgets themselves.
  Faults* faults() const;
  const std::string& owner() const noexcept { return owner_; }
  void giveFocus(host::Widget* w);
  void selectOption(std::string_view group, host::Widget* selected);

 private:
  template <class T>
  std::shared_ptr<T> add(std::shared_ptr<T> w);
  std::weak_ptr<Host> host_;
  std::string owner_;
  std::vector<std::shared_ptr<host::Widget>> widgets_;
  host::Widget* focused_ = nullptr;
};

class Extender;
class Site;

/// A form of the headless host: controls in order, their extenders, and what the controls told
/// the host (change notices, events).
class Form final : public host::FormHost, public std::enable_shared_from_this<Form> {
 public:
  Form(std::shared_ptr<Host> host, std::string name, bool userMode, float twipsPerUnit);
  ~Form() override;

  std::string_view Name() const override { return name_; }
  std::span<const std::shared_ptr<host::Extender>> Controls() override;

  // FormHost
  bool UserMode() const override { return userMode_; }
  float TwipsPerUnit() const override { return twipsPerUnit_; }
  std::string Caption() const override { return caption; }
  void SetCaption(const std::string& c) override { caption = c; }
  float FormWidth() const override { return width; }
  float FormHeight() const override { return height; }
  void SetFormSize(float w, float h) override { width = w, height = h; }
  std::shared_ptr<host::UserControl> AddControl(const host::ControlClass& cls,
                                                const std::string& name) override {
    return add(cls, name);
  }
  void PlaceControl(std::string_view name, float l, float t, float w, float h) override {
    place(name, l, t, w, h);
  }
  void ResizeControl(std::string_view name) override { resize(name); }
  void ShowControl(std::string_view name) override { show(name); }
  void Open() override { open(); }

  Host& host() const { return *host_; }
  Faults& faults() const { return host_->faults; }
  bool userMode() const noexcept { return userMode_; }
  float twipsPerUnit() const noexcept { return twipsPerUnit_; }
  std::string caption;
  float width = 0, height = 0;  // container units
  bool visible = false;

  /// Creates a control of the class at the end of the form's order (the Initialize step).
  std::shared_ptr<host::UserControl> add(const host::ControlClass& cls, std::string name);
  /// Adds a control of another kind, known to the form only by name and type name.
  void addForeign(std::string name, std::string typeName);
  /// Removes a control from the form; it lives on while someone still holds it.
  bool remove(std::string_view name);
  void clear();
  /// Places and sizes a control in container units without a resize notification.
  void place(std::string_view name, float left, float top, float width, float height);

  std::shared_ptr<Extender> extender(std::string_view name) const;
  std::shared_ptr<host::UserControl> control(std::string_view name) const;
  std::shared_ptr<Site> site(std::string_view name) const;
  size_t size() const noexcept { return controls_.size(); }
  const std::vector<std::shared_ptr<host::Extender>>& entries() const noexcept { return controls_; }

  /// The host's notifications to one control.
  void resize(std::string_view name);
  void show(std::string_view name);
  /// Makes the form visible, then every control gets its first resize in order, then every
  /// control its Show notification.
  void open();

  /// Observers: change notices, and events when their delivery is complete.
  std::function<void(std::string_view control, std::string_view property)> onNotice;
  std::function<void(std::string_view control, const host::ClassInfo& cls, int32_t dispid,
                     std::span<const host::Variant> args)>
      onEvent;
  /// Change notices since the last clear, as "Control.Property".
  std::vector<std::string> notices;
  bool dirty = false;

 private:
  std::shared_ptr<Host> host_;
  std::string name_;
  bool userMode_;
  float twipsPerUnit_;
  std::vector<std::shared_ptr<host::Extender>> controls_;
  // By name, so that placing and notifying one control of a large form does not walk it.
  std::map<std::string, std::shared_ptr<Extender>, std::less<>> byName_;
};

/// The headless surface of one control. Sizes are twips; the border takes 15 twips a side.
class Surface final : public host::Surface {
 public:
  Surface(Site& site, float width, float height) : site_(site), width_(width), height_(height) {}
  float Width() const override;
  float Height() const override;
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
  void Refresh() override;

  int refreshCount = 0;
  /// Sets the size without a resize notification (the host placing a control).
  void setSizeQuietly(float w, float h) {
    width_ = w;
    height_ = h;
  }

 private:
  void check(std::string_view prop, std::string_view op = {}) const;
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

/// The host's side of one control.
class Site final : public host::ForwardingWidgetFactory<host::Site> {
 public:
  Site(std::shared_ptr<Form> form, std::string name, const host::ClassInfo* cls);

  host::Boolean AmbientUserMode() override;
  std::shared_ptr<host::Font> AmbientFont() override;
  std::string AmbientDisplayName() override;
  std::shared_ptr<host::Extender> Extender() override;
  host::Surface& Surface() override;
  void PropertyChanged(std::string_view name) override;
  float ScaleX(float v, host::ScaleMode from, host::ScaleMode to) override;
  float ScaleY(float v, host::ScaleMode from, host::ScaleMode to) override;
  std::shared_ptr<host::Picture> LoadPicture() override;
  host::Application& App() override;
  std::shared_ptr<host::ModalForm> CreateForm(std::string_view name) override;
  host::EventSource& Events() override { return events_; }

  const std::string& name() const noexcept { return name_; }
  std::shared_ptr<Form> form() const { return form_.lock(); }
  Faults* faults() const;
  headless::Surface& surface() noexcept { return surface_; }
  WidgetSet& widgets() noexcept { return widgets_; }
  host::WidgetFactory& widgetFactory() override { return widgets_; }
  std::shared_ptr<host::UserControl> control() const { return control_.lock(); }
  /// Sends the control its resize notification, as a real host does when its size changes.
  void notifyResize();

 private:
  friend class Form;
  std::weak_ptr<Form> form_;
  std::weak_ptr<headless::Extender> extender_;
  std::weak_ptr<host::UserControl> control_;
  std::string name_;
  const host::ClassInfo* class_;
  headless::Surface surface_;
  WidgetSet widgets_;
  host::EventSource events_;
};

/// The container-side object of a control: place and size in container units.
class Extender final : public host::Extender {
 public:
  Extender(std::weak_ptr<Form> form, std::shared_ptr<Host> host, std::string name,
           std::string typeName);
  std::string_view Name() const override { return name_; }
  std::string_view TypeName() const override;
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
  std::shared_ptr<host::UserControl> Object() const override { return object_; }
  host::Variant GetProperty(std::string_view name) override;
  void PutProperty(std::string_view name, const host::Variant& value) override;

  /// Stacking: a higher number is nearer the front.
  int64_t zorder = 0;
  float left = 0, top = 0;
  float width = 0, height = 0;  // used for controls without a surface

 private:
  friend class Form;
  void check(std::string_view prop, std::string_view op = {}) const;
  std::weak_ptr<Form> form_;
  // Held directly: the walks over a form read every control, and must not lock the form each time.
  std::shared_ptr<Host> host_;
  std::string name_;
  std::string typeName_;
  host::Boolean visible_ = host::True;
  std::shared_ptr<host::UserControl> object_;
  std::shared_ptr<Site> site_;
};

/// A saved-settings bag in memory: entries in the order they were written.
class PropertyBag final : public host::PropertyBag {
 public:
  host::Variant ReadProperty(std::string_view name,
                             const std::optional<host::Variant>& defaultValue) override;
  void WriteProperty(std::string_view name, const host::Variant& value,
                     const std::optional<host::Variant>& defaultValue) override;

  std::vector<std::pair<std::string, host::Variant>> entries;
  /// Entries whose reading or writing fails.
  std::set<std::string, std::less<>> failRead, failWrite;

  const host::Variant* find(std::string_view name) const;
  void set(std::string name, host::Variant value);
};

/// A modal form created by the library (the About box).
class ModalForm final : public host::ForwardingWidgetFactory<host::ModalForm>,
                        public std::enable_shared_from_this<ModalForm> {
 public:
  ModalForm(std::shared_ptr<Host> host, std::string name);
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& v) override;
  void SetDialogFrame() override { dialogFrame = true; }
  void SetClientSize(float w, float h) override {
    width_ = w;
    height_ = h;
  }
  float ClientWidth() const override { return width_; }
  float ClientHeight() const override { return height_; }
  void OnLoad(std::function<void()> handler) override { onLoad_ = std::move(handler); }
  void ShowModal() override;
  void Unload() override;

  const std::string& name() const noexcept { return name_; }
  WidgetSet& widgets() noexcept { return widgets_; }
  host::WidgetFactory& widgetFactory() override { return widgets_; }
  bool isOpen() const noexcept { return open_; }
  /// What a user can do to close it: the Esc key clicks the cancel button.
  void pressEscape();
  void closeCommand() { Unload(); }
  bool dialogFrame = false;

 private:
  std::weak_ptr<Host> host_;  // the host keeps a history of its modal forms
  std::string name_;
  std::string caption_;
  float width_ = 0, height_ = 0;
  std::function<void()> onLoad_;
  WidgetSet widgets_;
  bool open_ = false;
};

/// Headless widget access for tests and the driver: what a user does to a widget.
/// Clicking a disabled or hidden button does nothing, as on screen.
void click(host::Widget& w);
void dblClick(host::Widget& w);
void mouse(host::Widget& w, int which, int16_t button, int16_t shift, float x, float y);

}  // namespace tramvel::headless
