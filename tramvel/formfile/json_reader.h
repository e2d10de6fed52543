#pragma once
/// A strict JSON reader that remembers where each value stands, so that a form file can be
/// refused with a line and a column. Keys keep their order; duplicate keys are refused.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace tramvel::formfile {

using Json = nlohmann::ordered_json;

/// 1-based line and column; columns count characters, not bytes.
struct Position {
  uint32_t line = 1;
  uint32_t column = 1;
};

/// Malformed JSON, with where it was found.
class JsonError : public std::runtime_error {
 public:
  JsonError(Position at, const std::string& message) : std::runtime_error(message), at_(at) {}
  Position at() const noexcept { return at_; }

 private:
  Position at_;
};

/// A parsed document with the position of every value in it.
struct ParsedJson {
  /// Held apart so that positions, keyed by address, survive moving the result.
  std::unique_ptr<const Json> root;
  /// Where each value starts, in document order.
  std::vector<Position> starts;
  /// Where the value starts; 1:1 for a value that is not part of this document.
  Position at(const Json& value) const;

 private:
  // Built on the first question: a document that is read without a fault never needs it.
  mutable std::unordered_map<const Json*, Position> positions_;
};

/// Parses text as one JSON document. Nesting beyond maxDepth arrays and objects, duplicate
/// keys and invalid UTF-8 are refused. A number beyond a double's range is read as an
/// infinity (one too small as zero), for the reader of the value to refuse.
ParsedJson parseJson(std::string_view text, int maxDepth = 64);

}  // namespace tramvel::formfile
