#pragma once
/// The Qt host: the host contract on Qt 6 Widgets. A form is a window (or a widget inside the
/// application's own), a control's surface is a widget, and its child widgets are Qt widgets.
/// The host keeps every value the controls set in twips and shows it at the screen's logical
/// DPI, so that what a control reads back is what it wrote, whatever the rounding to pixels.
/// Needs a QApplication; everything runs on its thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/host/container.h"
#include "tramvel/host/control.h"
#include "tramvel/host/form_host.h"
#include "tramvel/host/widget_forwarding.h"
#include "tramvel/host/widgets.h"

class QWidget;

namespace tramvel::qt {

class Form;
class ModalForm;
class Site;
class ControlWidget;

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

/// Shared by the forms of one host: units, ambient font, application object, modal forms.
class Host : public std::enable_shared_from_this<Host> {
 public:
  /// Fails with error 398 when there is no QApplication.
  static std::shared_ptr<Host> create();

  /// Twips per logical pixel: 1440 over the primary screen's logical DPI (15 at 96 DPI).
  double twipsPerPixel() const noexcept { return twipsPerPixel_; }
  void setTwipsPerPixel(double tpp) { twipsPerPixel_ = tpp; }
  int toPixels(float twips) const noexcept;
  float toTwips(int pixels) const noexcept;

  Application app;
  /// When false, App() fails as if the application object could not be reached.
  bool appReachable = true;
  std::shared_ptr<host::Font> ambientFont = host::Font::make("MS Sans Serif", 8.25);
  /// Plays the user of a modal form once it is on screen (tests, scripted renders). Whatever
  /// it leaves open stays open until the user closes it. Without one the user closes it.
  std::function<void(ModalForm&)> modalHandler;
  /// Every modal form shown, in order.
  std::vector<std::weak_ptr<ModalForm>> modalHistory;

  /// A form as a top-level window, or inside parent when one is given.
  std::shared_ptr<Form> createForm(std::string name, bool userMode, float twipsPerUnit = 1,
                                   QWidget* parent = nullptr);

 protected:
  Host();

 private:
  double twipsPerPixel_ = 15;
};

/// Widgets of one owner (a control's surface, a modal form, a page), in creation order.
class WidgetSet : public host::WidgetFactory {
 public:
  WidgetSet(std::weak_ptr<Host> host, QWidget* parent);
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
  QWidget* parent() const noexcept;
  std::shared_ptr<Host> host() const { return host_.lock(); }
  double twipsPerPixel() const;

  /// Whether the owner can take the focus now (a window that is not shown cannot).
  bool focusable() const;
  /// Puts the Qt tab order in the widgets' TabIndex order.
  void applyTabOrder();
  /// The exclusive group of option buttons of that name, created on first use.
  class QButtonGroup* group(std::string_view name);

 private:
  template <class T>
  std::shared_ptr<T> add(std::shared_ptr<T> w);
  struct Impl;
  std::weak_ptr<Host> host_;
  std::unique_ptr<Impl> impl_;
  std::vector<std::shared_ptr<host::Widget>> widgets_;
};

/// The Qt widget that shows a host widget, or null when it is gone.
QWidget* qtWidget(const host::Widget& w);

/// What a user's click does: nothing on a hidden widget or a disabled button; a button is
/// clicked through Qt, a label raises its Click (DblClick) without mouse-button events.
void click(host::Widget& w);
void dblClick(host::Widget& w);

class Extender;

/// A form of the Qt host: a window holding the controls in order.
class Form final : public host::FormHost, public std::enable_shared_from_this<Form> {
 public:
  Form(std::shared_ptr<Host> host, std::string name, bool userMode, float twipsPerUnit,
       QWidget* parent);
  ~Form() override;

  std::string_view Name() const override { return name_; }
  std::span<const std::shared_ptr<host::Extender>> Controls() override { return controls_; }

  bool UserMode() const override { return userMode_; }
  float TwipsPerUnit() const override { return twipsPerUnit_; }
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& c) override;
  float FormWidth() const override { return width_; }
  float FormHeight() const override { return height_; }
  void SetFormSize(float w, float h) override;
  std::shared_ptr<host::UserControl> AddControl(const host::ControlClass& cls,
                                                const std::string& name) override;
  void PlaceControl(std::string_view name, float left, float top, float width,
                    float height) override;
  void ResizeControl(std::string_view name) override;
  void ShowControl(std::string_view name) override;
  void Open() override;

  Host& host() const { return *host_; }
  /// The form's widget: a top-level window, or a child of the parent given at creation.
  QWidget* window() const;
  bool isOpen() const noexcept { return open_; }
  /// Closes the window (as its close command does).
  void close();

  /// Removes a control from the form; it lives on while someone still holds it.
  bool remove(std::string_view name);
  std::shared_ptr<Extender> extender(std::string_view name) const;
  std::shared_ptr<host::UserControl> control(std::string_view name) const;
  std::shared_ptr<Site> site(std::string_view name) const;
  /// The controls' names from back to front.
  std::vector<std::string> stackingOrder() const;

  /// Observers: change notices, completed event deliveries, the window closing.
  std::function<void(std::string_view control, std::string_view property)> onNotice;
  std::function<void(std::string_view control, const host::ClassInfo& cls, int32_t dispid,
                     std::span<const host::Variant> args)>
      onEvent;
  std::function<void()> onClosed;
  std::vector<std::string> notices;
  bool dirty = false;

  /// Called by the window.
  void windowClosed();

 private:
  std::shared_ptr<Host> host_;
  std::string name_;
  bool userMode_;
  float twipsPerUnit_;
  std::string caption_;
  float width_ = 0, height_ = 0;
  bool open_ = false;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<std::shared_ptr<host::Extender>> controls_;
};

/// A control's surface: a widget with its background, border and picture. Sizes are twips;
/// the border takes one pixel a side.
class Surface final : public host::Surface {
 public:
  Surface(Site& site, float width, float height);
  ~Surface() override;
  float Width() const override { return width_; }
  float Height() const override { return height_; }
  void SetWidth(float v) override;
  void SetHeight(float v) override;
  float ScaleWidth() const override;
  float ScaleHeight() const override;
  int16_t BorderStyle() const override { return borderStyle_; }
  void SetBorderStyle(int16_t v) override;
  uint32_t BackColor() const override { return backColor_; }
  void SetBackColor(uint32_t v) override;
  int16_t BackStyle() const override { return backStyle_; }
  void SetBackStyle(int16_t v) override;
  std::shared_ptr<host::Picture> Picture() const override { return picture_; }
  void SetPicture(std::shared_ptr<host::Picture> v) override;
  std::shared_ptr<host::Picture> Palette() const override { return palette_; }
  void SetPalette(std::shared_ptr<host::Picture> v) override { palette_ = std::move(v); }
  int16_t PaletteMode() const override { return paletteMode_; }
  void SetPaletteMode(int16_t v) override;
  std::shared_ptr<host::Font> Font() const override { return font_; }
  void SetFont(std::shared_ptr<host::Font> v) override;
  void Refresh() override;

  /// Sets the size without a resize notification (the host placing a control).
  void setSizeQuietly(float w, float h);
  /// The widget that shows the surface, and the one inside its border that holds the children.
  QWidget* widget() const;
  QWidget* client() const;

 private:
  void applyGeometry();
  Site& site_;
  float width_, height_;
  int16_t borderStyle_ = 0;
  uint32_t backColor_ = 0x8000000F;
  int16_t backStyle_ = 1;
  std::shared_ptr<host::Picture> picture_;
  std::shared_ptr<host::Picture> palette_;
  int16_t paletteMode_ = 3;
  std::shared_ptr<host::Font> font_;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The host's side of one control.
class Site final : public host::ForwardingWidgetFactory<host::Site> {
 public:
  Site(std::shared_ptr<Form> form, std::string name, const host::ClassInfo* cls);
  ~Site() override;

  host::Boolean AmbientUserMode() override;
  std::shared_ptr<host::Font> AmbientFont() override;
  std::string AmbientDisplayName() override { return name_; }
  std::shared_ptr<host::Extender> Extender() override;
  host::Surface& Surface() override { return *surface_; }
  void PropertyChanged(std::string_view name) override;
  float ScaleX(float v, host::ScaleMode from, host::ScaleMode to) override;
  float ScaleY(float v, host::ScaleMode from, host::ScaleMode to) override;
  std::shared_ptr<host::Picture> LoadPicture() override { return host::Picture::empty(); }
  host::Application& App() override;
  std::shared_ptr<host::ModalForm> CreateForm(std::string_view name) override;
  host::EventSource& Events() override { return events_; }

  const std::string& name() const noexcept { return name_; }
  const host::ClassInfo& classInfo() const noexcept { return *class_; }
  std::shared_ptr<Form> form() const { return form_.lock(); }
  std::shared_ptr<qt::Host> host() const { return host_.lock(); }
  qt::Surface& surface() noexcept { return *surface_; }
  WidgetSet& widgets() noexcept { return *widgets_; }
  host::WidgetFactory& widgetFactory() override { return *widgets_; }
  std::shared_ptr<host::UserControl> control() const { return control_.lock(); }
  /// Sends the control its resize notification.
  void notifyResize();

 private:
  friend class Form;
  std::weak_ptr<Form> form_;
  std::weak_ptr<qt::Host> host_;
  std::weak_ptr<qt::Extender> extender_;
  std::weak_ptr<host::UserControl> control_;
  std::string name_;
  const host::ClassInfo* class_;
  std::unique_ptr<qt::Surface> surface_;
  std::unique_ptr<WidgetSet> widgets_;
  host::EventSource events_;
};

/// The container-side object of a control: place in container units, visibility, stacking.
class Extender final : public host::Extender {
 public:
  Extender(std::weak_ptr<Form> form, std::string name, std::string typeName);
  std::string_view Name() const override { return name_; }
  std::string_view TypeName() const override { return typeName_; }
  float Left() const override { return left_; }
  float Top() const override { return top_; }
  float Width() const override;
  float Height() const override;
  void SetLeft(float v) override;
  void SetTop(float v) override;
  host::Boolean Visible() const override { return visible_; }
  void SetVisible(host::Boolean v) override;
  void ZOrder(int16_t position) override;
  std::shared_ptr<host::Form> Parent() const override;
  std::shared_ptr<host::UserControl> Object() const override { return object_; }
  host::Variant GetProperty(std::string_view name) override;
  void PutProperty(std::string_view name, const host::Variant& value) override;

  /// Sets the place in container units without touching the size.
  void setPlace(float left, float top);

 private:
  friend class Form;
  void applyPlace();
  std::weak_ptr<Form> form_;
  std::string name_;
  std::string typeName_;
  float left_ = 0, top_ = 0;
  host::Boolean visible_ = host::True;
  std::shared_ptr<host::UserControl> object_;
  std::shared_ptr<Site> site_;
};

/// A form that the library creates and shows modally (the About box), as a dialog.
class ModalForm final : public host::ForwardingWidgetFactory<host::ModalForm>,
                        public std::enable_shared_from_this<ModalForm> {
 public:
  ModalForm(std::shared_ptr<Host> host, std::string name);
  ~ModalForm() override;
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& v) override;
  void SetDialogFrame() override;
  void SetClientSize(float w, float h) override;
  float ClientWidth() const override { return width_; }
  float ClientHeight() const override { return height_; }
  void OnLoad(std::function<void()> handler) override { onLoad_ = std::move(handler); }
  void ShowModal() override;
  void Unload() override;

  const std::string& name() const noexcept { return name_; }
  WidgetSet& widgets() noexcept { return *widgets_; }
  host::WidgetFactory& widgetFactory() override { return *widgets_; }
  bool isOpen() const noexcept { return open_; }
  bool dialogFrame() const noexcept { return dialogFrame_; }
  QWidget* dialog() const;

 private:
  std::shared_ptr<Host> host_;
  std::string name_;
  std::string caption_;
  float width_ = 0, height_ = 0;
  bool dialogFrame_ = false;
  bool open_ = false;
  std::function<void()> onLoad_;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<WidgetSet> widgets_;
};

/// Deletes the Qt widgets whose owners went away (deletion waits for the event loop, so that
/// a handler may close its own form). Tests and the command call it before they end.
void flushDeletes();

}  // namespace tramvel::qt
