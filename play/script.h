#pragma once
/// Flow files for play: actions one a line, `#` comments, and expectations on what the
/// actions printed, read the way the classic expect tool reads a stream. Golden files: the
/// whole output compared with a file, differences shown as a unified diff.

#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "play/actions.h"

namespace tramvel::play {

/// What a line of a flow file expects of the lines printed since the previous match.
struct Expectation {
  enum class Kind {
    Line,     ///< expect:TEXT, one line equals TEXT
    Pattern,  ///< expect~:REGEX, REGEX (RE2's syntax) finds a match in one line
    Absent,   ///< expect-not:TEXT, no line equals TEXT
  };
  Kind kind;
  std::string text;
  size_t line = 0;  ///< in the flow file
};

/// The longest REGEX of an expect~: line, in bytes.
inline constexpr size_t kMaxPatternBytes = 4096;

/// One line of a flow file that does something: an action or an expectation.
struct ScriptStep {
  std::optional<Action> action;
  std::optional<Expectation> expectation;
};

/// A line of a flow file that is neither; what() says why, escaped as printed lines are.
class ScriptError : public std::invalid_argument {
 public:
  ScriptError(size_t line, const std::string& why) : std::invalid_argument(why), line_(line) {}
  size_t line() const noexcept { return line_; }

 private:
  size_t line_;
};

/// Parses a flow file's text; name is how actions say where they were written ("flow.txt",
/// giving "flow.txt:7"). Throws ScriptError.
std::vector<ScriptStep> parseScript(std::string_view text, std::string_view name);

/// Walks the printed lines as expectations consume them. Each line is read once by the
/// expect-not: lines however many there are: the lines since the previous match are kept
/// counted by their text.
class ExpectationCursor {
 public:
  /// Nothing when the expectation holds (the lines it passed over are consumed); otherwise
  /// the lines that tell why, ready to print. printed only grows between calls.
  std::optional<std::vector<std::string>> check(const Expectation& e,
                                                std::span<const std::string> printed);

 private:
  /// Counts the lines up to the end of printed; forgets those before next_.
  void count(std::span<const std::string> printed);

  size_t next_ = 0;
  /// The lines from next_ to counted_: how many of each text.
  std::unordered_map<std::string, size_t> since_;
  size_t counted_ = 0, forgotten_ = 0;
};

/// The lines of a text, without their line ends; a last line without one counts.
std::vector<std::string> splitLines(std::string_view text);

/// A unified diff from `before` to `after` with three lines of context; empty when they are
/// equal.
std::string unifiedDiff(std::span<const std::string> before, std::span<const std::string> after,
                        std::string_view beforeName, std::string_view afterName);

}  // namespace tramvel::play
