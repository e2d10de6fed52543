// The page actions: the designer opens a control's "General" page, the developer edits and
// applies it.

#include "play/pages.h"

#include <iterator>
#include <string>
#include <vector>

#include "play/format.h"
#include "tramvel/pages/property_pages.h"

namespace tramvel::play {

namespace {

constexpr std::string_view kSource = "play";

[[noreturn]] void bad(const std::string& why) { throw ParseError(why); }

// Checks characters, not structure: opt[1] passes only with indexed set, and an empty string never
// passes. The ranges are spelled out, so the locale plays no part.
bool isName(std::string_view s, bool indexed) {
  if (s.empty()) return false;
  for (char c : s) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || (indexed && (c == '[' || c == ']'));
    if (!ok) return false;
  }
  return true;
}

void printFailure(Runner& r, const std::optional<host::Error>& e) {
  if (e) r.fail(*e);
}

Action parsePage(std::string_view arg) {
  std::vector<std::string> names;
  // For "A,B" the first round takes A and moves start to 2; the second finds no comma, and substr
  // cuts the oversized count down to the rest, B. A trailing or doubled comma gives an empty name,
  // which isName refuses. So names holds at least one entry, which names.front() below relies on.
  for (size_t start = 0;;) {
    size_t comma = arg.find(',', start);
    std::string_view name = arg.substr(start, comma - start);
    if (!isName(name, false)) bad("'" + std::string(name) + "' is not a control name");
    names.emplace_back(name);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return Action{std::string(arg), [names](Runner& r) {
                  for (const std::string& n : names) r.control(n);
                  // The first name alone picks the page class, whatever the other controls are.
                  const host::PageClass* cls = generalPageOf(r.control(names.front())->TypeName());
                  if (!cls)
                    host::raise(host::errc::InvalidProcedureCall, kSource,
                                names.front() + " has no property page");
                  // The old page stays open until the new one is there.
                  std::shared_ptr<Page> page = r.stage().openPage(*cls, names);
                  // Must come before the move below, which leaves page null.
                  printFailure(r, page->fillFailure());
                  r.replacePage(std::move(page));
                }};
}

Action parseField(std::string_view arg) {
  // Splits at the first '=', so "txtA=b=c" sets txtA to b=c.
  size_t eq = arg.find('=');
  if (eq == std::string_view::npos) bad("field needs NAME=VALUE");
  std::string name(arg.substr(0, eq));
  if (!isName(name, true)) bad("'" + name + "' is not a field name");
  std::string_view text = arg.substr(eq + 1);
  std::string value(text);
  // Bare text is kept as written, and nothing after the '=' gives an empty value. Only a leading
  // quote sends the text through parseValue. value still holds the raw text when the error quotes
  // it.
  if (!text.empty() && text.front() == '"') {
    ValueSpec quoted = parseValue(text);
    if (quoted.value.kind() != host::VariantKind::String)
      bad("'" + value + "' is not a string in double quotes (escape \" and \\ with \\)");
    value = quoted.value.toString();
  }
  // The action runs after parsing, when the text behind arg may be gone, so it holds its own
  // copies of name and value.
  return Action{std::string(arg),
                [name, value](Runner& r) { r.usePage([&](Page& p) { p.setField(name, value); }); }};
}

Action parseFields(std::string_view) {
  return Action{"fields", [](Runner& r) {
                  r.usePage([&](Page& p) {
                    for (const std::string& line : p.lines()) r.print(line);
                  });
                }};
}

Action parseApply(std::string_view) {
  return Action{"apply",
                [](Runner& r) { r.usePage([&](Page& p) { printFailure(r, p.apply()); }); }};
}

Action parseFocus(std::string_view) {
  return Action{"focus",
                [](Runner& r) { r.usePage([&](Page& p) { printFailure(r, p.focus()); }); }};
}

Action parseTab(std::string_view) {
  return Action{"tab", [](Runner& r) { r.usePage([](Page& p) { p.tab(); }); }};
}

// The flag is true for the two parsers that read their argument and false for the four that ignore
// it.
constexpr ActionKind kPage[] = {
    {"page", true, &parsePage},    {"field", true, &parseField},  {"fields", false, &parseFields},
    {"apply", false, &parseApply}, {"focus", false, &parseFocus}, {"tab", false, &parseTab},
};
static_assert(std::size(kPage) == 6, "six page actions");

}  // namespace

std::span<const ActionKind> pageActionKinds() { return kPage; }

void registerPageActionKinds() {
  // A local static is initialised once, even with several threads; were the call to throw, the
  // next one would try again.
  static const bool registered = (registerActionKinds(kPage), true);
  (void)registered;
}

}  // namespace tramvel::play
