// The key: action: a key pressed as a keyboard user does, on the open property page or else on
// the running form, with the desktop's rules (model/access_keys.h).

#include "play/keys.h"

#include <cctype>
#include <string>

#include "play/format.h"
#include "tramvel/host/automation.h"
#include "tramvel/model/keyboard.h"
#include "tramvel/standard/standard.h"

namespace tramvel::play {

namespace {

constexpr std::string_view kSource = "play";

[[noreturn]] void bad(const std::string& why) { throw ParseError(why); }

struct KeyName {
  std::string_view name;
  model::Key key;
};
constexpr KeyName kKeys[] = {
    {"Tab", model::Key::Tab},       {"Shift+Tab", model::Key::BackTab},
    {"Up", model::Key::Up},         {"Down", model::Key::Down},
    {"Left", model::Key::Left},     {"Right", model::Key::Right},
    {"Space", model::Key::Space},   {"Enter", model::Key::Enter},
    {"Escape", model::Key::Escape},
};
static_assert(std::size(kKeys) == 9, "the keys besides Alt+KEY");

// How play names a widget that has the focus: a standard control by its own name, a child
// widget as CTL.WIDGET.
std::string focusName(const model::Form& form, const model::FormKeyboard& keys,
                      const host::Widget& w) {
  std::string owner = keys.owner(w);
  auto e = form.find(owner);
  if (e && e->Object() && dynamic_cast<standard::Control*>(e->Object().get())) return escape(owner);
  return escape(owner) + "." + escape(w.Name());
}

void pressOnForm(Runner& r, model::Key key, char letter) {
  auto* form = dynamic_cast<model::Form*>(&r.stage().form());
  if (!form) host::raise(host::errc::InvalidProcedureCall, kSource, "This host plays no keys");
  model::FormKeyboard keys(*form);
  auto hasFocus = [&](const host::Widget& w) { return r.stage().focused(keys.owner(w)) == &w; };
  host::Widget* before = keys.focused(hasFocus);
  // A waiting form takes no key but Escape: the others are dropped where the focus is.
  if (form->pending() && key != model::Key::Escape) {
    if (before) form->takesInput(keys.owner(*before), *before);
    return;
  }
  model::KeyOutcome outcome = keys.press(before, key, letter);
  if (outcome.focus && outcome.focus != before) model::focusWidget(*outcome.focus, kSource);
  if (outcome.click) r.stage().click(*outcome.click);
  // Where the focus is now, read again: a handler of the click may have moved it.
  model::FormKeyboard after(*form);
  auto hasFocusAfter = [&](const host::Widget& w) {
    return r.stage().focused(after.owner(w)) == &w;
  };
  host::Widget* now = after.focused(hasFocusAfter);
  if (now && now != before) r.print("focus: " + focusName(*form, after, *now));
}

Action parseKey(std::string_view arg) {
  std::string text(arg);
  model::Key key{};
  char letter = 0;
  bool found = false;
  for (const KeyName& k : kKeys)
    if (host::sameName(arg, k.name)) key = k.key, found = true;
  if (!found && arg.size() == 5 && host::sameName(arg.substr(0, 4), "Alt+") &&
      std::isalnum(static_cast<unsigned char>(arg[4]))) {
    key = model::Key::Access;
    letter = arg[4];
    found = true;
  }
  if (!found)
    bad("'" + text +
        "' is not a key: Tab, Shift+Tab, Up, Down, Left, Right, Space, Enter, "
        "Escape or Alt+LETTER");
  return Action{"key:" + text, [key, letter](Runner& r) {
                  if (r.page()) {
                    r.usePage([&](Page& p) {
                      std::string before = p.focusedField();
                      p.key(key, letter);
                      std::string now = p.focusedField();
                      if (!now.empty() && now != before) r.print("focus: " + now);
                    });
                    return;
                  }
                  pressOnForm(r, key, letter);
                }};
}

constexpr ActionKind kKeyKinds[] = {{"key", true, &parseKey}};

}  // namespace

std::span<const ActionKind> keyActionKinds() { return kKeyKinds; }

void registerKeyActionKinds() {
  static const bool registered = (registerActionKinds(kKeyKinds), true);
  (void)registered;
}

}  // namespace tramvel::play
