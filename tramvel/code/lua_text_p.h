//
//  W A R N I N G
//  -------------
//
// This file is not part of the Tramvel API. It is an implementation detail of its folder and
// may change from version to version without notice, or even be removed.
//
// We mean it.
//

#pragma once
// Reading Lua source as text (names and long brackets), for what the code layer finds in a
// file without running it.

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace tramvel::code {

inline bool nameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
inline bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

/// The level of a long bracket opening at i ("[[", "[==["), or -1.
inline int longBracket(std::string_view s, size_t i) {
  if (i >= s.size() || s[i] != '[') return -1;
  size_t j = i + 1;
  while (j < s.size() && s[j] == '=') ++j;
  return j < s.size() && s[j] == '[' ? static_cast<int>(j - i - 1) : -1;
}

/// Just past the long bracket of that level opening at i; the end of s when it is not closed.
inline size_t longEnd(std::string_view s, size_t i, int level) {
  std::string close = "]" + std::string(static_cast<size_t>(level), '=') + "]";
  size_t end = s.find(close, i + static_cast<size_t>(level) + 2);
  return end == std::string_view::npos ? s.size() : end + close.size();
}

}  // namespace tramvel::code
