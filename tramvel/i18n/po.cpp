/*
 * Reads PO text into entries and writes entries back as PO text. readPo checks and loads a file
 * and passes it to parsePo, where Reader goes through it line by line, keeping one entry under
 * construction and the field that its next string belongs to. The first error ends the parse with
 * a PoError, so a caller gets a whole catalog or none. formatPo goes the other way through
 * writeString and quotePo, whose escapes unquote understands.
 */
#include "tramvel/i18n/po.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace tramvel::i18n {

namespace {

bool validUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length of the sequence: 0xC3 >> 5 is 6, so two bytes.
    // A continuation byte in the lead position matches no case and gives 0, which is refused.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

class Reader {
 public:
  Reader(std::string_view text, const std::filesystem::path& path) : text_(text), path_(path) {}

  PoFile read() {
    if (text_.size() > kMaxCatalogBytes) fail("the catalog is larger than 16 MiB");
    if (!validUtf8(text_)) fail("the catalog is not UTF-8");
    PoFile file;
    PoEntry entry;
    enum class Field { None, Context, Id, IdPlural, Str, Skip } field = Field::None;
    bool haveId = false;
    // Closes the entry under construction and starts an empty one. The reset after the move
    // matters, since a moved-from entry has no dependable contents. Comments gathered without a
    // msgid are dropped here.
    auto finish = [&] {
      if (haveId)
        file.entries.push_back(std::move(entry));
      else if (entry.context)
        fail("msgctxt without msgid");
      entry = PoEntry{};
      haveId = false;
      field = Field::None;
    };
    size_t pos = 0;
    // With <= a last line without a newline is read like the others, and text that ends in a
    // newline gets one more, empty line. pos is then past the size and the loop ends.
    while (pos <= text_.size()) {
      size_t end = text_.find('\n', pos);
      if (end == std::string_view::npos) end = text_.size();
      std::string_view line = trim(text_.substr(pos, end - pos));
      ++lineNo_;
      pos = end + 1;
      bool obsolete = false;
      // Only the mark is removed; what follows is parsed as an ordinary line, and the flag is
      // stored when that line is the msgid.
      if (line.starts_with("#~")) {
        obsolete = true;
        line = trim(line.substr(2));
      }
      if (line.empty()) {
        // A blank line ends a message only once its msgstr has been seen. Before that it changes
        // nothing, so comments above a blank line still go to the next msgid.
        if (field == Field::Str || field == Field::Skip) finish();
        continue;
      }
      if (line.front() == '#') {
        // A comment after a msgstr belongs to the next message, even when no blank line separates
        // the two.
        if (field == Field::Str || field == Field::Skip) finish();
        std::string_view rest = line.size() > 1 ? line.substr(2) : std::string_view{};
        switch (line.size() > 1 ? line[1] : ' ') {
          case '.':
            entry.extractedComments.emplace_back(trim(rest));
            break;
          case ':': {
            std::istringstream refs{std::string(rest)};
            for (std::string r; refs >> r;) entry.references.push_back(r);
            break;
          }
          case ',': {
            std::string flags(rest);
            // Commas become spaces so that the stream splits at either: "fuzzy, c-format" gives
            // the two flags "fuzzy" and "c-format".
            std::replace(flags.begin(), flags.end(), ',', ' ');
            std::istringstream in(flags);
            for (std::string f; in >> f;) entry.flags.push_back(f);
            break;
          }
          case '|':
            break;  // a previous msgid: msgmerge's own, of no use here
          default:
            entry.translatorComments.emplace_back(line.size() > 1 ? line.substr(2) : "");
        }
        continue;
      }
      if (line.front() == '"') {
        if (field == Field::None) fail("a string without a keyword");
        // The string is unquoted whatever the field, so a broken one fails even where its text is
        // not kept, as after msgid_plural or a later plural form.
        std::string s = unquote(line);
        if (field == Field::Context) *entry.context += s;
        if (field == Field::Id) entry.id += s;
        if (field == Field::Str) entry.str += s;
        continue;
      }
      size_t space = line.find_first_of(" \t");
      std::string_view keyword = line.substr(0, space);
      // A keyword with nothing after it gets an empty value, which unquote refuses because it has
      // no quotes.
      std::string_view value = space == std::string_view::npos ? "" : trim(line.substr(space));
      if (keyword == "msgctxt") {
        if (field == Field::Str || field == Field::Skip) finish();
        if (field != Field::None || entry.context) fail("msgctxt out of place");
        entry.context = unquote(value);
        field = Field::Context;
      } else if (keyword == "msgid") {
        if (field == Field::Str || field == Field::Skip) finish();
        if (field != Field::None && field != Field::Context) fail("msgid out of place");
        entry.id = unquote(value);
        entry.line = lineNo_;
        entry.obsolete = obsolete;
        haveId = true;
        field = Field::Id;
      } else if (keyword == "msgid_plural") {
        if (field != Field::Id) fail("msgid_plural out of place");
        unquote(value);
        field = Field::IdPlural;
      } else if (keyword == "msgstr" || keyword.starts_with("msgstr[")) {
        bool first = keyword == "msgstr" || keyword == "msgstr[0]";
        if (field == Field::Id || field == Field::IdPlural) {
          entry.str = unquote(value);
          field = first ? Field::Str : Field::Skip;
        } else if ((field == Field::Str || field == Field::Skip) && !first) {
          // Later plural forms are checked but not stored. Field::Skip keeps their continuation
          // lines from being appended to entry.str, which holds the first form.
          unquote(value);
          field = Field::Skip;
        } else {
          fail("msgstr out of place");
        }
      } else {
        fail("unknown keyword \"" + std::string(keyword) + "\"");
      }
    }
    if (field == Field::Id || field == Field::IdPlural || field == Field::Context)
      fail("the last message has no msgstr");
    // Stores the last message when the text ends right after its msgstr; after a blank line it has
    // been stored already and there is nothing left to add.
    finish();
    return file;
  }

 private:
  [[noreturn]] void fail(const std::string& message) { throw PoError(path_, lineNo_, message); }

  std::string unquote(std::string_view s) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') fail("expected a quoted string");
    std::string out;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
      char c = s[i];
      if (c == '"') fail("a quote inside a string must be escaped");
      if (c != '\\') {
        out += c;
        continue;
      }
      // i now stands on the escaped character, which must come before the closing quote. In "a\"
      // the backslash is at 2 and i moves to 3, the last index, so the string is refused.
      if (++i + 1 >= s.size()) fail("a string ends in a backslash");
      switch (s[i]) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'a':
          out += '\a';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'v':
          out += '\v';
          break;
        case '\\':
          out += '\\';
          break;
        case '"':
          out += '"';
          break;
        case 'x': {
          int v = 0, digits = 0;
          // Takes two digits at most and stays short of the closing quote. For \x1b, v goes from 1
          // to 1 * 16 + 11 = 27; h | 0x20 lets capital digits count the same.
          while (digits < 2 && i + 2 < s.size() &&
                 std::isxdigit(static_cast<unsigned char>(s[i + 1]))) {
            char h = s[++i];
            v = v * 16 +
                (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (h | 0x20) - 'a' + 10);
            ++digits;
          }
          if (digits == 0) fail("\\x without hex digits");
          out += static_cast<char>(v);
          break;
        }
        default:
          fail(std::string("unknown escape \\") + s[i]);
      }
    }
    return out;
  }

  // The reader owns neither the text nor the path, so both must outlive it; parsePo uses it within
  // a single expression.
  std::string_view text_;
  const std::filesystem::path& path_;
  // Raised before a line is parsed, so messages count from 1; 0 means that the text was refused as
  // a whole.
  uint32_t lineNo_ = 0;
};

// A value whose only newline is its last character stays on one line. "a\nb" becomes an empty
// string followed by "a\n" and "b", which the reader joins again. The prefix is repeated on each
// line because the obsolete mark holds for one line only.
void writeString(std::ostream& out, std::string_view keyword, std::string_view value,
                 std::string_view prefix) {
  out << prefix << keyword << ' ';
  size_t nl = value.find('\n');
  if (nl == std::string_view::npos || nl + 1 == value.size()) {
    out << '"' << quotePo(value) << "\"\n";
    return;
  }
  // Several lines: an empty first string, then one string a line, as msgmerge writes them.
  out << "\"\"\n";
  size_t start = 0;
  while (start < value.size()) {
    size_t end = value.find('\n', start);
    // The newline stays with the line it ends, so the pieces together are exactly the value.
    end = end == std::string_view::npos ? value.size() : end + 1;
    out << prefix << '"' << quotePo(value.substr(start, end - start)) << "\"\n";
    start = end;
  }
}

}  // namespace

bool PoEntry::fuzzy() const {
  return std::find(flags.begin(), flags.end(), "fuzzy") != flags.end();
}

void PoEntry::setFuzzy(bool on) {
  auto it = std::find(flags.begin(), flags.end(), "fuzzy");
  // Nothing is inserted when the flag is already there, so repeated calls do not pile it up.
  if (on && it == flags.end()) flags.insert(flags.begin(), "fuzzy");
  if (!on && it != flags.end()) flags.erase(it);
}

const PoEntry* PoFile::header() const {
  // An empty id under a context does not make a header, nor does an obsolete entry.
  for (const auto& e : entries)
    if (e.id.empty() && !e.context && !e.obsolete) return &e;
  return nullptr;
}

PoError::PoError(const std::filesystem::path& path, uint32_t line, const std::string& message)
    : std::runtime_error(path.string() + ":" + std::to_string(line) + ": " + message),
      line_(line) {}

PoFile parsePo(std::string_view text, const std::filesystem::path& path) {
  return Reader(text, path).read();
}

PoFile readPo(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    throw PoError(path, 0, std::filesystem::exists(path, ec) ? "not a regular file" : "not found");
  // Checked before reading, so that an oversized file is not loaded into memory. Reader repeats
  // the check for text that does not come through here.
  if (std::filesystem::file_size(path, ec) > kMaxCatalogBytes)
    throw PoError(path, 0, "the catalog is larger than 16 MiB");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PoError(path, 0, "cannot be opened");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return parsePo(text, path);
}

std::string quotePo(std::string_view text) {
  std::string out;
  static constexpr char kHex[] = "0123456789abcdef";
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          // PO has no hex escape that every tool reads; such bytes are rare in texts a user
          // reads, and are kept visible rather than dropped.
          out += "\\x";
          // Both digits are written even for small bytes. As unquote takes no more than two, a
          // letter after the escape is not drawn into it: byte 1 before "a" is written \x01a and
          // reads back as the same two characters.
          out += kHex[(c >> 4) & 15];
          out += kHex[c & 15];
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string formatPo(const PoFile& file) {
  std::ostringstream out;
  bool first = true;
  for (const auto& e : file.entries) {
    if (!first) out << '\n';
    first = false;
    for (const auto& c : e.translatorComments) out << (c.empty() ? "#" : "# " + c) << '\n';
    for (const auto& c : e.extractedComments) out << "#. " << c << '\n';
    if (!e.references.empty()) {
      out << "#:";
      for (const auto& r : e.references) out << ' ' << r;
      out << '\n';
    }
    if (!e.flags.empty()) {
      out << "#,";
      for (size_t i = 0; i < e.flags.size(); ++i) out << (i ? ", " : " ") << e.flags[i];
      out << '\n';
    }
    std::string_view prefix = e.obsolete ? "#~ " : "";
    if (e.context) writeString(out, "msgctxt", *e.context, prefix);
    writeString(out, "msgid", e.id, prefix);
    writeString(out, "msgstr", e.str, prefix);
  }
  return out.str();
}

}  // namespace tramvel::i18n
