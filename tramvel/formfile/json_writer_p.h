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
/// Writes JSON text exactly as nlohmann's dump(2) does, but straight into a string, so that a
/// document can be written as it is walked instead of being built as a tree first.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "tramvel/formfile/json_reader.h"

namespace tramvel::formfile {

/// The string grows ahead of the text in steps, so that each piece is copied in without a
/// check of its own: it holds just the text again once finish() is called or the writer is gone.
/// Until then size() and text() say what was written.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out), used_(out.size()) {}
  ~JsonWriter() { finish(); }
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  /// The key of the next member of the open object.
  void key(std::string_view k);

  void text(std::string_view s);
  void integer(int64_t v);
  void boolean(bool v);
  void null();
  /// A floating-point number as nlohmann writes it (null for one that is not finite).
  void number(double v);
  /// Any JSON value, written where the next value goes.
  void value(const Json& v);
  /// A value's text as this writer wrote it at the same depth, written where the next value
  /// goes.
  void raw(std::string_view text);
  /// A line break after the last value.
  void lineBreak() { put('\n'); }

  size_t size() const noexcept { return used_; }
  std::string_view text() const noexcept { return std::string_view(out_.data(), used_); }
  /// Leaves the string holding just the text.
  void finish() noexcept { out_.resize(used_); }

  /// Where the writer stands, to go back to after a part that failed or is written again.
  struct Mark {
    size_t size;
    int depth;
    bool first, afterKey;
  };
  Mark mark() const { return Mark{used_, depth_, first_, afterKey_}; }
  /// Drops what was written since the mark.
  void rewind(const Mark& m);

 private:
  void open(char bracket);
  void close(char bracket);
  // Starts a value: a comma and new line inside a list; nothing after a key.
  void beforeValue();
  void newLine(bool comma);
  void quoted(std::string_view s);

  // Room for n more bytes at the end of the text.
  char* room(size_t n) {
    if (out_.size() - used_ < n) grow(n);
    return out_.data() + used_;
  }
  void grow(size_t n);
  void put(char c) {
    *room(1) = c;
    ++used_;
  }
  void put(std::string_view s) {
    std::memcpy(room(s.size()), s.data(), s.size());
    used_ += s.size();
  }

  std::string& out_;
  size_t used_;
  int depth_ = 0;
  bool first_ = true;      // nothing written yet in the open list or object
  bool afterKey_ = false;  // a key was written and waits for its value
  // Floating-point numbers repeat (a font's size in every control): the last one's text.
  double lastNumber_ = 0;
  std::string lastNumberText_;
};

}  // namespace tramvel::formfile
