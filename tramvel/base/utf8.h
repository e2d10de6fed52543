#pragma once
/// UTF-8 a character at a time: what typing, escaping and counting characters step through.

#include <cstddef>
#include <string>
#include <string_view>

namespace tramvel::base {

/// The first character of a text: its code point and how many bytes it takes (1 to 4), or a
/// length of 0 when the text does not start with a well-formed UTF-8 character (a stray
/// continuation byte, an overlong form, a surrogate, past U+10FFFF, cut short).
struct Utf8Character {
  char32_t code = 0;
  size_t length = 0;
};
Utf8Character firstCharacter(std::string_view text) noexcept;

/// The UTF-8 bytes of a code point; empty for a surrogate or past U+10FFFF.
std::string encodeCharacter(char32_t code);

/// Whether every byte of the text belongs to a well-formed UTF-8 character.
bool isUtf8(std::string_view text) noexcept;

}  // namespace tramvel::base
