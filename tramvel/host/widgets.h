#pragma once
/// Child widgets that the host creates and draws for a control, a property page or a form.
/// Each interface has exactly what the controls use. Any call may fail with a host::Error.
/// Places and sizes are twips in the owner's coordinates.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "tramvel/host/objects.h"
#include "tramvel/host/variant.h"

namespace tramvel::host {

enum class WidgetKind : uint8_t {
  CommandButton,
  ImageBox,
  Label,
  Line,
  TextBox,
  CheckBox,
  OptionButton,
  ListBox,
  ComboBox,
  ProgressBar,
  GroupBox
};

std::string_view widgetKindName(WidgetKind k) noexcept;

/// What every widget has: a name ("cmdNext", "Line1[0]"), a kind, visibility.
class Widget {
 public:
  virtual ~Widget() = default;
  virtual std::string_view Name() const = 0;
  virtual WidgetKind Kind() const = 0;
  virtual Boolean Visible() const = 0;
  virtual void SetVisible(Boolean v) = 0;
};

/// A widget with a rectangle.
class BoxWidget : public Widget {
 public:
  virtual float Left() const = 0;
  virtual float Top() const = 0;
  virtual float Width() const = 0;
  virtual float Height() const = 0;
  virtual void SetLeft(float v) = 0;
  virtual void SetTop(float v) = 0;
  virtual void SetWidth(float v) = 0;
  virtual void SetHeight(float v) = 0;
  /// Left, top, width and height in one call.
  virtual void Move(float left, float top, float width, float height) = 0;
  virtual void Refresh() = 0;
  /// Place in the owner's tab order; -1 for a widget that has none.
  virtual int TabIndex() const = 0;
  virtual void SetTabIndex(int v) = 0;

  // What a form's own controls show on every widget (a button and a label had them first).
  virtual Boolean Enabled() const = 0;
  virtual void SetEnabled(Boolean v) = 0;
  virtual uint32_t BackColor() const = 0;
  virtual void SetBackColor(uint32_t v) = 0;
  virtual uint32_t ForeColor() const = 0;
  virtual void SetForeColor(uint32_t v) = 0;
  virtual std::shared_ptr<host::Font> Font() const = 0;
  virtual void SetFont(std::shared_ptr<host::Font> v) = 0;
  virtual std::string ToolTipText() const = 0;
  virtual void SetToolTipText(const std::string& v) = 0;
  /// The widget takes (true) or loses (false) the keyboard focus.
  virtual void OnFocusChange(std::function<void(bool gained)> handler) = 0;
};

/// A key typed into a widget, as its character code: the character's 16 bits, those past U+7FFF
/// read as negative (a character past U+FFFF is typed without it). A handler that sets it to 0
/// swallows the key; one that sets another character's code types that one instead.
using KeyPressHandler = std::function<void(int16_t& keyAscii)>;

class CommandButton : public BoxWidget {
 public:
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& v) = 0;
  /// The Enter key clicks the default button, the Escape key the cancel button.
  virtual Boolean Default() const = 0;
  virtual void SetDefault(Boolean v) = 0;
  virtual Boolean Cancel() const = 0;
  virtual void SetCancel(Boolean v) = 0;
  /// Moves the focus here; fails when the button cannot take it (hidden, disabled, no window).
  virtual void SetFocus() = 0;
  virtual void OnClick(std::function<void()> handler) = 0;
};

class ImageBox : public BoxWidget {
 public:
  virtual std::shared_ptr<host::Picture> Picture() const = 0;
  virtual void SetPicture(std::shared_ptr<host::Picture> v) = 0;
  virtual Boolean Stretch() const = 0;
  virtual void SetStretch(Boolean v) = 0;
  virtual int16_t BorderStyle() const = 0;
  virtual void SetBorderStyle(int16_t v) = 0;
  /// An image box without a handler lets the mouse through to what is under it.
  virtual void OnClick(std::function<void()> handler) = 0;
  virtual void OnDblClick(std::function<void()> handler) = 0;
};

/// Mouse event arguments, handed on by reference.
using MouseHandler = std::function<void(int16_t& button, int16_t& shift, float& x, float& y)>;

class Label : public BoxWidget {
 public:
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& v) = 0;
  /// 0 transparent, 1 opaque.
  virtual int16_t BackStyle() const = 0;
  virtual void SetBackStyle(int16_t v) = 0;
  virtual Boolean WordWrap() const = 0;
  virtual void SetWordWrap(Boolean v) = 0;
  /// A label that sizes itself to its text.
  virtual Boolean AutoSize() const = 0;
  virtual void SetAutoSize(Boolean v) = 0;
  virtual void OnClick(std::function<void()> handler) = 0;
  virtual void OnDblClick(std::function<void()> handler) = 0;
  virtual void OnMouseDown(MouseHandler handler) = 0;
  virtual void OnMouseMove(MouseHandler handler) = 0;
  virtual void OnMouseUp(MouseHandler handler) = 0;
};

class Line : public Widget {
 public:
  virtual float X1() const = 0;
  virtual float Y1() const = 0;
  virtual float X2() const = 0;
  virtual float Y2() const = 0;
  virtual void SetX1(float v) = 0;
  virtual void SetY1(float v) = 0;
  virtual void SetX2(float v) = 0;
  virtual void SetY2(float v) = 0;
  virtual uint32_t BorderColor() const = 0;
  virtual void SetBorderColor(uint32_t v) = 0;
  virtual int16_t BorderWidth() const = 0;
  virtual void SetBorderWidth(int16_t v) = 0;
  /// 0 brings the line to the front of its siblings, 1 sends it to the back.
  virtual void ZOrder(int16_t position) = 0;
};

/// How many characters a UTF-8 text holds (its code points): what a text box's SelStart and
/// SelLength count.
inline int32_t characterCount(std::string_view text) noexcept {
  int32_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

/// Setting Text from code raises Change when the text changes, as an edit does. SelStart and
/// SelLength count characters, not bytes.
class TextBox : public BoxWidget {
 public:
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& v) = 0;
  virtual int32_t SelStart() const = 0;
  virtual void SetSelStart(int32_t v) = 0;
  virtual int32_t SelLength() const = 0;
  virtual void SetSelLength(int32_t v) = 0;
  virtual void SetFocus() = 0;
  virtual void OnChange(std::function<void()> handler) = 0;
  virtual void OnGotFocus(std::function<void()> handler) = 0;

  /// Chosen when the widget is made (CreateMultiLineTextBox).
  virtual Boolean MultiLine() const = 0;
  /// The character shown for each one typed (a password field); empty shows the text.
  virtual std::string PasswordChar() const = 0;
  virtual void SetPasswordChar(const std::string& v) = 0;
  /// The most characters the user may type; 0 for no limit. Code may set a longer text.
  virtual int32_t MaxLength() const = 0;
  virtual void SetMaxLength(int32_t v) = 0;
  /// A locked box shows its text and lets it be selected, not edited.
  virtual Boolean Locked() const = 0;
  virtual void SetLocked(Boolean v) = 0;
  /// Each character typed, before it goes in.
  virtual void OnKeyPress(KeyPressHandler handler) = 0;
};

/// Value 0 unchecked, 1 checked, 2 greyed. Setting Value raises Click when it changes.
class CheckBox : public BoxWidget {
 public:
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& v) = 0;
  virtual int16_t Value() const = 0;
  virtual void SetValue(int16_t v) = 0;
  virtual void SetFocus() = 0;
  virtual void OnClick(std::function<void()> handler) = 0;
};

/// Option buttons of one group: selecting one deselects the others. Setting Value true raises
/// Click when the button was not selected.
class OptionButton : public BoxWidget {
 public:
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& v) = 0;
  virtual Boolean Value() const = 0;
  virtual void SetValue(Boolean v) = 0;
  virtual void SetFocus() = 0;
  virtual void OnClick(std::function<void()> handler) = 0;
};

/// A list of text items with one selected (ListIndex -1: none). Setting ListIndex raises Click
/// when it changes, as a user's choice does.
class ListWidget : public BoxWidget {
 public:
  virtual int32_t ListCount() const = 0;
  /// Error 381 for an index outside the list.
  virtual std::string List(int32_t index) const = 0;
  virtual void SetList(int32_t index, const std::string& item) = 0;
  /// Inserts before index; -1 appends. Error 5 for an index past the end.
  virtual void AddItem(const std::string& item, int32_t index) = 0;
  virtual void RemoveItem(int32_t index) = 0;
  virtual void Clear() = 0;
  virtual int32_t ListIndex() const = 0;
  /// -1 clears the selection; error 380 for an index outside the list.
  virtual void SetListIndex(int32_t v) = 0;
  virtual void SetFocus() = 0;
  virtual void OnClick(std::function<void()> handler) = 0;
  virtual void OnDblClick(std::function<void()> handler) = 0;
};

/// A list box.
class ListBox : public ListWidget {};

/// A drop-down list, editable or not. Text is the edit's text or the selected item's; a new
/// Text raises Change.
class ComboBox : public ListWidget {
 public:
  virtual Boolean Editable() const = 0;
  virtual void SetEditable(Boolean v) = 0;
  virtual std::string Text() const = 0;
  /// On a list that cannot be edited, only an item's text is taken (error 383 otherwise).
  virtual void SetText(const std::string& v) = 0;
  virtual void OnChange(std::function<void()> handler) = 0;
  virtual void OnKeyPress(KeyPressHandler handler) = 0;
};

/// A bar that fills from Min to Max as Value grows.
class ProgressBar : public BoxWidget {
 public:
  virtual int32_t Min() const = 0;
  virtual int32_t Max() const = 0;
  /// Min must stay below Max (error 380).
  virtual void SetRange(int32_t min, int32_t max) = 0;
  virtual int32_t Value() const = 0;
  /// Error 380 outside Min..Max.
  virtual void SetValue(int32_t v) = 0;
};

/// A frame with a caption around a group of controls.
class GroupBox : public BoxWidget {
 public:
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& v) = 0;
  virtual void OnClick(std::function<void()> handler) = 0;
};

/// Creates child widgets on a control's surface, a property page or a form. Names are unique
/// within the owner; a group member is named with its index, e.g. "Line1[0]".
class WidgetFactory {
 public:
  virtual ~WidgetFactory() = default;
  virtual std::shared_ptr<CommandButton> CreateCommandButton(std::string_view name) = 0;
  virtual std::shared_ptr<ImageBox> CreateImageBox(std::string_view name) = 0;
  virtual std::shared_ptr<host::Label> CreateLabel(std::string_view name) = 0;
  virtual std::shared_ptr<host::Line> CreateLine(std::string_view name) = 0;
  virtual std::shared_ptr<TextBox> CreateTextBox(std::string_view name) = 0;
  virtual std::shared_ptr<CheckBox> CreateCheckBox(std::string_view name) = 0;
  /// Option buttons with the same group name exclude each other.
  virtual std::shared_ptr<OptionButton> CreateOptionButton(std::string_view name,
                                                           std::string_view group) = 0;
  virtual std::shared_ptr<TextBox> CreateMultiLineTextBox(std::string_view name) = 0;
  virtual std::shared_ptr<host::ListBox> CreateListBox(std::string_view name) = 0;
  virtual std::shared_ptr<host::ComboBox> CreateComboBox(std::string_view name) = 0;
  virtual std::shared_ptr<host::ProgressBar> CreateProgressBar(std::string_view name) = 0;
  virtual std::shared_ptr<host::GroupBox> CreateGroupBox(std::string_view name) = 0;
};

}  // namespace tramvel::host
