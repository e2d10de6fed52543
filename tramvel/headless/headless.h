#pragma once
/// The headless host: a complete host in memory. Deterministic, no display, and every
/// operation that may fail can be made to fail on purpose (see Faults).
///
/// Implemented features:
///  - the shared form model (model/form.h): controls in order, lookup by name, stacking,
///    change notices and event routing, the container's scale conversions;
///  - forms in twips or other container units, surfaces with their values, extenders;
///  - every child widget of host/widgets.h, with focus, tab order and option groups;
///  - modal forms, played by a handler (modalHandler) or closed at once;
///  - the property-page framework with a real keyboard (page.h), and the play stage;
///  - fault injection: a named fault fails its operation (see the Fault keys of each class).
/// Missing features:
///  - drawing: nothing is rendered, pictures are kept but not decoded;
///  - an event loop: everything runs synchronously, a modal form returns at once.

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
#include "tramvel/model/form.h"
#include "tramvel/model/memory_bag.h"
#include "tramvel/model/widget_set.h"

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

using Application = model::Application;

class Form;
class ModalForm;

class WidgetSet;

/// Shared by the forms of one host: ambient font, application object, modal display, faults.
class Host : public std::enable_shared_from_this<Host> {
  // Shared with the widget sets, which read it at every access of a widget: a look through
  // the host's weak pointer each time cost more than the access.
  std::shared_ptr<Faults> sharedFaults_ = std::make_shared<Faults>();
  friend class WidgetSet;

 public:
  static std::shared_ptr<Host> create();
  ~Host();

  Faults& faults = *sharedFaults_;
  Application app;
  /// When false, App() fails as if the application object could not be reached.
  bool appReachable = true;
  /// The ambient font of controls made new, fixed so that output is the same everywhere: a
  /// generic family that every desktop resolves to its own sans-serif face.
  std::shared_ptr<host::Font> ambientFont = host::Font::make("Sans Serif", 9);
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

/// Widgets of one owner (a control's surface, a page or a modal form), in creation order, with
/// the focus among them.
class WidgetSet final : public model::WidgetSet {
 public:
  WidgetSet(const std::weak_ptr<Host>& host, std::string owner);
  ~WidgetSet() override;
  std::shared_ptr<host::CommandButton> CreateCommandButton(std::string_view name) override;
  std::shared_ptr<host::ImageBox> CreateImageBox(std::string_view name) override;
  std::shared_ptr<host::Label> CreateLabel(std::string_view name) override;
  std::shared_ptr<host::Line> CreateLine(std::string_view name) override;
  std::shared_ptr<host::TextBox> CreateTextBox(std::string_view name) override;
  std::shared_ptr<host::CheckBox> CreateCheckBox(std::string_view name) override;
  std::shared_ptr<host::OptionButton> CreateOptionButton(std::string_view name,
                                                         std::string_view group) override;
  std::shared_ptr<host::TextBox> CreateMultiLineTextBox(std::string_view name) override;
  std::shared_ptr<host::ListBox> CreateListBox(std::string_view name) override;
  std::shared_ptr<host::ComboBox> CreateComboBox(std::string_view name) override;
  std::shared_ptr<host::ProgressBar> CreateProgressBar(std::string_view name) override;
  std::shared_ptr<host::GroupBox> CreateGroupBox(std::string_view name) override;

  /// What has the focus among these widgets.
  host::Widget* focused() const noexcept { return focused_; }
  /// The widget sets of one window share one focus: a widget that takes it takes it from the
  /// set that had it (the sites of one form share a scope).
  struct FocusScope {
    WidgetSet* holder = nullptr;
  };
  void shareFocus(std::shared_ptr<FocusScope> scope) { scope_ = std::move(scope); }

  // Used by the widgets themselves.
  Faults* faults() const noexcept { return faults_.get(); }
  const std::string& owner() const noexcept { return owner_; }
  void giveFocus(host::Widget* w);

 private:
  std::shared_ptr<Faults> faults_;
  std::string owner_;
  host::Widget* focused_ = nullptr;
  std::shared_ptr<FocusScope> scope_;
};

class Extender;
class Site;

/// A form of the headless host: the shared form model in memory, with faults, and what the
/// controls told the host (change notices, events).
/// Fault keys: "<form>.Controls".
class Form final : public model::Form {
 public:
  Form(std::shared_ptr<Host> host, std::string name, bool userMode, float twipsPerUnit);
  ~Form() override;

  std::span<const std::shared_ptr<host::Extender>> Controls() override;
  /// None while a fault is armed: the walks then read every control through its extender,
  /// where the faults are.
  std::span<const host::WalkSlot> WalkSlots() override;
  /// Likewise by a walk over Controls() while a fault is armed.
  std::vector<std::shared_ptr<host::Extender>> Contents(const host::Extender* container) override;

  Host& host() const { return *host_; }
  Faults& faults() const { return host_->faults; }
  std::shared_ptr<Form> shared_from_this() {
    return std::static_pointer_cast<Form>(model::Form::shared_from_this());
  }
  /// Whether Open made the form visible: only a visible form's widgets take the focus.
  bool visible = false;

  /// Adds a control of another kind, known to the form only by name and type name.
  void addForeign(std::string name, std::string typeName);

  std::shared_ptr<Extender> extender(std::string_view name) const;
  std::shared_ptr<Site> site(std::string_view name) const;
  /// The focus its controls' widgets share.
  const std::shared_ptr<WidgetSet::FocusScope>& focusScope() const noexcept { return focus_; }

 private:
  Entry createEntry(const host::ClassInfo& cls, const std::string& name) override;
  void opening() override { visible = true; }
  std::shared_ptr<Host> host_;
  std::shared_ptr<WidgetSet::FocusScope> focus_ = std::make_shared<WidgetSet::FocusScope>();
};

/// The headless surface of one control. Sizes are twips; the border takes 15 twips a side.
/// Fault keys: "<control>.Surface.<Property>[.set]", "<control>.Surface.Refresh".
class Surface final : public model::Surface {
 public:
  using model::Surface::Surface;
  void Refresh() override;
  int refreshCount = 0;

 private:
  void check(std::string_view prop, std::string_view op = {}) const override;
  float borderTwips() const override { return 15; }
};

/// The host's side of one control.
/// Fault keys: "<control>.Ambient.<Name>", "<control>.Extender", "<control>.PropertyChanged",
/// "<control>.ScaleX", "<control>.ScaleY", "<control>.LoadPicture", "<control>.App",
/// "<control>.CreateForm".
class Site final : public model::Site {
 public:
  Site(const std::shared_ptr<Form>& form, std::string name, const host::ClassInfo* cls);

  std::shared_ptr<host::Font> AmbientFont() override;
  host::Surface& Surface() override { return surface_; }
  host::Application& App() override;
  std::shared_ptr<host::ModalForm> CreateForm(std::string_view name) override;

  std::shared_ptr<Form> form() const { return std::static_pointer_cast<Form>(model::Site::form()); }
  Faults* faults() const noexcept { return widgets_.faults(); }
  headless::Surface& surface() noexcept { return surface_; }
  WidgetSet& widgets() noexcept { return widgets_; }
  host::WidgetFactory& widgetFactory() override { return widgets_; }
  model::WidgetSet& widgetSet() override { return widgets_; }

 private:
  void check(std::string_view what, std::string_view detail = {}) const override;
  std::weak_ptr<Host> host_;
  headless::Surface surface_;
  WidgetSet widgets_;
};

/// The container-side object of a control: place and size in container units.
/// Fault keys: "<control>.Extender.<Property>[.set]", "<control>.TypeName",
/// "<control>.get.<Property>", "<control>.put.<Property>".
class Extender final : public model::Extender {
 public:
  Extender(std::weak_ptr<Form> form, std::shared_ptr<Host> host, std::string name,
           std::string typeName);
  std::string_view TypeName() const override;
  host::Variant GetProperty(std::string_view name) override;
  void PutProperty(std::string_view name, const host::Variant& value) override;

 private:
  void check(std::string_view prop, std::string_view op = {}) const override;
  // Held directly: the walks over a form read every control, and must not lock the form each time.
  std::shared_ptr<Host> host_;
};

/// A saved-settings bag in memory whose reading or writing of chosen entries fails, for tests.
class PropertyBag final : public model::MemoryBag {
 public:
  std::optional<host::Variant> ReadSaved(std::string_view name) override;
  void WriteProperty(std::string_view name, const host::Variant& value,
                     const std::optional<host::Variant>& defaultValue) override;

  /// Entries whose reading or writing fails.
  std::set<std::string, std::less<>> failRead, failWrite;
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
/// Typing into a text box or an editable combo box, at the end of its text, a UTF-8 character
/// at a time: each raises KeyPress (one past U+FFFF, which KeyAscii cannot hold, does not),
/// then goes in (raising Change) unless a handler set it to 0, or as the character a handler
/// put in its place; "\b" is a backspace. Error 5 for a text that is not UTF-8, and for a
/// KeyAscii that is no character (half of a UTF-16 pair).
void type(host::Widget& w, std::string_view text);
void mouse(host::Widget& w, int which, int16_t button, int16_t shift, float x, float y);

}  // namespace tramvel::headless
