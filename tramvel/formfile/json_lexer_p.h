#pragma once
/// Not part of the library's API: the tokens of strict JSON, shared by the tree reader and the
/// form reader so that both take exactly the same text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "tramvel/formfile/json_reader.h"

namespace tramvel::formfile {

class JsonLexer {
 public:
  explicit JsonLexer(std::string_view text);

  /// A number as the text gives it: an integer without a sign that a 64-bit unsigned holds, a
  /// negative one that a signed 64-bit holds, else a double.
  struct Number {
    enum class Kind { Unsigned, Signed, Float } kind;
    uint64_t u = 0;
    int64_t i = 0;
    double d = 0;
    Json json() const;
  };

  [[noreturn]] void fail(const std::string& message) { failAt(pos_, message); }
  [[noreturn]] void failAt(size_t offset, const std::string& message);
  /// Where an offset stands; asked in increasing order, the count moves forward only.
  Position positionOf(size_t offset);

  bool atEnd() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }
  size_t offset() const { return pos_; }
  void skip() { ++pos_; }
  /// Back to where a reading that went another way started.
  void rewind(size_t offset) { pos_ = offset; }
  void skipSpace() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++pos_;
    }
  }

  std::string describeHere();
  /// At the opening quote: the string's text, a view of the document's own bytes when it holds
  /// no escape, else decoded into scratch.
  std::string_view string(std::string& scratch);
  std::string string() {
    std::string scratch;
    return std::string(string(scratch));
  }
  Number number();
  /// At its first letter: true, false or null.
  void literal(std::string_view word);
  bool atNumber() const { return peek() == '-' || (peek() >= '0' && peek() <= '9'); }
  /// At a string, true, false, null or a number: its value. At anything else: nothing, and
  /// nothing read.
  std::optional<Json> scalar();

 private:
  uint32_t hex4();
  void utf8Sequence();
  void escape(std::string& out);

  std::string_view text_;
  size_t pos_ = 0;
  size_t cursor_ = 0;
  Position cursorPos_;
};

/// Whether key is already among an object's members. Small objects, the usual kind, are
/// searched in place; past a few dozen keys a set takes over, so that an object with very many
/// keys still costs linear time.
bool isDuplicateKey(const Json::object_t::Container& members, std::unordered_set<std::string>& seen,
                    const std::string& key);

}  // namespace tramvel::formfile
