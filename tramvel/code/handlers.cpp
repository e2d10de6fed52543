// The handlers that a code file declares, read from its text, and those that nothing raises.

#include <cctype>
#include <map>
#include <set>

#include "tramvel/code/form_code.h"
#include "tramvel/code/lua_text_p.h"
#include "tramvel/host/automation.h"
#include "tramvel/host/control.h"

namespace tramvel::code {

// Finds the global functions that a source defines in a single pass over its text, then matches
// their names against a form's controls to warn of those that no event reaches. The scan carries a
// position and a line number forward and steps over comments and strings as wholes, so that words
// inside them are not taken for definitions. checkHandlers takes that list, splits each name at
// its underscores and looks the parts up in tables it first builds from the form. Both results
// stay in source order.
std::vector<Declared> declaredFunctions(std::string_view s) {
  std::vector<Declared> out;
  int line = 1;
  bool lineStart = true;
  auto skipLong = [&](size_t& i, int level) {
    size_t stop = longEnd(s, i, level);
    for (; i < stop; ++i)
      if (s[i] == '\n') ++line;
  };
  auto word = [&](size_t& j) {
    size_t start = j;
    while (j < s.size() && nameChar(s[j])) ++j;
    return s.substr(start, j - start);
  };
  auto spaces = [&](size_t& j) {
    while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
  };
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == '\n') {
      ++line;
      ++i;
      lineStart = true;
      continue;
    }
    // Blanks leave lineStart as it is, so an indented definition still counts; in "local function
    // f(" the word local uses up the line's start and f is not listed.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (lineStart && nameStart(c)) {
      lineStart = false;
      size_t j = i;
      std::string_view first = word(j);
      if (first == "function") {
        spaces(j);
        std::string_view name = word(j);
        spaces(j);
        // For "function a.b(" the name read is a and the next character a dot, so table members
        // and methods are not listed.
        if (!name.empty() && j < s.size() && s[j] == '(') out.push_back({std::string(name), line});
      } else {
        spaces(j);
        if (j < s.size() && s[j] == '=' && (j + 1 >= s.size() || s[j + 1] != '=')) {
          ++j;
          spaces(j);
          if (word(j) == "function") out.push_back({std::string(first), line});
        }
      }
      // j has passed no quote, bracket, comment or newline, so in x = "text" the loop resumes at
      // the quote and skips the string as usual.
      i = j > i ? j : i + 1;
      continue;
    }
    lineStart = false;
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      i += 2;
      // "--[==[" has level 2 and ends only at "]==]"; a plain comment stops on its newline, which
      // the main loop must still see to count the line.
      if (int level = longBracket(s, i); level >= 0) {
        skipLong(i, level);
      } else {
        while (i < s.size() && s[i] != '\n') ++i;
      }
      continue;
    }
    if (int level = longBracket(s, i); level >= 0) {
      skipLong(i, level);
      continue;
    }
    if (c == '"' || c == '\'') {
      for (++i; i < s.size() && s[i] != c && s[i] != '\n'; ++i)
        if (s[i] == '\\' && i + 1 < s.size()) {
          if (s[i + 1] == '\n') ++line;
          ++i;
        }
      ++i;
      continue;
    }
    ++i;
  }
  return out;
}

std::vector<HandlerWarning> checkHandlers(std::string_view source, host::FormHost& form) {
  std::map<std::string, const host::ClassInfo*, std::less<>> controls;
  std::set<std::string, std::less<>> events = {"Load"};
  for (const auto& e : form.Controls()) {
    auto control = e->Object();
    if (!control) continue;
    controls.emplace(std::string(e->Name()), &control->Class());
    if (control->Class().events)
      for (const host::EventInfo& ev : control->Class().events->events)
        events.emplace(std::string(ev.name));
  }
  auto hasEvent = [](const host::ClassInfo& cls, std::string_view event) {
    if (!cls.events) return false;
    for (const host::EventInfo& ev : cls.events->events)
      if (ev.name == event) return true;
    return false;
  };
  std::string formName(form.Name());
  std::vector<HandlerWarning> out;
  for (const Declared& d : declaredFunctions(source)) {
    std::optional<std::string> why;
    bool handler = false;
    // A control's name may itself hold underscores, so every split is tried: My_Pane_Click gives
    // My with Pane_Click, then My_Pane with Click. One match clears the name; otherwise the first
    // mismatch is the one reported.
    for (size_t p = d.name.find('_'); p != std::string::npos && !handler;
         p = d.name.find('_', p + 1)) {
      std::string_view prefix = std::string_view(d.name).substr(0, p);
      std::string_view event = std::string_view(d.name).substr(p + 1);
      if (prefix == formName) {
        handler = event == "Load";
        if (!handler && !why) why = "the form " + formName + " has no event " + std::string(event);
      } else if (auto it = controls.find(prefix); it != controls.end()) {
        handler = hasEvent(*it->second, event);
        if (!handler && !why)
          why = std::string(prefix) + " (a " + std::string(it->second->name) + ") has no event " +
                std::string(event);
      }
    }
    if (handler) continue;
    // Without a known prefix, only a suffix that is an event of some control here, or Load, makes
    // the name suspect; a helper such as format_text passes unless text is such an event.
    size_t last = d.name.rfind('_');
    if (!why && last != std::string::npos && last > 0 &&
        events.count(std::string_view(d.name).substr(last + 1)))
      why = "no control named " + d.name.substr(0, last) + " on the form";
    if (why) out.push_back({d.line, d.name, *why + ": nothing calls this handler"});
  }
  return out;
}

}  // namespace tramvel::code
