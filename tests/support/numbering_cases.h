#pragma once
// Panes in a form's order and the index each holds after a new one numbered itself: the same
// table drives a form drawn control by control and a form file loaded in one go, since a load's
// shortcut must number new panes exactly as the walk over every pane does.

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tramvel::testing {

struct NumberingRow {
  /// One word a pane: a saved PaneIndex, "unset" (settings without a PaneIndex), or "new" (no
  /// settings: the pane numbers itself).
  std::string_view panes;
  /// The index of each pane afterwards.
  std::vector<int32_t> indexes;
};

constexpr int32_t kUnset = -2147483647;

inline const std::vector<NumberingRow>& numberingRows() {
  static const std::vector<NumberingRow> rows = {
      {"new", {1}},
      {"new new new", {1, 2, 3}},
      {"-5 -9 new", {-5, -9, -4}},
      {"-9 new -3 new", {-9, -8, -3, -2}},
      {"unset new", {kUnset, 1}},
      {"unset unset new new", {kUnset, kUnset, 1, 2}},
      {"-5 new unset new", {-5, -4, kUnset, -3}},
      {"new -5 new", {1, -5, 2}},
      {"2147483647 new new", {INT32_MAX, INT32_MAX, INT32_MAX}},
      {"-2147483648 new", {INT32_MIN, 1}},
      {"-2147483648 -2147483646 new", {INT32_MIN, -2147483646, -2147483645}},
      {"3 new -2147483646 unset new 1", {3, 4, -2147483646, kUnset, 5, 1}},
  };
  return rows;
}

inline std::vector<std::string> words(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace tramvel::testing
