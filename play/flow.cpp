// The wizard's flow, read from a loaded form through the controls' properties by name.

#include "play/flow.h"

#include <cstdint>
#include <deque>
#include <set>

#include "tramvel/base/escape.h"
#include "tramvel/host/error.h"

namespace tramvel::flow {

namespace {

constexpr std::string_view kPane = "WizardPane", kFrame = "WizardControl";

// Both the property lookup and the conversion done by get run inside the try, so a property the
// control lacks and a value that will not convert end alike in the fallback. Other kinds of
// exception pass through to the caller.
template <class T, class Get>
T read(host::Extender& e, std::string_view property, T fallback, Get get) {
  try {
    return get(e.GetProperty(property));
  } catch (const host::Error&) {
    return fallback;
  }
}

int32_t readLong(host::Extender& e, std::string_view p, int32_t fallback) {
  return read(e, p, fallback, [](const host::Variant& v) { return v.toLong(); });
}
bool readBool(host::Extender& e, std::string_view p, bool fallback) {
  return read(e, p, fallback, [](const host::Variant& v) { return host::isTrue(v.toBoolean()); });
}

std::string paneName(const Flow& f, size_t i) { return f.panes[i].name; }

}  // namespace

// Panes have to come in through here, since find knows just what first_ holds. emplace leaves an
// existing entry alone, so it->second stays the first pane of the index: with indexes 1, 2, 1, 1
// the third and the fourth pane both get shadowedBy 0.
void Flow::add(Pane p) {
  size_t at = panes.size();
  auto [it, first] = first_.emplace(p.index, at);
  p.shadowedBy = first ? std::nullopt : std::optional<size_t>(it->second);
  panes.push_back(std::move(p));
}

std::optional<size_t> Flow::find(int32_t index) const {
  auto it = first_.find(index);
  if (it == first_.end()) return std::nullopt;
  return it->second;
}

namespace {
// The steps a frame takes from a pane: Next unless it is a finish step, and Back.
template <class F>
void followButtons(const Flow& f, const Pane& p, F&& to) {
  auto follow = [&](const Button& b) {
    if (!b.usable()) return;
    if (auto target = f.find(b.target)) to(*target);
  };
  // Next on a finish step ends the wizard, so its target is no step even when one is set. Back
  // still counts.
  if (!p.finish) follow(p.next);
  follow(p.back);
}
}  // namespace

// A breadth-first walk over positions in panes, not over PaneIndex values. Each start must be
// below panes.size(); no starts give all false.
std::vector<bool> Flow::reachable(std::span<const size_t> starts) const {
  std::vector<bool> seen(panes.size(), false);
  std::deque<size_t> todo;
  for (size_t s : starts)
    if (!seen[s]) {
      // Marked when queued, not when taken out, so a pane enters the queue once at most. Without
      // that, Back and Next between two panes would keep the loop going for ever.
      seen[s] = true;
      todo.push_back(s);
    }
  while (!todo.empty()) {
    size_t from = todo.front();
    todo.pop_front();
    followButtons(*this, panes[from], [&](size_t to) {
      if (seen[to]) return;
      seen[to] = true;
      todo.push_back(to);
    });
  }
  return seen;
}

std::vector<bool> Flow::leadToFinish() const {
  // Backwards from every finish step, along the steps turned round.
  std::vector<std::vector<size_t>> into(panes.size());
  // into[to] lists the panes with a step to that pane. With Next from 0 to 1 and from 1 to finish
  // step 2, into[2] is {1} and into[1] is {0}, so the walk from 2 marks 1 and then 0.
  for (size_t i = 0; i < panes.size(); ++i)
    followButtons(*this, panes[i], [&](size_t to) { into[to].push_back(i); });
  std::vector<bool> leads(panes.size(), false);
  std::deque<size_t> todo;
  // A shadowed finish step is no starting point, because find never gives it and so no button
  // leads there.
  for (size_t i = 0; i < panes.size(); ++i)
    if (panes[i].finish && !panes[i].shadowedBy) {
      leads[i] = true;
      todo.push_back(i);
    }
  while (!todo.empty()) {
    size_t at = todo.front();
    todo.pop_front();
    for (size_t from : into[at])
      if (!leads[from]) {
        leads[from] = true;
        todo.push_back(from);
      }
  }
  return leads;
}

Flow readFlow(host::FormHost& form) {
  // The list is walked twice, and the copied shared pointers keep each control alive while its
  // properties are read.
  std::vector<std::shared_ptr<host::Extender>> controls(form.Controls().begin(),
                                                        form.Controls().end());
  Flow flow;
  for (const auto& e : controls) {
    if (e->TypeName() != kPane) continue;
    Pane p;
    p.name = std::string(e->Name());
    p.index = readLong(*e, "PaneIndex", 0);
    p.caption =
        read(*e, "Caption", std::string(), [](const host::Variant& v) { return v.toString(); });
    p.finish = readBool(*e, "IsFinishPane", false);
    // Unreadable button values leave the button usable with target 0, so such a button is followed
    // and checked like one that was set.
    p.back = {readBool(*e, "BackButtonEnabled", true), readBool(*e, "BackButtonVisible", true),
              readLong(*e, "BackButtonPaneIndex", 0)};
    p.next = {readBool(*e, "NextButtonEnabled", true), readBool(*e, "NextButtonVisible", true),
              readLong(*e, "NextButtonPaneIndex", 0)};
    flow.add(std::move(p));
  }
  // Frames wait for a second pass because find needs the whole set of panes: a frame may stand
  // before its panes in the form.
  for (const auto& e : controls) {
    if (e->TypeName() != kFrame || !readBool(*e, "UseWizardPanes", true)) continue;
    Frame f;
    f.name = std::string(e->Name());
    f.currentPaneIndex = readLong(*e, "CurrentPaneIndex", 0);
    f.start = flow.find(f.currentPaneIndex);
    // Position 0 is the first pane in the form's order, whatever its index, and it is never a
    // shadowed one.
    if (!f.start && !flow.panes.empty()) f.start = 0;
    flow.frames.push_back(std::move(f));
  }
  return flow;
}

// Works in stages: duplicates first, then the cases with no frame or no pane, which end early,
// then each pane, then each frame. savedIndex is called for duplicates alone, but must hold a
// function when there are some.
std::vector<Warning> checkFlow(const Flow& f,
                               const std::function<bool(std::string_view pane)>& savedIndex) {
  std::vector<Warning> out;
  auto warn = [&](const std::string& control, std::string property, std::string message) {
    out.push_back(Warning{control, std::move(property), std::move(message)});
  };
  const std::string number = "pane ";
  for (size_t i = 0; i < f.panes.size(); ++i) {
    const Pane& p = f.panes[i];
    if (!p.shadowedBy) continue;
    const Pane& first = f.panes[*p.shadowedBy];
    std::string index = std::to_string(p.index);
    // The warning goes to the control whose entry needs changing. If A saved no index and took 1,
    // and B saved 1, A is named; if both saved 1, B is.
    if (!savedIndex(first.name))
      warn(first.name, "PaneIndex",
           "has no saved PaneIndex and numbered itself " + index +
               " at load, one above the panes listed before it; " + p.name +
               ", listed after it, holds " + index + " too and is never shown");
    else
      warn(p.name, "PaneIndex",
           "PaneIndex " + index + " is " + first.name + "'s too; the frame finds " + first.name +
               " and never shows " + p.name);
  }
  // Duplicates are a matter of the panes themselves and are reported by now; the remaining checks
  // ask what a frame would show.
  if (f.frames.empty()) return out;
  if (f.panes.empty()) {
    for (const Frame& fr : f.frames)
      warn(fr.name, "CurrentPaneIndex",
           "the frame manages no pane, so the wizard shows no step (its first Show raises "
           "WizardPaneError)");
    return out;
  }
  std::vector<size_t> starts;
  for (const Frame& fr : f.frames)
    if (fr.start) starts.push_back(*fr.start);
  // One walk from all starts together, so a pane that any frame reaches is not warned about.
  std::vector<bool> reached = f.reachable(starts);
  // Unreached is said of the first frame's start; frames that start elsewhere are counted.
  const Frame* shown = nullptr;
  // Starts 0, 0, 2 give 1 here and add the words about other frames to the message; starts 0, 0
  // give 0 and leave them out.
  size_t elsewhere = 0;
  for (const Frame& fr : f.frames) {
    if (!fr.start) continue;
    if (!shown)
      shown = &fr;
    else if (*fr.start != *shown->start)
      ++elsewhere;
  }
  const std::string others = elsewhere ? ", nor from the first pane of any other frame" : "";
  for (size_t i = 0; i < f.panes.size(); ++i) {
    const Pane& p = f.panes[i];
    // Its duplicate index has been reported, and as it is never shown, its buttons and its being
    // unreached would just repeat that fault.
    if (p.shadowedBy) continue;
    auto target = [&](const Button& b, const char* button, const char* property) {
      if (b.usable() && !f.find(b.target))
        warn(p.name, property,
             std::string(button) + " leads to pane " + std::to_string(b.target) +
                 ", which no pane has (the frame raises WizardPaneError)");
    };
    if (!p.finish) target(p.next, "Next", "NextButtonPaneIndex");
    target(p.back, "Back", "BackButtonPaneIndex");
    // Disabled is asked before hidden, so a Next button that is both gets a single warning.
    if (p.finish && !p.next.enabled)
      warn(p.name, "NextButtonEnabled", "a finish step whose Next button is disabled");
    else if (p.finish && !p.next.visible)
      warn(p.name, "NextButtonVisible", "a finish step whose Next button is hidden");
    // The message names the start of shown, so it needs a frame that has one.
    if (!reached[i] && shown)
      warn(p.name, "PaneIndex",
           number + std::to_string(p.index) + " is reached by no path of Next and Back from " +
               paneName(f, *shown->start) + ", the first pane " + shown->name + " shows" + others);
  }
  // Worked out once for all panes; each frame then needs a single lookup, which keeps the check
  // linear.
  std::vector<bool> leads = f.leadToFinish();
  for (const Frame& fr : f.frames)
    if (fr.start && !leads[*fr.start])
      warn(fr.name, "CurrentPaneIndex",
           "no finish step (IsFinishPane True) can be reached from " + paneName(f, *fr.start) +
               ", the first pane shown; the wizard can only be left with Cancel");
  return out;
}

// Text that does not parse, or whose root is no object, leaves the map empty: has then answers
// false and at gives a default Position. No error reaches the caller.
Positions::Positions(std::string_view text) {
  formfile::ParsedJson doc;
  try {
    doc = formfile::parseJson(text);
  } catch (const formfile::JsonError&) {
    return;
  }
  const formfile::Json& root = *doc.root;
  if (!root.is_object()) return;
  // A container's controls stand in its own "controls" list, at any depth.
  auto walk = [&](auto& self, const formfile::Json& list) -> void {
    if (!list.is_array()) return;
    for (const formfile::Json& c : list) {
      if (!c.is_object()) continue;
      if (c.contains("name") && c["name"].is_string()) {
        std::string name = c["name"].get<std::string>();
        // The empty property stands for the control itself. A pane P with a saved PaneIndex gives
        // the keys {P, ""} and {P, "PaneIndex"}; if a name comes twice in the file, the later
        // place replaces the earlier.
        at_[{name, ""}] = doc.at(c);
        if (c.contains("properties") && c["properties"].is_object())
          for (const auto& [key, value] : c["properties"].items()) at_[{name, key}] = doc.at(value);
      }
      // Outside the name test, so that controls inside a container without a name are still found.
      if (c.contains("controls")) self(self, c["controls"]);
    }
  };
  if (root.contains("controls")) walk(walk, root["controls"]);
}

formfile::Position Positions::at(std::string_view control, std::string_view property) const {
  auto it = at_.find(std::pair{std::string(control), std::string(property)});
  if (it == at_.end()) it = at_.find(std::pair{std::string(control), std::string()});
  return it == at_.end() ? formfile::Position{} : it->second;
}

// Does not fall back on the control as at does, so it can tell a saved entry from one that is
// absent.
bool Positions::has(std::string_view control, std::string_view property) const {
  return at_.count(std::pair{std::string(control), std::string(property)}) > 0;
}

namespace {

// A DOT string: quotes and backslashes escaped, control characters as their escapes.
std::string dotString(std::string_view s) {
  std::string e = base::escapeText(s, true);
  return '"' + e + '"';
}

std::string label(const Pane& p) {
  // Counted in bytes, so a caption in a non-Latin script is cut after fewer letters.
  constexpr size_t kCaption = 28;
  std::string caption = p.caption;
  if (caption.size() > kCaption) {
    // caption[cut] is the first byte left out. If a two-byte letter fills bytes 27 and 28, that is
    // a continuation byte, and cut steps back to 27 so that the whole letter goes.
    size_t cut = kCaption;
    // Never inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(caption[cut]) & 0xC0) == 0x80) --cut;
    caption = caption.substr(0, cut) + "...";
  }
  std::string out = std::to_string(p.index) + ": " + p.name;
  // A real newline, which dotString turns into the escape that Graphviz draws as a line break.
  if (!caption.empty()) out += "\n" + caption;
  return out;
}

}  // namespace

std::string toDot(const Flow& f, std::string_view formName, bool placed) {
  std::string out = "digraph " + dotString(formName) + " {\n";
  // Placed: each node at a place of its own, in rows in the order written, for a drawing
  // without a layout; Next and Back go without their words, told apart by their lines.
  constexpr int kRow = 10;
  int placedNodes = 0;
  auto place = [&]() -> std::string {
    if (!placed) return "";
    // Each call uses up a place, so it must be made once per node and in the order the nodes are
    // written. k = 9 gives 1800,0 and k = 10 starts the next row at 0,-100; the "!" pins the node
    // there.
    int k = placedNodes++;
    return ", pos=\"" + std::to_string(k % kRow * 200) + "," + std::to_string(-(k / kRow) * 100) +
           "!\"";
  };
  // The first frame's flow; without a frame, the panes alone.
  const Frame* frame = f.frames.empty() ? nullptr : &f.frames.front();
  // No pane can stand at this position, so the start == i test below fails for each pane when
  // there is no start.
  constexpr size_t kNone = SIZE_MAX;
  const size_t start = frame && frame->start ? *frame->start : kNone;
  std::vector<size_t> starts;
  // Unlike checkFlow, this follows the first frame alone: a pane that just a second frame reaches
  // is drawn dashed here but gets no warning there.
  if (start != kNone) starts.push_back(start);
  std::vector<bool> reached = f.reachable(starts);
  out += placed ? "  splines=line;\n" : "  rankdir=LR;\n";
  out += "  node [shape=box, style=rounded, fontname=\"DejaVu Sans\", fontsize=10];\n";
  out += "  edge [fontname=\"DejaVu Sans\", fontsize=9];\n";
  if (start != kNone) {
    out += "  start [shape=point, width=0.15, label=\"\"" + place() + "];\n";
    out += "  start -> " + dotString(f.panes[start].name) +
           " [label=" + dotString(frame ? frame->name : std::string("start")) + "];\n";
  }
  bool finishNode = false;
  // A set, so that several buttons leading to the same absent index share one red node.
  std::set<int32_t> missing;
  for (size_t i = 0; i < f.panes.size(); ++i) {
    const Pane& p = f.panes[i];
    std::string attrs = "label=" + dotString(label(p));
    // Tested before unreached, since a shadowed pane is unreached too and the label should give
    // the real cause.
    if (p.shadowedBy)
      attrs += ", style=\"rounded,dashed\", color=gray50, fontcolor=gray50, xlabel=" +
               dotString("never shown: same index as " + f.panes[*p.shadowedBy].name);
    else if (frame && !reached[i])
      attrs += ", style=\"rounded,dashed\", color=gray50, fontcolor=gray50";
    if (p.finish) attrs += ", peripheries=2";
    if (start == i) attrs += ", penwidth=2";
    attrs += place();
    out += "  " + dotString(p.name) + " [" + attrs + "];\n";
  }
  auto edge = [&](const Pane& p, const Button& b, const char* name, const char* style) {
    if (!b.usable()) return;
    // style starts with ", " to follow the label. A placed arrow has no label, so style + 2 skips
    // those two characters: Back gets "style=dashed" and Next gets nothing.
    std::string attrs =
        placed ? std::string(*style ? style + 2 : "") : "label=" + std::string(name) + style;
    if (auto to = f.find(b.target)) {
      out +=
          "  " + dotString(p.name) + " -> " + dotString(f.panes[*to].name) + " [" + attrs + "];\n";
    } else {
      missing.insert(b.target);
      // A placed Next has empty attrs, and a comma before the colour would then stand first in the
      // list.
      out += "  " + dotString(p.name) + " -> " + dotString("missing " + std::to_string(b.target)) +
             " [" + attrs + (attrs.empty() ? "" : ", ") + "color=red, fontcolor=red];\n";
    }
  };
  for (const Pane& p : f.panes) {
    if (p.shadowedBy) continue;
    if (p.finish) {
      if (p.next.usable()) {
        finishNode = true;
        out += "  " + dotString(p.name) + " -> finish [label=Finish];\n";
      }
    } else {
      edge(p, p.next, "Next", "");
    }
    edge(p, p.back, "Back", ", style=dashed");
  }
  if (finishNode)
    out += "  finish [shape=doublecircle, label=\"Finish\", fontsize=9" + place() + "];\n";
  // Has to come after the edges, which fill the set.
  for (int32_t m : missing)
    out += "  " + dotString("missing " + std::to_string(m)) +
           " [label=" + dotString(std::to_string(m) + ": no pane") +
           ", color=red, fontcolor=red, style=\"rounded,dashed\"" + place() + "];\n";
  out += "}\n";
  return out;
}

}  // namespace tramvel::flow
