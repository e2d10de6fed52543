#pragma once
/// The keyboard of a dialog drawn of host widgets, the same on every host: the tab order's
/// focus rules and access keys.
///
/// - Labels hold a place in the tab order but take no focus; text boxes, lists, check boxes,
///   option buttons and command buttons do, when visible and enabled.
/// - The option buttons of one group are one Tab stop (the checked one, or the first), and the
///   arrow keys move the focus within the group and check the button they reach, as on the
///   desktop; each button's access key still picks it.
/// - An access key is the character after a single "&" in a caption ("&&" is a literal "&"),
///   compared case-insensitively. Pressing one picks the first visible widget with that key
///   after the focused one in tab order, wrapping round. A label gives the focus to the next
///   widget after it that can take it. Any other widget takes the focus itself and, when no
///   other visible widget has the same key, is clicked; when the key is shared, the focus only
///   cycles through its owners.

#include <cstdint>
#include <functional>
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

/// The option group of a widget in a tab order: the option buttons of one group exclude each
/// other, are one Tab stop, and the arrow keys move among them. nullopt: in no group.
using OptionGroupOf = std::function<std::optional<std::string>(const host::Widget&)>;
/// An option button's group as it was created (the buttons of one page or surface); nullopt
/// for any other widget.
std::optional<std::string> createdGroup(const host::Widget& w);

/// Whether the Tab key stops at the widget: it can take the focus and, in an option group, is
/// the group's checked button, or its first that can take the focus when none that can is
/// checked.
bool isTabStop(std::span<host::Widget* const> order, const host::Widget& w,
               const OptionGroupOf& groupOf = createdGroup);

/// The widget that the Tab key (backwards: Shift+Tab) moves the focus to from focused (null:
/// from the start), wrapping round.
host::Widget* nextTabStop(std::span<host::Widget* const> order, const host::Widget* focused,
                          const OptionGroupOf& groupOf = createdGroup, bool backwards = false);

/// The option button that an arrow key moves the focus to, and checks: the next (step 1: Down,
/// Right) or previous (step -1: Up, Left) button of the focused one's group in tab order that
/// can take the focus, wrapping round. Null when the focused widget is in no group or no other
/// button of it can take the focus.
host::Widget* arrowTarget(std::span<host::Widget* const> order, const host::Widget* focused,
                          int step, const OptionGroupOf& groupOf = createdGroup);

/// The keys of a dialog's keyboard.
enum class Key : uint8_t { Tab, BackTab, Up, Down, Left, Right, Space, Enter, Escape, Access };

/// What a key does: the widget it gives the focus to, then the widget it clicks (either or
/// both may be null).
struct KeyOutcome {
  host::Widget* focus = nullptr;
  host::Widget* click = nullptr;
};

/// What the key does in a dialog whose widgets are all (in any order; Enter finds the default
/// button there, Escape the cancel button) with order their tab order:
/// - Tab and Shift+Tab move to the next or previous Tab stop;
/// - an arrow key, on an option button, moves to the next (Down, Right) or previous (Up, Left)
///   button of its group and checks it; elsewhere it does nothing here;
/// - Space clicks the focused button, check box or option button;
/// - Enter clicks the focused command button, or else the default button;
/// - Escape clicks the cancel button;
/// - Access (with Alt) does what the access key accessKey does.
KeyOutcome keyOutcome(std::span<host::Widget* const> order, std::span<host::Widget* const> all,
                      const host::Widget* focused, Key key, char accessKey = 0,
                      const OptionGroupOf& groupOf = createdGroup);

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
