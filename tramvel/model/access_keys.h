#pragma once
/// The keyboard of a dialog drawn of host widgets, the same on every host: the tab order's
/// focus rules and access keys.
///
/// - Labels hold a place in the tab order but take no focus; text boxes, check boxes, option
///   buttons and enabled command buttons do, when visible.
/// - An access key is the character after a single "&" in a caption ("&&" is a literal "&"),
///   compared case-insensitively. Pressing one picks the first visible widget with that key
///   after the focused one in tab order, wrapping round. A label gives the focus to the next
///   widget after it that can take it. Any other widget takes the focus itself and, when no
///   other visible widget has the same key, is clicked; when the key is shared, the focus only
///   cycles through its owners.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tramvel/host/widgets.h"

namespace tramvel::model {

/// The character after a single '&', lower-cased; 0 for none. (Captions: model/labels.h.)
char accessKeyOf(std::string_view caption) noexcept;
/// Whether the widget can take the focus now.
bool canTakeFocus(const host::Widget& w);

/// Gives the widget the focus through its own SetFocus; fails as that does, and with error 5
/// of that source for a widget that cannot take the focus.
void focusWidget(host::Widget& w, std::string_view source);

/// The widget that the Tab key moves the focus to, after focused (null: from the start).
host::Widget* nextTabStop(std::span<host::Widget* const> order, const host::Widget* focused);

/// What an access key does: which widget gets the focus, and whether it is clicked too.
struct AccessKeyTarget {
  host::Widget* focus = nullptr;
  bool click = false;
};
/// nullopt when no visible widget has the key; focus may be null when a label's key finds no
/// widget after it that can take the focus.
std::optional<AccessKeyTarget> accessKeyTarget(std::span<host::Widget* const> order,
                                               const host::Widget* focused, char key);

}  // namespace tramvel::model
