// Headless widgets: they keep their properties, report their events, and fail on purpose.

#include <algorithm>
#include <utility>
#include <vector>

#include "tramvel/base/utf8.h"
#include "tramvel/headless/headless.h"
#include "tramvel/host/error.h"
#include "tramvel/model/widgets.h"

namespace tramvel::headless {

namespace {

// Where the character at index starts in a UTF-8 text (its end past the last).
size_t byteOffset(std::string_view text, int32_t index) {
  // Counts characters but returns bytes: in "aéb" index 2 gives 3, as é takes two bytes. A
  // negative index gives 0.
  size_t at = 0;
  for (int32_t i = 0; i < index && at < text.size(); ++i) {
    size_t n = base::firstCharacter(text.substr(at)).length;
    // A length of 0 still moves on by one byte, so the loop ends on any text.
    at += n ? n : 1;
  }
  return at;
}

// A character offered to KeyPress, as the handlers leave it. KeyAscii holds a character of up
// to 16 bits (those past U+7FFF read as negative); one past U+FFFF goes in without KeyPress.
template <class Widget>
char32_t offer(Widget& w, char32_t typed) {
  if (typed > 0xFFFF) return typed;
  auto key = static_cast<int16_t>(static_cast<uint16_t>(typed));
  w.raiseKeyPress(key);
  // The cast through uint16_t undoes the sign: U+FF21 is offered as -223 and, if left alone, comes
  // back as 65313. Widened straight from int16_t it would turn into 0xFFFFFF21.
  return static_cast<uint16_t>(key);
}

// The UTF-8 text of a character that a handler may have put in KeyAscii's place.
std::string character(char32_t ch) {
  std::string c = base::encodeCharacter(ch);
  // The message shows the number as a handler would have set it, in signed 16 bits.
  if (c.empty())
    host::raise(host::errc::InvalidProcedureCall, "headless",
                "KeyAscii " + std::to_string(static_cast<int16_t>(ch)) + " is no character");
  return c;
}

// A widget of the shared model whose every read and write is checked against the faults as
// "<owner>.<widget>.<Property>[.set]".
template <class Model>
class Faulty : public Model {
 public:
  using Model::Model;

 protected:
  // The unchecked cast holds because the Create functions below pass their own WidgetSet to each
  // widget they build.
  WidgetSet* owner() const { return static_cast<WidgetSet*>(this->set()); }
  void check(std::string_view prop, std::string_view op = {}) const override {
    WidgetSet* o = owner();
    // A widget without a set has no fault list to ask, so its access passes.
    if (!o) return;
    if (Faults* f = o->faults(); f && f->any()) f->check(o->owner(), this->name_, prop, op);
  }
};

// A widget with a rectangle takes the focus in its set.
template <class Model>
class Box : public Faulty<Model> {
 public:
  using Faulty<Model>::Faulty;

 protected:
  void takeFocus() override { this->owner()->giveFocus(this); }
};

using Button = Box<model::CommandButton>;
using Image = Box<model::ImageBox>;
using TextLabel = Box<model::Label>;
using ListField = Box<model::ListBox>;
using Progress = Box<model::ProgressBar>;
using Group = Box<model::GroupBox>;
using Check = Box<model::CheckBox>;
using Option = Box<model::OptionButton>;

using LineWidget = Faulty<model::Line>;

class TextField final : public Box<model::TextBox> {
 public:
  using Box::Box;
  // What a user's keyboard does: each character is offered to KeyPress, then goes in at the
  // caret, over the selection, unless the box is locked or full.
  void typeCharacter(char32_t typed) {
    char32_t ch = offer(*this, typed);
    // KeyPress has been raised by now, even for a locked or disabled box, so these tests see
    // whatever its handler changed. A handler swallows the key by setting KeyAscii to 0. The
    // fields are read directly, which keeps the fault checks on properties out of it.
    if (ch == 0 || host::isTrue(locked_) || !host::isTrue(enabled_)) return;
    std::string t = text_;
    size_t at = byteOffset(t, selStart_);
    // The selection is counted in characters, erase and replace in bytes: in "é1" with the start
    // at 1 and one character selected, at is 2 and len is 1.
    size_t len = byteOffset(t, selStart_ + selLength_) - at;
    int32_t caret = selStart_;
    if (ch == 8) {  // backspace
      // With nothing selected, the character before the caret goes: in "aé" with the caret at 2,
      // caret becomes 1, at 1 and len 2. At the start of the text len stays 0 and nothing is
      // erased.
      if (len == 0 && at > 0) at = byteOffset(t, --caret), len = byteOffset(t, caret + 1) - at;
      t.erase(at, len);
    } else {
      if (ch == '\r' && !multiLine_) return;
      // Selected characters are about to be replaced, so they don't count: with a limit of 5, a
      // full box with 2 selected counts 3 and takes the key. A limit of 0 means none.
      if (maxLength_ > 0 && host::characterCount(t) - selLength_ >= maxLength_) return;
      // A carriage return is stored as one line feed, so the caret moves by one for it too.
      t.replace(at, len, ch == '\r' ? std::string("\n") : character(ch));
      ++caret;
    }
    SetText(t);
    // Set after SetText, so that the caret ends here whatever SetText does to the selection.
    selStart_ = caret;
    selLength_ = 0;
  }
};

class Combo final : public Box<model::ComboBox> {
 public:
  using Box::Box;
  // There is no caret here: characters are added, and backspace removes, at the end of the text.
  void typeCharacter(char32_t typed) {
    char32_t ch = offer(*this, typed);
    if (ch == 0 || !host::isTrue(editable_) || !host::isTrue(enabled_)) return;
    std::string t = text_;
    if (ch == 8) {
      // For "ab" the erase starts at byte 1 and leaves "a"; max keeps the index at 0 for an empty
      // text.
      t.erase(byteOffset(t, std::max(0, host::characterCount(t) - 1)));
    } else if (ch != '\r') {
      t += character(ch);
    }
    SetText(t);
  }
};

}  // namespace

std::shared_ptr<host::CommandButton> WidgetSet::CreateCommandButton(std::string_view name) {
  return adopt(std::make_shared<Button>(this, std::string(name)));
}
std::shared_ptr<host::ImageBox> WidgetSet::CreateImageBox(std::string_view name) {
  return adopt(std::make_shared<Image>(this, std::string(name)));
}
std::shared_ptr<host::Label> WidgetSet::CreateLabel(std::string_view name) {
  return adopt(std::make_shared<TextLabel>(this, std::string(name)));
}
std::shared_ptr<host::Line> WidgetSet::CreateLine(std::string_view name) {
  return adopt(std::make_shared<LineWidget>(this, std::string(name)));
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
  return adopt(std::make_shared<Progress>(this, std::string(name)));
}
std::shared_ptr<host::GroupBox> WidgetSet::CreateGroupBox(std::string_view name) {
  return adopt(std::make_shared<Group>(this, std::string(name)));
}
std::shared_ptr<host::CheckBox> WidgetSet::CreateCheckBox(std::string_view name) {
  return adopt(std::make_shared<Check>(this, std::string(name)));
}
std::shared_ptr<host::OptionButton> WidgetSet::CreateOptionButton(std::string_view name,
                                                                  std::string_view group) {
  return adopt(std::make_shared<Option>(this, std::string(name), std::string(group)));
}

WidgetSet::WidgetSet(const std::weak_ptr<Host>& host, std::string owner)
    : model::WidgetSet("headless"), owner_(std::move(owner)) {
  // The faults are taken from the host once, here. If the host has already gone, faults_ stays as
  // it was initialised.
  if (auto h = host.lock()) faults_ = h->sharedFaults_;
}

namespace {
void focusChanged(host::Widget* w, bool gained) {
  // A null w gives a null cast, so callers may pass the absence of a widget.
  if (auto* c = dynamic_cast<model::WidgetCore*>(w)) c->focusChanged(gained);
}
}  // namespace

// At most one set in a scope holds the focus. Moving it from a widget in set A to one in set B
// clears A's focused_ and notifies the old widget, then makes B the holder and notifies the new
// one. A null w gives the focus up, and a set without a scope looks after its own focus alone.
void WidgetSet::giveFocus(host::Widget* w) {
  if (focused_ == w) return;
  // The set that had the focus in this window loses it first.
  if (scope_ && w && scope_->holder && scope_->holder != this) {
    WidgetSet* other = std::exchange(scope_->holder, nullptr);
    focusChanged(std::exchange(other->focused_, nullptr), false);
  }
  if (scope_) scope_->holder = w ? this : nullptr;
  // focused_ changes before either notice goes out, so a handler that asks sees the new widget;
  // the loss is told before the gain.
  host::Widget* old = std::exchange(focused_, w);
  focusChanged(old, false);
  focusChanged(w, true);
}

WidgetSet::~WidgetSet() {
  // Without this the scope would keep a dangling holder, which the next set to take the focus
  // would write through.
  if (scope_ && scope_->holder == this) scope_->holder = nullptr;
}

// Acts as a user's click, by the widget's concrete type; a type not listed, such as a text field
// or a line, ignores it. Labels, groups and images raise Click without a look at Enabled.
void click(host::Widget& w) {
  if (!host::isTrue(w.Visible()) || !model::takesInput(w)) return;
  auto enabled = [](host::BoxWidget& b) { return host::isTrue(b.Enabled()); };
  if (auto* b = dynamic_cast<Button*>(&w)) {
    if (enabled(*b)) b->raiseClick();
  } else if (auto* l = dynamic_cast<TextLabel*>(&w)) {
    l->raiseClick();
  } else if (auto* c = dynamic_cast<Check*>(&w)) {
    if (enabled(*c)) c->toggle();
  } else if (auto* o = dynamic_cast<Option*>(&w)) {
    // An option is chosen through its value rather than by raising Click directly.
    if (enabled(*o)) o->SetValue(host::True);
  } else if (auto* g = dynamic_cast<Group*>(&w)) {
    g->raiseClick();
  } else if (auto* im = dynamic_cast<Image*>(&w)) {
    im->raiseClick();
  } else if (auto* li = dynamic_cast<ListField*>(&w)) {
    if (enabled(*li)) li->raiseClick();
  } else if (auto* cb = dynamic_cast<Combo*>(&w)) {
    if (enabled(*cb)) cb->raiseClick();
  }
}

void type(host::Widget& w, std::string_view text) {
  // The whole text is checked first, so a bad byte near its end fails before any character has
  // been typed.
  if (!base::isUtf8(text))
    host::raise(host::errc::InvalidProcedureCall, "headless", "The text typed is not UTF-8");
  if (!host::isTrue(w.Visible()) || !model::takesInput(w)) return;
  auto each = [&](auto&& typeCharacter) {
    for (std::string_view rest = text; !rest.empty();) {
      base::Utf8Character c = base::firstCharacter(rest);
      rest.remove_prefix(c.length);
      typeCharacter(c.code);
    }
  };
  if (auto* t = dynamic_cast<TextField*>(&w)) {
    // Typing starts at the end of the text, wherever the caret was.
    t->SetSelStart(host::characterCount(t->Text()));
    each([&](char32_t c) { t->typeCharacter(c); });
  } else if (auto* c = dynamic_cast<Combo*>(&w)) {
    each([&](char32_t ch) { c->typeCharacter(ch); });
  }
}

void dblClick(host::Widget& w) {
  if (!host::isTrue(w.Visible()) || !model::takesInput(w)) return;
  if (auto* l = dynamic_cast<TextLabel*>(&w)) {
    l->raiseDblClick();
  } else if (auto* li = dynamic_cast<ListField*>(&w)) {
    if (host::isTrue(li->Enabled())) li->raiseDblClick();
  } else if (auto* im = dynamic_cast<Image*>(&w)) {
    im->raiseDblClick();
  } else {
    // Other widgets get a single ordinary click, with click's own tests.
    click(w);
  }
}

void mouse(host::Widget& w, int which, int16_t button, int16_t shift, float x, float y) {
  auto* l = dynamic_cast<TextLabel*>(&w);
  // Only labels take mouse events here, and unlike click this does not ask takesInput.
  if (!l || !host::isTrue(w.Visible())) return;
  l->raiseMouse(which, button, shift, x, y);
}

}  // namespace tramvel::headless
