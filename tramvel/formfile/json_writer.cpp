#include "tramvel/formfile/json_writer_p.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

namespace tramvel::formfile {

namespace {

// The length of the UTF-8 sequence that JSON text may hold at s[i] (no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0.
size_t utf8Length(std::string_view s, size_t i) {
  auto b0 = static_cast<unsigned char>(s[i]);
  size_t extra;
  uint32_t cp, min;
  if (b0 >= 0xC2 && b0 <= 0xDF)
    extra = 1, cp = b0 & 0x1Fu, min = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF)
    extra = 2, cp = b0 & 0x0Fu, min = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4)
    extra = 3, cp = b0 & 0x07u, min = 0x10000;
  else
    return 0;
  if (i + extra >= s.size()) return 0;
  for (size_t k = 1; k <= extra; ++k) {
    auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (b & 0x3Fu);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return extra + 1;
}

// Whether any of the eight bytes of x needs a look: a control character, a quote, a backslash,
// or a byte of a longer UTF-8 sequence.
constexpr bool special8(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  auto zeroIn = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  uint64_t below = (x - kOnes * 0x20) & ~x & kHighs;
  return ((x & kHighs) | below | zeroIn(x ^ (kOnes * '"')) | zeroIn(x ^ (kOnes * '\\'))) != 0;
}

// The bytes that stand for themselves in JSON text.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> t{};
  for (int c = 0x20; c < 0x80; ++c) t[static_cast<size_t>(c)] = c != '"' && c != '\\';
  return t;
}();

bool plain(unsigned char c) { return kPlain[c]; }

// Copies a text of 4 to 16 bytes that needs no escape, quoted, to p, in a few wide copies (room
// for 18 bytes); false, and nothing written, when it needs one. Most keys and names are short.
bool quotedShort(char* p, const char* data, size_t n) {
  if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, data, 8);
    std::memcpy(&b, data + n - 8, 8);
    if (special8(a) || special8(b)) return false;
    p[0] = '"';
    std::memcpy(p + 1, &a, 8);
    std::memcpy(p + 1 + n - 8, &b, 8);
  } else {
    uint32_t a, b;
    std::memcpy(&a, data, 4);
    std::memcpy(&b, data + n - 4, 4);
    if (special8(uint64_t{a} << 32 | b)) return false;
    p[0] = '"';
    std::memcpy(p + 1, &a, 4);
    std::memcpy(p + 1 + n - 4, &b, 4);
  }
  p[n + 1] = '"';
  return true;
}

// Writes the escape of a character that JSON text cannot hold as itself; gives the end.
char* escape(char* p, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  *p++ = '\\';
  switch (c) {
    case '"':
    case '\\':
      *p++ = static_cast<char>(c);
      return p;
    case '\b':
      *p++ = 'b';
      return p;
    case '\f':
      *p++ = 'f';
      return p;
    case '\n':
      *p++ = 'n';
      return p;
    case '\r':
      *p++ = 'r';
      return p;
    case '\t':
      *p++ = 't';
      return p;
    default:
      std::memcpy(p, "u00", 3);
      p[3] = kHex[c >> 4];
      p[4] = kHex[c & 15];
      return p + 5;
  }
}

}  // namespace

void JsonWriter::grow(size_t n) {
  // Ahead by an eighth of the text: each byte is written twice at most (once as room).
  out_.resize(used_ + std::max<size_t>(n, std::max<size_t>(4096, used_ / 8)));
}

void JsonWriter::newLine(bool comma) {
  // The comma, the line's end and its indent in one copy of a fixed size, of which the text
  // keeps what it needs: a form's text is mostly short lines.
  static constexpr char kLine[] =
      ",\n                                                                              ";
  static_assert(sizeof kLine > 66);
  const size_t n = 1 + static_cast<size_t>(depth_) * 2 + (comma ? 1 : 0);
  if (n <= 64) {
    std::memcpy(room(64), kLine + (comma ? 0 : 1), 64);
    used_ += n;
    return;
  }
  if (comma) put(',');
  char* p = room(n);
  p[0] = '\n';
  std::memset(p + 1, ' ', n - (comma ? 2 : 1));
  used_ += n - (comma ? 1 : 0);
}

void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (depth_ == 0) return;
  newLine(!first_);
  first_ = false;
}

void JsonWriter::open(char bracket) {
  beforeValue();
  put(bracket);
  ++depth_;
  first_ = true;
}

void JsonWriter::close(char bracket) {
  --depth_;
  // An empty list or object stays on its line.
  if (!first_) newLine(false);
  put(bracket);
  first_ = false;
}

void JsonWriter::key(std::string_view k) {
  beforeValue();
  quoted(k);
  put(": ");
  afterKey_ = true;
}

void JsonWriter::text(std::string_view s) {
  beforeValue();
  quoted(s);
}

void JsonWriter::integer(int64_t v) {
  beforeValue();
  char* p = room(24);
  used_ += static_cast<size_t>(std::to_chars(p, p + 24, v).ptr - p);
}

void JsonWriter::boolean(bool v) {
  beforeValue();
  put(v ? std::string_view("true") : std::string_view("false"));
}

void JsonWriter::null() {
  beforeValue();
  put("null");
}

void JsonWriter::raw(std::string_view text) {
  beforeValue();
  put(text);
}

void JsonWriter::rewind(const Mark& m) {
  used_ = m.size;
  depth_ = m.depth;
  first_ = m.first;
  afterKey_ = m.afterKey;
}

void JsonWriter::number(double v) {
  beforeValue();
  // Their shortest text is nlohmann's own.
  if (lastNumberText_.empty() ||
      std::bit_cast<uint64_t>(v) != std::bit_cast<uint64_t>(lastNumber_)) {
    lastNumberText_ = Json(v).dump();
    lastNumber_ = v;
  }
  put(lastNumberText_);
}

void JsonWriter::value(const Json& v) {
  switch (v.type()) {
    case Json::value_t::object:
      beginObject();
      for (const auto& [k, item] : v.items()) {
        key(k);
        value(item);
      }
      endObject();
      return;
    case Json::value_t::array:
      beginArray();
      for (const Json& item : v) value(item);
      endArray();
      return;
    case Json::value_t::string:
      text(v.get_ref<const std::string&>());
      return;
    case Json::value_t::number_integer:
      integer(v.get<int64_t>());
      return;
    case Json::value_t::boolean:
      boolean(v.get<bool>());
      return;
    case Json::value_t::null:
      null();
      return;
    case Json::value_t::number_unsigned: {
      beforeValue();
      char* p = room(24);
      used_ += static_cast<size_t>(std::to_chars(p, p + 24, v.get<uint64_t>()).ptr - p);
      return;
    }
    case Json::value_t::number_float:
      number(v.get<double>());
      return;
    default:
      beforeValue();
      put(v.dump());
      return;
  }
}

void JsonWriter::quoted(std::string_view s) {
  const char* data = s.data();
  const size_t n = s.size();
  // Most texts are short (names, captions): each byte is copied or escaped in place, in room
  // for the longest escape of all.
  if (n >= 4 && n <= 16) {
    char* p = room(18);
    if (quotedShort(p, data, n)) {
      used_ += n + 2;
      return;
    }
  }
  if (n <= 64) {
    char* const start = room(6 * n + 2);
    char* p = start;
    *p++ = '"';
    size_t i = 0;
    // Eight plain bytes at a time, the last eight read again where fewer are left.
    for (uint64_t x; i + 8 <= n; i += 8, p += 8) {
      std::memcpy(&x, data + i, 8);
      if (special8(x)) break;
      std::memcpy(p, &x, 8);
    }
    if (n >= 8 && i < n && i + 8 > n) {
      uint64_t x;
      std::memcpy(&x, data + n - 8, 8);
      if (!special8(x)) {
        std::memcpy(p - (i - (n - 8)), &x, 8);
        p += n - i;
        i = n;
      }
    }
    for (; i < n; ++i) {
      auto c = static_cast<unsigned char>(data[i]);
      if (plain(c)) {
        *p++ = static_cast<char>(c);
      } else if (c < 0x80) {
        p = escape(p, c);
      } else {
        size_t len = utf8Length(s, i);
        // Text that is not UTF-8 fails as nlohmann's dump fails on it.
        if (len == 0) (void)Json(std::string(s)).dump();
        std::memcpy(p, data + i, len);
        p += len;
        i += len - 1;
      }
    }
    *p++ = '"';
    used_ += static_cast<size_t>(p - start);
    return;
  }
  // A long text: runs of plain bytes, found eight at a time, are copied whole.
  put('"');
  size_t run = 0;
  for (size_t i = 0; i < n;) {
    while (i + 8 <= n) {
      uint64_t x;
      std::memcpy(&x, data + i, 8);
      if (special8(x)) break;
      i += 8;
    }
    while (i < n && plain(static_cast<unsigned char>(data[i]))) ++i;
    if (i == n) break;
    auto c = static_cast<unsigned char>(data[i]);
    if (c >= 0x80) {
      size_t len = utf8Length(s, i);
      if (len == 0) (void)Json(std::string(s)).dump();
      i += len;
      continue;
    }
    put(s.substr(run, i - run));
    run = ++i;
    char* p = room(6);
    used_ += static_cast<size_t>(escape(p, c) - p);
  }
  put(s.substr(run));
  put('"');
}

}  // namespace tramvel::formfile
