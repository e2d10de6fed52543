/*
 * Reads JSON scalars from a text by moving one position, pos_, forward: scalar looks at the next
 * byte and hands over to string, number or literal, which step past what they accept or throw a
 * JsonError. Strings are checked as UTF-8 while they are read. Lines and columns are worked out
 * when a position is asked for, by a second cursor that remembers how far it has counted.
 * isDuplicateKey stands apart and serves whoever collects an object's members.
 */
#include "tramvel/formfile/json_lexer_p.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace tramvel::formfile {

namespace {

// Expects a code point that is no surrogate, which escape sees to. U+20AC takes the third branch
// and becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The bytes a string may hold as they are, with no further look. The argument is unsigned so that
// bytes from 0x80 up do not turn negative and pass for control characters.
bool plainAscii(unsigned char c) { return c != '"' && c != '\\' && c >= 0x20 && c < 0x80; }

}  // namespace

JsonLexer::JsonLexer(std::string_view text) : text_(text) {
  // A byte order mark is not part of the document.
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3, cursor_ = 3;
}

// Whole numbers keep their integer type because a double holds them exactly only up to 2^53.
Json JsonLexer::Number::json() const {
  switch (kind) {
    case Kind::Unsigned:
      return Json(u);
    case Kind::Signed:
      return Json(i);
    case Kind::Float:
      break;
  }
  return Json(d);
}

void JsonLexer::failAt(size_t offset, const std::string& message) {
  throw JsonError(positionOf(offset), message);
}

Position JsonLexer::positionOf(size_t offset) {
  // Counting goes on from the last place asked for, so rising offsets cost one pass over the text
  // in all. An offset further back starts again from the beginning.
  if (offset < cursor_) cursor_ = 0, cursorPos_ = Position{};
  for (; cursor_ < offset && cursor_ < text_.size(); ++cursor_) {
    auto c = static_cast<unsigned char>(text_[cursor_]);
    if (c == '\n') {
      ++cursorPos_.line;
      // Columns count characters, not bytes: continuation bytes (10xxxxxx) add nothing. At the
      // start of a line, what follows a two-byte letter is in column 2, not 3.
      cursorPos_.column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++cursorPos_.column;
    }
  }
  return cursorPos_;
}

std::string JsonLexer::describeHere() {
  if (atEnd()) return "unexpected end of file";
  auto c = static_cast<unsigned char>(peek());
  // Bytes that would not print, and parts of a UTF-8 sequence, are shown in hex so that the
  // message itself stays readable ASCII.
  if (c < 0x20 || c >= 0x7F) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", c);
    return std::string("unexpected byte ") + buf;
  }
  return std::string("unexpected character '") + peek() + "'";
}

void JsonLexer::literal(std::string_view word) {
  // substr stops at the end of the text, so a word cut short compares unequal instead of being
  // read past the end. What follows the word is left to the caller.
  if (text_.substr(pos_, word.size()) != word) fail(describeHere());
  pos_ += word.size();
}

// Needs a byte to look at. Nothing is returned, and pos_ stays put, when that byte starts no
// scalar, so that the caller can try an object or an array.
std::optional<Json> JsonLexer::scalar() {
  switch (peek()) {
    case '"':
      return Json(string());
    case 't':
      return literal("true"), Json(true);
    case 'f':
      return literal("false"), Json(false);
    case 'n':
      return literal("null"), Json(nullptr);
    default:
      if (atNumber()) return number().json();
      return std::nullopt;
  }
}

uint32_t JsonLexer::hex4() {
  // Tested once for all four digits, so the loop can index without looking for the end.
  if (pos_ + 4 > text_.size()) fail("unexpected end of file");
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    char c = text_[pos_];
    v <<= 4;
    if (c >= '0' && c <= '9')
      v |= uint32_t(c - '0');
    else if (c >= 'a' && c <= 'f')
      v |= uint32_t(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      v |= uint32_t(c - 'A' + 10);
    else
      fail("invalid \\u escape");
    ++pos_;
  }
  return v;
}

// Steps over one UTF-8 sequence, refusing overlong forms, surrogates and values past U+10FFFF.
void JsonLexer::utf8Sequence() {
  auto b0 = static_cast<unsigned char>(text_[pos_]);
  int extra;
  uint32_t cp, min;
  // C0 and C1 could only start overlong forms, and F5 and above only values past U+10FFFF, so they
  // are refused as first bytes.
  if (b0 >= 0xC2 && b0 <= 0xDF)
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF)
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4)
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  else
    fail("invalid UTF-8");
  if (pos_ + static_cast<size_t>(extra) >= text_.size()) fail("invalid UTF-8");
  for (int i = 1; i <= extra; ++i) {
    auto b = static_cast<unsigned char>(text_[pos_ + static_cast<size_t>(i)]);
    if ((b & 0xC0) != 0x80) fail("invalid UTF-8");
    cp = cp << 6 | (b & 0x3F);
  }
  // min is the smallest value that needs this length: E0 80 AF decodes to 0x2F, below 0x800, and
  // is refused as overlong. pos_ moves only once the whole sequence has passed.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) fail("invalid UTF-8");
  pos_ += static_cast<size_t>(extra) + 1;
}

// At a backslash inside a string: appends what the escape stands for.
void JsonLexer::escape(std::string& out) {
  // Kept because pos_ has moved on by the time a fault shows; the error should point at the
  // backslash.
  size_t escapeAt = pos_;
  ++pos_;
  if (atEnd()) fail("unterminated string");
  char e = peek();
  ++pos_;
  switch (e) {
    case '"':
      out += '"';
      return;
    case '\\':
      out += '\\';
      return;
    case '/':
      out += '/';
      return;
    case 'b':
      out += '\b';
      return;
    case 'f':
      out += '\f';
      return;
    case 'n':
      out += '\n';
      return;
    case 'r':
      out += '\r';
      return;
    case 't':
      out += '\t';
      return;
    case 'u': {
      uint32_t cp = hex4();
      // A low half may come only after a high one, so it is refused when it stands first.
      if (cp >= 0xDC00 && cp <= 0xDFFF) failAt(escapeAt, "unpaired surrogate in \\u escape");
      if (cp >= 0xD800 && cp <= 0xDBFF) {
        if (text_.substr(pos_, 2) != "\\u") failAt(escapeAt, "unpaired surrogate in \\u escape");
        pos_ += 2;
        uint32_t low = hex4();
        if (low < 0xDC00 || low > 0xDFFF) failAt(escapeAt, "unpaired surrogate in \\u escape");
        // Each half carries ten bits. D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      }
      appendUtf8(out, cp);
      return;
    }
    default:
      failAt(escapeAt, "invalid escape in a string");
  }
}

// Starts on the opening quote and ends past the closing one. The view points into the document or,
// if there was an escape, into scratch, so it holds only until scratch is used again.
std::string_view JsonLexer::string(std::string& scratch) {
  ++pos_;  // the opening quote
  const size_t start = pos_;
  // Most strings hold no escape: they are the document's own bytes, once checked.
  for (;;) {
    if (atEnd()) fail("unterminated string");
    auto c = static_cast<unsigned char>(peek());
    if (plainAscii(c)) {
      ++pos_;
      continue;
    }
    if (c == '"') {
      ++pos_;
      return text_.substr(start, pos_ - 1 - start);
    }
    if (c < 0x20) fail("control character in a string");
    if (c >= 0x80) {
      utf8Sequence();
      continue;
    }
    break;  // an escape
  }
  // pos_ is on the first backslash. The part already checked is copied, and from here on the
  // string is built in scratch.
  scratch.assign(text_.substr(start, pos_ - start));
  for (;;) {
    if (atEnd()) fail("unterminated string");
    auto c = static_cast<unsigned char>(peek());
    if (c == '"') {
      ++pos_;
      return scratch;
    }
    if (c < 0x20) fail("control character in a string");
    if (c >= 0x80) {
      size_t at = pos_;
      utf8Sequence();
      scratch.append(text_.substr(at, pos_ - at));
      continue;
    }
    if (c != '\\') {
      // Takes a whole run of plain characters in one append rather than one by one.
      size_t end = pos_;
      while (end < text_.size() && plainAscii(static_cast<unsigned char>(text_[end]))) ++end;
      scratch.append(text_.substr(pos_, end - pos_));
      pos_ = end;
      continue;
    }
    escape(scratch);
  }
}

JsonLexer::Number JsonLexer::number() {
  size_t start = pos_;
  auto digits = [&] {
    size_t from = pos_;
    while (!atEnd() && peek() >= '0' && peek() <= '9') ++pos_;
    return pos_ - from;
  };
  if (peek() == '-') ++pos_;
  if (atEnd() || !(peek() >= '0' && peek() <= '9')) fail("invalid number");
  // A zero must stand alone before the point or exponent: 0.5 passes, 01 does not.
  if (peek() == '0') {
    ++pos_;
    if (!atEnd() && peek() >= '0' && peek() <= '9') fail("invalid number: leading zero");
  } else {
    digits();
  }
  bool integral = true;
  if (!atEnd() && peek() == '.') {
    integral = false;
    ++pos_;
    if (digits() == 0) fail("invalid number");
  }
  if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
    integral = false;
    ++pos_;
    if (!atEnd() && (peek() == '+' || peek() == '-')) ++pos_;
    if (digits() == 0) fail("invalid number");
  }
  std::string_view t = text_.substr(start, pos_ - start);
  const char* first = t.data();
  const char* last = t.data() + t.size();
  Number out{Number::Kind::Float};
  // A whole number too large for 64 bits is no error: 18446744073709551616 does not fit out.u and
  // is read below as a double.
  if (integral) {
    if (t[0] == '-') {
      if (auto r = std::from_chars(first, last, out.i); r.ec == std::errc() && r.ptr == last)
        return out.kind = Number::Kind::Signed, out;
    } else {
      if (auto r = std::from_chars(first, last, out.u); r.ec == std::errc() && r.ptr == last)
        return out.kind = Number::Kind::Unsigned, out;
    }
    out.i = 0, out.u = 0;
  }
  auto r = std::from_chars(first, last, out.d);
  // from_chars leaves out.d as it was in this case, so strtod supplies the value: 1e999 gives
  // infinity. It needs a terminated string, hence the copy.
  if (r.ec == std::errc::result_out_of_range && r.ptr == last) {
    // Beyond a double: an infinity, or zero for a number too small, so that what the value
    // is for decides (an entry's value is skipped as unusable); the file's shape is sound.
    out.d = std::strtod(std::string(t).c_str(), nullptr);
  } else if (r.ec != std::errc() || r.ptr != last) {
    failAt(start, "invalid number");
  }
  return out;
}

// Must be asked about each key before it joins members, with a seen that starts empty for each
// object. Up to 31 members are compared one by one; at 32 the set is filled from them once, and
// later keys are added by the insert itself, which reports false for a key already there.
bool isDuplicateKey(const Json::object_t::Container& members, std::unordered_set<std::string>& seen,
                    const std::string& key) {
  constexpr size_t kSearchedInPlace = 32;
  if (members.size() < kSearchedInPlace) {
    for (const auto& m : members)
      if (m.first == key) return true;
    return false;
  }
  if (seen.empty())
    for (const auto& m : members) seen.insert(m.first);
  return !seen.insert(key).second;
}

}  // namespace tramvel::formfile
