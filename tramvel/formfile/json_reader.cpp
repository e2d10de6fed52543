/*
 * Builds a JSON tree by recursive descent, pulling tokens from one lexer, and notes where each
 * value starts as it is met. Those starts form a flat list in document order, parents before
 * children. A later position lookup walks the finished tree in that same order to pair addresses
 * with starts, so the two walks must visit values alike.
 */
#include "tramvel/formfile/json_reader.h"

#include <unordered_set>
#include <vector>

#include "tramvel/formfile/json_lexer_p.h"

namespace tramvel::formfile {

namespace {

class Reader {
 public:
  Reader(std::string_view text, int maxDepth) : lex_(text), maxDepth_(maxDepth) {}

  ParsedJson run() {
    ParsedJson out;
    lex_.skipSpace();
    auto root = std::make_unique<Json>(value(0));
    lex_.skipSpace();
    if (!lex_.atEnd()) lex_.fail("unexpected text after the document");
    out.starts = std::move(starts_);
    out.root = std::move(root);
    return out;
  }

 private:
  Json value(int depth) {
    if (lex_.atEnd()) lex_.fail("unexpected end of file");
    // Recorded before any child is read, which is the order index() walks; keys get no entry. For
    // {"a":[1]} the columns are 1, 6 and 7.
    starts_.push_back(lex_.positionOf(lex_.offset()));
    switch (lex_.peek()) {
      case '{':
        // A root container has depth 1, so a maxDepth of 1 takes [1] but refuses [[1]].
        return object(depth + 1);
      case '[':
        return array(depth + 1);
      default:
        // When scalar() finds nothing it has read nothing, so the failure points at the offending
        // character.
        if (auto v = lex_.scalar()) return std::move(*v);
        lex_.fail(lex_.describeHere());
    }
  }

  // Called before the bracket is skipped, so the error stands on it; the limit also bounds this
  // reader's recursion.
  void enter(int depth) {
    if (depth > maxDepth_)
      lex_.fail("nesting deeper than " + std::to_string(maxDepth_) + " levels");
  }

  Json object(int depth) {
    enter(depth);
    lex_.skip();
    Json obj = Json::object();
    // The underlying vector is filled directly, because the ordered map's own emplace would search
    // all earlier keys again.
    auto& members = static_cast<Json::object_t::Container&>(obj.get_ref<Json::object_t&>());
    std::unordered_set<std::string> seen;  // only for large objects: see isDuplicateKey
    lex_.skipSpace();
    if (!lex_.atEnd() && lex_.peek() == '}') {
      lex_.skip();
      return obj;
    }
    for (;;) {
      lex_.skipSpace();
      if (lex_.atEnd() || lex_.peek() != '"')
        lex_.fail(lex_.atEnd() ? lex_.describeHere() : "expected a key in quotes");
      // Kept because reading the key moves the lexer past it.
      size_t keyAt = lex_.offset();
      std::string key = lex_.string();
      if (isDuplicateKey(members, seen, key)) lex_.failAt(keyAt, "duplicate key \"" + key + "\"");
      lex_.skipSpace();
      if (lex_.atEnd() || lex_.peek() != ':')
        lex_.fail(lex_.atEnd() ? lex_.describeHere() : "expected ':'");
      lex_.skip();
      lex_.skipSpace();
      Json v = value(depth);
      members.emplace_back(std::move(key), std::move(v));
      lex_.skipSpace();
      if (lex_.atEnd()) lex_.fail(lex_.describeHere());
      if (lex_.peek() == ',') {
        lex_.skip();
        // The loop now demands another key, so {"a":1,} is refused at the brace.
        continue;
      }
      if (lex_.peek() == '}') {
        lex_.skip();
        return obj;
      }
      lex_.fail("expected ',' or '}'");
    }
  }

  Json array(int depth) {
    enter(depth);
    lex_.skip();
    Json arr = Json::array();
    lex_.skipSpace();
    if (!lex_.atEnd() && lex_.peek() == ']') {
      lex_.skip();
      return arr;
    }
    for (;;) {
      lex_.skipSpace();
      arr.push_back(value(depth));
      lex_.skipSpace();
      if (lex_.atEnd()) lex_.fail(lex_.describeHere());
      if (lex_.peek() == ',') {
        lex_.skip();
        continue;
      }
      if (lex_.peek() == ']') {
        lex_.skip();
        return arr;
      }
      lex_.fail("expected ',' or ']'");
    }
  }

  JsonLexer lex_;
  int maxDepth_;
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
  // Addresses are taken only from the finished tree, since growing containers move their values
  // during parsing.
  if (positions_.empty() && root) {
    size_t next = 0;
    index(positions_, starts, next, *root);
  }
  auto it = positions_.find(&value);
  return it == positions_.end() ? Position{} : it->second;
}

ParsedJson parseJson(std::string_view text, int maxDepth) { return Reader(text, maxDepth).run(); }

}  // namespace tramvel::formfile
