// The core play actions, their parser and the runner.

#include "play/actions.h"
#include "play/pages.h"

#include <charconv>
#include <cmath>

#include "play/format.h"
#include "tramvel/base/escape.h"
#include "tramvel/base/utf8.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/formfile/pictures.h"
#include "tramvel/host/control.h"
#include "tramvel/host/dispatch.h"
#include "tramvel/host/guard.h"
#include "tramvel/model/form.h"
#include "tramvel/standard/standard.h"

namespace tramvel::play {

using host::Variant;

namespace {

constexpr std::string_view kSource = "play";

// For faults in the text of an action, found before anything runs. What goes wrong while an action
// runs is raised as a host error instead. Being noreturn, it can end a function that must return a
// value.
[[noreturn]] void bad(const std::string& why) { throw ParseError(why); }

// Explicit ASCII ranges, so that the answer does not depend on the locale and bytes of UTF-8
// characters are refused.
bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// With widget set, brackets are allowed too, so "img[0]" passes. Their place and pairing are not
// checked; a wrong name is then simply not found at run time.
bool isName(std::string_view s, bool widget = false) {
  if (s.empty()) return false;
  for (char c : s)
    if (!isNameChar(c) && !(widget && (c == '[' || c == ']'))) return false;
  return true;
}

// Splits "head<sep>rest" at the first separator.
std::optional<std::pair<std::string_view, std::string_view>> splitAt(std::string_view s, char sep) {
  // Later separators stay in the rest, so a value may hold them. A separator at the end gives an
  // empty rest, which is not the same as nullopt: "save:" has an argument, though an empty one.
  // Both parts are views into s.
  size_t at = s.find(sep);
  if (at == std::string_view::npos) return std::nullopt;
  return std::pair{s.substr(0, at), s.substr(at + 1)};
}

// A static inside a function is built on first use, so kinds can be registered during static
// initialisation of other files and still find the core ones here.
std::vector<ActionKind>& kinds() {
  static std::vector<ActionKind> all = [] {
    auto core = coreActionKinds();
    return std::vector<ActionKind>(core.begin(), core.end());
  }();
  return all;
}

// ---- Values ---------------------------------------------------------------------------------

std::optional<std::string> unquote(std::string_view s) {
  // The size test refuses a lone quote, which would otherwise count as both the opening and the
  // closing one.
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
  std::string out;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    char c = s[i];
    // A quote inside must be escaped, so the string cannot end before its last character.
    if (c == '"') return std::nullopt;
    if (c == '\\') {
      // The escaped character must stand before the closing quote. In the four characters "a\" the
      // backslash is at 2 and 2 + 2 reaches the size, so the string is refused as unclosed.
      if (i + 2 >= s.size() || (s[i + 1] != '"' && s[i + 1] != '\\')) return std::nullopt;
      c = s[++i];
    }
    out += c;
  }
  return out;
}

// The form is checked by hand first, as from_chars alone would also take "inf", "nan", ".5" and
// "5.". Digits are needed before the point and, where there is a point or an exponent, after it.
// No leading plus is taken.
std::optional<Variant> number(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  size_t intStart = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i == intStart) return std::nullopt;
  bool integral = i == s.size();
  if (!integral) {
    if (s[i] == '.') {
      size_t fracStart = ++i;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
      if (i == fracStart) return std::nullopt;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
      ++i;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
      size_t expStart = i;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
      if (i == expStart) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
  }
  const char* first = s.data();
  const char* last = s.data() + s.size();
  // Whole numbers that fit 32 bits become Long: 2147483647 does, while 2147483648 falls through
  // and becomes a Double. So does 1e3, which is not written as an integer.
  if (integral) {
    int32_t v;
    if (auto r = std::from_chars(first, last, v); r.ec == std::errc() && r.ptr == last)
      return Variant::ofLong(v);
  }
  // A decimal, or an integer too large for a Long: its target's conversion decides.
  double d;
  auto r = std::from_chars(first, last, d);
  // A number beyond the range of a double, such as 1e999, is refused rather than passed on as
  // infinity.
  if (r.ec != std::errc() || r.ptr != last || !std::isfinite(d)) return std::nullopt;
  return Variant::ofDouble(d);
}

// Splits "a=1,b="x,y"" at the commas outside quotes.
std::vector<std::string_view> splitList(std::string_view s) {
  // Quotes are tracked but not checked; parseValue refuses a bad string later. The result has at
  // least one item: an empty text gives one empty item, and "1," gives "1" and an empty one.
  std::vector<std::string_view> out;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Skips the escaped character, so that \" does not end the quoted part and expose a comma that
    // belongs to the string.
    if (quoted && s[i] == '\\') {
      ++i;
    } else if (s[i] == '"') {
      quoted = !quoted;
    } else if (s[i] == ',' && !quoted) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(s.substr(start));
  return out;
}

// ---- Kinds ----------------------------------------------------------------------------------

Action clickFrameButton(std::string_view button) {
  // The frame is looked up when the action runs, so the form need not have one while the actions
  // are parsed.
  std::string name(button);
  return Action{name, [name](Runner& r) {
                  std::string frame = r.firstFrame();
                  r.stage().click(*r.widget(frame, name));
                }};
}

Action parseNext(std::string_view) { return clickFrameButton("cmdNext"); }
Action parseBack(std::string_view) { return clickFrameButton("cmdBack"); }
Action parseCancel(std::string_view) { return clickFrameButton("cmdCancel"); }

// The widget that draws a standard control: what a user clicks or types into. Only one that
// a user can reach: a control that is hidden, stands in a hidden container (a pane not shown)
// or is disabled is refused, as a user cannot click it.
std::shared_ptr<host::Widget> viewOf(Runner& r, const std::string& ctl, std::string_view doing) {
  auto ext = r.control(ctl);
  // object must stay in scope to the end: content is a plain pointer into it.
  auto object = ext->Object();
  auto* content = dynamic_cast<standard::Control*>(object.get());
  if (!content)
    host::raise(host::errc::NoSuchMember, kSource,
                ctl + " is not drawn by one widget: name one (CTL.WIDGET)");
  auto unreachable = [&](const std::string& why) {
    host::raise(host::errc::InvalidProcedureCall, kSource,
                ctl + " cannot be " + std::string(doing) + ": " + why);
  };
  if (!host::isTrue(ext->Visible())) unreachable("it is hidden");
  // The control's own Visible says nothing of its containers, so each one up to the form is asked.
  // The first hidden one is named in the error.
  for (auto up = ext->Container(); up; up = up->Container())
    if (!host::isTrue(up->Visible()))
      unreachable(std::string(up->Name()) + ", which it stands in, is hidden");
  // The widget's Enabled is what a click meets. If it is off while the control's own is on, a
  // container is the cause, and the loop looks for the nearest disabled one. If none is found, the
  // plain message is used.
  if (!host::isTrue(content->view().Enabled())) {
    // A disabled frame disables what stands in it: name the one that did.
    if (host::isTrue(content->Enabled()))
      for (auto up = ext->Container(); up; up = up->Container()) {
        // Keeps the container's object alive while c points into it.
        auto holder = up->Object();
        auto* c = dynamic_cast<standard::Control*>(holder.get());
        if (c && !host::isTrue(c->Enabled()))
          unreachable(std::string(up->Name()) + ", which it stands in, is disabled");
      }
    unreachable("it is disabled");
  }
  // view() gives a reference, so the shared pointer to the same widget is found by address. The
  // caller holds it through the click, even if a handler lets go of the control.
  for (auto& w : r.stage().widgets(ctl))
    if (w.get() == &content->view()) return w;
  host::raise(host::errc::ObjectRequired, kSource, ctl + " has no widget");
}

template <bool Double>
Action parseClick(std::string_view arg) {
  // A name cannot hold a dot, so this tells CTL from CTL.WIDGET. The short form goes through
  // viewOf and refuses what a user could not reach; the long form takes the named widget without
  // those tests.
  if (isName(arg)) {
    return Action{std::string(arg), [ctl = std::string(arg)](Runner& r) {
                    auto widget = viewOf(r, ctl, Double ? "double-clicked" : "clicked");
                    if (Double)
                      r.stage().dblClick(*widget);
                    else
                      r.stage().click(*widget);
                  }};
  }
  auto [ctl, w] = parseTarget(arg, "a control or a widget (CTL or CTL.WIDGET)");
  if (!isName(w, true)) bad("'" + w + "' is not a widget name");
  return Action{std::string(arg), [ctl = ctl, w = w](Runner& r) {
                  auto widget = r.widget(ctl, w);
                  if (Double)
                    r.stage().dblClick(*widget);
                  else
                    r.stage().click(*widget);
                }};
}

Action parseSet(std::string_view arg) {
  // The first '=' ends the target, so the value may hold more: set:lbl.Caption="a=b" sets the text
  // a=b.
  auto parts = splitAt(arg, '=');
  if (!parts) bad("set needs CTL.PROP=VALUE");
  auto [ctl, prop] = parseTarget(parts->first, "a property (CTL.PROP)");
  // The value is parsed now, so a bad one is reported before anything runs, but resolved in the
  // action, so a picture is read from disk each time it runs.
  ValueSpec value = parseValue(parts->second);
  return Action{std::string(arg), [ctl = ctl, prop = prop, value](Runner& r) {
                  auto ext = r.control(ctl);
                  ext->PutProperty(prop, value.resolve());
                }};
}

// "NAME(VALUE,...)" split into the name and its arguments; a bare name has none.
std::pair<std::string, std::vector<ValueSpec>> nameAndArguments(const std::string& text,
                                                                bool& hasArguments) {
  // hasArguments tells "Item" from "Item()", which both give an empty list. parseGet treats them
  // differently. A bare name is returned unchecked and left to the lookup at run time.
  size_t open = text.find('(');
  hasArguments = open != std::string::npos;
  if (!hasArguments) return {text, {}};
  if (text.back() != ')' || !isName(std::string_view(text).substr(0, open)))
    bad("'" + text + "' is not NAME(VALUE,...)");
  // The 2 takes off both brackets: in "Item(1,2)" open is 4 and the size 9, so 3 characters from
  // position 5 give "1,2".
  std::string_view inside = std::string_view(text).substr(open + 1, text.size() - open - 2);
  std::vector<ValueSpec> values;
  // "()" must be caught here, as splitList would give one empty item and parseValue would refuse
  // it.
  if (!inside.empty())
    for (std::string_view item : splitList(inside)) values.push_back(parseValue(item));
  return {text.substr(0, open), std::move(values)};
}

std::vector<Variant> resolveAll(const std::vector<ValueSpec>& specs) {
  std::vector<Variant> out;
  for (const auto& s : specs) out.push_back(s.resolve());
  return out;
}

Action parseGet(std::string_view arg) {
  auto [ctl, target] = parseTarget(arg, "a property (CTL.PROP)");
  bool indexed = false;
  auto [prop, index] = nameAndArguments(target, indexed);
  return Action{std::string(arg),
                [ctl = ctl, target = target, prop = prop, index = index, indexed](Runner& r) {
                  Variant v;
                  // A plain property is read through the extender. One with brackets goes to the
                  // object's own dispatch table, as it needs a member to invoke with arguments;
                  // there the extender's properties are not found.
                  if (!indexed) {
                    v = r.control(ctl)->GetProperty(prop);
                  } else {
                    auto object = r.control(ctl)->Object();
                    const host::Member* m =
                        object ? host::findMember(*object->Class().dispatch, prop) : nullptr;
                    if (!m) host::raise(host::errc::NoSuchMember);
                    // Kept in a named list, since the call works on the arguments in place and
                    // needs storage that lasts until it returns.
                    auto args = resolveAll(index);
                    v = host::invokeMember(*object, *m, host::InvokeKind::PropertyGet, args);
                  }
                  r.print(escape(ctl) + "." + escape(target) + " = " + formatValue(v));
                }};
}

Action parseCall(std::string_view arg) {
  auto [ctl, target] = parseTarget(arg, "a method (CTL.METHOD)");
  // Needed by nameAndArguments but not used after it: a call with empty brackets is the same as
  // one without.
  bool withArguments = false;
  auto [method, values] = nameAndArguments(target, withArguments);
  return Action{std::string(arg), [ctl = ctl, method = method, values = values](Runner& r) {
                  auto object = r.control(ctl)->Object();
                  if (!object)
                    host::raise(host::errc::NoSuchMember, kSource, ctl + " has no methods");
                  auto args = resolveAll(values);
                  host::callMethod(*object, method, args);
                }};
}

// type:CTL=TEXT: TEXT as it stands, or in double quotes with play's escapes.
Action parseType(std::string_view arg) {
  // Split at the first '=', so the text may hold others. An empty text is accepted.
  auto parts = splitAt(arg, '=');
  if (!parts || !isName(parts->first)) bad("type needs CTL=TEXT");
  std::string text(parts->second);
  // A leading quote commits the text to the quoted form, so a missing closing quote is an error. A
  // quote further in is typed as it stands.
  if (!text.empty() && text.front() == '"') {
    auto s = unquote(text);
    if (!s) bad("'" + text + "' is not a string in double quotes (escape \" and \\ with \\)");
    text = *s;
  }
  // A keyboard types characters.
  if (!base::isUtf8(text)) bad("'" + text + "' is not UTF-8 text");
  return Action{std::string(arg), [ctl = std::string(parts->first), text](Runner& r) {
                  auto widget = viewOf(r, ctl, "typed into");
                  r.stage().type(*widget, text);
                }};
}

// "CTL.EVENT" before the first ':' and what follows it.
std::pair<std::pair<std::string, std::string>, std::string_view> eventAndRest(
    std::string_view arg, std::string_view kind) {
  // Cutting at the first colon leaves later ones in the rest, which may be a picture:PATH value or
  // a whole further action. The rest is a view into arg and must not outlive it.
  auto parts = splitAt(arg, ':');
  if (!parts) bad(std::string(kind) + " needs CTL.EVENT:...");
  return {parseTarget(parts->first, "an event (CTL.EVENT)"), parts->second};
}

Action parseOn(std::string_view arg) {
  auto [target, rest] = eventAndRest(arg, "on");
  auto [ctl, ev] = target;
  std::vector<std::pair<std::string, ValueSpec>> assignments;
  for (std::string_view item : splitList(rest)) {
    auto kv = splitAt(item, '=');
    if (!kv || !isName(kv->first)) bad("'" + std::string(item) + "' is not ARG=VALUE");
    assignments.emplace_back(std::string(kv->first), parseValue(kv->second));
  }
  return Action{
      std::string(arg), [ctl = ctl, ev = ev, assignments](Runner& r) {
        // Names are checked when the action runs, as the control may not exist at parse time.
        // Everything that can refuse the action comes before the old handler is disconnected, so a
        // failed on leaves the earlier one working.
        const host::EventInfo& info = r.event(ctl, ev);
        std::vector<std::pair<size_t, Variant>> sets;
        for (const auto& [name, setting] : assignments) {
          size_t i = 0;
          while (i < info.params.size() && !host::sameName(info.params[i].name, name)) ++i;
          if (i == info.params.size() || !info.params[i].byRef)
            host::raise(host::errc::WrongArguments, kSource,
                        name + " is not a by-reference argument of " + std::string(info.name));
          // Resolved once, here. Each later raise of the event gets the same value, and a picture
          // is not loaded again.
          sets.emplace_back(i, setting.resolve());
        }
        host::EventSource& source = r.events(ctl);
        // Built from the names the control and the event carry themselves, not from the spelling
        // in the action. parseOff builds the same key and so finds the handler even if the event
        // was spelt another way.
        std::string key = std::string(r.control(ctl)->Name()) + "." + std::string(info.name);
        // A second on for the same event replaces the first, so arguments set by the first and not
        // by the second are left alone from now on.
        if (auto old = r.handlers.find(key); old != r.handlers.end())
          old->second.first->disconnect(old->second.second);
        int32_t dispid = info.dispid;
        // The source reports all the control's events to each connection, so the id must be
        // compared. The handler holds copies of the settings and does not depend on the action.
        auto c = source.connect([dispid, sets](int32_t id, std::span<Variant> args) {
          if (id != dispid) return;
          for (const auto& [i, v] : sets)
            if (i < args.size()) args[i] = v;
        });
        r.handlers[key] = {&source, c};
      }};
}

// An unknown control or event raises, but an event without a handler is left quietly as it is.
// Handlers armed by once are kept elsewhere and are not removed.
Action parseOff(std::string_view arg) {
  auto [ctl, ev] = parseTarget(arg, "an event (CTL.EVENT)");
  return Action{std::string(arg), [ctl = ctl, ev = ev](Runner& r) {
                  const host::EventInfo& info = r.event(ctl, ev);
                  std::string key =
                      std::string(r.control(ctl)->Name()) + "." + std::string(info.name);
                  if (auto it = r.handlers.find(key); it != r.handlers.end()) {
                    it->second.first->disconnect(it->second.second);
                    r.handlers.erase(it);
                  }
                }};
}

// once:A.E1:once:B.E2:ACTION is one chain: the levels in order, then the action. Each level,
// when its event is raised, arms the next. Held flat, a chain of any depth parses, runs and is
// destroyed without recursion, in memory linear in the word's length.
struct OnceChain {
  std::vector<std::pair<std::string, std::string>> levels;
  Action action;
};

Action parseInner(std::string_view text);

// Runs for one level at a time: for once:A.E1:once:B.E2:next, level 0 waits for A.E1 and arms
// level 1, which waits for B.E2. As 1 + 1 is the number of levels, that one runs next.
void armOnce(Runner& r, const std::shared_ptr<const OnceChain>& chain, size_t level) {
  const auto& [ctl, ev] = chain->levels[level];
  const host::EventInfo& info = r.event(ctl, ev);
  host::EventSource& source = r.events(ctl);
  // The handler must disconnect itself, but its connection is known only after connect returns.
  // Both sides share this slot, which is filled afterwards and cleared once the handler has fired.
  auto connection = std::make_shared<host::Connection>();
  int32_t dispid = info.dispid;
  Runner* runner = &r;
  *connection = source.connect([=, &source](int32_t id, std::span<Variant>) {
    // An empty slot means this level has already fired, so a raise that still reaches the handler
    // is ignored.
    if (id != dispid || !*connection) return;
    // Disconnected before the action runs: an action that raises the same event again would
    // otherwise start itself once more.
    source.disconnect(*connection);
    *connection = host::Connection{};
    if (level + 1 == chain->levels.size())
      runner->run(chain->action);
    else
      runner->run(Action{{}, [chain, level](Runner& rr) { armOnce(rr, chain, level + 1); }});
  });
  // The entry stays after the level has fired, so ~Runner disconnects it a second time; disconnect
  // has to accept a connection that is already gone.
  r.onceHandlers.emplace_back(&source, *connection);
}

Action parseOnce(std::string_view arg) {
  auto chain = std::make_shared<OnceChain>();
  std::string_view rest = arg;
  while (true) {
    auto [target, after] = eventAndRest(rest, "once");
    chain->levels.push_back(std::move(target));
    rest = after;
    if (!rest.starts_with("once:")) break;
    // 5 is the length of "once:".
    rest.remove_prefix(5);
  }
  chain->action = parseInner(rest);
  // The chain is shared, so copies of the action do not copy the levels, and a handler still
  // waiting keeps the chain alive after the action is gone.
  return Action{
      {}, [chain = std::shared_ptr<const OnceChain>(chain)](Runner& r) { armOnce(r, chain, 0); }};
}

// Going through control first turns an unknown name into the usual error and passes the form the
// control's own spelling of it.
Action parseResize(std::string_view arg) {
  std::string ctl(arg);
  if (!isName(ctl)) bad("resize needs a control name");
  return Action{ctl, [ctl](Runner& r) { r.stage().form().ResizeControl(r.control(ctl)->Name()); }};
}

Action parseShow(std::string_view arg) {
  std::string ctl(arg);
  if (!isName(ctl)) bad("show needs a control name");
  return Action{ctl, [ctl](Runner& r) { r.stage().form().ShowControl(r.control(ctl)->Name()); }};
}

std::string num(float v) { return host::formatNumber(v); }

// The first interface that fits decides the fields. Captions pass through shown, while the text of
// a text box is printed as it is. Reading goes through the widget's getters, so a fault on a
// property raises here.
std::string describeWidget(const Runner& r, Stage& stage, std::string_view ctl,
                           const host::Widget& w) {
  std::string line = escape(ctl) + "." + escape(w.Name());
  auto box = [](const host::BoxWidget& b) {
    return " left=" + num(b.Left()) + " top=" + num(b.Top()) + " width=" + num(b.Width()) +
           " height=" + num(b.Height());
  };
  std::string focus = formatBoolean(host::toBool16(stage.focused(ctl) == &w));
  std::string visible = " visible=" + formatBoolean(w.Visible());
  if (auto* b = dynamic_cast<const host::CommandButton*>(&w))
    return line + " caption=" + quote(r.shown(b->Caption())) +
           " enabled=" + formatBoolean(b->Enabled()) + visible + " focus=" + focus;
  if (auto* i = dynamic_cast<const host::ImageBox*>(&w))
    return line + visible + " stretch=" + formatBoolean(i->Stretch()) + box(*i) +
           " picture=" + formatValue(Variant::ofObject(i->Picture()));
  if (auto* l = dynamic_cast<const host::Label*>(&w)) return line + visible + box(*l);
  if (auto* t = dynamic_cast<const host::TextBox*>(&w))
    return line + " text=" + quote(t->Text()) + visible + box(*t) + " focus=" + focus;
  if (auto* c = dynamic_cast<const host::CheckBox*>(&w))
    return line + " caption=" + quote(r.shown(c->Caption())) +
           " value=" + std::to_string(c->Value()) + visible + " focus=" + focus;
  if (auto* o = dynamic_cast<const host::OptionButton*>(&w))
    return line + " caption=" + quote(r.shown(o->Caption())) +
           " value=" + formatBoolean(o->Value()) + visible + " focus=" + focus;
  return line + visible;
}

// A standard control on one line, indented by how deep it stands: its own Visible, whether it
// is on view (shown=, False inside a hidden pane), and its state.
std::string describeContent(const Runner& r, Stage& stage, const host::Extender& e,
                            standard::Control& c) {
  std::string name(e.Name());
  // Depth and shown= are known for the model's own extenders alone; others are printed without
  // indent and without shown=. A depth of 2 gives 4 spaces.
  const auto* m = dynamic_cast<const model::Extender*>(&e);
  int depth = m ? m->depth() : 0;
  std::string line(static_cast<size_t>(depth) * 2, ' ');
  line += escape(name) + " visible=" + formatBoolean(e.Visible());
  if (m) line += " shown=" + formatBoolean(host::toBool16(m->shown()));
  line += " enabled=" + formatBoolean(c.Enabled()) + " left=" + num(e.Left()) +
          " top=" + num(e.Top()) + " width=" + num(e.Width()) + " height=" + num(e.Height());
  static constexpr std::pair<std::string_view, std::string_view> kState[] = {
      {"Caption", "caption"},     {"Text", "text"},           {"Value", "value"},
      {"ListIndex", "listindex"}, {"ListCount", "listcount"},
  };
  for (const auto& [member, key] : kState) {
    // One table serves every kind of control: a member that the class lacks is left out of the
    // line.
    if (!host::findMember(*c.Class().dispatch, member)) continue;
    Variant v = host::getProperty(c, member);
    line +=
        " " + std::string(key) + "=" +
        (key == "caption" && v.kind() == host::VariantKind::String ? quote(r.shown(v.toString()))
                                                                   : formatValue(v));
  }
  // Printed only for the control that has the focus, unlike describeWidget, which gives True or
  // False.
  if (stage.focused(name) == &c.view()) line += " focus=True";
  return line;
}

Action parseDump(std::string_view) {
  return Action{"dump", [](Runner& r) {
                  Stage& stage = r.stage();
                  // Holds shared pointers of its own, so the walk does not depend on the form's
                  // list while lines are printed.
                  std::vector<std::shared_ptr<host::Extender>> controls;
                  // Each container is followed by its content.
                  if (auto* form = dynamic_cast<model::Form*>(&stage.form())) {
                    auto order = form->containmentOrder();
                    controls.assign(order.begin(), order.end());
                  } else {
                    auto span = stage.form().Controls();
                    controls.assign(span.begin(), span.end());
                  }
                  for (const auto& e : controls) {
                    std::string name(e->Name());
                    auto object = e->Object();
                    // A standard control is described by its properties on one line. Any other
                    // gets a line for its place and one for each of its widgets.
                    if (auto* c = dynamic_cast<standard::Control*>(object.get())) {
                      r.print(describeContent(r, stage, *e, *c));
                      continue;
                    }
                    r.print(escape(name) + " visible=" + formatBoolean(e->Visible()) +
                            " left=" + num(e->Left()) + " top=" + num(e->Top()) +
                            " width=" + num(e->Width()) + " height=" + num(e->Height()));
                    for (const auto& w : stage.widgets(name))
                      r.print(describeWidget(r, stage, name, *w));
                  }
                }};
}

Action parseSave(std::string_view arg) {
  // "save:" passes the test for an argument in parseInner with an empty one, so the path is tested
  // here.
  if (arg.empty()) bad("save needs a path");
  std::string path(arg);
  return Action{"save:" + path, [path](Runner& r) {
                  try {
                    formfile::saveForm(
                        path, r.stage().form(),
                        {r.embedPictures, std::filesystem::absolute(path).parent_path()});
                  } catch (const formfile::SaveError& e) {
                    // Set before raising, because run turns the error into a printed failure and
                    // the caller could not tell a failed save from the others.
                    r.saveFailed = true;
                    host::raise(formfile::errc::PathFileAccess, "formfile", e.what());
                  }
                }};
}

constexpr ActionKind kCore[] = {
    {"next", false, &parseNext},
    {"back", false, &parseBack},
    {"cancel", false, &parseCancel},
    {"click", true, &parseClick<false>},
    {"dblclick", true, &parseClick<true>},
    {"set", true, &parseSet},
    {"get", true, &parseGet},
    {"call", true, &parseCall},
    {"on", true, &parseOn},
    {"off", true, &parseOff},
    {"once", true, &parseOnce},
    {"resize", true, &parseResize},
    {"show", true, &parseShow},
    {"dump", false, &parseDump},
    {"save", true, &parseSave},
    {"type", true, &parseType},
};
// The count must be changed together with the table.
static_assert(std::size(kCore) == 16, "sixteen core actions");

}  // namespace

std::span<const ActionKind> coreActionKinds() { return kCore; }

// The list grows as the loop goes, so a name given twice in more is caught as well. Kinds added
// before the duplicate stay registered.
void registerActionKinds(std::span<const ActionKind> more) {
  for (const ActionKind& k : more) {
    for (const ActionKind& have : kinds())
      if (have.name == k.name)
        throw std::logic_error("play action kind registered twice: " + std::string(k.name));
    kinds().push_back(k);
  }
}

namespace {
// Names are compared exactly. Whether a colon is there decides, not what follows it: "dump:" is
// refused although nothing stands after the colon, and "click" without one is told that it needs
// an argument.
Action parseInner(std::string_view text) {
  auto parts = splitAt(text, ':');
  std::string_view name = parts ? parts->first : text;
  for (const ActionKind& k : kinds()) {
    if (k.name != name) continue;
    if (k.takesArgument != parts.has_value())
      bad(k.takesArgument ? std::string(name) + " needs an argument after ':'"
                          : std::string(name) + " takes no argument");
    return k.parse(parts ? parts->second : std::string_view{});
  }
  bad("unknown action '" + std::string(name) + "'");
}
}  // namespace

Action parseAction(std::string_view text) {
  Action a = parseInner(text);
  // Replaces the text set by the kind, which lacks the kind's name or, for once, is empty, so that
  // a failure shows the whole word.
  a.text = std::string(text);
  return a;
}

// Cut at the first dot, so "a.b.c" gives "a" and "b.c". The second part is only known not to be
// empty; callers with stricter needs test it themselves.
std::pair<std::string, std::string> parseTarget(std::string_view text, std::string_view what) {
  auto parts = splitAt(text, '.');
  if (!parts || !isName(parts->first) || parts->second.empty())
    bad("'" + std::string(text) + "' is not " + std::string(what));
  return {std::string(parts->first), std::string(parts->second)};
}

// The words are matched with their case, so "true" is refused. The 0x form must come before
// number, which would stop at the x and refuse it.
ValueSpec parseValue(std::string_view t) {
  if (t == "True") return {Variant::ofBoolean(host::True), {}};
  if (t == "False") return {Variant::ofBoolean(host::False), {}};
  if (t == "Nothing") return {Variant::nothing(), {}};
  if (t == "empty") return {{}, {}, true};
  if (t.substr(0, 8) == "picture:") {
    if (t.size() == 8) bad("picture: needs a path");
    // The path is kept, not opened, so a missing file is reported when the action runs.
    return {{}, std::string(t.substr(8))};
  }
  if (t.substr(0, 2) == "0x" || t.substr(0, 2) == "0X") {
    std::string_view hex = t.substr(2);
    uint32_t v;
    auto r = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
    // from_chars stops at the first character that is not a hex digit, so the end is compared:
    // 0xFF gives 255 and 0x1G is refused. The length test also refuses nine digits with leading
    // zeros, which would still fit.
    if (hex.empty() || hex.size() > 8 || r.ec != std::errc() || r.ptr != hex.data() + hex.size())
      bad("'" + std::string(t) + "' is not a colour (0x and up to 8 hex digits)");
    return {Variant::ofColour(v), {}};
  }
  if (!t.empty() && t.front() == '"') {
    auto s = unquote(t);
    if (!s)
      bad("'" + std::string(t) + "' is not a string in double quotes (escape \" and \\ with \\)");
    return {Variant::ofString(*s), {}};
  }
  if (auto n = number(t)) return {*n, {}};
  bad("'" + std::string(t) +
      "' is not a value (True, False, a number, 0x colour, \"text\", Nothing, "
      "empty, picture:PATH)");
}

Variant ValueSpec::resolve() const {
  // value is left empty by the two picture forms, so they must be tested first.
  if (emptyPicture) return Variant::ofObject(host::Picture::empty());
  if (picturePath)
    return Variant::ofObject(
        formfile::loadPictureFile(formfile::systemFiles(), *picturePath, std::nullopt));
  return value;
}

// ---- Runner ---------------------------------------------------------------------------------

Runner::Runner(Stage& stage, std::ostream& out, bool notices) : stage_(stage), out_(out) {
  // These callbacks hold a pointer to the runner, so ~Runner has to clear them before the stage
  // can call again.
  stage_.onEvent = [this](std::string_view control, const host::ClassInfo& cls, int32_t dispid,
                          std::span<const Variant> args) {
    print(formatEvent(control, cls, dispid, args));
  };
  if (notices)
    stage_.onNotice = [this](std::string_view control, std::string_view property) {
      print(escape(control) + " notifies " + quote(property));
    };
  stage_.onDialog = [this](const Dialog& dialog) {
    if (!shownLibraryText) {
      for (const std::string& line : formatDialog(dialog)) print(line);
      return;
    }
    // The library's own windows (the About box) show its texts in the user's language, as
    // the Qt host does.
    Dialog shown = dialog;
    // Translated in the copy, as the dialog belongs to the stage. Names of labels stay as they
    // are; only captions change.
    shown.caption = shownLibraryText(shown.caption);
    for (auto& [name, caption] : shown.labels) caption = shownLibraryText(caption);
    for (const std::string& line : formatDialog(shown)) print(line);
  };
}

// Uses the stage and the plain pointers to event sources kept in both handler lists, so these must
// still exist when the runner goes.
Runner::~Runner() {
  // First, while the stage's callbacks still lead here: closing a page must not print into a
  // runner that is gone.
  nextPage_.reset();
  page_.reset();
  stage_.onEvent = nullptr;
  stage_.onNotice = nullptr;
  stage_.onDialog = nullptr;
  state.clear();
  for (auto& [key, h] : handlers) h.first->disconnect(h.second);
  for (auto& [source, c] : onceHandlers) source->disconnect(c);
}

void Runner::print(const std::string& line) {
  out_ << line << '\n';
  if (record) printed.push_back(line);
}

// Notes the failure with the action that was running. Outside any action the name is left empty,
// and listFailures then prints the line alone.
void Runner::failLine(std::string line) {
  print(line);
  std::string action;
  if (running_) {
    if (!running_->where.empty()) action = running_->where + ": ";
    action += base::escapeText(running_->text, false);
  }
  failures_.push_back(Failure{std::move(action), std::move(line)});
}

void Runner::fail(const host::Error& e) { failLine(formatError(e)); }

void Runner::listFailures() {
  // A copy: printing must not walk the list it may grow.
  std::vector<Failure> all = failures_;
  for (const Failure& f : all)
    print("failed: " + (f.action.empty() ? "" : f.action + ": ") + f.line);
}

void Runner::usePage(const std::function<void(Page&)>& f) {
  if (!page_) host::raise(kNoPageOpen, kSource, "No property page is open; open one with page:CTL");
  // A handler that f raises may open another page: it takes the open one's place when the
  // outermost procedure of the open page has returned.
  std::shared_ptr<Page> keep = page_;
  // Counts nested calls in a destructor, so the count comes back down when f throws too. With two
  // calls open, the inner one brings it from 2 to 1 and swaps nothing; the outer one reaches 0 and
  // puts the waiting page in place.
  struct Depth {
    Runner& r;
    explicit Depth(Runner& runner) : r(runner) { ++r.pageDepth_; }
    ~Depth() {
      if (--r.pageDepth_ == 0 && r.nextPage_) r.page_ = std::move(r.nextPage_);
    }
  } depth(*this);
  // keep is declared before depth and so destroyed after it: the old page lives until the swap is
  // done, even if f replaced it.
  f(*keep);
}

// While a page is in use the new one waits in nextPage_. A second one opened before the swap takes
// the place of the first.
void Runner::replacePage(std::shared_ptr<Page> page) {
  if (pageDepth_ > 0)
    nextPage_ = std::move(page);
  else
    page_ = std::move(page);
}

void Runner::run(const Action& action) {
  // The outermost action installs the observer; actions run from its handlers share it.
  struct Outermost {
    Runner& r;
    bool owns;
    host::GuardObserver previous;
    // An action run from an event handler finds running_ set. It leaves the observer alone, and
    // its failures are noted under the outermost action.
    Outermost(Runner& runner, const Action& a) : r(runner), owns(!runner.running_) {
      if (!owns) return;
      r.running_ = &a;
      previous = host::setGuardObserver(
          [&r = r](std::string_view procedure, std::string_view, const host::Error& e) {
            r.failLine("skipped: " + escape(procedure) + ": " + formatError(e));
          });
    }
    // A destructor, so that the previous observer comes back and running_ is cleared even when an
    // exception leaves run.
    ~Outermost() {
      if (!owns) return;
      host::setGuardObserver(std::move(previous));
      r.running_ = nullptr;
    }
    Outermost(const Outermost&) = delete;
    Outermost& operator=(const Outermost&) = delete;
  } scope(*this, action);
  // Errors end here: the failure is printed and noted, and runAll goes on with the next action.
  // Other standard exceptions are given a host error number so that they print in the same form.
  try {
    action.run(*this);
  } catch (const host::Error& e) {
    fail(e);
  } catch (const std::exception& e) {
    fail(host::Error(host::errc::InvalidProcedureCall, std::string(kSource), e.what()));
  }
}

void Runner::runAll(std::span<const Action> actions) {
  for (const Action& a : actions) run(a);
  out_.flush();
}

std::shared_ptr<host::Extender> Runner::control(std::string_view name) {
  auto e = stage_.extender(name);
  if (!e) host::raise(host::errc::ObjectRequired, kSource, "No control named " + std::string(name));
  return e;
}

std::shared_ptr<host::Widget> Runner::widget(std::string_view ctl, std::string_view name) {
  // Called for its check alone: an unknown control gets its own message rather than one about a
  // missing widget.
  control(ctl);
  for (auto& w : stage_.widgets(ctl))
    if (w->Name() == name) return w;
  host::raise(host::errc::ObjectRequired, kSource,
              std::string(ctl) + " has no widget named " + std::string(name));
}

host::EventSource& Runner::events(std::string_view ctl) {
  control(ctl);
  host::EventSource* s = stage_.events(ctl);
  if (!s) host::raise(host::errc::NoSuchMember, kSource, std::string(ctl) + " raises no events");
  return *s;
}

// Names are compared with sameName. An empty object or a class without events ends in the same
// error as an unknown name. The reference leads into the class's own table, not into a copy.
const host::EventInfo& Runner::event(std::string_view ctl, std::string_view name) {
  auto object = control(ctl)->Object();
  const host::EventInterfaceInfo* iface = object ? object->Class().events : nullptr;
  if (iface)
    for (const host::EventInfo& e : iface->events)
      if (host::sameName(e.name, name)) return e;
  host::raise(host::errc::NoSuchMember, kSource,
              std::string(ctl) + " has no event named " + std::string(name));
}

std::string Runner::firstFrame() {
  auto span = stage_.form().Controls();
  // A copy that holds the controls while their type names are read. The first match in the form's
  // order wins if there are several.
  std::vector<std::shared_ptr<host::Extender>> controls(span.begin(), span.end());
  for (const auto& e : controls)
    if (e->TypeName() == "WizardControl") return std::string(e->Name());
  host::raise(host::errc::ObjectRequired, kSource, "The form has no WizardControl");
}

}  // namespace tramvel::play
