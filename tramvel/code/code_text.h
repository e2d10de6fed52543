#pragma once
/// Editing a form's code as text, as the designer does: which handler a control opens at, the
/// empty handler written when it is missing, and handlers renamed with their control. None of
/// this runs the code.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "tramvel/host/automation.h"

namespace tramvel::code {

/// The event a control is usually handled for: Click for buttons, check boxes and option
/// buttons, Change for text and combo boxes, Validate for panes, BeforePaneChange for the
/// frame; for other classes Click when they raise it, else their first event. Load for the form
/// itself (null class) and for a class without events.
std::string_view defaultEvent(const host::ClassInfo* cls);

/// The code's text with the handler `function` defined, and where its body begins.
struct HandlerPlace {
  std::string text;
  /// Byte offset of the end of the line that opens the handler: where the developer types.
  size_t cursor = 0;
  /// Whether the handler was missing and the empty one was written at the end.
  bool added = false;
};
HandlerPlace openHandler(std::string_view source, std::string_view function);

/// The code with every handler name `OLD_EVENT` (EVENT one of events) that stands as a whole
/// name, in definitions and calls, turned into `NEW_EVENT`. Strings, comments, fields
/// (`t.OLD_Click`) and names that only contain it are left as they are.
std::string renameHandlers(std::string_view source, std::string_view oldName,
                           std::string_view newName, std::span<const std::string_view> events);

}  // namespace tramvel::code
