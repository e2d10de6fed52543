#include "tramvel/formfile/json_reader.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <unordered_set>
#include <vector>

namespace tramvel::formfile {

namespace {

class Reader {
 public:
  Reader(std::string_view text, int maxDepth) : text_(text), maxDepth_(maxDepth) {}

  ParsedJson run() {
    // A byte order mark is not part of the document.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3, cursor_ = 3;
    ParsedJson out;
    skipSpace();
    auto root = std::make_unique<Json>(value(0));
    skipSpace();
    if (pos_ != text_.size()) fail("unexpected text after the document");
    out.starts = std::move(starts_);
    out.root = std::move(root);
    return out;
  }

 private:
  [[noreturn]] void fail(const std::string& message) { failAt(pos_, message); }
  [[noreturn]] void failAt(size_t offset, const std::string& message) {
    throw JsonError(positionOf(offset), message);
  }

  // Offsets are asked for in increasing order, so the line count moves forward only.
  Position positionOf(size_t offset) {
    if (offset < cursor_) cursor_ = 0, cursorPos_ = Position{};
    for (; cursor_ < offset && cursor_ < text_.size(); ++cursor_) {
      auto c = static_cast<unsigned char>(text_[cursor_]);
      if (c == '\n') {
        ++cursorPos_.line;
        cursorPos_.column = 1;
      } else if ((c & 0xC0) != 0x80) {
        ++cursorPos_.column;
      }
    }
    return cursorPos_;
  }

  bool atEnd() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }

  void skipSpace() {
    while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
      ++pos_;
  }

  std::string describeHere() {
    if (atEnd()) return "unexpected end of file";
    auto c = static_cast<unsigned char>(peek());
    if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "0x%02X", c);
      return std::string("unexpected byte ") + buf;
    }
    return std::string("unexpected character '") + peek() + "'";
  }

  Json value(int depth) {
    if (atEnd()) fail("unexpected end of file");
    starts_.push_back(positionOf(pos_));
    switch (peek()) {
      case '{':
        return object(depth + 1);
      case '[':
        return array(depth + 1);
      case '"':
        return Json(string());
      case 't':
        return literal("true", Json(true));
      case 'f':
        return literal("false", Json(false));
      case 'n':
        return literal("null", Json(nullptr));
      default:
        if (peek() == '-' || (peek() >= '0' && peek() <= '9')) return number();
        fail(describeHere());
    }
  }

  Json literal(std::string_view word, Json v) {
    if (text_.substr(pos_, word.size()) != word) fail(describeHere());
    pos_ += word.size();
    return v;
  }

  void enter(int depth) {
    if (depth > maxDepth_) fail("nesting deeper than " + std::to_string(maxDepth_) + " levels");
  }

  Json object(int depth) {
    enter(depth);
    ++pos_;
    Json obj = Json::object();
    auto& members = static_cast<Json::object_t::Container&>(obj.get_ref<Json::object_t&>());
    std::unordered_set<std::string> seen;  // only for large objects: see isDuplicate
    skipSpace();
    if (!atEnd() && peek() == '}') {
      ++pos_;
      return obj;
    }
    for (;;) {
      skipSpace();
      if (atEnd() || peek() != '"') fail(atEnd() ? describeHere() : "expected a key in quotes");
      size_t keyAt = pos_;
      std::string key = string();
      if (isDuplicate(members, seen, key)) failAt(keyAt, "duplicate key \"" + key + "\"");
      skipSpace();
      if (atEnd() || peek() != ':') fail(atEnd() ? describeHere() : "expected ':'");
      ++pos_;
      skipSpace();
      Json v = value(depth);
      members.emplace_back(std::move(key), std::move(v));
      skipSpace();
      if (atEnd()) fail(describeHere());
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() == '}') {
        ++pos_;
        return obj;
      }
      fail("expected ',' or '}'");
    }
  }

  // Small objects, the usual kind, are searched in place; past a few dozen keys a set takes
  // over, so that an object with very many keys still costs linear time.
  static bool isDuplicate(const Json::object_t::Container& members,
                          std::unordered_set<std::string>& seen, const std::string& key) {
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

  Json array(int depth) {
    enter(depth);
    ++pos_;
    Json arr = Json::array();
    skipSpace();
    if (!atEnd() && peek() == ']') {
      ++pos_;
      return arr;
    }
    for (;;) {
      skipSpace();
      arr.push_back(value(depth));
      skipSpace();
      if (atEnd()) fail(describeHere());
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() == ']') {
        ++pos_;
        return arr;
      }
      fail("expected ',' or ']'");
    }
  }

  static void appendUtf8(std::string& out, uint32_t cp) {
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

  uint32_t hex4() {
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

  // Copies one UTF-8 sequence, refusing overlong forms, surrogates and values past U+10FFFF.
  void utf8Sequence(std::string& out) {
    auto b0 = static_cast<unsigned char>(text_[pos_]);
    int extra;
    uint32_t cp, min;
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
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) fail("invalid UTF-8");
    out.append(text_.substr(pos_, static_cast<size_t>(extra) + 1));
    pos_ += static_cast<size_t>(extra) + 1;
  }

  std::string string() {
    ++pos_;  // the opening quote
    std::string out;
    for (;;) {
      if (atEnd()) fail("unterminated string");
      auto c = static_cast<unsigned char>(peek());
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c < 0x20) fail("control character in a string");
      if (c >= 0x80) {
        utf8Sequence(out);
        continue;
      }
      if (c != '\\') {
        // Plain ASCII runs are copied in one piece.
        size_t end = pos_;
        while (end < text_.size()) {
          auto d = static_cast<unsigned char>(text_[end]);
          if (d == '"' || d == '\\' || d < 0x20 || d >= 0x80) break;
          ++end;
        }
        out.append(text_.substr(pos_, end - pos_));
        pos_ = end;
        continue;
      }
      size_t escapeAt = pos_;
      ++pos_;
      if (atEnd()) fail("unterminated string");
      char e = peek();
      ++pos_;
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          uint32_t cp = hex4();
          if (cp >= 0xDC00 && cp <= 0xDFFF) failAt(escapeAt, "unpaired surrogate in \\u escape");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (text_.substr(pos_, 2) != "\\u")
              failAt(escapeAt, "unpaired surrogate in \\u escape");
            pos_ += 2;
            uint32_t low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) failAt(escapeAt, "unpaired surrogate in \\u escape");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(out, cp);
          break;
        }
        default:
          failAt(escapeAt, "invalid escape in a string");
      }
    }
  }

  Json number() {
    size_t start = pos_;
    auto digits = [&] {
      size_t from = pos_;
      while (!atEnd() && peek() >= '0' && peek() <= '9') ++pos_;
      return pos_ - from;
    };
    if (peek() == '-') ++pos_;
    if (atEnd() || !(peek() >= '0' && peek() <= '9')) fail("invalid number");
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
    if (integral) {
      if (t[0] == '-') {
        int64_t v;
        if (auto r = std::from_chars(first, last, v); r.ec == std::errc() && r.ptr == last)
          return Json(v);
      } else {
        uint64_t v;
        if (auto r = std::from_chars(first, last, v); r.ec == std::errc() && r.ptr == last)
          return Json(v);
      }
    }
    double d;
    auto r = std::from_chars(first, last, d);
    if (r.ec == std::errc::result_out_of_range && r.ptr == last) {
      // Beyond a double: an infinity, or zero for a number too small, so that what the value
      // is for decides (an entry's value is skipped as unusable); the file's shape is sound.
      d = std::strtod(std::string(t).c_str(), nullptr);
    } else if (r.ec != std::errc() || r.ptr != last) {
      failAt(start, "invalid number");
    }
    return Json(d);
  }

  std::string_view text_;
  int maxDepth_;
  size_t pos_ = 0;
  size_t cursor_ = 0;
  Position cursorPos_;
  std::vector<Position> starts_;
};

// Pairs each value of the tree with its start, both in document order.
void index(std::unordered_map<const Json*, Position>& out, const std::vector<Position>& starts,
           size_t& next, const Json& v) {
  if (next < starts.size()) out.emplace(&v, starts[next]);
  ++next;
  if (v.is_structured())
    for (const Json& item : v) index(out, starts, next, item);
}

}  // namespace

Position ParsedJson::at(const Json& value) const {
  if (positions_.empty() && root) {
    size_t next = 0;
    index(positions_, starts, next, *root);
  }
  auto it = positions_.find(&value);
  return it == positions_.end() ? Position{} : it->second;
}

ParsedJson parseJson(std::string_view text, int maxDepth) { return Reader(text, maxDepth).run(); }

}  // namespace tramvel::formfile
