// A form's code edited as text: handlers found, written and renamed without running the code.

#include "tramvel/code/code_text.h"

#include <algorithm>
#include <cctype>

#include "tramvel/code/form_code.h"
#include "tramvel/code/lua_text_p.h"

namespace tramvel::code {
namespace {

// Calls name(start, end) for each name in the code, outside strings and comments; numbers are
// skipped whole, so that "1e5" holds no name.
template <class F>
void eachName(std::string_view s, F&& name) {
  // The header has no step: each branch moves i past the token it recognised, so the inside of a
  // string or comment is not looked at again.
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      i += 2;
      // A comment opened by a long bracket, such as --[==[, can span lines; other comments end at
      // the newline.
      if (int level = longBracket(s, i); level >= 0)
        i = longEnd(s, i, level);
      else
        while (i < s.size() && s[i] != '\n') ++i;
    } else if (int level = longBracket(s, i); level >= 0) {
      i = longEnd(s, i, level);
    } else if (c == '"' || c == '\'') {
      // A backslash skips the next character, so 'it\'s' stays one string. An unfinished string
      // stops at the newline, and the names on later lines are still found.
      for (++i; i < s.size() && s[i] != c && s[i] != '\n'; ++i)
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
      ++i;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      while (i < s.size() && (nameChar(s[i]) || s[i] == '.')) ++i;
    } else if (nameStart(c)) {
      size_t start = i;
      while (i < s.size() && nameChar(s[i])) ++i;
      name(start, i);
    } else {
      ++i;
    }
  }
}

// Whether the name at start is a field: after a single '.' or a ':' (".." joins texts).
bool isField(std::string_view s, size_t start) {
  size_t k = start;
  while (k > 0 && (s[k - 1] == ' ' || s[k - 1] == '\t' || s[k - 1] == '\r' || s[k - 1] == '\n'))
    --k;
  if (k == 0) return false;
  if (s[k - 1] == ':') return true;
  return s[k - 1] == '.' && (k < 2 || s[k - 2] != '.');
}

}  // namespace

std::string_view defaultEvent(const host::ClassInfo* cls) {
  if (!cls || !cls->events || cls->events->events.empty()) return "Load";
  static constexpr std::pair<std::string_view, std::string_view> kUsual[] = {
      {"CommandButton", "Click"},
      {"CheckBox", "Click"},
      {"OptionButton", "Click"},
      {"TextBox", "Change"},
      {"ComboBox", "Change"},
      {"WizardPane", "Validate"},
      {"WizardControl", "BeforePaneChange"},
  };
  // The list is not empty from here on, which front() below relies on.
  const auto& events = cls->events->events;
  auto raises = [&](std::string_view e) {
    return std::any_of(events.begin(), events.end(),
                       [&](const host::EventInfo& ev) { return ev.name == e; });
  };
  // A class listed above that does not raise its usual event falls through to the general rule.
  for (const auto& [name, event] : kUsual)
    if (cls->name == name && raises(event)) return event;
  if (raises("Click")) return "Click";
  return events.front().name;
}

HandlerPlace openHandler(std::string_view source, std::string_view function) {
  HandlerPlace out{std::string(source)};
  for (const Declared& d : declaredFunctions(source)) {
    if (d.name != function) continue;
    size_t at = 0;
    for (int line = 1; line < d.line; ++line) {
      size_t next = out.text.find('\n', at);
      if (next == std::string::npos) break;
      at = next + 1;
    }
    size_t end = out.text.find('\n', at);
    out.cursor = end == std::string::npos ? out.text.size() : end;
    return out;
  }
  // Leaves one blank line before the new handler: "x" becomes "x\n\n", while an empty source gets
  // nothing in front.
  if (!out.text.empty()) {
    if (out.text.back() != '\n') out.text += '\n';
    out.text += '\n';
  }
  out.text += "function " + std::string(function) + "(e)";
  // Taken before the body is added, so the cursor stands at the end of the opening line, as for a
  // handler that was found.
  out.cursor = out.text.size();
  out.text += "\nend\n";
  out.added = true;
  return out;
}

std::string renameHandlers(std::string_view source, std::string_view oldName,
                           std::string_view newName, std::span<const std::string_view> events) {
  std::string out;
  // The source up to this offset is already in out, changed or not.
  size_t copied = 0;
  if (oldName.empty() || oldName == newName) return std::string(source);
  eachName(source, [&](size_t start, size_t end) {
    std::string_view name = source.substr(start, end - start);
    // With oldName "Btn", "Btn_Click" passes; "Btn_" has no event and "Btn2_Click" no underscore
    // after the old name.
    if (name.size() <= oldName.size() + 1 || !name.starts_with(oldName) ||
        name[oldName.size()] != '_')
      return;
    std::string_view event = name.substr(oldName.size() + 1);
    // The rest must be a whole event name. For "Btn", the name "Btn_Ok_Click" leaves "Ok_Click";
    // unless that is listed, a control called Btn_Ok keeps its handler.
    if (std::find(events.begin(), events.end(), event) == events.end() || isField(source, start))
      return;
    out.append(source, copied, start - copied);
    out.append(newName).append("_").append(event);
    copied = end;
  });
  // The tail after the last change, or the whole source when nothing matched.
  out.append(source, copied);
  return out;
}

}  // namespace tramvel::code
