// Tab stops and access keys over a tab order of host widgets.

#include "tramvel/model/access_keys.h"

#include <algorithm>
#include <cctype>

#include "tramvel/host/error.h"
#include "tramvel/model/labels.h"

namespace tramvel::model {

using host::Widget;

namespace {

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
  for (std::ptrdiff_t i = 1; i <= n; ++i) {
    Widget* w = order[static_cast<size_t>(((pos + i) % n + n) % n)];
    if (pred(*w)) return w;
  }
  return nullptr;
}

}  // namespace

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
      return true;
    case host::WidgetKind::CommandButton:
      return host::isTrue(static_cast<const host::CommandButton&>(w).Enabled());
    case host::WidgetKind::ListBox:
    case host::WidgetKind::ComboBox:
      return true;
    case host::WidgetKind::ImageBox:
    case host::WidgetKind::Label:
    case host::WidgetKind::Line:
    case host::WidgetKind::ProgressBar:
    case host::WidgetKind::GroupBox:
      break;
  }
  return false;
}

void focusWidget(Widget& w, std::string_view source) {
  if (auto* t = dynamic_cast<host::TextBox*>(&w)) return t->SetFocus();
  if (auto* c = dynamic_cast<host::CheckBox*>(&w)) return c->SetFocus();
  if (auto* o = dynamic_cast<host::OptionButton*>(&w)) return o->SetFocus();
  if (auto* b = dynamic_cast<host::CommandButton*>(&w)) return b->SetFocus();
  host::raise(host::errc::InvalidProcedureCall, source, "The widget cannot take the focus");
}

Widget* nextTabStop(std::span<Widget* const> order, const Widget* focused) {
  return nextAfter(order, focusPosition(order, focused),
                   [](const Widget& w) { return canTakeFocus(w); });
}

std::optional<AccessKeyTarget> accessKeyTarget(std::span<Widget* const> order,
                                               const Widget* focused, char key) {
  const char k = lower(key);
  auto hasKey = [k](const Widget& w) {
    if (!host::isTrue(w.Visible())) return false;
    return accessKeyOf(captionOf(w)) == k;
  };
  Widget* target = nextAfter(order, focusPosition(order, focused), hasKey);
  if (!target) return std::nullopt;
  if (target->Kind() == host::WidgetKind::Label)
    return AccessKeyTarget{nextTabStop(order, target), false};
  const bool shared =
      std::count_if(order.begin(), order.end(), [&](Widget* w) { return hasKey(*w); }) > 1;
  return AccessKeyTarget{target, !shared};
}

}  // namespace tramvel::model
