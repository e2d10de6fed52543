// The child widgets' values and rules, shared by the hosts.

#include "tramvel/model/widgets.h"

#include <algorithm>
#include <utility>

#include "tramvel/host/error.h"
#include "tramvel/model/widget_set.h"

namespace tramvel::model {

using host::Boolean;

namespace {
// Any nonzero value counts as true, so 1 and -1 are stored as the same Boolean.
Boolean canonical(Boolean v) { return host::toBool16(v != 0); }
}  // namespace

// A null set is allowed: the widget then has "Tramvel" as its error source, and code that uses the
// set must test for null first.
WidgetCore::WidgetCore(WidgetSet* set, std::string name, host::WidgetKind kind)
    : name_(std::move(name)), kind_(kind), set_(set), source_(set ? set->source() : "Tramvel") {}

// ---- Widget -------------------------------------------------------------------------------

template <class I>
Boolean Widget<I>::Visible() const {
  return get("Visible", visible_);
}
template <class I>
void Widget<I>::SetVisible(Boolean v) {
  put("Visible", visible_, canonical(v), Shown::Visible);
}

// ---- Box ----------------------------------------------------------------------------------

template <class I>
float Box<I>::Left() const {
  return this->get("Left", left_);
}
template <class I>
float Box<I>::Top() const {
  return this->get("Top", top_);
}
template <class I>
float Box<I>::Width() const {
  return this->get("Width", width_);
}
template <class I>
float Box<I>::Height() const {
  return this->get("Height", height_);
}
template <class I>
void Box<I>::SetLeft(float v) {
  // The four place setters and Move all report Shown::Place, so a host needs one reaction for any
  // change of position or size.
  this->put("Left", left_, v, Shown::Place);
}
template <class I>
void Box<I>::SetTop(float v) {
  this->put("Top", top_, v, Shown::Place);
}
template <class I>
void Box<I>::SetWidth(float v) {
  this->put("Width", width_, v, Shown::Place);
}
template <class I>
void Box<I>::SetHeight(float v) {
  this->put("Height", height_, v, Shown::Place);
}
template <class I>
void Box<I>::Move(float l, float t, float w, float h) {
  this->check("Move");
  // The fields are assigned directly, so a move makes one check and one show for all four values
  // instead of going through four setters.
  left_ = l, top_ = t, width_ = w, height_ = h;
  this->show(Shown::Place);
}
template <class I>
void Box<I>::Refresh() {
  this->check("Refresh");
  this->show(Shown::Refresh);
}
// The tab order is read on every walk over a set: it is no property a fault can reach.
template <class I>
int Box<I>::TabIndex() const {
  return tabIndex_;
}
template <class I>
void Box<I>::SetTabIndex(int v) {
  // A negative index takes the widget out of WidgetSet::tabOrder, which keeps 0 and up. The host
  // is told even when the index is the one already held.
  tabIndex_ = v;
  this->show(Shown::TabIndex);
}
template <class I>
Boolean Box<I>::Enabled() const {
  return this->get("Enabled", enabled_);
}
template <class I>
void Box<I>::SetEnabled(Boolean v) {
  this->put("Enabled", enabled_, canonical(v), Shown::Enabled);
}
template <class I>
uint32_t Box<I>::BackColor() const {
  return this->get("BackColor", backColor_);
}
template <class I>
void Box<I>::SetBackColor(uint32_t v) {
  this->put("BackColor", backColor_, v, Shown::Colours);
}
template <class I>
uint32_t Box<I>::ForeColor() const {
  return this->get("ForeColor", foreColor_);
}
template <class I>
void Box<I>::SetForeColor(uint32_t v) {
  this->put("ForeColor", foreColor_, v, Shown::Colours);
}
template <class I>
std::shared_ptr<host::Font> Box<I>::Font() const {
  return this->get("Font", font_);
}
template <class I>
void Box<I>::SetFont(std::shared_ptr<host::Font> v) {
  this->put("Font", font_, std::move(v), Shown::Font);
}
template <class I>
std::string Box<I>::ToolTipText() const {
  return this->get("ToolTipText", toolTip_);
}
template <class I>
void Box<I>::SetToolTipText(const std::string& v) {
  this->put("ToolTipText", toolTip_, v, Shown::ToolTip);
}
template <class I>
void Box<I>::focusChanged(bool gained) {
  if (onFocusChange_) onFocusChange_(gained);
}
template <class I>
void Box<I>::focusHere() {
  this->check("SetFocus");
  WidgetSet* s = this->set();
  // A widget that outlived its set has a null set here and is refused; testing that first keeps
  // focusable() from being called through null. The rest must hold together: the owner can take
  // the focus, the widget is visible and enabled, and its kind accepts focus. The fields are read
  // directly, so the getters' own property names play no part in a SetFocus.
  if (!s || !s->focusable() || !host::isTrue(this->visible_) || !host::isTrue(enabled_) ||
      !canTakeFocus())
    host::raise(host::errc::InvalidProcedureCall, this->source(),
                "The widget cannot take the focus");
  takeFocus();
}

// ---- Command button -----------------------------------------------------------------------

CommandButton::CommandButton(WidgetSet* set, std::string name)
    : Box(set, std::move(name), host::WidgetKind::CommandButton) {}
std::string CommandButton::Caption() const { return get("Caption", caption_); }
void CommandButton::SetCaption(const std::string& v) {
  put("Caption", caption_, v, Shown::Caption);
}
Boolean CommandButton::Default() const { return get("Default", default_); }
void CommandButton::SetDefault(Boolean v) {
  put("Default", default_, canonical(v), Shown::Default);
}
Boolean CommandButton::Cancel() const { return get("Cancel", cancel_); }
void CommandButton::SetCancel(Boolean v) { put("Cancel", cancel_, canonical(v), Shown::Cancel); }
void CommandButton::raiseClick() {
  if (onClick_) onClick_();
}

// ---- Image box ----------------------------------------------------------------------------

ImageBox::ImageBox(WidgetSet* set, std::string name)
    : Box(set, std::move(name), host::WidgetKind::ImageBox) {}
std::shared_ptr<host::Picture> ImageBox::Picture() const { return get("Picture", picture_); }
void ImageBox::SetPicture(std::shared_ptr<host::Picture> v) {
  check("Picture", "set");
  // Pointers are compared, not images: the same object set again shows nothing, while a second
  // object with an equal image counts as a change. Null over a held picture is a change too and is
  // shown.
  if (v == picture_) return;
  picture_ = std::move(v);
  show(Shown::Picture);
}
Boolean ImageBox::Stretch() const { return get("Stretch", stretch_); }
void ImageBox::SetStretch(Boolean v) {
  check("Stretch", "set");
  // Must be worked out before stretch_ is overwritten. Both sides are compared as truth values, so
  // setting 1 over True is no change and the host is not told.
  bool changed = host::isTrue(stretch_) != (v != 0);
  stretch_ = canonical(v);
  if (changed) show(Shown::Stretch);
}
int16_t ImageBox::BorderStyle() const { return get("BorderStyle", border_); }
void ImageBox::SetBorderStyle(int16_t v) {
  // Only 0 and 1 are accepted; 2 or -1 raises before put is reached, so the field keeps its old
  // value.
  if (v != 0 && v != 1) host::raise(host::errc::InvalidPropertyValue);
  put("BorderStyle", border_, v, Shown::Border);
}
void ImageBox::OnClick(std::function<void()> h) {
  // An empty function takes the handler away, and the host is told of that as well.
  onClick_ = std::move(h);
  show(Shown::Handlers);
}
void ImageBox::OnDblClick(std::function<void()> h) {
  onDblClick_ = std::move(h);
  show(Shown::Handlers);
}
void ImageBox::raiseClick() {
  // Calling an empty std::function throws, so a widget without a handler has to be tested for
  // here.
  if (onClick_) onClick_();
}
void ImageBox::raiseDblClick() {
  if (onDblClick_) onDblClick_();
}

// ---- Label --------------------------------------------------------------------------------

Label::Label(WidgetSet* set, std::string name)
    : Box(set, std::move(name), host::WidgetKind::Label) {}
std::string Label::Caption() const { return get("Caption", caption_); }
void Label::SetCaption(const std::string& v) { put("Caption", caption_, v, Shown::Caption); }
int16_t Label::BackStyle() const { return get("BackStyle", backStyle_); }
void Label::SetBackStyle(int16_t v) {
  if (v != 0 && v != 1) host::raise(host::errc::InvalidPropertyValue);
  put("BackStyle", backStyle_, v, Shown::BackStyle);
}
Boolean Label::WordWrap() const { return get("WordWrap", wordWrap_); }
void Label::SetWordWrap(Boolean v) { put("WordWrap", wordWrap_, canonical(v), Shown::WordWrap); }
Boolean Label::AutoSize() const { return get("AutoSize", autoSize_); }
void Label::SetAutoSize(Boolean v) { put("AutoSize", autoSize_, canonical(v), Shown::AutoSize); }
void Label::raiseClick() {
  if (onClick_) onClick_();
}
void Label::raiseDblClick() {
  if (onDblClick_) onDblClick_();
}
void Label::raiseMouse(int which, int16_t button, int16_t shift, float x, float y) {
  // Events are counted from 1 and the handlers from 0, so event 1 calls onMouse_[0]. hearsMouse
  // has to be asked before the array is indexed.
  if (hearsMouse(which)) onMouse_[which - 1](button, shift, x, y);
}

// ---- Line ---------------------------------------------------------------------------------

Line::Line(WidgetSet* set, std::string name)
    : Widget(set, std::move(name), host::WidgetKind::Line) {}
float Line::X1() const { return get("X1", x1_); }
float Line::Y1() const { return get("Y1", y1_); }
float Line::X2() const { return get("X2", x2_); }
float Line::Y2() const { return get("Y2", y2_); }
// Ends, colour and width all go out as Shown::Shape, so a host has one notice to handle for
// whatever alters the drawn line.
void Line::SetX1(float v) { put("X1", x1_, v, Shown::Shape); }
void Line::SetY1(float v) { put("Y1", y1_, v, Shown::Shape); }
void Line::SetX2(float v) { put("X2", x2_, v, Shown::Shape); }
void Line::SetY2(float v) { put("Y2", y2_, v, Shown::Shape); }
uint32_t Line::BorderColor() const { return get("BorderColor", colour_); }
void Line::SetBorderColor(uint32_t v) { put("BorderColor", colour_, v, Shown::Shape); }
int16_t Line::BorderWidth() const { return get("BorderWidth", width_); }
void Line::SetBorderWidth(int16_t v) {
  // A width of 0 or less is refused; 1 is the thinnest line.
  if (v < 1) host::raise(host::errc::InvalidPropertyValue);
  put("BorderWidth", width_, v, Shown::Shape);
}
void Line::ZOrder(int16_t position) {
  // The position is not stored in this method: after the check it is passed straight on to
  // restacked.
  check("ZOrder");
  restacked(position);
}

// ---- Text box -----------------------------------------------------------------------------

TextBox::TextBox(WidgetSet* set, std::string name, bool multiLine)
    : Box(set, std::move(name), host::WidgetKind::TextBox), multiLine_(multiLine) {
  // The colours belong to a base class, so they can't stand in this constructor's initializer
  // list. They are assigned without the setters, which keeps show out of construction. ListBox and
  // ComboBox start with the same pair.
  backColor_ = 0x80000005;
  foreColor_ = 0x80000008;
}
std::string TextBox::Text() const { return get("Text", text_); }
void TextBox::SetText(const std::string& v) {
  check("Text", "set");
  // Setting the text already held leaves the selection alone and raises no change.
  if (v == text_) return;
  text_ = v;
  // Positions count characters, not bytes. With the start at 5, a new text "abc" pulls it back to
  // 3; a start of 2 would stay. The selection is emptied because its old length was measured in
  // the old text.
  selStart_ = std::min<int32_t>(selStart_, host::characterCount(text_));
  selLength_ = 0;
  show(Shown::Text);
  // Comes last, so the handler reads the new text and selection. A handler that sets the text
  // again re-enters SetText, and the comparison at its top ends the chain once the text stops
  // changing.
  if (onChange_) onChange_();
}
int32_t TextBox::SelStart() const { return get("SelStart", selStart_); }
void TextBox::SetSelStart(int32_t v) {
  check("SelStart", "set");
  if (v < 0) host::raise(host::errc::InvalidPropertyValue);
  // Too large a start is clamped while a negative one is refused: in "abc", 10 becomes 3 and -1
  // raises. Moving the start empties the selection, so a caller who wants a range must set
  // SelStart first and SelLength after it.
  selStart_ = std::min<int32_t>(v, host::characterCount(text_));
  selLength_ = 0;
  show(Shown::Selection);
}
int32_t TextBox::SelLength() const { return get("SelLength", selLength_); }
void TextBox::SetSelLength(int32_t v) {
  check("SelLength", "set");
  if (v < 0) host::raise(host::errc::InvalidPropertyValue);
  // The length is cut to what remains after the start: in "abcde" with the start at 3, a length of
  // 9 becomes 2.
  selLength_ = std::min<int32_t>(v, host::characterCount(text_) - selStart_);
  show(Shown::Selection);
}
std::string TextBox::PasswordChar() const { return get("PasswordChar", password_); }
void TextBox::SetPasswordChar(const std::string& v) {
  // The size counts bytes, so at most one byte is accepted; an empty string passes too.
  if (v.size() > 1) host::raise(host::errc::InvalidPropertyValue);
  put("PasswordChar", password_, v, Shown::PasswordChar);
}
int32_t TextBox::MaxLength() const { return get("MaxLength", maxLength_); }
void TextBox::SetMaxLength(int32_t v) {
  if (v < 0) host::raise(host::errc::InvalidPropertyValue);
  put("MaxLength", maxLength_, v, Shown::MaxLength);
}
Boolean TextBox::Locked() const { return get("Locked", locked_); }
void TextBox::SetLocked(Boolean v) { put("Locked", locked_, canonical(v), Shown::Locked); }
void TextBox::focusChanged(bool gained) {
  // On gaining the focus, the text box's own handler runs before the general one in Box. A loss
  // goes to Box alone.
  if (gained && onGotFocus_) onGotFocus_();
  Box::focusChanged(gained);
}
void TextBox::edited(const std::string& text) {
  // This is the way in for text the host already displays, so there is no check and no show.
  // SetText stores its text before it shows it, so a host that reports that same text back ends
  // here and onChange_ does not run twice.
  if (text == text_) return;
  text_ = text;
  if (onChange_) onChange_();
}
void TextBox::selected(int32_t start, int32_t length) {
  // The host's selection is taken as it is given: no clamping as in SetSelStart, and no show back
  // to the host.
  selStart_ = start;
  selLength_ = length;
}
void TextBox::raiseKeyPress(int16_t& key) {
  // The key goes by reference, so the caller sees a change the handler makes to it.
  if (onKeyPress_) onKeyPress_(key);
}

// ---- Check box ----------------------------------------------------------------------------

CheckBox::CheckBox(WidgetSet* set, std::string name)
    : Box(set, std::move(name), host::WidgetKind::CheckBox) {}
std::string CheckBox::Caption() const { return get("Caption", caption_); }
void CheckBox::SetCaption(const std::string& v) { put("Caption", caption_, v, Shown::Caption); }
int16_t CheckBox::Value() const { return get("Value", value_); }
void CheckBox::SetValue(int16_t v) {
  check("Value", "set");
  // The values are 0, 1 and 2; 3 or -1 raises and leaves the box as it was.
  if (v < 0 || v > 2) host::raise(host::errc::InvalidPropertyValue);
  // Without this, setting the value already held would run onClick_. A real change made by the
  // program does run it, as a user's click would.
  if (v == value_) return;
  value_ = v;
  show(Shown::Value);
  if (onClick_) onClick_();
}
// Both 0 and 2 go to 1, and 1 goes to 0. Going through SetValue brings its check, the show and the
// click handler with it.
void CheckBox::toggle() { SetValue(value_ == 1 ? 0 : 1); }
void CheckBox::toggled(int16_t v) {
  // The host reports a state it already displays, so the value is stored without check, range test
  // or show, and the handler runs even if the value is the same.
  value_ = v;
  if (onClick_) onClick_();
}

// ---- Option button ------------------------------------------------------------------------

OptionButton::OptionButton(WidgetSet* set, std::string name, std::string group)
    : Box(set, std::move(name), host::WidgetKind::OptionButton), group_(std::move(group)) {}
std::string OptionButton::Caption() const { return get("Caption", caption_); }
void OptionButton::SetCaption(const std::string& v) { put("Caption", caption_, v, Shown::Caption); }
Boolean OptionButton::Value() const { return get("Value", value_); }
void OptionButton::SetValue(Boolean v) {
  check("Value", "set");
  // Switching off touches this button alone: no other button of the group is switched on in its
  // place, and no click is raised. The host is shown the value even if it was off already.
  if (!host::isTrue(v)) {
    value_ = host::False;
    show(Shown::Value);
    return;
  }
  // A button that is on stays on without a second click or another walk over its group.
  if (host::isTrue(value_)) return;
  value_ = host::True;
  // The rest of the group goes off before this button is shown and before onClick_ runs, so the
  // handler finds this button on and the others off.
  deselectOthers();
  show(Shown::Value);
  if (onClick_) onClick_();
}
void OptionButton::chosen() {
  // Used when the host has already marked the button, so this one is not shown again; the others
  // still are, by deselectOthers. Unlike SetValue, it raises the click even when the button was
  // on.
  value_ = host::True;
  deselectOthers();
  if (onClick_) onClick_();
}
void OptionButton::deselectOthers() {
  // A button without a set has no others to switch off; its own value still changes.
  if (!set()) return;
  // A group is the buttons of one set with equal group_ names, wherever they stand in it. Widgets
  // of other kinds fail the cast and are passed over.
  for (const auto& w : set()->all())
    if (auto* o = dynamic_cast<OptionButton*>(w.get()); o && o != this && o->group_ == group_) {
      // Written directly instead of through SetValue, so the other buttons' property checks can't
      // stop a choice halfway through the group.
      o->value_ = host::False;
      o->show(Shown::Value);
    }
}

// ---- Lists --------------------------------------------------------------------------------

template <class I>
int32_t Items<I>::ListCount() const {
  this->check("ListCount");
  return static_cast<int32_t>(items_.size());
}
template <class I>
std::string Items<I>::List(int32_t i) const {
  this->check("List");
  // Must come before the cast: as a size_t, -1 would be a huge index.
  inRange(i);
  return items_[static_cast<size_t>(i)];
}
template <class I>
void Items<I>::SetList(int32_t i, const std::string& v) {
  this->check("List", "set");
  inRange(i);
  items_[static_cast<size_t>(i)] = v;
  showItem(i);
  // New words for the selected item are not a new choice, so no click is raised. The call is still
  // needed, since a combo box copies the item into its text there.
  if (i == index_) selectedChanged(false);
}
template <class I>
void Items<I>::AddItem(const std::string& item, int32_t at) {
  this->check("AddItem");
  // With three items, -1 and 3 both append, 0 to 2 insert before that item, and 4 or -2 raises.
  if (at < -1 || at > static_cast<int32_t>(items_.size()))
    host::raise(host::errc::InvalidProcedureCall);
  int32_t pos = at < 0 ? static_cast<int32_t>(items_.size()) : at;
  items_.insert(items_.begin() + pos, item);
  // Keeps the selection on the same item: with item 1 selected, an insert at 0 or 1 makes it 2,
  // and an insert at 2 leaves it. An index of -1 is below any position, so no selection stays
  // none. The chosen item is the same one, so no change is announced.
  if (index_ >= pos) ++index_;
  insertItem(pos, item);
}
template <class I>
void Items<I>::RemoveItem(int32_t i) {
  this->check("RemoveItem");
  inRange(i);
  items_.erase(items_.begin() + i);
  removeItem(i);
  // index_ still counts the list as it was before the removal, as i does. Removing the selected
  // item leaves nothing selected and raises a click. Removing an earlier one only shifts the
  // number: selected 3, removed 1, gives 2 with no notice. A later one changes nothing.
  if (i == index_) {
    index_ = -1;
    this->show(Shown::ListIndex);
    selectedChanged(true);
  } else if (i < index_) {
    --index_;
  }
}
template <class I>
void Items<I>::Clear() {
  this->check("Clear");
  items_.clear();
  clearItems();
  // Losing a selection counts as a change and raises a click; clearing a list with nothing
  // selected does not.
  if (index_ != -1) {
    index_ = -1;
    selectedChanged(true);
  }
}
template <class I>
int32_t Items<I>::ListIndex() const {
  return this->get("ListIndex", index_);
}
template <class I>
void Items<I>::SetListIndex(int32_t v) {
  this->check("ListIndex", "set");
  // Here -1 is valid and means no selection, so an empty list accepts -1 alone.
  if (v < -1 || v >= static_cast<int32_t>(items_.size()))
    host::raise(host::errc::InvalidPropertyValue);
  if (v == index_) return;
  // Stored before show, so a host that answers by calling chosen with the same index is ignored
  // there and the click comes once, from the call below.
  index_ = v;
  this->show(Shown::ListIndex);
  selectedChanged(true);
}
template <class I>
void Items<I>::chosen(int32_t i) {
  // Choosing the selected item again raises no click. A new index comes from the host's own list,
  // so it is stored without a range test or a show.
  if (i == index_) return;
  index_ = i;
  selectedChanged(true);
}
template <class I>
void Items<I>::raiseClick() {
  if (onClick_) onClick_();
}
template <class I>
void Items<I>::raiseDblClick() {
  if (onDblClick_) onDblClick_();
}
template <class I>
void Items<I>::inRange(int32_t i) const {
  // Stricter than SetListIndex: -1 is refused, because there must be an item to read, replace or
  // remove. An empty list refuses any index.
  if (i < 0 || i >= static_cast<int32_t>(items_.size()))
    host::raise(381, this->source(), "Invalid property array index");
}
template <class I>
void Items<I>::selectedChanged(bool clicked) {
  // The plain list has only the click to raise. ComboBox adds its text to this step and then calls
  // it.
  if (clicked) raiseClick();
}

ListBox::ListBox(WidgetSet* set, std::string name)
    : Items(set, std::move(name), host::WidgetKind::ListBox) {
  backColor_ = 0x80000005;
  foreColor_ = 0x80000008;
}

ComboBox::ComboBox(WidgetSet* set, std::string name)
    : Items(set, std::move(name), host::WidgetKind::ComboBox) {
  backColor_ = 0x80000005;
  foreColor_ = 0x80000008;
}
Boolean ComboBox::Editable() const { return get("Editable", editable_); }
void ComboBox::SetEditable(Boolean v) { put("Editable", editable_, canonical(v), Shown::Editable); }
std::string ComboBox::Text() const { return get("Text", text_); }
void ComboBox::SetText(const std::string& v) {
  check("Text", "set");
  // A combo box that is not editable takes only the text of one of its items, and any other text
  // raises. If two items are equal, the first is selected.
  if (!host::isTrue(editable_)) {
    auto it = std::find(items_.begin(), items_.end(), v);
    if (it == items_.end()) host::raise(host::errc::PropertyReadOnly);
    // text_ is not assigned here: SetListIndex leads to selectedChanged, which copies the item,
    // raises the change and then the click. If that item is already selected, nothing happens.
    SetListIndex(static_cast<int32_t>(it - items_.begin()));
    return;
  }
  if (v == text_) return;
  // Free text leaves index_ as it is and raises a change but no click.
  text_ = v;
  show(Shown::Text);
  if (onChange_) onChange_();
}
void ComboBox::edited(const std::string& text) {
  // No show, as the host already displays the text. Equal text is not filtered out here, so each
  // report runs onChange_.
  text_ = text;
  if (onChange_) onChange_();
}
void ComboBox::raiseKeyPress(int16_t& key) {
  if (onKeyPress_) onKeyPress_(key);
}
// The text follows the selected item.
void ComboBox::selectedChanged(bool clicked) {
  // No selection gives an empty text, so removing the selected item or clearing the list empties
  // the box too.
  std::string t = index_ >= 0 ? items_[static_cast<size_t>(index_)] : std::string();
  // Two items may read the same: moving from one to the other raises no change, but a click still
  // follows below.
  if (t != text_) {
    text_ = t;
    show(Shown::Text);
    if (onChange_) onChange_();
  }
  // Comes after the text is updated, so a click handler reads the chosen item's text, and
  // onChange_ runs before onClick_.
  Items::selectedChanged(clicked);
}

// ---- Progress bar and group box -----------------------------------------------------------

ProgressBar::ProgressBar(WidgetSet* set, std::string name)
    : Box(set, std::move(name), host::WidgetKind::ProgressBar) {}
int32_t ProgressBar::Min() const { return get("Min", min_); }
int32_t ProgressBar::Max() const { return get("Max", max_); }
void ProgressBar::SetRange(int32_t lo, int32_t hi) {
  check("Range", "set");
  // Equal ends are refused too, so the range is not empty and the clamp below has its lower end
  // under its upper one.
  if (lo >= hi) host::raise(host::errc::InvalidPropertyValue);
  min_ = lo, max_ = hi;
  // The value follows the range: at 80 in 0 to 100, a new range of 0 to 50 makes it 50. Only
  // Shown::Range is sent, even when the value moved.
  value_ = std::clamp(value_, min_, max_);
  show(Shown::Range);
}
int32_t ProgressBar::Value() const { return get("Value", value_); }
void ProgressBar::SetValue(int32_t v) {
  check("Value", "set");
  // A value outside the range is refused, not clamped: in 0 to 50, setting 80 raises. To go beyond
  // the old range, call SetRange first.
  if (v < min_ || v > max_) host::raise(host::errc::InvalidPropertyValue);
  value_ = v;
  show(Shown::Value);
}

GroupBox::GroupBox(WidgetSet* set, std::string name)
    : Box(set, std::move(name), host::WidgetKind::GroupBox) {}
std::string GroupBox::Caption() const { return get("Caption", caption_); }
void GroupBox::SetCaption(const std::string& v) { put("Caption", caption_, v, Shown::Caption); }
void GroupBox::raiseClick() {
  if (onClick_) onClick_();
}

// Every interface a widget of a host has.
template class Widget<host::Line>;
// The templates' members are defined in this source file, so other files can link only to the
// kinds instantiated here. A new kind of widget needs its line in each list whose template it
// derives from, or its members are missing at link time.
template class Widget<host::CommandButton>;
template class Widget<host::ImageBox>;
template class Widget<host::Label>;
template class Widget<host::TextBox>;
template class Widget<host::CheckBox>;
template class Widget<host::OptionButton>;
template class Widget<host::ListBox>;
template class Widget<host::ComboBox>;
template class Widget<host::ProgressBar>;
template class Widget<host::GroupBox>;
// Line is not in this list: it derives from Widget directly and has ends instead of a box.
template class Box<host::CommandButton>;
template class Box<host::ImageBox>;
template class Box<host::Label>;
template class Box<host::TextBox>;
template class Box<host::CheckBox>;
template class Box<host::OptionButton>;
template class Box<host::ListBox>;
template class Box<host::ComboBox>;
template class Box<host::ProgressBar>;
template class Box<host::GroupBox>;
template class Items<host::ListBox>;
template class Items<host::ComboBox>;

}  // namespace tramvel::model
