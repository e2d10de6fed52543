#pragma once
/// The child widgets' values and rules, the same on every host: what each widget keeps, which
/// values it refuses, when it raises its events. A host derives its widgets from these classes
/// and adds only where a value is shown (show(), the list hooks, takeFocus()) and the headless
/// host's faults (check()); what its user does reaches the widget through the raise functions
/// and the user-side setters (edited(), toggled(), chosen(), ...).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/host/widgets.h"

namespace tramvel::model {

class WidgetSet;

/// Which value a host shows anew.
enum class Shown : uint8_t {
  Visible,
  Place,
  Enabled,
  Colours,
  Font,
  ToolTip,
  TabIndex,
  Refresh,
  Caption,
  Default,
  Cancel,
  Picture,
  Stretch,
  Border,
  Handlers,
  BackStyle,
  WordWrap,
  AutoSize,
  Shape,
  Text,
  Selection,
  PasswordChar,
  MaxLength,
  Locked,
  Value,
  Editable,
  ListIndex,
  Range,
};

/// What every widget keeps, whatever its interface: its set, name, kind and visibility.
class WidgetCore {
 public:
  virtual ~WidgetCore() = default;
  WidgetCore(const WidgetCore&) = delete;
  WidgetCore& operator=(const WidgetCore&) = delete;
  /// The widget took (true) or lost (false) the keyboard focus.
  virtual void focusChanged(bool /*gained*/) {}

 protected:
  WidgetCore(WidgetSet* set, std::string name, host::WidgetKind kind);
  /// Called before each read ("Visible") and write ("Visible", "set"); may fail.
  virtual void check(std::string_view /*prop*/, std::string_view /*op*/ = {}) const {}
  /// A value changed; the host shows it.
  virtual void show(Shown /*what*/) {}
  /// The set of the widget, or null once the set is gone.
  WidgetSet* set() const noexcept { return set_; }
  /// The source of the widget's own refusals ("headless", "Tramvel").
  const std::string& source() const noexcept { return source_; }

  std::string name_;
  host::WidgetKind kind_;
  host::Boolean visible_ = host::True;

 private:
  friend class WidgetSet;
  WidgetSet* set_;
  std::string source_;
};

/// Name, kind and visibility of a widget of that interface.
template <class Interface>
class Widget : public Interface, public WidgetCore {
 public:
  std::string_view Name() const override { return name_; }
  host::WidgetKind Kind() const override { return kind_; }
  host::Boolean Visible() const override;
  void SetVisible(host::Boolean v) override;

 protected:
  using WidgetCore::WidgetCore;
  template <class T>
  const T& get(std::string_view prop, const T& v) const {
    check(prop);
    return v;
  }
  /// A write: checked, stored, shown.
  template <class T, class U>
  void put(std::string_view prop, T& field, U&& v, Shown what) {
    check(prop, "set");
    field = std::forward<U>(v);
    show(what);
  }
};

/// A widget with a rectangle, colours, a font, a tip and a place in the tab order.
template <class Interface>
class Box : public Widget<Interface> {
 public:
  float Left() const override;
  float Top() const override;
  float Width() const override;
  float Height() const override;
  void SetLeft(float v) override;
  void SetTop(float v) override;
  void SetWidth(float v) override;
  void SetHeight(float v) override;
  void Move(float left, float top, float width, float height) override;
  void Refresh() override;
  int TabIndex() const override;
  void SetTabIndex(int v) override;
  host::Boolean Enabled() const override;
  void SetEnabled(host::Boolean v) override;
  uint32_t BackColor() const override;
  void SetBackColor(uint32_t v) override;
  uint32_t ForeColor() const override;
  void SetForeColor(uint32_t v) override;
  std::shared_ptr<host::Font> Font() const override;
  void SetFont(std::shared_ptr<host::Font> v) override;
  std::string ToolTipText() const override;
  void SetToolTipText(const std::string& v) override;
  void OnFocusChange(std::function<void(bool)> h) override { onFocusChange_ = std::move(h); }
  void focusChanged(bool gained) override;

 protected:
  using Widget<Interface>::Widget;
  /// Moves the focus here (SetFocus): only a widget of a set that can take it, visible and
  /// enabled, takes it (error 5 otherwise).
  void focusHere();
  /// Whether the host can put the focus on the widget now.
  virtual bool canTakeFocus() const { return true; }
  virtual void takeFocus() {}

  float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int tabIndex_ = -1;
  host::Boolean enabled_ = host::True;
  uint32_t backColor_ = 0x8000000F, foreColor_ = 0x80000012;
  std::shared_ptr<host::Font> font_;
  std::string toolTip_;
  std::function<void(bool)> onFocusChange_;
};

class CommandButton : public Box<host::CommandButton> {
 public:
  CommandButton(WidgetSet* set, std::string name);
  std::string Caption() const override;
  void SetCaption(const std::string& v) override;
  host::Boolean Default() const override;
  void SetDefault(host::Boolean v) override;
  host::Boolean Cancel() const override;
  void SetCancel(host::Boolean v) override;
  void SetFocus() override { focusHere(); }
  void OnClick(std::function<void()> h) override { onClick_ = std::move(h); }
  /// A click that reached the button.
  void raiseClick();

 protected:
  std::string caption_;
  host::Boolean default_ = host::False, cancel_ = host::False;
  std::function<void()> onClick_;
};

class ImageBox : public Box<host::ImageBox> {
 public:
  ImageBox(WidgetSet* set, std::string name);
  std::shared_ptr<host::Picture> Picture() const override;
  /// Shows a picture only when it is another one, and a stretch only when it changes.
  void SetPicture(std::shared_ptr<host::Picture> v) override;
  host::Boolean Stretch() const override;
  void SetStretch(host::Boolean v) override;
  int16_t BorderStyle() const override;
  /// 0 or 1; error 380 otherwise.
  void SetBorderStyle(int16_t v) override;
  void OnClick(std::function<void()> h) override;
  void OnDblClick(std::function<void()> h) override;
  /// Whether a click or double click has a handler: without one the mouse goes through.
  bool listens() const noexcept { return onClick_ || onDblClick_; }
  void raiseClick();
  void raiseDblClick();

 protected:
  std::shared_ptr<host::Picture> picture_;
  host::Boolean stretch_ = host::False;
  int16_t border_ = 0;
  std::function<void()> onClick_, onDblClick_;
};

class Label : public Box<host::Label> {
 public:
  Label(WidgetSet* set, std::string name);
  std::string Caption() const override;
  void SetCaption(const std::string& v) override;
  int16_t BackStyle() const override;
  /// 0 or 1; error 380 otherwise.
  void SetBackStyle(int16_t v) override;
  host::Boolean WordWrap() const override;
  void SetWordWrap(host::Boolean v) override;
  host::Boolean AutoSize() const override;
  void SetAutoSize(host::Boolean v) override;
  void OnClick(std::function<void()> h) override { onClick_ = std::move(h); }
  void OnDblClick(std::function<void()> h) override { onDblClick_ = std::move(h); }
  void OnMouseDown(host::MouseHandler h) override { onMouse_[2] = std::move(h); }
  void OnMouseMove(host::MouseHandler h) override { onMouse_[1] = std::move(h); }
  void OnMouseUp(host::MouseHandler h) override { onMouse_[0] = std::move(h); }
  void raiseClick();
  void raiseDblClick();
  /// which: 1 up, 2 move, 3 down.
  void raiseMouse(int which, int16_t button, int16_t shift, float x, float y);
  bool hearsMouse(int which) const { return which >= 1 && which <= 3 && onMouse_[which - 1]; }

 protected:
  std::string caption_;
  int16_t backStyle_ = 1;
  host::Boolean wordWrap_ = host::False, autoSize_ = host::False;
  std::function<void()> onClick_, onDblClick_;
  host::MouseHandler onMouse_[3];  // up, move, down
};

class Line : public Widget<host::Line> {
 public:
  Line(WidgetSet* set, std::string name);
  float X1() const override;
  float Y1() const override;
  float X2() const override;
  float Y2() const override;
  void SetX1(float v) override;
  void SetY1(float v) override;
  void SetX2(float v) override;
  void SetY2(float v) override;
  uint32_t BorderColor() const override;
  void SetBorderColor(uint32_t v) override;
  int16_t BorderWidth() const override;
  /// At least 1; error 380 otherwise.
  void SetBorderWidth(int16_t v) override;
  void ZOrder(int16_t position) override;

 protected:
  /// 0 to the front of its siblings, 1 to the back.
  virtual void restacked(int16_t /*position*/) {}
  float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  uint32_t colour_ = 0x80000012;
  int16_t width_ = 1;
};

class TextBox : public Box<host::TextBox> {
 public:
  TextBox(WidgetSet* set, std::string name, bool multiLine);
  std::string Text() const override;
  void SetText(const std::string& v) override;
  int32_t SelStart() const override;
  void SetSelStart(int32_t v) override;
  int32_t SelLength() const override;
  void SetSelLength(int32_t v) override;
  void SetFocus() override { focusHere(); }
  void OnChange(std::function<void()> h) override { onChange_ = std::move(h); }
  void OnGotFocus(std::function<void()> h) override { onGotFocus_ = std::move(h); }
  host::Boolean MultiLine() const override { return host::toBool16(multiLine_); }
  std::string PasswordChar() const override;
  /// One character or none; error 380 otherwise.
  void SetPasswordChar(const std::string& v) override;
  int32_t MaxLength() const override;
  /// Error 380 below 0.
  void SetMaxLength(int32_t v) override;
  host::Boolean Locked() const override;
  void SetLocked(host::Boolean v) override;
  void OnKeyPress(host::KeyPressHandler h) override { onKeyPress_ = std::move(h); }
  /// Got-focus first, then the focus change.
  void focusChanged(bool gained) override;

  /// What the user typed: the text it left in the box, already shown.
  void edited(const std::string& text);
  /// Where the user put the caret and the selection, in characters.
  void selected(int32_t start, int32_t length);
  void raiseKeyPress(int16_t& key);

 protected:
  std::string text_;
  int32_t selStart_ = 0, selLength_ = 0;
  bool multiLine_;
  std::string password_;
  int32_t maxLength_ = 0;
  host::Boolean locked_ = host::False;
  std::function<void()> onChange_, onGotFocus_;
  host::KeyPressHandler onKeyPress_;
};

class CheckBox : public Box<host::CheckBox> {
 public:
  CheckBox(WidgetSet* set, std::string name);
  std::string Caption() const override;
  void SetCaption(const std::string& v) override;
  int16_t Value() const override;
  /// 0, 1 or 2 (error 380 otherwise); a new value raises Click.
  void SetValue(int16_t v) override;
  void SetFocus() override { focusHere(); }
  void OnClick(std::function<void()> h) override { onClick_ = std::move(h); }
  /// The user's click: checked and unchecked take turns, greyed turns checked.
  void toggle();
  /// The value the user's view chose, already shown.
  void toggled(int16_t v);

 protected:
  std::string caption_;
  int16_t value_ = 0;
  std::function<void()> onClick_;
};

class OptionButton : public Box<host::OptionButton> {
 public:
  OptionButton(WidgetSet* set, std::string name, std::string group);
  std::string Caption() const override;
  void SetCaption(const std::string& v) override;
  host::Boolean Value() const override;
  /// True selects it, deselects the others of its group and raises Click, unless it was
  /// selected already.
  void SetValue(host::Boolean v) override;
  void SetFocus() override { focusHere(); }
  void OnClick(std::function<void()> h) override { onClick_ = std::move(h); }
  const std::string& group() const noexcept { return group_; }
  /// The user selected it in its view, which shows it already.
  void chosen();

 protected:
  void deselectOthers();
  std::string group_;
  std::string caption_;
  host::Boolean value_ = host::False;
  std::function<void()> onClick_;
};

/// The items and the selection of a list box or a combo box.
template <class Interface>
class Items : public Box<Interface> {
 public:
  int32_t ListCount() const override;
  std::string List(int32_t index) const override;
  void SetList(int32_t index, const std::string& item) override;
  void AddItem(const std::string& item, int32_t index) override;
  void RemoveItem(int32_t index) override;
  void Clear() override;
  int32_t ListIndex() const override;
  void SetListIndex(int32_t v) override;
  void SetFocus() override { this->focusHere(); }
  void OnClick(std::function<void()> h) override { onClick_ = std::move(h); }
  void OnDblClick(std::function<void()> h) override { onDblClick_ = std::move(h); }
  /// The user chose that item in the view, which shows it already.
  void chosen(int32_t index);
  void raiseClick();
  void raiseDblClick();

 protected:
  using Box<Interface>::Box;
  void inRange(int32_t i) const;
  /// The selected item changed (clicked: by a new selection, which reports a Click).
  virtual void selectedChanged(bool clicked);
  // Where the host shows the items.
  virtual void insertItem(int32_t /*pos*/, const std::string& /*item*/) {}
  virtual void removeItem(int32_t /*pos*/) {}
  virtual void clearItems() {}
  virtual void showItem(int32_t /*pos*/) {}
  std::vector<std::string> items_;
  int32_t index_ = -1;
  std::function<void()> onClick_, onDblClick_;
};

class ListBox : public Items<host::ListBox> {
 public:
  ListBox(WidgetSet* set, std::string name);
};

class ComboBox : public Items<host::ComboBox> {
 public:
  ComboBox(WidgetSet* set, std::string name);
  host::Boolean Editable() const override;
  void SetEditable(host::Boolean v) override;
  std::string Text() const override;
  /// Editable: a new text raises Change, the same text nothing. Otherwise the item of that
  /// text is selected (error 383 when there is none).
  void SetText(const std::string& v) override;
  void OnChange(std::function<void()> h) override { onChange_ = std::move(h); }
  void OnKeyPress(host::KeyPressHandler h) override { onKeyPress_ = std::move(h); }
  /// What the user typed into the edit, already shown.
  void edited(const std::string& text);
  void raiseKeyPress(int16_t& key);

 protected:
  void selectedChanged(bool clicked) override;
  host::Boolean editable_ = host::True;
  std::string text_;
  std::function<void()> onChange_;
  host::KeyPressHandler onKeyPress_;
};

class ProgressBar : public Box<host::ProgressBar> {
 public:
  ProgressBar(WidgetSet* set, std::string name);
  int32_t Min() const override;
  int32_t Max() const override;
  void SetRange(int32_t min, int32_t max) override;
  int32_t Value() const override;
  void SetValue(int32_t v) override;

 protected:
  int32_t min_ = 0, max_ = 100, value_ = 0;
};

class GroupBox : public Box<host::GroupBox> {
 public:
  GroupBox(WidgetSet* set, std::string name);
  std::string Caption() const override;
  void SetCaption(const std::string& v) override;
  void OnClick(std::function<void()> h) override { onClick_ = std::move(h); }
  void raiseClick();

 protected:
  std::string caption_;
  std::function<void()> onClick_;
};

// Made once, in widgets.cpp, for every interface.
extern template class Widget<host::Line>;
extern template class Box<host::CommandButton>;
extern template class Box<host::ImageBox>;
extern template class Box<host::Label>;
extern template class Box<host::TextBox>;
extern template class Box<host::CheckBox>;
extern template class Box<host::OptionButton>;
extern template class Box<host::ListBox>;
extern template class Box<host::ComboBox>;
extern template class Box<host::ProgressBar>;
extern template class Box<host::GroupBox>;
extern template class Items<host::ListBox>;
extern template class Items<host::ComboBox>;

}  // namespace tramvel::model
