#include "tramvel/base/escape.h"

#include <cstdio>

#include "tramvel/base/utf8.h"

namespace tramvel::base {

std::string escapeText(std::string_view text, bool quotes) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    char buf[8];
    switch (c) {
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '"':
        out += quotes ? "\\\"" : "\"";
        continue;
      default:
        break;
    }
    if (c < 0x20 || c == 0x7f) {
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    Utf8Character ch = firstCharacter(text.substr(i));
    if (ch.length == 0) {
      // A byte of no character: a terminal would guess at it, or take it for a control.
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else if (ch.code <= 0x9f) {
      // U+0080 to U+009F: some terminals take these as controls (NEL, CSI).
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(ch.code));
      out += buf;
      i += ch.length - 1;
    } else {
      out.append(text.substr(i, ch.length));
      i += ch.length - 1;
    }
  }
  return out;
}

std::string quoteText(std::string_view text) { return '"' + escapeText(text, true) + '"'; }

}  // namespace tramvel::base
