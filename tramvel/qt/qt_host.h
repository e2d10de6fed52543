#pragma once
/// The Qt host: the host contract on Qt 6 Widgets. A form is a window (or a widget inside the
/// application's own), a control's surface is a widget, and its child widgets are Qt widgets.
/// The host keeps every value the controls set in twips and shows it at the screen's logical
/// DPI, so that what a control reads back is what it wrote, whatever the rounding to pixels.
/// Needs a QApplication; everything runs on its thread.
///
/// Implemented features:
///  - the shared form model (model/form.h), shown in a window or in an application's widget;
///  - surfaces with background, border and picture; every child widget of host/widgets.h as
///    a Qt widget, with mnemonics, system colours, Qt tab order and option groups;
///  - stacking applied to the widgets (raise and lower), Enter and Esc on the form's buttons;
///  - modal forms as dialogs, played by a handler for tests and scripted renders.
/// Missing features:
///  - fault injection (headless only): every operation here succeeds or fails as Qt does;
///  - the property-page framework and the play stage live in the application layer (qtapp/).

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
#include "tramvel/model/form.h"
#include "tramvel/model/widget_set.h"

class QObject;
class QWidget;

namespace tramvel::qt {

class Form;
class ModalForm;
class Site;
class ControlWidget;

using Application = model::Application;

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
  /// The ambient font of controls made new: the application's font when the host was created.
  std::shared_ptr<host::Font> ambientFont;
  /// Plays the user of a modal form once it is on screen (tests, scripted renders). Whatever
  /// it leaves open stays open until the user closes it. Without one the user closes it.
  std::function<void(ModalForm&)> modalHandler;
  /// Every modal form shown, in order.
  std::vector<std::weak_ptr<ModalForm>> modalHistory;

  /// What the widgets show for a text that a control set (captions, tool tips, list items,
  /// window titles): the user's language where a translation is set. The controls keep, read
  /// back and save their own texts whatever is shown.
  std::function<std::string(std::string_view)> displayText;
  std::string shownText(std::string_view text) const {
    return displayText ? displayText(text) : std::string(text);
  }
  /// The same for the library's own windows (the About box, the property pages), whose texts
  /// are the library's: they show in the user's language at design time too, where the form's
  /// own texts show as the developer wrote them.
  std::function<std::string(std::string_view)> libraryText;
  std::string shownLibraryText(std::string_view text) const {
    return libraryText ? libraryText(text) : std::string(text);
  }

  /// A form as a top-level window, or inside parent when one is given.
  std::shared_ptr<Form> createForm(std::string name, bool userMode, float twipsPerUnit = 1,
                                   QWidget* parent = nullptr);

 protected:
  Host();

 private:
  double twipsPerPixel_ = 15;
};

/// Widgets of one owner (a control's surface, a modal form, a page), in creation order.
class WidgetSet final : public model::WidgetSet {
 public:
  WidgetSet(std::weak_ptr<Host> host, QWidget* parent);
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

  QWidget* parent() const noexcept;
  /// The widgets were moved to another parent; new ones are made there.
  void moveTo(QWidget* parent);
  std::shared_ptr<Host> host() const { return host_.lock(); }
  double twipsPerPixel() const;

  /// Whether the widgets belong to one of the library's own windows (a modal form, a page),
  /// which show the library's texts in the user's language; a form's show the form's.
  void setLibraryTexts(bool on) { libraryTexts_ = on; }
  bool libraryTexts() const noexcept { return libraryTexts_; }

  /// Puts the Qt tab order in the widgets' TabIndex order.
  void applyTabOrder();
  /// The widgets stand on a form, whose keyboard their option buttons follow; otherwise (a
  /// page, a modal form) their groups are the set's own.
  void setOnForm() noexcept { onForm_ = true; }
  /// Puts an option button in the exclusive group of that name. A set's only option button
  /// stands without one (its view keeps its check itself); a second puts both in groups.
  void joinGroup(class QAbstractButton* button, std::string_view name);

 private:
  class QButtonGroup* group(std::string_view name);
  struct Impl;
  std::weak_ptr<Host> host_;
  std::unique_ptr<Impl> impl_;
  bool libraryTexts_ = false;
  bool onForm_ = false;
};

/// Hides a widget and deletes it once the event loop is back, so that its own signal may lead
/// here.
void retire(QWidget* w);

/// The Qt widget that shows a host widget, or null when it is gone.
QWidget* qtWidget(const host::Widget& w);

/// What a user's click does: nothing on a hidden widget or a disabled button; a button is
/// clicked through Qt, a label raises its Click (DblClick) without mouse-button events.
void click(host::Widget& w);
void dblClick(host::Widget& w);
/// What a keyboard sends for each character of text ("\b" a backspace), typed at the end of
/// the box's text: key press and release.
void type(host::Widget& w, std::string_view text);

class Extender;

/// A form of the Qt host: the shared form model in a window.
class Form final : public model::Form {
 public:
  Form(std::shared_ptr<Host> host, std::string name, bool userMode, float twipsPerUnit,
       QWidget* parent);
  ~Form() override;

  Host& host() const { return *host_; }
  std::shared_ptr<Form> shared_from_this() {
    return std::static_pointer_cast<Form>(model::Form::shared_from_this());
  }
  std::shared_ptr<host::UserControl> AddControl(const host::ControlClass& cls,
                                                const std::string& name) override;
  /// The form's widget: a top-level window, or a child of the parent given at creation.
  QWidget* window() const;
  bool isOpen() const noexcept { return open_; }
  /// Closes the window (as its close command does).
  void close();

  std::shared_ptr<Extender> extender(std::string_view name) const;
  std::shared_ptr<Site> site(std::string_view name) const;
  /// The name of the innermost control of the form whose surface shows the widget (directly or
  /// through a child); empty when none does.
  std::string controlAt(const QObject* widget) const;

  /// Puts the Qt tab order in the form's tab order (model::Form::tabOrder), each control's
  /// widgets in theirs.
  void applyTabOrder();
  /// Called when the window closes.
  std::function<void()> onClosed;
  void windowClosed();

 private:
  Entry createEntry(const host::ClassInfo& cls, const std::string& name) override;
  void opening() override;
  void showing() override;
  void captionChanged() override;
  void sizeChanged() override;
  void removed(model::Extender& e) override;
  void eventDelivered(std::string_view control, const host::ClassInfo& cls, int32_t dispid,
                      std::span<const host::Variant> args) override;
  void contained(model::Extender& e, model::Extender* container) override;
  void tabOrderChanged() override;
  void eventRunning(std::string_view control, const host::ClassInfo& cls, int32_t dispid,
                    bool starting) override;
  void pendingBegan() override;
  void pendingEnded(CheckOutcome outcome) override;
  void applyLabelKeys(const std::vector<std::string>& order, const std::vector<QWidget*>& first);
  void nameContent();
  std::shared_ptr<Host> host_;
  bool open_ = false;
  std::unique_ptr<class Waiting> waiting_;
  std::unique_ptr<class OptionKeys> optionKeys_;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// A control's surface: a widget with its background, border and picture. Sizes are twips;
/// the border takes one pixel a side.
class Surface final : public model::Surface {
 public:
  Surface(Site& site, float width, float height);
  ~Surface() override;
  void Refresh() override;

  /// The widget that shows the surface, and the one that holds the children: the same widget
  /// until the surface first has a border, then one inside it.
  QWidget* widget() const;
  QWidget* client() const;

 private:
  void changed() override;
  void fontChanged() override;
  float borderTwips() const override;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The host's side of one control.
class Site final : public model::Site {
 public:
  Site(const std::shared_ptr<Form>& form, std::string name, const host::ClassInfo* cls);
  ~Site() override;

  std::shared_ptr<host::Font> AmbientFont() override;
  host::Surface& Surface() override { return *surface_; }
  host::Application& App() override;
  std::shared_ptr<host::ModalForm> CreateForm(std::string_view name) override;

  std::shared_ptr<Form> form() const { return std::static_pointer_cast<Form>(model::Site::form()); }
  std::shared_ptr<qt::Host> host() const { return host_.lock(); }
  qt::Surface& surface() noexcept { return *surface_; }
  WidgetSet& widgets() noexcept { return *widgets_; }
  host::WidgetFactory& widgetFactory() override { return *widgets_; }
  model::WidgetSet& widgetSet() override { return *widgets_; }
  /// The surface's children moved to a client widget inside its first border.
  void clientMade(QWidget* client);

 private:
  std::weak_ptr<qt::Host> host_;
  std::unique_ptr<qt::Surface> surface_;
  std::unique_ptr<WidgetSet> widgets_;
};

/// The container-side object of a control: its place, visibility and stacking shown by the
/// surface's widget.
class Extender final : public model::Extender {
 public:
  using model::Extender::Extender;

 private:
  void moved() override;
  void visibilityChanged() override;
  void restacked(bool front) override;
  void restackedUnder(const model::Extender* above) override;
  QWidget* view() const;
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
