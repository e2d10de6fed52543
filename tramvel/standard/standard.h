#pragma once
/// The form's standard controls, with which a developer fills a pane: Label, TextBox, CheckBox,
/// OptionButton, ComboBox, ListBox, CommandButton, Frame, Image and ProgressBar. Each is a user
/// control drawn by one widget of its host that fills its surface, reached by name through its
/// member table as the wizard controls are. Refusals carry the control's class as their source.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tramvel/host/control.h"
#include "tramvel/host/widgets.h"

namespace tramvel::standard {

/// Event DISPIDs, the same in every class that raises them.
enum EventId : int32_t {
  kClick = -600,
  kDblClick = -601,
  kKeyPress = -603,
  kChange = 1,
  kGotFocus = 2,
  kLostFocus = 3,
};

/// What every standard control has: its place and size (twips, in its container's
/// coordinates), visibility, tab order, and the look and state of its widget.
class Control : public host::UserControl {
 public:
  std::string Name() const;
  float Left() const;
  void SetLeft(float v);
  float Top() const;
  void SetTop(float v);
  float Width() const;
  void SetWidth(float v);
  float Height() const;
  void SetHeight(float v);
  host::Boolean Visible() const;
  void SetVisible(host::Boolean v);
  /// The control's own setting; its widget takes input only while every frame it stands in is
  /// enabled too.
  host::Boolean Enabled() const;
  void SetEnabled(host::Boolean v);
  int16_t TabIndex() const;
  void SetTabIndex(int16_t v);
  host::Boolean TabStop() const;
  void SetTabStop(host::Boolean v);
  std::string ToolTipText() const;
  void SetToolTipText(const std::string& v);
  std::shared_ptr<host::Font> Font() const;
  void SetFont(std::shared_ptr<host::Font> v);
  uint32_t ForeColor() const;
  void SetForeColor(uint32_t v);
  uint32_t BackColor() const;
  void SetBackColor(uint32_t v);

  /// Moves the focus to the control's widget.
  void SetFocus();

  /// Handlers of the events the class raises.
  host::Connection OnClick(std::function<void()> h) { return on(kClick, std::move(h)); }
  host::Connection OnDblClick(std::function<void()> h) { return on(kDblClick, std::move(h)); }
  host::Connection OnChange(std::function<void()> h) { return on(kChange, std::move(h)); }
  host::Connection OnGotFocus(std::function<void()> h) { return on(kGotFocus, std::move(h)); }
  host::Connection OnLostFocus(std::function<void()> h) { return on(kLostFocus, std::move(h)); }
  host::Connection OnKeyPress(std::function<void(int16_t& keyAscii)> h);
  void Disconnect(host::Connection c);

  void InitProperties() override;
  void ReadProperties(host::PropertyBag& bag) override;
  void WriteProperties(host::PropertyBag& bag) override;
  /// The widget fills the surface.
  void Resize() override;

  /// The widget that draws the control (the one a user clicks).
  host::BoxWidget& view() const { return *view_; }

 protected:
  Control(std::shared_ptr<host::Site> site, std::shared_ptr<host::BoxWidget> view);
  ~Control() override;
  /// A widget handler that does nothing once the control is gone: the widgets outlive it a
  /// little, and may still report (a focus lost as they close).
  template <class F>
  auto guarded(F f) {
    return [alive = alive_, f = std::move(f)](auto&&... args) {
      if (*alive) f(std::forward<decltype(args)>(args)...);
    };
  }
  std::function<void()> firing(int32_t dispid) {
    return guarded([this, dispid] { raise(dispid); });
  }
  bool loading() const noexcept { return loading_; }
  /// Connects the widget's common events (focus) to the control's.
  void wireFocus(host::BoxWidget& w);
  void raise(int32_t dispid);
  /// Tells the host a property changed, under its saved name.
  void changed(std::string_view name);
  void raiseKeyPress(int16_t& keyAscii);
  [[noreturn]] void refuse(int32_t number, const std::string& why = {}) const;
  /// Replaces the widget (a text box turning multi-line).
  void setView(std::shared_ptr<host::BoxWidget> v) { view_ = std::move(v); }
  const std::shared_ptr<host::BoxWidget>& viewPtr() const noexcept { return view_; }

 private:
  host::Connection on(int32_t dispid, std::function<void()> h);
  void rememberDefaults();
  void applyEnabled();
  std::shared_ptr<host::BoxWidget> view_;
  host::Boolean m_Enabled = host::True;
  /// The settings of the new control, before its first load: what is not written. Most are
  /// the same for every control of a class and kept once for it; this control holds only the
  /// ones of its own (its caption, its tab index, its font).
  class Defaults {
   public:
    bool remembered() const noexcept { return count_ > 0; }
    size_t size() const noexcept { return count_; }
    const host::Variant& operator[](size_t i) const noexcept;
    void remember(const host::ClassInfo& cls, std::vector<host::Variant> values);

   private:
    std::shared_ptr<const std::vector<host::Variant>> common_;
    std::vector<std::pair<size_t, host::Variant>> own_;
    size_t count_ = 0;
  };
  Defaults defaults_;
  bool loading_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class Label final : public Control {
 public:
  static const host::ControlClass& controlClass();
  const host::ClassInfo& Class() const override;
  explicit Label(std::shared_ptr<host::Site> site);
  std::string Caption() const;
  void SetCaption(const std::string& v);
  host::Boolean AutoSize() const;
  void SetAutoSize(host::Boolean v);
  host::Boolean WordWrap() const;
  void SetWordWrap(host::Boolean v);

 private:
  host::Label& w() const;
};

class TextBox final : public Control {
 public:
  static const host::ControlClass& controlClass();
  const host::ClassInfo& Class() const override;
  explicit TextBox(std::shared_ptr<host::Site> site);
  std::string Text() const;
  void SetText(const std::string& v);
  /// Chosen at design time; read-only at run time (error 383).
  host::Boolean MultiLine() const;
  void SetMultiLine(host::Boolean v);
  std::string PasswordChar() const;
  void SetPasswordChar(const std::string& v);
  int32_t MaxLength() const;
  void SetMaxLength(int32_t v);
  host::Boolean Locked() const;
  void SetLocked(host::Boolean v);
  int32_t SelStart() const;
  void SetSelStart(int32_t v);
  int32_t SelLength() const;
  void SetSelLength(int32_t v);

 private:
  void wire(host::TextBox& t);
  host::TextBox& w() const;
  std::shared_ptr<host::TextBox> single_, multi_;
};

class CheckBox final : public Control {
 public:
  static const host::ControlClass& controlClass();
  const host::ClassInfo& Class() const override;
  explicit CheckBox(std::shared_ptr<host::Site> site);
  std::string Caption() const;
  void SetCaption(const std::string& v);
  /// 0 unchecked, 1 checked, 2 greyed; error 380 for any other value.
  int16_t Value() const;
  void SetValue(int16_t v);

 private:
  host::CheckBox& w() const;
};

/// Option buttons exclude each other within one container (a pane, a frame, the form).
class OptionButton final : public Control {
 public:
  static const host::ControlClass& controlClass();
  const host::ClassInfo& Class() const override;
  explicit OptionButton(std::shared_ptr<host::Site> site);
  std::string Caption() const;
  void SetCaption(const std::string& v);
  host::Boolean Value() const;
  void SetValue(host::Boolean v);

 private:
  void deselectSiblings();
  host::OptionButton& w() const;
};

/// What ListBox and ComboBox share: the list. List is every item, one a line; List(i) is one.
class ListControl : public Control {
 public:
  std::string List() const;
  void SetList(const std::string& items);
  std::string Item(int32_t index) const;
  void SetItem(int32_t index, const std::string& item);
  int32_t ListCount() const;
  int32_t ListIndex() const;
  void SetListIndex(int32_t v);
  /// Appends, or inserts before index.
  void AddItem(const std::string& item, int32_t index = -1);
  void RemoveItem(int32_t index);
  void Clear();

 protected:
  using Control::Control;
  host::ListWidget& list() const;
};

class ListBox final : public ListControl {
 public:
  static const host::ControlClass& controlClass();
  const host::ClassInfo& Class() const override;
  explicit ListBox(std::shared_ptr<host::Site> site);
};

/// Style 0: a drop-down combo (the text can be edited); 2: a drop-down list.
class ComboBox final : public ListControl {
 public:
  static const host::ControlClass& controlClass();
  const host::ClassInfo& Class() const override;
  explicit ComboBox(std::shared_ptr<host::Site> site);
  std::string Text() const;
  void SetText(const std::string& v);
  int16_t Style() const;
  void SetStyle(int16_t v);

 private:
  host::ComboBox& w() const;
};

class CommandButton final : public Control {
 public:
  static const host::ControlClass& controlClass();
  const host::ClassInfo& Class() const override;
  explicit CommandButton(std::shared_ptr<host::Site> site);
  std::string Caption() const;
  void SetCaption(const std::string& v);
  host::Boolean Default() const;
  void SetDefault(host::Boolean v);
  host::Boolean Cancel() const;
  void SetCancel(host::Boolean v);

 private:
  host::CommandButton& w() const;
};

/// A group box; other controls stand on it.
class Frame final : public Control {
 public:
  static const host::ControlClass& controlClass();
  const host::ClassInfo& Class() const override;
  explicit Frame(std::shared_ptr<host::Site> site);
  std::string Caption() const;
  void SetCaption(const std::string& v);

 private:
  host::GroupBox& w() const;
};

class Image final : public Control {
 public:
  static const host::ControlClass& controlClass();
  const host::ClassInfo& Class() const override;
  explicit Image(std::shared_ptr<host::Site> site);
  std::shared_ptr<host::Picture> Picture() const;
  void SetPicture(std::shared_ptr<host::Picture> v);
  host::Boolean Stretch() const;
  void SetStretch(host::Boolean v);

 private:
  host::ImageBox& w() const;
};

class ProgressBar final : public Control {
 public:
  static const host::ControlClass& controlClass();
  const host::ClassInfo& Class() const override;
  explicit ProgressBar(std::shared_ptr<host::Site> site);
  int32_t Min() const;
  /// Min must stay below Max (error 380); Value is kept within them.
  void SetMin(int32_t v);
  int32_t Max() const;
  void SetMax(int32_t v);
  int32_t Value() const;
  /// Error 380 outside Min..Max.
  void SetValue(int32_t v);

 private:
  host::ProgressBar& w() const;
};

/// The ten classes, as a form file names them ("Label", "TextBox", ...).
std::span<const host::ControlClass> classes();

}  // namespace tramvel::standard
