// Headless widgets: they keep their properties, report their events, and fail on purpose.

#include <algorithm>

#include "tramvel/headless/headless.h"
#include "tramvel/host/error.h"

namespace tramvel::headless {

using host::Boolean;

namespace {

// Each operation is checked against the faults as "<owner>.<widget>.<Property>[.set]".
template <class Interface>
class Base : public Interface, public Detachable {
 public:
  Base(WidgetSet* owner, std::string name, host::WidgetKind kind)
      : owner_(owner), name_(std::move(name)), kind_(kind) {}

  std::string_view Name() const override { return name_; }
  host::WidgetKind Kind() const override { return kind_; }
  // Goes through get, so a fault on "Visible" also strikes click, dblClick and mouse, which read
  // it. focusHere reads visible_ directly and is not touched by it.
  Boolean Visible() const override { return get("Visible", visible_); }
  // The nonzero test folds every true value into one: 1 and -1 are both stored as toBool16(true),
  // so a read gives the same value whichever was set.
  void SetVisible(Boolean v) override {
    check("Visible", "set");
    visible_ = host::toBool16(v != 0);
  }
  // Called by ~WidgetSet. From then on the widget keeps its properties, but check passes
  // everything and focusHere raises.
  void detach() override { owner_ = nullptr; }

 protected:
  // Const so that getters can run it. Setters pass "set" as op; reads and methods leave it empty.
  // A detached widget, or one whose host is gone, has no faults to meet, and any() skips the
  // lookup when none are set.
  void check(std::string_view prop, std::string_view op = {}) const {
    if (!owner_) return;
    if (Faults* f = owner_->faults(); f && f->any()) f->check(owner_->owner(), name_, prop, op);
  }
  // The check comes before the value is returned, so a fault that raises gives the caller no
  // value. The result is a copy, which a later set does not change.
  template <class T>
  T get(std::string_view prop, const T& v) const {
    check(prop);
    return v;
  }
  // The check comes before the assignment: a fault that raises leaves the old value in place. U is
  // deduced apart from T so that fonts and pictures can be moved in rather than copied.
  template <class T, class U>
  void put(std::string_view prop, T& field, U&& v) {
    check(prop, "set");
    field = std::forward<U>(v);
  }
  // A fault on "SetFocus" is met first. After that the widget needs an owner that can take the
  // focus, and must itself be visible and enabled. The state is read from the fields, so faults on
  // "Visible" or "Enabled" play no part here.
  void focusHere() {
    check("SetFocus");
    if (!owner_ || !owner_->focusable() || !host::isTrue(visible_) || !enabledForFocus())
      host::raise(host::errc::InvalidProcedureCall, "headless", "The widget cannot take the focus");
    owner_->giveFocus(this);
  }
  // Widgets with no Enabled of their own keep this answer; Button overrides it.
  virtual bool enabledForFocus() const { return true; }

  // Not owned. The widget may outlive the set, so this is null after detach and each use tests it
  // first.
  WidgetSet* owner_;
  std::string name_;
  host::WidgetKind kind_;
  Boolean visible_ = host::True;
};

// Adds position, size and tab order to Base. The members of Base depend on the template argument,
// so they must be reached through this-> to be found.
template <class Interface>
class BoxBase : public Base<Interface> {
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
  // Checked once, under "Move": faults on Left, Top, Width or Height do not stop it, and a fault
  // on Move leaves all four values as they were.
  void Move(float l, float t, float w, float h) override {
    this->check("Move");
    left_ = l, top_ = t, width_ = w, height_ = h;
  }
  void Refresh() override {
    this->check("Refresh");
    // Counted after the check, so a refresh that a fault refused does not show in the count.
    ++refreshes;
  }
  // Neither the read nor the set of TabIndex is checked, so no fault can be placed on it.
  int TabIndex() const override { return tabIndex_; }
  void SetTabIndex(int v) override { tabIndex_ = v; }
  int refreshes = 0;

 protected:
  float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int tabIndex_ = -1;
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
  // Default and Cancel are checked when set but not when read.
  Boolean Default() const override { return default_; }
  void SetDefault(Boolean v) override { put("Default", default_, host::toBool16(v != 0)); }
  Boolean Cancel() const override { return cancel_; }
  void SetCancel(Boolean v) override { put("Cancel", cancel_, host::toBool16(v != 0)); }
  void SetFocus() override { focusHere(); }
  void OnClick(std::function<void()> h) override { onClick = std::move(h); }
  // Reads the field, not Enabled(), so that asking for the focus cannot set off a fault on
  // "Enabled".
  bool enabledForFocus() const override { return host::isTrue(enabled_); }

  // Public so that click can call it. A new OnClick replaces the handler, and an empty function
  // removes it.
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
    // The range test comes before put, so a value such as 2 raises InvalidPropertyValue even when
    // a fault is set on "BorderStyle.set".
    if (v != 0 && v != 1) host::raise(host::errc::InvalidPropertyValue);
    put("BorderStyle", border_, v);
  }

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
  // Takes 0 or 1; 2 and -1 are refused before the fault check, and backStyle_ keeps its value.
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
  // The slot numbers must match mouse, which uses which - 1: which 3 calls the handler stored here
  // in slot 2.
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

// Built on Base directly: a line has two end points in place of a box, and no tab index or
// Refresh.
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
  // Stays -1 until ZOrder has been called and has passed its check.
  int16_t lastZOrder = -1;

 private:
  float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  uint32_t color_ = 0x80000012;
  int16_t width_ = 1;
};

class TextField final : public BoxBase<host::TextBox> {
 public:
  using BoxBase::BoxBase;
  std::string Text() const override { return get("Text", text_); }
  // Setting the same text again raises no change and keeps the selection. Otherwise the caret is
  // pulled back into the new text: with the caret at 5 in "hello", setting "ab" moves it to 2.
  // Text and selection are settled before onChange runs, so the handler sees them agree.
  void SetText(const std::string& v) override {
    check("Text", "set");
    if (v == text_) return;
    text_ = v;
    selStart_ = std::min<int32_t>(selStart_, static_cast<int32_t>(text_.size()));
    selLength_ = 0;
    if (onChange) onChange();
  }
  int32_t SelStart() const override { return get("SelStart", selStart_); }
  // A negative start raises; one past the end is clamped to the text's size in bytes. Moving the
  // start also drops the selection, as the old length might now run past the end.
  void SetSelStart(int32_t v) override {
    check("SelStart", "set");
    if (v < 0) host::raise(host::errc::InvalidPropertyValue);
    selStart_ = std::min<int32_t>(v, static_cast<int32_t>(text_.size()));
    selLength_ = 0;
  }
  int32_t SelLength() const override { return get("SelLength", selLength_); }
  void SetSelLength(int32_t v) override {
    check("SelLength", "set");
    if (v < 0) host::raise(host::errc::InvalidPropertyValue);
    // Clamped to what is left after the start: with 5 bytes of text and the start at 3, a length
    // of 9 becomes 2.
    selLength_ = std::min<int32_t>(v, static_cast<int32_t>(text_.size()) - selStart_);
  }
  void SetFocus() override { focusHere(); }
  void OnChange(std::function<void()> h) override { onChange = std::move(h); }
  void OnGotFocus(std::function<void()> h) override { onGotFocus = std::move(h); }

  std::function<void()> onChange, onGotFocus;

 private:
  std::string text_;
  // selStart_ + selLength_ stays within text_.size(). Each setter that moves the start or changes
  // the text sets the length to 0 to keep this true.
  int32_t selStart_ = 0, selLength_ = 0;
};

class Check final : public BoxBase<host::CheckBox> {
 public:
  using BoxBase::BoxBase;
  std::string Caption() const override { return get("Caption", caption_); }
  void SetCaption(const std::string& v) override { put("Caption", caption_, v); }
  int16_t Value() const override { return get("Value", value_); }
  // A change made by code raises the click just as a user's click does, but setting the current
  // value does not. The value is stored first, so a handler that reads Value gets the new one, and
  // one that sets it again to the same value does not loop.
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
  // The kind is fixed here, so the caller passes a group in its place. Options of one set with
  // equal group names exclude each other.
  Option(WidgetSet* owner, std::string name, std::string group)
      : BoxBase(owner, std::move(name), host::WidgetKind::OptionButton), group(std::move(group)) {}
  std::string Caption() const override { return get("Caption", caption_); }
  void SetCaption(const std::string& v) override { put("Caption", caption_, v); }
  Boolean Value() const override { return get("Value", value_); }
  // Clearing an option raises no click and selects no other, so a group may have none selected.
  // Selecting one that is already on does nothing. Otherwise the others are cleared before
  // onClick, so the handler already sees the new choice standing alone in its group.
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
  // Writes the field without a check or a click: a fault on one option cannot stop selectOption
  // halfway through a group.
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

// Like the other creators, this hands the widget a plain pointer to the set, which ~WidgetSet
// later clears.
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
  return adopt(std::make_shared<TextField>(this, std::string(name), host::WidgetKind::TextBox));
}
std::shared_ptr<host::CheckBox> WidgetSet::CreateCheckBox(std::string_view name) {
  return adopt(std::make_shared<Check>(this, std::string(name), host::WidgetKind::CheckBox));
}
std::shared_ptr<host::OptionButton> WidgetSet::CreateOptionButton(std::string_view name,
                                                                  std::string_view group) {
  return adopt(std::make_shared<Option>(this, std::string(name), std::string(group)));
}

// Null when the host is gone, which check takes as no faults. The pointer leads into the host and
// does not keep it alive, so use it at once and do not store it.
Faults* WidgetSet::faults() const {
  auto h = host_.lock();
  return h ? &h->faults : nullptr;
}

// focused_ is set before the handler runs, so a handler that calls SetFocus on the same widget
// returns at once instead of recursing. Text fields alone report getting the focus.
void WidgetSet::giveFocus(host::Widget* w) {
  if (focused_ == w) return;
  focused_ = w;
  if (auto* t = dynamic_cast<TextField*>(w); t && t->onGotFocus) t->onGotFocus();
}

// Other kinds of widget fail the cast and are passed over. An empty group name is a group like any
// other: options created with "" exclude each other.
void WidgetSet::selectOption(std::string_view group, host::Widget* selected) {
  for (const auto& w : all())
    if (auto* o = dynamic_cast<Option*>(w.get()); o && o != selected && o->group == group)
      o->deselect();
}

// Widgets are handed out as shared pointers and may live on after the set. Without this their
// owner_ would dangle.
WidgetSet::~WidgetSet() {
  for (const auto& w : all())
    if (auto* d = dynamic_cast<Detachable*>(w.get())) d->detach();
}

// Acts as a user's click would: a hidden widget or a disabled button ignores it quietly. Reading
// Visible or Enabled can itself meet a fault and raise. Images, lines and text fields do nothing.
void click(host::Widget& w) {
  if (!host::isTrue(w.Visible())) return;
  if (auto* b = dynamic_cast<Button*>(&w)) {
    if (host::isTrue(b->Enabled()) && b->onClick) b->onClick();
  } else if (auto* l = dynamic_cast<TextLabel*>(&w)) {
    if (l->onClick) l->onClick();
  } else if (auto* c = dynamic_cast<Check*>(&w)) {
    // Both 0 and 2 go to 1, and 1 goes to 0. SetValue calls onClick, so calling it here too would
    // report the click twice; the same holds for options below.
    c->SetValue(c->Value() == 1 ? 0 : 1);
  } else if (auto* o = dynamic_cast<Option*>(&w)) {
    o->SetValue(host::True);
  }
}

// A label gets the double click alone, without a click before it. Every other widget takes it as
// one single click.
void dblClick(host::Widget& w) {
  if (!host::isTrue(w.Visible())) return;
  if (auto* l = dynamic_cast<TextLabel*>(&w)) {
    if (l->onDblClick) l->onDblClick();
  } else {
    click(w);
  }
}

void mouse(host::Widget& w, int which, int16_t button, int16_t shift, float x, float y) {
  auto* l = dynamic_cast<TextLabel*>(&w);
  // which must be 1 to 3 before it is used as an index. Visible is tested last, so a fault on it
  // is met only for a label and a valid which.
  if (!l || which < 1 || which > 3 || !host::isTrue(w.Visible())) return;
  if (auto& h = l->onMouse[which - 1]) h(button, shift, x, y);
}

}  // namespace tramvel::headless
