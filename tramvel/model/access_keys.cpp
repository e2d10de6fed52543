// Tab stops and access keys over a tab order of host widgets.

#include "tramvel/model/access_keys.h"

#include <algorithm>
#include <cctype>

#include "tramvel/host/error.h"
#include "tramvel/model/labels.h"

namespace tramvel::model {

using host::Widget;

namespace {

// std::tolower is defined only for EOF and the values of unsigned char, so a char that may be
// negative must be cast first.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Position of the focused widget in the tab order; -1 when none there has it.
std::ptrdiff_t focusPosition(std::span<Widget* const> order, const Widget* focused) {
  auto it = std::find(order.begin(), order.end(), focused);
  return it == order.end() ? -1 : it - order.begin();
}

// The first widget after position pos (wrapping round) that satisfies pred, or null.
template <class Pred>
Widget* nextAfter(std::span<Widget* const> order, std::ptrdiff_t pos, Pred pred) {
  const auto n = static_cast<std::ptrdiff_t>(order.size());
  // Counting up to n tries the widget at pos itself last, so it is found when no other one fits.
  // With pos -1 the first index is 0, the start of the order.
  for (std::ptrdiff_t i = 1; i <= n; ++i) {
    Widget* w = order[static_cast<size_t>(((pos + i) % n + n) % n)];
    if (pred(*w)) return w;
  }
  return nullptr;
}

}  // namespace

// A doubled '&' stands for a literal one and is skipped as a pair: "Save && &Exit" gives 'e'. An
// '&' at the very end marks nothing, and 0 means that the caption has no access key.
char accessKeyOf(std::string_view caption) noexcept {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') return lower(caption[i + 1]);
    ++i;
  }
  return 0;
}

bool canTakeFocus(const Widget& w) {
  if (!host::isTrue(w.Visible())) return false;
  switch (w.Kind()) {
    case host::WidgetKind::TextBox:
    case host::WidgetKind::CheckBox:
    case host::WidgetKind::OptionButton:
    case host::WidgetKind::CommandButton:
    case host::WidgetKind::ListBox:
    case host::WidgetKind::ComboBox:
      // The cast is unchecked and relies on the kinds listed above being BoxWidgets; a kind added
      // to this group must be one too.
      return host::isTrue(static_cast<const host::BoxWidget&>(w).Enabled());
    case host::WidgetKind::ImageBox:
    case host::WidgetKind::Label:
    case host::WidgetKind::Line:
    case host::WidgetKind::ProgressBar:
    case host::WidgetKind::GroupBox:
      break;
  }
  return false;
}

// Does not ask canTakeFocus: a hidden or disabled widget of these types still gets the SetFocus
// call, and the error is raised only for other types.
void focusWidget(Widget& w, std::string_view source) {
  if (auto* t = dynamic_cast<host::TextBox*>(&w)) return t->SetFocus();
  if (auto* c = dynamic_cast<host::CheckBox*>(&w)) return c->SetFocus();
  if (auto* o = dynamic_cast<host::OptionButton*>(&w)) return o->SetFocus();
  if (auto* b = dynamic_cast<host::CommandButton*>(&w)) return b->SetFocus();
  if (auto* l = dynamic_cast<host::ListWidget*>(&w)) return l->SetFocus();
  host::raise(host::errc::InvalidProcedureCall, source, "The widget cannot take the focus");
}

std::optional<std::string> createdGroup(const Widget& w) {
  if (auto* o = dynamic_cast<const host::OptionButton*>(&w)) return o->Group();
  return std::nullopt;
}

namespace {
bool checked(const Widget& w) {
  auto* o = dynamic_cast<const host::OptionButton*>(&w);
  return o && host::isTrue(o->Value());
}
}  // namespace

// A group of option buttons is one tab stop: its checked button, or the first focusable one in the
// order when none is checked. Of A, B and C with B checked, only B is a stop; if B is disabled, it
// no longer counts and A is the stop.
bool isTabStop(std::span<Widget* const> order, const Widget& w, const OptionGroupOf& groupOf) {
  if (!canTakeFocus(w)) return false;
  // Without a groupOf function each focusable widget is a stop of its own. The loop below may call
  // groupOf freely, because it is reached only when a group was found.
  auto group = groupOf ? groupOf(w) : std::nullopt;
  if (!group) return true;
  if (checked(w)) return true;
  const Widget* first = nullptr;
  for (Widget* other : order) {
    if (!canTakeFocus(*other) || groupOf(*other) != group) continue;
    if (checked(*other)) return false;
    if (!first) first = other;
  }
  return first == &w;
}

Widget* nextTabStop(std::span<Widget* const> order, const Widget* focused,
                    const OptionGroupOf& groupOf, bool backwards) {
  auto stop = [&](const Widget& w) { return isTabStop(order, w, groupOf); };
  auto pos = focusPosition(order, focused);
  if (!backwards) return nextAfter(order, pos, stop);
  // From the start backwards is from the end.
  const auto n = static_cast<std::ptrdiff_t>(order.size());
  for (std::ptrdiff_t i = 1; i <= n; ++i) {
    // With no focus, n stands in for the position, so of 4 widgets the first tried is 3, the last.
    // From position 0, (0 - 1) % 4 is -1 in C++, and adding n brings it to 3 as well.
    Widget* w = order[static_cast<size_t>((((pos < 0 ? n : pos) - i) % n + n) % n)];
    if (stop(*w)) return w;
  }
  return nullptr;
}

Widget* arrowTarget(std::span<Widget* const> order, const Widget* focused, int step,
                    const OptionGroupOf& groupOf) {
  auto pos = focusPosition(order, focused);
  if (pos < 0 || !groupOf || step == 0) return nullptr;
  auto group = groupOf(*focused);
  if (!group) return nullptr;
  const auto n = static_cast<std::ptrdiff_t>(order.size());
  const std::ptrdiff_t dir = step > 0 ? 1 : -1;
  // Stops before n, so the focused widget is never its own target and a group with no other
  // focusable member gives null. Members need not be adjacent, as widgets outside the group are
  // passed over.
  for (std::ptrdiff_t i = 1; i < n; ++i) {
    Widget* w = order[static_cast<size_t>(((pos + dir * i) % n + n) % n)];
    if (canTakeFocus(*w) && groupOf(*w) == group) return w;
  }
  return nullptr;
}

std::optional<AccessKeyTarget> accessKeyTarget(std::span<Widget* const> order,
                                               const Widget* focused, char key) {
  const char k = lower(key);
  auto hasKey = [k](const Widget& w) {
    if (!host::isTrue(w.Visible())) return false;
    return accessKeyOf(captionOf(w)) == k;
  };
  // Searching from behind the focus lets repeated presses go round the widgets that share a key.
  Widget* target = nextAfter(order, focusPosition(order, focused), hasKey);
  if (!target) return std::nullopt;
  // A label cannot take the focus, so its key leads to the next tab stop after it and never
  // clicks. The focus is null when the order has no tab stop.
  if (target->Kind() == host::WidgetKind::Label)
    return AccessKeyTarget{nextTabStop(order, target), false};
  // A key that several visible widgets share only moves the focus, since a click would act before
  // the user has reached the one meant. With "&Print" and "&Preview", P moves between them and
  // clicks neither.
  const bool shared =
      std::count_if(order.begin(), order.end(), [&](Widget* w) { return hasKey(*w); }) > 1;
  return AccessKeyTarget{target, !shared};
}

// The outcome holds the widget to focus first and the widget to click second, null meaning no such
// action. Nothing is focused or clicked here; the caller carries it out.
KeyOutcome keyOutcome(std::span<Widget* const> order, std::span<Widget* const> all,
                      const Widget* focused, Key key, char accessKey,
                      const OptionGroupOf& groupOf) {
  auto* current = const_cast<Widget*>(focused);
  auto commandButton = [&](auto which) -> Widget* {
    // Searches all widgets rather than the tab order, so a Default or Cancel button outside that
    // order still answers. The first match wins.
    for (Widget* w : all)
      if (auto* b = dynamic_cast<host::CommandButton*>(w); b && canTakeFocus(*w) && which(*b))
        return w;
    return nullptr;
  };
  switch (key) {
    case Key::Tab:
    case Key::BackTab:
      return {nextTabStop(order, focused, groupOf, key == Key::BackTab), nullptr};
    case Key::Up:
    case Key::Left:
    case Key::Down:
    case Key::Right: {
      Widget* to =
          arrowTarget(order, focused, key == Key::Up || key == Key::Left ? -1 : 1, groupOf);
      // An arrow both focuses and clicks its target, so moving within an option group also chooses
      // the button.
      return {to, to};
    }
    case Key::Space:
      if (current && canTakeFocus(*current) &&
          (current->Kind() == host::WidgetKind::CommandButton ||
           current->Kind() == host::WidgetKind::CheckBox ||
           current->Kind() == host::WidgetKind::OptionButton))
        return {nullptr, current};
      return {};
    case Key::Enter:
      // A focused button takes Enter for itself, ahead of the Default button; from other widgets
      // Enter goes to the Default one.
      if (current && current->Kind() == host::WidgetKind::CommandButton && canTakeFocus(*current))
        return {nullptr, current};
      return {nullptr,
              commandButton([](host::CommandButton& b) { return host::isTrue(b.Default()); })};
    case Key::Escape:
      return {nullptr,
              commandButton([](host::CommandButton& b) { return host::isTrue(b.Cancel()); })};
    case Key::Access: {
      auto target = accessKeyTarget(order, focused, accessKey);
      if (!target) return {};
      return {target->focus, target->click ? target->focus : nullptr};
    }
  }
  return {};
}

}  // namespace tramvel::model
