#pragma once
/// Text as a line-oriented report prints it: whatever the text holds, it stays on one line and
/// cannot pose as terminal control.

#include <string>
#include <string_view>

namespace tramvel::base {

/// Backslash, control characters (C0, DEL and the C1 range of UTF-8) escaped as \\, \n, \r,
/// \t and \xHH (C1 as \u0085), and each byte that is not part of a well-formed UTF-8
/// character as \xHH; with quotes, '"' as \" too. Other characters pass unchanged.
std::string escapeText(std::string_view text, bool quotes = true);

/// The text in double quotes, escaped as escapeText does.
std::string quoteText(std::string_view text);

}  // namespace tramvel::base
