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
#include <string>
#include <string_view>

#include "tramvel/formfile/json_reader.h"

namespace tramvel::formfile {

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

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
  /// Any JSON value, written where the next value goes.
  void value(const Json& v);
  /// A value's text as this writer wrote it at the same depth, written where the next value
  /// goes.
  void raw(std::string_view text);

  /// Where the writer stands, to go back to after a part that failed or is written again.
  struct Mark {
    size_t size;
    int depth;
    bool first, afterKey;
  };
  Mark mark() const { return Mark{out_.size(), depth_, first_, afterKey_}; }
  /// Drops what was written since the mark.
  void rewind(const Mark& m);

 private:
  void open(char bracket);
  void close(char bracket);
  // Starts a value: a comma and new line inside a list; nothing after a key.
  void beforeValue();
  void newLine();
  void quoted(std::string_view s);

  std::string& out_;
  int depth_ = 0;
  bool first_ = true;      // nothing written yet in the open list or object
  bool afterKey_ = false;  // a key was written and waits for its value
};

}  // namespace tramvel::formfile
