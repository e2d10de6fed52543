// Headless widgets: they keep their properties, report their events, and fail on purpose.

#include <algorithm>
#include <utility>
#include <vector>

#include "tramvel/base/utf8.h"
#include "tramvel/headless/headless.h"
#include "tramvel/host/error.h"

namespace tramvel::headless {

using host::Boolean;

namespace {

// Where the character at index starts in a UTF-8 text (its end past the last).
size_t byteOffset(std::string_view text, int32_t index) {
  size_t at = 0;
  for (int32_t i = 0; i < index && at < text.size(); ++i) {
    size_t n = base::firstCharacter(text.substr(at)).length;
    at += n ? n : 1;
  }
  return at;
}

// A character offered to KeyPress, as the handlers leave it. KeyAscii holds a character of up
// to 16 bits (those past U+7FFF read as negative); one past U+FFFF goes in without KeyPress.
char32_t offer(const host::KeyPressHandler& onKeyPress, char32_t typed) {
  if (typed > 0xFFFF || !onKeyPress) return typed;
  auto key = static_cast<int16_t>(static_cast<uint16_t>(typed));
  onKeyPress(key);
  return static_cast<uint16_t>(key);
}

// The UTF-8 text of a character that a handler may have put in KeyAscii's place.
std::string character(char32_t ch) {
  std::string c = base::encodeCharacter(ch);
  if (c.empty())
    host::raise(host::errc::InvalidProcedureCall, "headless",
                "KeyAscii " + std::to_string(static_cast<int16_t>(ch)) + " is no character");
  return c;
}

// Each operation is checked against the faults as "<owner>.<widget>.<Property>[.set]".
template <class Interface>
class Base : public Interface, public Detachable {
 public:
  Base(WidgetSet* owner, std::string name, host::WidgetKind kind)
      : owner_(owner), name_(std::move(name)), kind_(kind) {}

  std::string_view Name() const override { return name_; }
  host::WidgetKind Kind() const override { return kind_; }
  Boolean Visible() const override { return get("Visible", visible_); }
  void SetVisible(Boolean v) override {
    check("Visible", "set");
    visible_ = host::toBool16(v != 0);
  }
  void detach() override { owner_ = nullptr; }

 protected:
  void check(std::string_view prop, std::string_view op = {}) const {
    if (!owner_) return;
    if (Faults* f = owner_->faults(); f && f->any()) f->check(owner_->owner(), name_, prop, op);
  }
  template <class T>
  T get(std::string_view prop, const T& v) const {
    check(prop);
    return v;
  }
  template <class T, class U>
  void put(std::string_view prop, T& field, U&& v) {
    check(prop, "set");
    field = std::forward<U>(v);
  }
  void focusHere() {
    check("SetFocus");
    if (!owner_ || !owner_->focusable() || !host::isTrue(visible_) || !enabledForFocus())
      host::raise(host::errc::InvalidProcedureCall, "headless", "The widget cannot take the focus");
    owner_->giveFocus(this);
  }
  virtual bool enabledForFocus() const { return true; }

  WidgetSet* owner_;
  std::string name_;
  host::WidgetKind kind_;
  Boolean visible_ = host::True;
};

// Told when its widget takes or loses the focus.
struct FocusNotice {
  virtual ~FocusNotice() = default;
  std::function<void(bool)> onFocusChange;
};

template <class Interface>
class BoxBase : public Base<Interface>, public FocusNotice {
 public:
  using Base<Interface>::Base;
  float Left() const override { return this->get("Left", left_); }
  float Top() const override { return this->get("Top", top_); }
  float Width() const override { return this->get("Width", width_); }
  float Height() const override { return this->get("Height", height_); }
  void SetLeft(float v) override { this->put("Left", left_, v); }
  void SetTop(float v) override { this->put("Top", top_, v); }
  void SetWidth(float v) override { this->put("Width", width_, v); }
  void SetHeight(float v) override { this->put("Height", height_, v); }
  void Move(float l, float t, float w, float h) override {
    this->check("Move");
    left_ = l, top_ = t, width_ = w, height_ = h;
  }
  void Refresh() override {
    this->check("Refresh");
    ++refreshes;
  }
  int TabIndex() const override { return tabIndex_; }
  void SetTabIndex(int v) override { tabIndex_ = v; }
  Boolean Enabled() const override { return this->get("Enabled", enabled_); }
  void SetEnabled(Boolean v) override { this->put("Enabled", enabled_, host::toBool16(v != 0)); }
  uint32_t BackColor() const override { return this->get("BackColor", backColor_); }
  void SetBackColor(uint32_t v) override { this->put("BackColor", backColor_, v); }
  uint32_t ForeColor() const override { return this->get("ForeColor", foreColor_); }
  void SetForeColor(uint32_t v) override { this->put("ForeColor", foreColor_, v); }
  std::shared_ptr<host::Font> Font() const override { return this->get("Font", font_); }
  void SetFont(std::shared_ptr<host::Font> v) override { this->put("Font", font_, std::move(v)); }
  std::string ToolTipText() const override { return this->get("ToolTipText", toolTip_); }
  void SetToolTipText(const std::string& v) override { this->put("ToolTipText", toolTip_, v); }
  void OnFocusChange(std::function<void(bool)> h) override { onFocusChange = std::move(h); }
  bool enabledForFocus() const override { return host::isTrue(enabled_); }
  int refreshes = 0;

 protected:
  float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int tabIndex_ = -1;
  Boolean enabled_ = host::True;
  uint32_t backColor_ = 0x8000000F, foreColor_ = 0x80000012;
  std::shared_ptr<host::Font> font_;
  std::string toolTip_;
};

class Button final : public BoxBase<host::CommandButton> {
 public:
  using BoxBase::BoxBase;
  std::string Caption() const override { return get("Caption", caption_); }
  void SetCaption(const std::string& v) override { put("Caption", caption_, v); }
  Boolean Enabled() const override { return get("Enabled", enabled_); }
  void SetEnabled(Boolean v) override { put("Enabled", enabled_, host::toBool16(v != 0)); }
  uint32_t BackColor() const override { return get("BackColor", backColor_); }
  void SetBackColor(uint32_t v) override { put("BackColor", backColor_, v); }
  std::shared_ptr<host::Font> Font() const override { return get("Font", font_); }
  void SetFont(std::shared_ptr<host::Font> v) override { put("Font", font_, std::move(v)); }
  Boolean Default() const override { return default_; }
  void SetDefault(Boolean v) override { put("Default", default_, host::toBool16(v != 0)); }
  Boolean Cancel() const override { return cancel_; }
  void SetCancel(Boolean v) override { put("Cancel", cancel_, host::toBool16(v != 0)); }
  void SetFocus() override { focusHere(); }
  void OnClick(std::function<void()> h) override { onClick = std::move(h); }
  bool enabledForFocus() const override { return host::isTrue(enabled_); }

  std::function<void()> onClick;

 private:
  std::string caption_;
  Boolean enabled_ = host::True;
  uint32_t backColor_ = 0x8000000F;
  std::shared_ptr<host::Font> font_;
  Boolean default_ = host::False, cancel_ = host::False;
};

class Image final : public BoxBase<host::ImageBox> {
 public:
  using BoxBase::BoxBase;
  std::shared_ptr<host::Picture> Picture() const override { return get("Picture", picture_); }
  void SetPicture(std::shared_ptr<host::Picture> v) override {
    put("Picture", picture_, std::move(v));
  }
  Boolean Stretch() const override { return get("Stretch", stretch_); }
  void SetStretch(Boolean v) override { put("Stretch", stretch_, host::toBool16(v != 0)); }
  int16_t BorderStyle() const override { return get("BorderStyle", border_); }
  void SetBorderStyle(int16_t v) override {
    if (v != 0 && v != 1) host::raise(host::errc::InvalidPropertyValue);
    put("BorderStyle", border_, v);
  }
  void OnClick(std::function<void()> h) override { onClick = std::move(h); }
  void OnDblClick(std::function<void()> h) override { onDblClick = std::move(h); }
  std::function<void()> onClick, onDblClick;

 private:
  std::shared_ptr<host::Picture> picture_;
  Boolean stretch_ = host::False;
  int16_t border_ = 0;
};

class TextLabel final : public BoxBase<host::Label> {
 public:
  using BoxBase::BoxBase;
  std::string Caption() const override { return get("Caption", caption_); }
  void SetCaption(const std::string& v) override { put("Caption", caption_, v); }
  uint32_t BackColor() const override { return get("BackColor", backColor_); }
  void SetBackColor(uint32_t v) override { put("BackColor", backColor_, v); }
  uint32_t ForeColor() const override { return get("ForeColor", foreColor_); }
  void SetForeColor(uint32_t v) override { put("ForeColor", foreColor_, v); }
  int16_t BackStyle() const override { return get("BackStyle", backStyle_); }
  void SetBackStyle(int16_t v) override {
    if (v != 0 && v != 1) host::raise(host::errc::InvalidPropertyValue);
    put("BackStyle", backStyle_, v);
  }
  std::shared_ptr<host::Font> Font() const override { return get("Font", font_); }
  void SetFont(std::shared_ptr<host::Font> v) override { put("Font", font_, std::move(v)); }
  Boolean WordWrap() const override { return get("WordWrap", wordWrap_); }
  void SetWordWrap(Boolean v) override { put("WordWrap", wordWrap_, host::toBool16(v != 0)); }
  Boolean AutoSize() const override { return get("AutoSize", autoSize_); }
  void SetAutoSize(Boolean v) override { put("AutoSize", autoSize_, host::toBool16(v != 0)); }
  void OnClick(std::function<void()> h) override { onClick = std::move(h); }
  void OnDblClick(std::function<void()> h) override { onDblClick = std::move(h); }
  void OnMouseDown(host::MouseHandler h) override { onMouse[2] = std::move(h); }
  void OnMouseMove(host::MouseHandler h) override { onMouse[1] = std::move(h); }
  void OnMouseUp(host::MouseHandler h) override { onMouse[0] = std::move(h); }

  std::function<void()> onClick, onDblClick;
  host::MouseHandler onMouse[3];  // up, move, down

 private:
  std::string caption_;
  uint32_t backColor_ = 0x8000000F, foreColor_ = 0x80000012;
  int16_t backStyle_ = 1;
  std::shared_ptr<host::Font> font_;
  Boolean wordWrap_ = host::False, autoSize_ = host::False;
};

class LineWidget final : public Base<host::Line> {
 public:
  using Base::Base;
  float X1() const override { return get("X1", x1_); }
  float Y1() const override { return get("Y1", y1_); }
  float X2() const override { return get("X2", x2_); }
  float Y2() const override { return get("Y2", y2_); }
  void SetX1(float v) override { put("X1", x1_, v); }
  void SetY1(float v) override { put("Y1", y1_, v); }
  void SetX2(float v) override { put("X2", x2_, v); }
  void SetY2(float v) override { put("Y2", y2_, v); }
  uint32_t BorderColor() const override { return get("BorderColor", color_); }
  void SetBorderColor(uint32_t v) override { put("BorderColor", color_, v); }
  int16_t BorderWidth() const override { return get("BorderWidth", width_); }
  void SetBorderWidth(int16_t v) override { put("BorderWidth", width_, v); }
  void ZOrder(int16_t position) override {
    check("ZOrder");
    lastZOrder = position;
  }
  int16_t lastZOrder = -1;

 private:
  float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  uint32_t color_ = 0x80000012;
  int16_t width_ = 1;
};

class TextField final : public BoxBase<host::TextBox> {
 public:
  TextField(WidgetSet* owner, std::string name, bool multiLine)
      : BoxBase(owner, std::move(name), host::WidgetKind::TextBox), multiLine_(multiLine) {
    backColor_ = 0x80000005;
    foreColor_ = 0x80000008;
  }
  std::string Text() const override { return get("Text", text_); }
  void SetText(const std::string& v) override {
    check("Text", "set");
    if (v == text_) return;
    text_ = v;
    selStart_ = std::min<int32_t>(selStart_, host::characterCount(text_));
    selLength_ = 0;
    if (onChange) onChange();
  }
  int32_t SelStart() const override { return get("SelStart", selStart_); }
  void SetSelStart(int32_t v) override {
    check("SelStart", "set");
    if (v < 0) host::raise(host::errc::InvalidPropertyValue);
    selStart_ = std::min<int32_t>(v, host::characterCount(text_));
    selLength_ = 0;
  }
  int32_t SelLength() const override { return get("SelLength", selLength_); }
  void SetSelLength(int32_t v) override {
    check("SelLength", "set");
    if (v < 0) host::raise(host::errc::InvalidPropertyValue);
    selLength_ = std::min<int32_t>(v, host::characterCount(text_) - selStart_);
  }
  void SetFocus() override { focusHere(); }
  void OnChange(std::function<void()> h) override { onChange = std::move(h); }
  void OnGotFocus(std::function<void()> h) override { onGotFocus = std::move(h); }
  Boolean MultiLine() const override { return host::toBool16(multiLine_); }
  std::string PasswordChar() const override { return get("PasswordChar", password_); }
  void SetPasswordChar(const std::string& v) override {
    if (v.size() > 1) host::raise(host::errc::InvalidPropertyValue);
    put("PasswordChar", password_, v);
  }
  int32_t MaxLength() const override { return get("MaxLength", maxLength_); }
  void SetMaxLength(int32_t v) override {
    if (v < 0) host::raise(host::errc::InvalidPropertyValue);
    put("MaxLength", maxLength_, v);
  }
  Boolean Locked() const override { return get("Locked", locked_); }
  void SetLocked(Boolean v) override { put("Locked", locked_, host::toBool16(v != 0)); }
  void OnKeyPress(host::KeyPressHandler h) override { onKeyPress = std::move(h); }

  // What a user's keyboard does: each character is offered to KeyPress, then goes in at the
  // caret, over the selection, unless the box is locked or full.
  void typeCharacter(char32_t typed) {
    char32_t ch = offer(onKeyPress, typed);
    if (ch == 0 || host::isTrue(locked_) || !host::isTrue(enabled_)) return;
    std::string t = text_;
    size_t at = byteOffset(t, selStart_);
    size_t len = byteOffset(t, selStart_ + selLength_) - at;
    int32_t caret = selStart_;
    if (ch == 8) {  // backspace
      if (len == 0 && at > 0) at = byteOffset(t, --caret), len = byteOffset(t, caret + 1) - at;
      t.erase(at, len);
    } else {
      if (ch == '\r' && !multiLine_) return;
      if (maxLength_ > 0 && host::characterCount(t) - selLength_ >= maxLength_) return;
      t.replace(at, len, ch == '\r' ? std::string("\n") : character(ch));
      ++caret;
    }
    SetText(t);
    selStart_ = caret;
    selLength_ = 0;
  }

  std::function<void()> onChange, onGotFocus;
  host::KeyPressHandler onKeyPress;

 private:
  std::string text_;
  int32_t selStart_ = 0, selLength_ = 0;
  bool multiLine_;
  std::string password_;
  int32_t maxLength_ = 0;
  Boolean locked_ = host::False;
};

template <class Interface>
class ListBase : public BoxBase<Interface> {
 public:
  using BoxBase<Interface>::BoxBase;
  int32_t ListCount() const override {
    this->check("ListCount");
    return static_cast<int32_t>(items_.size());
  }
  std::string List(int32_t i) const override {
    this->check("List");
    inRange(i);
    return items_[static_cast<size_t>(i)];
  }
  void SetList(int32_t i, const std::string& v) override {
    this->check("List", "set");
    inRange(i);
    items_[static_cast<size_t>(i)] = v;
    if (i == index_) selectedChanged(false);
  }
  void AddItem(const std::string& item, int32_t at) override {
    this->check("AddItem");
    if (at < -1 || at > ListCount()) host::raise(host::errc::InvalidProcedureCall);
    size_t pos = at < 0 ? items_.size() : static_cast<size_t>(at);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(pos), item);
    if (index_ >= 0 && static_cast<size_t>(index_) >= pos) ++index_;
  }
  void RemoveItem(int32_t i) override {
    this->check("RemoveItem");
    inRange(i);
    items_.erase(items_.begin() + i);
    if (i == index_) {
      index_ = -1;
      selectedChanged(true);
    } else if (i < index_) {
      --index_;
    }
  }
  void Clear() override {
    this->check("Clear");
    items_.clear();
    if (index_ != -1) {
      index_ = -1;
      selectedChanged(true);
    }
  }
  int32_t ListIndex() const override { return this->get("ListIndex", index_); }
  void SetListIndex(int32_t v) override {
    this->check("ListIndex", "set");
    if (v < -1 || v >= ListCount()) host::raise(host::errc::InvalidPropertyValue);
    if (v == index_) return;
    index_ = v;
    selectedChanged(true);
  }
  void SetFocus() override { this->focusHere(); }
  void OnClick(std::function<void()> h) override { onClick = std::move(h); }
  void OnDblClick(std::function<void()> h) override { onDblClick = std::move(h); }
  std::function<void()> onClick, onDblClick;

 protected:
  void inRange(int32_t i) const {
    if (i < 0 || i >= static_cast<int32_t>(items_.size()))
      host::raise(381, "headless", "Invalid property array index");
  }
  // clicked: a new selection, which a user's choice reports as a Click.
  virtual void selectedChanged(bool clicked) {
    if (clicked && onClick) onClick();
  }
  std::vector<std::string> items_;
  int32_t index_ = -1;
};

class ListField final : public ListBase<host::ListBox> {
 public:
  ListField(WidgetSet* owner, std::string name)
      : ListBase(owner, std::move(name), host::WidgetKind::ListBox) {
    backColor_ = 0x80000005;
    foreColor_ = 0x80000008;
  }
};

class Combo final : public ListBase<host::ComboBox> {
 public:
  Combo(WidgetSet* owner, std::string name)
      : ListBase(owner, std::move(name), host::WidgetKind::ComboBox) {
    backColor_ = 0x80000005;
    foreColor_ = 0x80000008;
  }
  Boolean Editable() const override { return get("Editable", editable_); }
  void SetEditable(Boolean v) override { put("Editable", editable_, host::toBool16(v != 0)); }
  std::string Text() const override { return get("Text", text_); }
  void SetText(const std::string& v) override {
    check("Text", "set");
    if (!host::isTrue(editable_)) {
      auto it = std::find(items_.begin(), items_.end(), v);
      if (it == items_.end()) host::raise(host::errc::PropertyReadOnly);
      SetListIndex(static_cast<int32_t>(it - items_.begin()));
      return;
    }
    if (v == text_) return;
    text_ = v;
    if (onChange) onChange();
  }
  void OnChange(std::function<void()> h) override { onChange = std::move(h); }
  void OnKeyPress(host::KeyPressHandler h) override { onKeyPress = std::move(h); }
  void typeCharacter(char32_t typed) {
    char32_t ch = offer(onKeyPress, typed);
    if (ch == 0 || !host::isTrue(editable_) || !host::isTrue(enabled_)) return;
    std::string t = text_;
    if (ch == 8) {
      t.erase(byteOffset(t, std::max(0, host::characterCount(t) - 1)));
    } else if (ch != '\r') {
      t += character(ch);
    }
    SetText(t);
  }
  std::function<void()> onChange;
  host::KeyPressHandler onKeyPress;

 private:
  void selectedChanged(bool clicked) override {
    std::string t = index_ >= 0 ? items_[static_cast<size_t>(index_)] : std::string();
    if (t != text_) {
      text_ = t;
      if (onChange) onChange();
    }
    ListBase::selectedChanged(clicked);
  }
  Boolean editable_ = host::True;
  std::string text_;
};

class Progress final : public BoxBase<host::ProgressBar> {
 public:
  using BoxBase::BoxBase;
  int32_t Min() const override { return get("Min", min_); }
  int32_t Max() const override { return get("Max", max_); }
  void SetRange(int32_t lo, int32_t hi) override {
    check("Range", "set");
    if (lo >= hi) host::raise(host::errc::InvalidPropertyValue);
    min_ = lo, max_ = hi;
    value_ = std::clamp(value_, min_, max_);
  }
  int32_t Value() const override { return get("Value", value_); }
  void SetValue(int32_t v) override {
    check("Value", "set");
    if (v < min_ || v > max_) host::raise(host::errc::InvalidPropertyValue);
    value_ = v;
  }

 private:
  int32_t min_ = 0, max_ = 100, value_ = 0;
};

class Group final : public BoxBase<host::GroupBox> {
 public:
  using BoxBase::BoxBase;
  std::string Caption() const override { return get("Caption", caption_); }
  void SetCaption(const std::string& v) override { put("Caption", caption_, v); }
  void OnClick(std::function<void()> h) override { onClick = std::move(h); }
  std::function<void()> onClick;

 private:
  std::string caption_;
};

class Check final : public BoxBase<host::CheckBox> {
 public:
  using BoxBase::BoxBase;
  std::string Caption() const override { return get("Caption", caption_); }
  void SetCaption(const std::string& v) override { put("Caption", caption_, v); }
  int16_t Value() const override { return get("Value", value_); }
  void SetValue(int16_t v) override {
    check("Value", "set");
    if (v < 0 || v > 2) host::raise(host::errc::InvalidPropertyValue);
    if (v == value_) return;
    value_ = v;
    if (onClick) onClick();
  }
  void SetFocus() override { focusHere(); }
  void OnClick(std::function<void()> h) override { onClick = std::move(h); }
  std::function<void()> onClick;

 private:
  std::string caption_;
  int16_t value_ = 0;
};

class Option final : public BoxBase<host::OptionButton> {
 public:
  Option(WidgetSet* owner, std::string name, std::string group)
      : BoxBase(owner, std::move(name), host::WidgetKind::OptionButton), group(std::move(group)) {}
  std::string Caption() const override { return get("Caption", caption_); }
  void SetCaption(const std::string& v) override { put("Caption", caption_, v); }
  Boolean Value() const override { return get("Value", value_); }
  void SetValue(Boolean v) override {
    check("Value", "set");
    if (!host::isTrue(v)) {
      value_ = host::False;
      return;
    }
    if (host::isTrue(value_)) return;
    value_ = host::True;
    if (owner_) owner_->selectOption(group, this);
    if (onClick) onClick();
  }
  void deselect() { value_ = host::False; }
  void SetFocus() override { focusHere(); }
  void OnClick(std::function<void()> h) override { onClick = std::move(h); }
  std::function<void()> onClick;
  std::string group;

 private:
  std::string caption_;
  Boolean value_ = host::False;
};

}  // namespace

std::shared_ptr<host::CommandButton> WidgetSet::CreateCommandButton(std::string_view name) {
  return adopt(std::make_shared<Button>(this, std::string(name), host::WidgetKind::CommandButton));
}
std::shared_ptr<host::ImageBox> WidgetSet::CreateImageBox(std::string_view name) {
  return adopt(std::make_shared<Image>(this, std::string(name), host::WidgetKind::ImageBox));
}
std::shared_ptr<host::Label> WidgetSet::CreateLabel(std::string_view name) {
  return adopt(std::make_shared<TextLabel>(this, std::string(name), host::WidgetKind::Label));
}
std::shared_ptr<host::Line> WidgetSet::CreateLine(std::string_view name) {
  return adopt(std::make_shared<LineWidget>(this, std::string(name), host::WidgetKind::Line));
}
std::shared_ptr<host::TextBox> WidgetSet::CreateTextBox(std::string_view name) {
  return adopt(std::make_shared<TextField>(this, std::string(name), false));
}
std::shared_ptr<host::TextBox> WidgetSet::CreateMultiLineTextBox(std::string_view name) {
  return adopt(std::make_shared<TextField>(this, std::string(name), true));
}
std::shared_ptr<host::ListBox> WidgetSet::CreateListBox(std::string_view name) {
  return adopt(std::make_shared<ListField>(this, std::string(name)));
}
std::shared_ptr<host::ComboBox> WidgetSet::CreateComboBox(std::string_view name) {
  return adopt(std::make_shared<Combo>(this, std::string(name)));
}
std::shared_ptr<host::ProgressBar> WidgetSet::CreateProgressBar(std::string_view name) {
  return adopt(std::make_shared<Progress>(this, std::string(name), host::WidgetKind::ProgressBar));
}
std::shared_ptr<host::GroupBox> WidgetSet::CreateGroupBox(std::string_view name) {
  return adopt(std::make_shared<Group>(this, std::string(name), host::WidgetKind::GroupBox));
}
std::shared_ptr<host::CheckBox> WidgetSet::CreateCheckBox(std::string_view name) {
  return adopt(std::make_shared<Check>(this, std::string(name), host::WidgetKind::CheckBox));
}
std::shared_ptr<host::OptionButton> WidgetSet::CreateOptionButton(std::string_view name,
                                                                  std::string_view group) {
  return adopt(std::make_shared<Option>(this, std::string(name), std::string(group)));
}

Faults* WidgetSet::faults() const {
  auto h = host_.lock();
  return h ? &h->faults : nullptr;
}

namespace {
void focusChanged(host::Widget* w, bool gained) {
  if (auto* n = dynamic_cast<FocusNotice*>(w); n && n->onFocusChange) n->onFocusChange(gained);
}
}  // namespace

void WidgetSet::giveFocus(host::Widget* w) {
  if (focused_ == w) return;
  // The set that had the focus in this window loses it first.
  if (scope_ && w && scope_->holder && scope_->holder != this) {
    WidgetSet* other = std::exchange(scope_->holder, nullptr);
    focusChanged(std::exchange(other->focused_, nullptr), false);
  }
  if (scope_) scope_->holder = w ? this : nullptr;
  host::Widget* old = std::exchange(focused_, w);
  focusChanged(old, false);
  if (auto* t = dynamic_cast<TextField*>(w); t && t->onGotFocus) t->onGotFocus();
  focusChanged(w, true);
}

void WidgetSet::selectOption(std::string_view group, host::Widget* selected) {
  for (const auto& w : all())
    if (auto* o = dynamic_cast<Option*>(w.get()); o && o != selected && o->group == group)
      o->deselect();
}

WidgetSet::~WidgetSet() {
  if (scope_ && scope_->holder == this) scope_->holder = nullptr;
  for (const auto& w : all())
    if (auto* d = dynamic_cast<Detachable*>(w.get())) d->detach();
}

void click(host::Widget& w) {
  if (!host::isTrue(w.Visible())) return;
  if (auto* b = dynamic_cast<Button*>(&w)) {
    if (host::isTrue(b->Enabled()) && b->onClick) b->onClick();
  } else if (auto* l = dynamic_cast<TextLabel*>(&w)) {
    if (l->onClick) l->onClick();
  } else if (auto* c = dynamic_cast<Check*>(&w)) {
    if (host::isTrue(c->Enabled())) c->SetValue(c->Value() == 1 ? 0 : 1);
  } else if (auto* o = dynamic_cast<Option*>(&w)) {
    if (host::isTrue(o->Enabled())) o->SetValue(host::True);
  } else if (auto* g = dynamic_cast<Group*>(&w)) {
    if (g->onClick) g->onClick();
  } else if (auto* im = dynamic_cast<Image*>(&w)) {
    if (im->onClick) im->onClick();
  } else if (auto* li = dynamic_cast<ListField*>(&w)) {
    if (host::isTrue(li->Enabled()) && li->onClick) li->onClick();
  } else if (auto* cb = dynamic_cast<Combo*>(&w)) {
    if (host::isTrue(cb->Enabled()) && cb->onClick) cb->onClick();
  }
}

void type(host::Widget& w, std::string_view text) {
  if (!base::isUtf8(text))
    host::raise(host::errc::InvalidProcedureCall, "headless", "The text typed is not UTF-8");
  if (!host::isTrue(w.Visible())) return;
  auto each = [&](auto&& typeCharacter) {
    for (std::string_view rest = text; !rest.empty();) {
      base::Utf8Character c = base::firstCharacter(rest);
      rest.remove_prefix(c.length);
      typeCharacter(c.code);
    }
  };
  if (auto* t = dynamic_cast<TextField*>(&w)) {
    t->SetSelStart(host::characterCount(t->Text()));
    each([&](char32_t c) { t->typeCharacter(c); });
  } else if (auto* c = dynamic_cast<Combo*>(&w)) {
    each([&](char32_t ch) { c->typeCharacter(ch); });
  }
}

void dblClick(host::Widget& w) {
  if (!host::isTrue(w.Visible())) return;
  if (auto* l = dynamic_cast<TextLabel*>(&w)) {
    if (l->onDblClick) l->onDblClick();
  } else if (auto* li = dynamic_cast<ListField*>(&w)) {
    if (host::isTrue(li->Enabled()) && li->onDblClick) li->onDblClick();
  } else if (auto* im = dynamic_cast<Image*>(&w)) {
    if (im->onDblClick) im->onDblClick();
  } else {
    click(w);
  }
}

void mouse(host::Widget& w, int which, int16_t button, int16_t shift, float x, float y) {
  auto* l = dynamic_cast<TextLabel*>(&w);
  if (!l || which < 1 || which > 3 || !host::isTrue(w.Visible())) return;
  if (auto& h = l->onMouse[which - 1]) h(button, shift, x, y);
}

}  // namespace tramvel::headless
