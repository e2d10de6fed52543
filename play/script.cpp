// Flow files, expectations and golden files.

#include "play/script.h"

#include <algorithm>

#include <re2/re2.h>

#include "play/format.h"

namespace tramvel::play {

namespace {

std::string_view trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

constexpr std::string_view kLine = "expect:", kPattern = "expect~:", kAbsent = "expect-not:";

// A pattern compiles into at most this much memory: RE2 matches in time linear in the line,
// and a pattern that would need more is refused when the flow is read.
constexpr int64_t kPatternMemory = 1 << 20;

re2::RE2::Options patternOptions() {
  re2::RE2::Options o;
  o.set_log_errors(false);
  o.set_max_mem(kPatternMemory);
  return o;
}

// How a failed expectation names what it wanted.
std::string wanted(const Expectation& e) {
  switch (e.kind) {
    case Expectation::Kind::Line:
      return "expected " + quote(e.text);
    case Expectation::Kind::Pattern:
      return "expected a line matching " + quote(e.text);
    case Expectation::Kind::Absent:
      return "expected no line " + quote(e.text);
  }
  return {};
}

}  // namespace

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

std::vector<ScriptStep> parseScript(std::string_view text, std::string_view name) {
  std::vector<ScriptStep> steps;
  size_t number = 0;
  for (const std::string& raw : splitLines(text)) {
    ++number;
    std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#') continue;
    if (line.find('\0') != std::string_view::npos)
      throw ScriptError(number, "a line holds a NUL character");
    ScriptStep step;
    auto expect = [&](Expectation::Kind kind, std::string_view prefix) {
      Expectation e{kind, std::string(line.substr(prefix.size())), number};
      // Only the text is kept: a flow of many patterns holds each compiled one only while it
      // is checked.
      if (kind == Expectation::Kind::Pattern) {
        if (e.text.size() > kMaxPatternBytes)
          throw ScriptError(number, "the regular expression is longer than " +
                                        std::to_string(kMaxPatternBytes) + " bytes");
        re2::RE2 re(e.text, patternOptions());
        if (!re.ok()) throw ScriptError(number, "not a regular expression: " + escape(re.error()));
      }
      step.expectation = std::move(e);
    };
    if (line.starts_with(kLine)) {
      expect(Expectation::Kind::Line, kLine);
    } else if (line.starts_with(kPattern)) {
      expect(Expectation::Kind::Pattern, kPattern);
    } else if (line.starts_with(kAbsent)) {
      expect(Expectation::Kind::Absent, kAbsent);
    } else {
      try {
        step.action = parseAction(line);
      } catch (const ParseError& e) {
        throw ScriptError(number,
                          "cannot parse action '" + escape(line) + "': " + escape(e.what()));
      }
      step.action->where = std::string(name) + ":" + std::to_string(number);
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

void ExpectationCursor::count(std::span<const std::string> printed) {
  for (; forgotten_ < next_ && forgotten_ < counted_; ++forgotten_) {
    auto it = since_.find(printed[forgotten_]);
    if (it != since_.end() && --it->second == 0) since_.erase(it);
  }
  forgotten_ = std::max(forgotten_, next_);
  counted_ = std::max(counted_, forgotten_);
  for (; counted_ < printed.size(); ++counted_) ++since_[printed[counted_]];
}

std::optional<std::vector<std::string>> ExpectationCursor::check(
    const Expectation& e, std::span<const std::string> printed) {
  size_t from = std::min(next_, printed.size());
  auto since = printed.subspan(from);
  std::vector<std::string> why{wanted(e)};
  if (e.kind == Expectation::Kind::Absent) {
    count(printed);
    // Passes over nothing: the next expectation reads the same lines.
    if (!since_.contains(e.text)) return std::nullopt;
    // Failing stops the run: the lines since the previous match are listed once.
    for (const std::string& l : since) why.push_back("printed: " + l);
    return why;
  }
  std::optional<re2::RE2> pattern;
  if (e.kind == Expectation::Kind::Pattern) pattern.emplace(e.text, patternOptions());
  for (size_t i = 0; i < since.size(); ++i) {
    bool match = e.kind == Expectation::Kind::Line ? since[i] == e.text
                                                   : re2::RE2::PartialMatch(since[i], *pattern);
    if (match) {
      next_ = from + i + 1;
      return std::nullopt;
    }
  }
  if (since.empty()) why.push_back("printed nothing since the previous match");
  for (const std::string& l : since) why.push_back("printed: " + l);
  return why;
}

namespace {

enum class Op { Keep, Remove, Add };

// The shortest edit script between a and b (Myers' greedy algorithm), as operations in order.
// Each step keeps only its diagonals, so memory grows with the square of the differences, not
// with the lengths; past kMaxEdits differences the texts are shown as all removed, all added.
std::vector<Op> editScript(std::span<const std::string> a, std::span<const std::string> b) {
  constexpr std::ptrdiff_t kMaxEdits = 4000;
  const auto n = static_cast<std::ptrdiff_t>(a.size()), m = static_cast<std::ptrdiff_t>(b.size());
  const std::ptrdiff_t max = std::min(n + m, kMaxEdits), offset = max + 1;
  std::vector<std::ptrdiff_t> v(static_cast<size_t>(2 * max + 3), 0);
  auto at = [&](std::ptrdiff_t k) -> std::ptrdiff_t& { return v[static_cast<size_t>(k + offset)]; };
  std::vector<std::vector<std::ptrdiff_t>> trace;
  std::ptrdiff_t found = -1;
  for (std::ptrdiff_t d = 0; d <= max && found < 0; ++d) {
    trace.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
    for (std::ptrdiff_t k = -d; k <= d; k += 2) {
      std::ptrdiff_t x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
      std::ptrdiff_t y = x - k;
      while (x < n && y < m && a[static_cast<size_t>(x)] == b[static_cast<size_t>(y)]) ++x, ++y;
      at(k) = x;
      if (x >= n && y >= m) {
        found = d;
        break;
      }
    }
  }
  std::vector<Op> ops;
  if (found < 0) {
    ops.assign(static_cast<size_t>(n), Op::Remove);
    ops.insert(ops.end(), static_cast<size_t>(m), Op::Add);
    return ops;
  }
  std::ptrdiff_t x = n, y = m;
  for (std::ptrdiff_t d = found; d > 0; --d) {
    const auto& pv = trace[static_cast<size_t>(d)];
    auto before = [&](std::ptrdiff_t k) { return pv[static_cast<size_t>(k + d)]; };
    std::ptrdiff_t k = x - y;
    std::ptrdiff_t prevK = (k == -d || (k != d && before(k - 1) < before(k + 1))) ? k + 1 : k - 1;
    std::ptrdiff_t prevX = before(prevK), prevY = prevX - prevK;
    while (x > prevX && y > prevY) ops.push_back(Op::Keep), --x, --y;
    ops.push_back(x == prevX ? Op::Add : Op::Remove);
    x = prevX;
    y = prevY;
  }
  while (x > 0 && y > 0) ops.push_back(Op::Keep), --x, --y;
  std::reverse(ops.begin(), ops.end());
  return ops;
}

std::string range(size_t start, size_t count) {
  // A hunk that holds no line of a side names the line before it.
  if (count == 0) return std::to_string(start) + ",0";
  if (count == 1) return std::to_string(start + 1);
  return std::to_string(start + 1) + "," + std::to_string(count);
}

}  // namespace

std::string unifiedDiff(std::span<const std::string> before, std::span<const std::string> after,
                        std::string_view beforeName, std::string_view afterName) {
  constexpr size_t kContext = 3;
  std::vector<Op> ops = editScript(before, after);
  if (std::all_of(ops.begin(), ops.end(), [](Op o) { return o == Op::Keep; })) return {};
  std::string out = "--- " + std::string(beforeName) + "\n+++ " + std::string(afterName) + "\n";
  // Positions in a and b at each operation.
  std::vector<std::pair<size_t, size_t>> pos(ops.size() + 1);
  for (size_t i = 0; i < ops.size(); ++i) {
    pos[i + 1] = pos[i];
    if (ops[i] != Op::Add) ++pos[i + 1].first;
    if (ops[i] != Op::Remove) ++pos[i + 1].second;
  }
  size_t i = 0;
  while (i < ops.size()) {
    if (ops[i] == Op::Keep) {
      ++i;
      continue;
    }
    // A hunk: from kContext kept lines before the change to kContext after the last change
    // that is no further than 2 * kContext kept lines from the one before it.
    size_t start = i >= kContext ? i - kContext : 0;
    while (start < i && ops[start] != Op::Keep) ++start;
    size_t end = i;
    while (true) {
      while (end < ops.size() && ops[end] != Op::Keep) ++end;
      size_t kept = 0;
      while (end + kept < ops.size() && ops[end + kept] == Op::Keep) ++kept;
      if (end + kept < ops.size() && kept <= 2 * kContext) {
        end += kept;
        continue;
      }
      end += std::min(kept, kContext);
      break;
    }
    size_t aCount = pos[end].first - pos[start].first;
    size_t bCount = pos[end].second - pos[start].second;
    out += "@@ -" + range(pos[start].first, aCount) + " +" + range(pos[start].second, bCount) +
           " @@\n";
    for (size_t k = start; k < end; ++k) {
      switch (ops[k]) {
        case Op::Keep:
          out += " " + before[pos[k].first] + "\n";
          break;
        case Op::Remove:
          out += "-" + before[pos[k].first] + "\n";
          break;
        case Op::Add:
          out += "+" + after[pos[k].second] + "\n";
          break;
      }
    }
    i = end;
  }
  return out;
}

}  // namespace tramvel::play
