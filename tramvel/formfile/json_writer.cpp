#include "tramvel/formfile/json_writer_p.h"

#include <charconv>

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

}  // namespace

void JsonWriter::newLine() {
  // One append for the line's end and its indent: a form's text is mostly short lines.
  static constexpr std::string_view kIndent =
      "\n                                                                ";
  size_t n = 1 + static_cast<size_t>(depth_) * 2;
  if (n <= kIndent.size()) {
    out_.append(kIndent.data(), n);
    return;
  }
  out_ += '\n';
  out_.append(n - 1, ' ');
}

void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (depth_ == 0) return;
  if (!first_) out_ += ',';
  first_ = false;
  newLine();
}

void JsonWriter::open(char bracket) {
  beforeValue();
  out_ += bracket;
  ++depth_;
  first_ = true;
}

void JsonWriter::close(char bracket) {
  --depth_;
  // An empty list or object stays on its line.
  if (!first_) newLine();
  out_ += bracket;
  first_ = false;
}

void JsonWriter::key(std::string_view k) {
  beforeValue();
  quoted(k);
  out_ += ": ";
  afterKey_ = true;
}

void JsonWriter::text(std::string_view s) {
  beforeValue();
  quoted(s);
}

void JsonWriter::integer(int64_t v) {
  beforeValue();
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
}

void JsonWriter::boolean(bool v) {
  beforeValue();
  out_ += v ? "true" : "false";
}

void JsonWriter::null() {
  beforeValue();
  out_ += "null";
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
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, v.get<uint64_t>());
      out_.append(buf, r.ptr);
      return;
    }
    default:
      // Floating-point numbers: their shortest text is nlohmann's own.
      beforeValue();
      out_ += v.dump();
      return;
  }
}

void JsonWriter::raw(std::string_view text) {
  beforeValue();
  out_.append(text);
}

void JsonWriter::rewind(const Mark& m) {
  out_.resize(m.size);
  depth_ = m.depth;
  first_ = m.first;
  afterKey_ = m.afterKey;
}

void JsonWriter::quoted(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out_ += '"';
  size_t run = 0;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      size_t n = utf8Length(s, i);
      // Text that is not UTF-8 fails as nlohmann's dump fails on it.
      if (n == 0) (void)Json(std::string(s)).dump();
      i += n ? n : 1;
      continue;
    }
    if (c >= 0x20 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    out_.append(s.substr(run, i - run));
    run = ++i;
    switch (c) {
      case '"':
        out_ += "\\\"";
        break;
      case '\\':
        out_ += "\\\\";
        break;
      case '\b':
        out_ += "\\b";
        break;
      case '\f':
        out_ += "\\f";
        break;
      case '\n':
        out_ += "\\n";
        break;
      case '\r':
        out_ += "\\r";
        break;
      case '\t':
        out_ += "\\t";
        break;
      default:
        out_ += "\\u00";
        out_ += kHex[c >> 4];
        out_ += kHex[c & 15];
    }
  }
  out_.append(s.substr(run));
  out_ += '"';
}

}  // namespace tramvel::formfile
