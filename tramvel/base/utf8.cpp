/*
 * Decodes and encodes UTF-8 strictly, one character at a time. Validation repeats the decoder, so
 * both accept the same byte sequences.
 */
#include "tramvel/base/utf8.h"

namespace tramvel::base {

Utf8Character firstCharacter(std::string_view text) noexcept {
  if (text.empty()) return {};
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  size_t length;
  // The least code that needs this length; anything lower is an overlong form, such as C0 80 for
  // 0.
  char32_t code, least;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    code = code << 6 | (byte(i) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length};
}

std::string encodeCharacter(char32_t code) {
  std::string out;
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return out;
  auto put = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    // The lead byte takes the high bits: U+00E9 becomes C3 A9.
    put(0xC0 | code >> 6), put(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    put(0xE0 | code >> 12), put(0x80 | (code >> 6 & 0x3F)), put(0x80 | (code & 0x3F));
  } else {
    put(0xF0 | code >> 18), put(0x80 | (code >> 12 & 0x3F)), put(0x80 | (code >> 6 & 0x3F)),
        put(0x80 | (code & 0x3F));
  }
  return out;
}

bool isUtf8(std::string_view text) noexcept {
  while (!text.empty()) {
    size_t n = firstCharacter(text).length;
    // A length of 0 would remove nothing and loop forever.
    if (n == 0) return false;
    text.remove_prefix(n);
  }
  return true;
}

}  // namespace tramvel::base
