// The edit model's operations, each run as one undo step that keeps what it touched.

#include "tramvel/edit/form_editor.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

#include "tramvel/host/automation.h"
#include "tramvel/host/error.h"

namespace tramvel::edit {

using host::Variant;

namespace {

// Errors raised from this code carry this source name, the same text the Bag of a control state
// gives its base class.
constexpr std::string_view kSource = "edit";
// Counted in chars and inclusive: a name of 40 passes, one of 41 is refused.
constexpr size_t kMaxNameLength = 40;

// A letter first, then letters, digits or underscores: "Check_1" passes, "1Check" and the empty
// string do not. The casts to unsigned char are needed because std::isalpha and std::isalnum are
// undefined for negative char values.
bool isIdentifier(std::string_view s) {
  if (s.empty() || s.size() > kMaxNameLength || !std::isalpha(static_cast<unsigned char>(s[0])))
    return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

}  // namespace

// form_ is a reference, so the form has to outlive the editor. controlClasses_ repeats the host
// classes of classes_ as one array, because captureControl takes a span of them. Neither vector
// changes after the constructor, which keeps the pointers that findClass hands out valid while the
// editor lives.
FormEditor::FormEditor(model::Form& form, std::vector<DesignClass> classes)
    : form_(form), classes_(std::move(classes)) {
  for (const DesignClass& c : classes_) controlClasses_.push_back(c.cls);
}

// The first class whose ProgID or bare name matches wins. Callers treat null differently: add
// raises an error, paste leaves that copy out, and reach takes the class as affecting just itself.
const DesignClass* FormEditor::findClass(std::string_view name) const noexcept {
  for (const DesignClass& c : classes_)
    if (host::sameName(c.cls.info->progId, name) || host::sameName(c.cls.info->name, name))
      return &c;
  return nullptr;
}

// Counts up from 1 until the form knows no such name: with CheckBox1 and CheckBox3 present the
// result is CheckBox2. The name is not reserved, so paste adds each control before it asks for the
// next name.
std::string FormEditor::nextFreeName(std::string_view className) const {
  for (size_t n = 1;; ++n) {
    std::string name = std::string(className) + std::to_string(n);
    if (!form_.find(name)) return name;
  }
}

// ---- Selection ------------------------------------------------------------------------------

std::vector<std::string> FormEditor::existing(std::vector<std::string> names) const {
  // The insert runs just for names the form knows, and reports false for a repeat. The first
  // mention stays in its place: A, B, A becomes A, B.
  std::unordered_set<std::string> seen;
  std::erase_if(names,
                [&](const std::string& n) { return !form_.find(n) || !seen.insert(n).second; });
  return names;
}

// With touched_ empty and structural_ false, a listener can tell a mere selection from a change to
// the form. generation_ stays as it is for the same reason.
void FormEditor::select(std::vector<std::string> names) {
  selection_ = existing(std::move(names));
  touched_.clear();
  structural_ = false;
  if (onChanged) onChanged();
}

// The step may have removed selected controls, so the selection is filtered again before the
// listener is called; onChanged then sees the final state.
void FormEditor::changed() {
  ++generation_;
  selection_ = existing(std::move(selection_));
  if (onChanged) onChanged();
}

// Derives what listeners are told from the step's own changes. A control with one side missing was
// made or removed. A failed step that is taken back has no after states yet, so it counts as
// structural as soon as it touches a control.
void FormEditor::changed(const Step& step) {
  touched_.clear();
  structural_ = step.reorders;
  for (const Change& c : step.changes) {
    touched_.push_back(c.name);
    if (!c.before || !c.after || c.before->container != c.after->container) structural_ = true;
  }
  changed();
}

// ---- Steps ----------------------------------------------------------------------------------

namespace {

// "A", "A,B": what a step's text names.
std::string joined(std::span<const std::string> names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

FormState formState(const model::Form& form) {
  return {form.Caption(), form.FormWidth(), form.FormHeight()};
}

// Compares before it sets, so a step that left the caption and size alone calls no setter here.
// Width and height go back together in one call.
void putFormBack(model::Form& form, const FormState& s) {
  if (form.Caption() != s.caption) form.SetCaption(s.caption);
  if (form.FormWidth() != s.width || form.FormHeight() != s.height)
    form.SetFormSize(s.width, s.height);
}

// An estimate: the Change itself, the heap part of its name and what its states report. push
// stores the result in Step::bytes and the same number is subtracted later, so undoBytes_ stays
// consistent with the stack.
size_t bytesOf(const std::vector<Change>& changes) {
  size_t n = 0;
  for (const Change& c : changes)
    n += sizeof(Change) + c.name.capacity() + (c.before ? c.before->bytes() : 0) +
         (c.after ? c.after->bytes() : 0);
  return n;
}

}  // namespace

// Works out which controls a step could change, so that their states are captured before it runs:
// the named ones, the containers around them, and what their classes' Reach adds. A control that
// changes without being listed here or in made_ is not restored by undo. The result has no
// duplicates.
std::vector<std::string> FormEditor::reach(Scope& scope) const {
  std::unordered_set<std::string> seen;
  std::vector<std::string> out;
  auto add = [&](std::string_view n) {
    if (seen.insert(std::string(n)).second) out.emplace_back(n);
  };
  auto reachOf = [&](std::string_view typeName) {
    const DesignClass* c = findClass(typeName);
    return c ? c->reach : DesignClass::Reach::Self;
  };
  // A null container stands for the form itself, as it does for controls whose container() is
  // null.
  auto siblingsOf = [&](const model::Extender* container, std::string_view typeName) {
    for (const auto& e : form_.contents(container))
      if (e->TypeName() == typeName) add(e->Name());
  };
  bool formWide = false;
  for (const std::string& n : scope.names) {
    // Added before the lookup on purpose: a name that does not exist yet, such as the one add is
    // about to create, gets a change without a before state, and that tells undo to remove the
    // control.
    add(n);
    auto e = form_.find(n);
    if (!e) continue;
    for (auto up = e->container(); up; up = up->container()) add(up->Name());
    DesignClass::Reach r = reachOf(e->TypeName());
    if (r == DesignClass::Reach::Form) formWide = true;
    if (r == DesignClass::Reach::Siblings) siblingsOf(e->container().get(), e->TypeName());
  }
  auto into = scope.container.empty() ? nullptr : form_.find(scope.container);
  for (auto up = into; up; up = up->container()) add(up->Name());
  // Controls still to be made have no entry in the form, so their classes are looked at instead.
  // Drawing an option button into a frame, for example, captures the option buttons already in
  // that frame.
  for (const DesignClass* c : scope.making) {
    if (c->reach == DesignClass::Reach::Form) formWide = true;
    if (c->reach == DesignClass::Reach::Siblings) siblingsOf(into.get(), c->cls.info->name);
  }
  // The walk over the whole form is done once, after the names and classes are known, and just
  // when one of them has Form reach.
  if (formWide)
    for (const auto& e : form_.entries())
      if (reachOf(e->TypeName()) == DesignClass::Reach::Form) add(e->Name());
  return out;
}

// Fills the before side whichever moment it is called at; perform calls it again after the change
// and moves those states to the after side. Without reorders, order stays 0 on both sides and so
// cannot make two states differ. The result has one entry per name, in the same sequence.
std::vector<Change> FormEditor::captureAll(std::span<const std::string> names,
                                           bool reorders) const {
  std::unordered_map<std::string, size_t> at;
  if (reorders) at = form_.positions(names);
  std::vector<Change> out;
  out.reserve(names.size());
  for (const std::string& n : names) {
    Change c{n, captureControl(form_, n, controlClasses_), std::nullopt};
    if (c.before && reorders) c.before->order = at[n];
    out.push_back(std::move(c));
  }
  return out;
}

// The one path by which operations change the form: capture what reach lists, run the change,
// capture again, drop what stayed equal, push the step and notify. Callers check their arguments
// first, so a refused call has nothing to take back. Anything thrown by the change leads to the
// before states being put back, and the undo and redo stacks are left alone.
template <class F>
void FormEditor::perform(std::string text, Scope scope, F&& change, Options options) {
  std::vector<std::string> names = reach(scope);
  Step step;
  step.text = std::move(text);
  step.mergeKey = std::move(options.mergeKey);
  step.reorders = scope.reorders;
  step.changes = captureAll(names, scope.reorders);
  step.formBefore = formState(form_);
  step.selectedBefore = selection_;
  made_.clear();
  reordered_.clear();
  // Paste learns its names while it runs, so they are missing from the first capture. They get a
  // change with no before state, which makes undo remove them. Names captured already are skipped,
  // as with the new name in a rename, which is in both lists.
  auto addMade = [&] {
    std::unordered_set<std::string_view> known(names.begin(), names.end());
    for (const std::string& n : made_)
      if (!known.count(n)) step.changes.push_back({n, std::nullopt, std::nullopt});
    made_.clear();
  };
  try {
    change();
  } catch (...) {
    // Whatever the failing step had done is taken back.
    addMade();
    apply(step, /*after=*/false);
    changed(step);
    throw;
  }
  addMade();
  std::vector<std::string> touched;
  for (const Change& c : step.changes) touched.push_back(c.name);
  // Captured in the sequence of step.changes, so that index i means the same control in both
  // vectors.
  std::vector<Change> after = captureAll(touched, scope.reorders);
  for (size_t i = 0; i < step.changes.size(); ++i)
    step.changes[i].after = std::move(after[i].before);
  // A control the step moved in the order stays in it even where it ends at the same place:
  // the controls a step leaves out keep their relative order on undo and redo, and this one
  // changed its order among them.
  std::unordered_set<std::string_view> moved(reordered_.begin(), reordered_.end());
  // Controls that reach took in as a precaution and the change left alone drop out here. The
  // states are compared whole, including order and stacking number.
  std::erase_if(step.changes,
                [&](const Change& c) { return c.before == c.after && !moved.count(c.name); });
  reordered_.clear();
  // This has to come after the comparison above: an emptied after bag would make equal states look
  // different. From here on the settings must be read through Change::bag, which turns to before's
  // bag when sameBag is set.
  for (Change& c : step.changes)
    if (c.before && c.after && c.before->bag == c.after->bag) {
      c.after->bag.entries = {};
      c.sameBag = true;
    }
  step.formAfter = formState(form_);
  // A change that removes controls can leave their names in selection_; the step keeps just those
  // that still exist.
  step.selectedAfter = existing(selection_);
  // Returning before push leaves the redo steps in place when a recorded change did nothing.
  if (options.skipUnchanged && step.changes.empty() && step.formBefore == step.formAfter) {
    changed(step);
    return;
  }
  push(std::move(step));
  // The step was moved into push and may have been merged, so the one on the stack is reported;
  // touched_ then lists the controls of the whole merged step.
  changed(undo_.back());
}

void FormEditor::push(Step step) {
  // A step after an undo starts afresh: it never merges into the step before the undone one.
  const bool fresh = !redo_.empty();
  redo_.clear();
  // An empty key rules merging out, which is how plain moves, deletes and pastes stay separate
  // steps.
  if (!fresh && !step.mergeKey.empty() && !undo_.empty() &&
      undo_.back().mergeKey == step.mergeKey) {
    // One step from the first state to the last: the earlier befores stay.
    Step& last = undo_.back();
    // The old size is taken off first, because the merged step is measured anew below.
    undoBytes_ -= last.bytes;
    for (Change& c : step.changes) {
      auto it = std::find_if(last.changes.begin(), last.changes.end(),
                             [&](const Change& l) { return l.name == c.name; });
      if (it == last.changes.end()) {
        last.changes.push_back(std::move(c));
        continue;
      }
      // The new after, its bag spelled out unless it is the first before's.
      if (c.sameBag && c.after) c.after->bag = c.before->bag;
      // The state between the two steps is dropped: nudges from 0 to 120 and from 120 to 240
      // become one change from 0 to 240.
      it->after = std::move(c.after);
      // Checked against the first before, not the new step's: a setting that went from A to B and
      // then back to A has equal bags again, though neither step alone did.
      it->sameBag = it->before && it->after && it->before->bag == it->after->bag;
      if (it->sameBag) it->after->bag.entries = {};
    }
    last.formAfter = step.formAfter;
    last.selectedAfter = std::move(step.selectedAfter);
    last.bytes = bytesOf(last.changes);
    undoBytes_ += last.bytes;
    return;
  }
  step.bytes = bytesOf(step.changes);
  undoBytes_ += step.bytes;
  undo_.push_back(std::move(step));
  // The oldest steps go first; the newest always stays.
  while (undo_.size() > 1 && (undo_.size() > kMaxSteps || undoBytes_ > kMaxBytes)) {
    // The size stored with the step is used, so exactly what was added for it comes off. The size
    // test in the loop lets a single step larger than 64 MiB (67,108,864 bytes) stay undoable.
    undoBytes_ -= undo_.front().bytes;
    undo_.pop_front();
  }
}

// Shared by undo, redo and the failure path of perform. The selection is set as it was recorded,
// so the caller follows up with changed, which filters it and notifies.
void FormEditor::apply(const Step& step, bool after) {
  putBack(form_, step.changes, after, step.reorders);
  putFormBack(form_, after ? step.formAfter : step.formBefore);
  selection_ = after ? step.selectedAfter : step.selectedBefore;
}

// undoBytes_ covers the undo stack alone, since that is what push limits; the redo steps are
// summed on request.
size_t FormEditor::undoBytes() const noexcept {
  size_t n = undoBytes_;
  for (const Step& s : redo_) n += s.bytes;
  return n;
}

// An entry without an object counts as missing too, so callers can use the result without a null
// check.
std::shared_ptr<model::Extender> FormEditor::need(std::string_view name) const {
  auto e = form_.find(name);
  if (!e || !e->Object())
    host::raise(host::errc::ObjectRequired, kSource, "No control named " + std::string(name));
  return e;
}

// The empty name means the form, which needs no check. Callers run this before perform, so a wrong
// container is refused before the form is touched.
void FormEditor::checkContainer(std::string_view container) const {
  if (container.empty()) return;
  auto e = need(container);
  if (!e->site() || !e->site()->classInfo().container)
    host::raise(host::errc::InvalidProcedureCall, kSource,
                std::string(container) + " cannot contain controls");
}

// Gives the names as passed, then what stands in them at any depth, in the form's order. One pass
// is enough because a nested container joins the set before its own content comes up: for frame F
// holding frame P holding button B, F is there from the start, P is added when reached, and B is
// then found through P.
std::vector<std::string> FormEditor::withContent(std::span<const std::string> names) const {
  std::vector<std::string> out(names.begin(), names.end());
  std::unordered_set<const model::Extender*> containers;
  for (const std::string& n : names)
    if (auto e = form_.find(n); e && e->site() && e->site()->classInfo().container)
      containers.insert(e.get());
  if (containers.empty()) return out;
  std::unordered_set<std::string_view> listed(names.begin(), names.end());
  // The form's order has each container before its content.
  for (const auto& entry : form_.entries()) {
    auto e = std::static_pointer_cast<model::Extender>(entry);
    auto c = e->container();
    if (!c || !containers.count(c.get())) continue;
    if (e->site() && e->site()->classInfo().container) containers.insert(e.get());
    // A control that was both named and found as content is listed once.
    if (listed.insert(e->Name()).second) out.emplace_back(e->Name());
  }
  return out;
}

std::string FormEditor::add(std::string_view className, std::string name, float left, float top,
                            std::string_view container, float width, float height) {
  const DesignClass* cls = findClass(className);
  if (!cls)
    host::raise(host::errc::InvalidProcedureCall, kSource,
                "No control class named " + std::string(className));
  checkContainer(container);
  if (name.empty()) name = nextFreeName(cls->cls.info->name);
  if (!isIdentifier(name))
    host::raise(host::errc::InvalidPropertyValue, kSource, "'" + name + "' is not a control name");
  if (form_.find(name))
    host::raise(host::errc::InvalidProcedureCall, kSource, "A control named " + name + " exists");
  // The name is listed though no such control exists yet, so undo removes it; the class and
  // container bring in existing controls that the new one may affect.
  Scope scope{{name}, {cls}, std::string(container), /*reorders=*/true};
  perform("add " + name, std::move(scope), [&] {
    auto control = form_.AddControl(cls->cls, name);
    if (!container.empty()) form_.SetContainer(name, container);
    control->InitProperties();
    float perUnit = form_.TwipsPerUnit();
    // The class gives its design size in twips, the form wants its own units: a designWidth of
    // 1200 at 15 twips per unit becomes 80. A width or height of 0 or less picks the design value,
    // separately for the two.
    form_.PlaceControl(name, left, top, width > 0 ? width : cls->cls.info->designWidth / perUnit,
                       height > 0 ? height : cls->cls.info->designHeight / perUnit);
    form_.ResizeControl(name);
    // Set inside the change so that the step records it as the selection after; if the change
    // fails, the earlier selection comes back with the rest.
    selection_ = {name};
  });
  return name;
}

void FormEditor::place(std::span<const Placement> placements, bool nudge) {
  std::string key;
  if (nudge) {
    key = "nudge";
    // The key holds the names, so nudging A and B merges with the last nudge of A and B, while a
    // nudge of A alone starts a new step.
    for (const Placement& p : placements) key += " " + p.name;
  }
  std::vector<std::string> names;
  for (const Placement& p : placements) names.push_back(p.name);
  place("place " + joined(names), placements, std::move(key));
}

void FormEditor::place(std::string text, std::span<const Placement> placements,
                       std::string mergeKey) {
  Scope scope;
  // The whole list is checked before anything moves: a negative size in the last placement leaves
  // the first one where it was. A size of 0 is accepted.
  for (const Placement& p : placements) {
    need(p.name);
    if (p.width < 0 || p.height < 0)
      host::raise(host::errc::InvalidPropertyValue, kSource,
                  "A size cannot be negative (" + p.name + ")");
    scope.names.push_back(p.name);
  }
  perform(std::move(text), std::move(scope),
          [&] {
            for (const Placement& p : placements) {
              auto e = need(p.name);
              // Has to be read before PlaceControl, which sets the size it is compared with. A
              // pure move thus skips the layout.
              bool resized = e->Width() != p.width || e->Height() != p.height;
              form_.PlaceControl(p.name, p.left, p.top, p.width, p.height);
              // A new size is laid out, as when the designer drags a handle.
              if (resized) form_.ResizeControl(p.name);
            }
          },
          {std::move(mergeKey)});
}

void FormEditor::move(std::string_view name, float left, float top) {
  auto e = need(name);
  Placement p{std::string(name), left, top, e->Width(), e->Height()};
  place("move " + p.name, {&p, 1}, {});
}

void FormEditor::resize(std::string_view name, float width, float height) {
  auto e = need(name);
  Placement p{std::string(name), e->Left(), e->Top(), width, height};
  place("resize " + p.name, {&p, 1}, {});
}

void FormEditor::remove(std::span<const std::string> names) {
  for (const std::string& n : names) need(n);
  // The content is captured as well, so that undo can make it again together with its container.
  std::vector<std::string> all = withContent(names);
  perform("delete " + joined(names), {all, {}, {}, /*reorders=*/true}, [&] {
    // The content first, deepest first: no control outlives the one it stands in.
    for (size_t i = all.size(); i-- > 0;) form_.remove(all[i]);
  });
}

// Positions are consecutive: a block of F and B at position 3 asks for F at 3 and B at 4. Call it
// just from inside a perform change, because perform clears reordered_ at the start and reads it
// to keep the moved controls in the step.
void FormEditor::moveBlock(std::span<const std::string> block, size_t position) {
  std::vector<std::pair<std::string, size_t>> wanted;
  for (size_t i = 0; i < block.size(); ++i) wanted.emplace_back(block[i], position + i);
  reordered_.insert(reordered_.end(), block.begin(), block.end());
  form_.placeInOrder(std::move(wanted));
}

// A control with its content, in the form's order, and where the block stands in it.
std::vector<std::string> FormEditor::blockOf(std::string_view name) const {
  std::string n(name);
  std::vector<std::string> block = withContent({&n, 1});
  if (block.size() > 1) {
    auto at = form_.positions(block);
    std::stable_sort(block.begin(), block.end(),
                     [&](const std::string& a, const std::string& b) { return at[a] < at[b]; });
  }
  return block;
}

void FormEditor::moveInto(std::string_view name, std::string_view container, float left,
                          float top) {
  auto e = need(name);
  Placement p{std::string(name), left, top, e->Width(), e->Height()};
  moveInto({&p, 1}, container);
}

void FormEditor::moveInto(std::span<const Placement> placements, std::string_view container) {
  checkContainer(container);
  auto target = container.empty() ? nullptr : form_.find(container);
  // Filled completely before the loop below, so that a control is recognised as content of another
  // moving one whichever comes first in the list.
  std::unordered_set<const model::Extender*> moving;
  for (const Placement& p : placements) moving.insert(need(p.name).get());
  std::vector<Placement> moves;
  std::vector<std::string> names;
  Scope scope{{}, {}, std::string(container), /*reorders=*/true};
  for (const Placement& p : placements) {
    auto e = need(p.name);
    // Walks outward from the target. Meeting the moved control on the way means the target is that
    // control or stands in it. For the form the target is null and the walk does not start.
    for (auto up = target; up; up = up->container())
      if (up == e)
        host::raise(host::errc::InvalidProcedureCall, kSource,
                    p.name + " cannot stand inside itself or its own content");
    // Content of another moving control comes along with it.
    bool inside = false;
    for (auto up = e->container(); up && !inside; up = up->container())
      inside = moving.count(up.get()) > 0;
    if (inside) continue;
    moves.push_back(p);
    names.push_back(p.name);
    // The block changes its place in the order as a whole, so its content needs captured states
    // too, even though the content keeps its container.
    for (std::string& n : blockOf(p.name)) scope.names.push_back(std::move(n));
    if (auto old = e->container()) scope.names.emplace_back(old->Name());
  }
  perform("move " + joined(names), std::move(scope), [&] {
    for (const Placement& p : moves) {
      auto e = need(p.name);
      std::vector<std::string> block = blockOf(p.name);
      form_.SetContainer(p.name, container);
      // A container stands before its content in a saved form: the control and its content
      // go to the end of the order, as a control drawn there would.
      moveBlock(block, form_.size() - block.size());
      // Comes after SetContainer because the place is in the new container's coordinates. The
      // control keeps its present size; the width and height of the placement are not used.
      form_.PlaceControl(p.name, p.left, p.top, e->Width(), e->Height());
    }
  });
}

void FormEditor::bringToFront(std::span<const std::string> names) {
  for (const std::string& n : names) need(n);
  Scope scope{withContent(names), {}, {}, /*reorders=*/true};
  perform("front " + joined(names), std::move(scope), [&] {
    // The form's order is what a save keeps of the stacking: the front is its end, a
    // container's content coming along after it.
    for (const std::string& n : names) {
      std::vector<std::string> block = blockOf(n);
      // With 10 controls on the form and a block of 3, the block takes positions 7, 8 and 9. Going
      // through the names forwards puts A, B at the end as A, B.
      moveBlock(block, form_.size() - block.size());
      form_.restack(*need(n), true);
    }
  });
}

// The names are handled last to first, since each block goes to the very start of its range: for
// A, B first B moves there, then A before it, which keeps A, B.
void FormEditor::sendToBack(std::span<const std::string> names) {
  for (const std::string& n : names) need(n);
  Scope scope{withContent(names), {}, {}, /*reorders=*/true};
  perform("back " + joined(names), std::move(scope), [&] {
    // The back of the order is right after the container (the start, on the form).
    for (size_t i = names.size(); i-- > 0;) {
      std::vector<std::string> block = blockOf(names[i]);
      size_t start = 0;
      if (auto c = need(names[i])->container()) {
        std::string cn(c->Name());
        // Looked up anew for each name, because the moves before it can shift the container. A
        // container at position 4 puts the block at 5.
        start = form_.positions({&cn, 1})[cn] + 1;
      }
      moveBlock(block, start);
      form_.restack(*need(names[i]), false);
    }
  });
}

void FormEditor::setTabIndex(std::string_view name, int32_t index) {
  auto target = need(name);
  if (index < 0)
    host::raise(host::errc::InvalidPropertyValue, kSource, "A tab index cannot be negative");
  target->GetProperty("TabIndex");  // 438 for a control without one
  // The tab order is the container's: only the controls beside it are numbered with it.
  struct Sibling {
    std::shared_ptr<model::Extender> e;
    int32_t tab;
  };
  std::vector<Sibling> siblings;
  Scope scope;
  for (const auto& e : form_.contents(target->container().get())) {
    // The target is kept out of the siblings here and inserted at its new place later.
    if (e == target || !e->Object()) continue;
    try {
      siblings.push_back({e, e->GetProperty("TabIndex").toLong()});
      // Reached just when the index could be read, so the scope holds the controls that may be
      // renumbered and undo gives them their old numbers back.
      scope.names.emplace_back(e->Name());
    } catch (const host::Error&) {
      // Controls without a tab index keep out of the order.
    }
  }
  scope.names.emplace_back(name);
  perform("tab " + std::string(name), std::move(scope), [&] {
    if (target->GetProperty("TabIndex").toLong() == index) return;
    // Controls that share a tab index keep the sequence in which the form listed them.
    std::stable_sort(siblings.begin(), siblings.end(),
                     [](const Sibling& a, const Sibling& b) { return a.tab < b.tab; });
    // An index past the end means last: 9 among three siblings becomes 3.
    size_t at = std::min(static_cast<size_t>(index), siblings.size());
    // The -1 matches no position, so the target's index is written in any case, while siblings
    // whose number stays right are skipped. With A 0, B 1, C 2 and B set to 0, the list becomes B,
    // A, C: B gets 0, A gets 1 and C is left alone.
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), {target, -1});
    for (size_t i = 0; i < siblings.size(); ++i)
      if (siblings[i].tab != static_cast<int32_t>(i))
        siblings[i].e->PutProperty("TabIndex", Variant::ofLong(static_cast<int32_t>(i)));
  });
}

void FormEditor::setProperty(std::string_view name, std::string_view property,
                             const Variant& value) {
  auto e = need(name);
  std::string text = "set " + std::string(name) + "." + std::string(property);
  // The text doubles as merge key: repeated changes of one property of one control become one
  // step, and a change of another property starts a new one.
  perform(text, {{std::string(name)}}, [&] { e->PutProperty(property, value); }, {text});
}

void FormEditor::rename(std::string_view name, std::string_view to) {
  auto e = need(name);
  const std::string from(e->Name()), wanted(to);
  if (from == wanted) return;
  if (!isIdentifier(wanted))
    host::raise(host::errc::InvalidPropertyValue, kSource,
                "'" + wanted + "' is not a control name");
  if (auto other = form_.find(wanted); other && other != e)
    host::raise(host::errc::InvalidProcedureCall, kSource, "A control named " + wanted + " exists");
  // The control is made again under its new name, where it stood in the form's order, and
  // its content goes into it: one step that undo takes back as any other.
  std::vector<std::string> block = withContent(std::vector<std::string>{from});
  Scope scope{block, {}, {}, /*reorders=*/true};
  // The new name gets a change without a before state, so undo removes the renamed control while
  // it makes the old one again.
  scope.names.push_back(wanted);
  perform("rename " + from + " to " + wanted, std::move(scope), [&] {
    std::vector<Change> again;
    // Captured inside the change, with their order, as the states to rebuild from. Just the
    // control's own name and the container name of its direct content are altered.
    for (Change& c : captureAll(block, /*reorders=*/true)) {
      if (!c.before) continue;
      ControlState s = std::move(*c.before);
      if (s.name == from) s.name = wanted;
      if (s.container == from) s.container = wanted;
      made_.push_back(s.name);
      again.push_back({s.name, std::nullopt, std::move(s)});
    }
    // The content keeps its names, so the old controls have to be gone before putBack makes the
    // new ones.
    for (size_t i = block.size(); i-- > 0;) form_.remove(block[i]);
    putBack(form_, again, /*after=*/true, /*reorder=*/true);
    // Without this the old name would be dropped from the selection when it is next filtered.
    for (std::string& n : selection_)
      if (n == from) n = wanted;
  });
}

void FormEditor::copy(std::span<const std::string> names) {
  std::vector<ControlState> copied;
  for (const std::string& n : names) need(n);
  // A container is copied with its content.
  std::vector<std::string> all;
  // A control named along with its container is copied once. Within a block the container precedes
  // its content, which paste relies on to find the container's copy.
  for (const std::string& n : names)
    for (std::string& m : blockOf(n))
      if (std::find(all.begin(), all.end(), m) == all.end()) all.push_back(std::move(m));
  for (const std::string& n : all)
    if (auto s = captureControl(form_, n, controlClasses_)) copied.push_back(std::move(*s));
  // Assigned at the very end, so an unknown name or a failing capture leaves the earlier clipboard
  // untouched.
  clipboard_ = std::move(copied);
}

void FormEditor::cut(std::span<const std::string> names) {
  std::vector<std::string> keep(names.begin(), names.end());
  // copy replaces the clipboard before the removal is tried; the old content is kept to be put
  // back if the removal fails.
  auto oldClipboard = clipboard_;
  copy(keep);
  std::vector<std::string> all = withContent(keep);
  try {
    perform("cut " + joined(keep), {all, {}, {}, /*reorders=*/true}, [&] {
      for (size_t i = all.size(); i-- > 0;) form_.remove(all[i]);
    });
  } catch (...) {
    clipboard_ = std::move(oldClipboard);
    throw;
  }
}

std::vector<std::string> FormEditor::paste(std::string_view container) {
  if (clipboard_.empty())
    host::raise(host::errc::InvalidProcedureCall, kSource, "Nothing to paste");
  checkContainer(container);
  Scope scope{{}, {}, std::string(container), /*reorders=*/true};
  for (const ControlState& copy : clipboard_)
    if (const DesignClass* cls = findClass(copy.cls->info->name)) scope.making.push_back(cls);
  std::vector<std::string> names;
  perform("paste", std::move(scope), [&] {
    // A copied container's content goes into the container's copy, where it stood in it.
    std::unordered_map<std::string, std::string> copyOf;
    for (const ControlState& copy : clipboard_) {
      const DesignClass* cls = findClass(copy.cls->info->name);
      if (!cls) continue;
      std::string name = nextFreeName(copy.cls->info->name);
      // copyOf maps an original's name to that of its copy. If the container was copied too, the
      // control goes into that copy; otherwise it goes into the container paste was asked for.
      auto inCopy = copyOf.find(copy.container);
      const bool inner = inCopy != copyOf.end();
      std::string into = inner ? inCopy->second : std::string(container);
      // One grid step further while a control of the class stands on the spot.
      float left = copy.left, top = copy.top;
      // Asked before the new control is added, so the control does not find itself on the spot.
      auto taken = [&] {
        auto target = into.empty() ? nullptr : form_.find(into);
        for (const auto& e : form_.contents(target.get()))
          if (e->TypeName() == copy.cls->info->name && e->Left() == left && e->Top() == top)
            return true;
        return false;
      };
      // The search starts from the original's place each time: with one twip per unit and an
      // original still at left 240, the first paste lands at 360 and the second at 480, top
      // shifting alike. Content of a copied container keeps its place.
      while (!inner && taken()) {
        left += kGrid / form_.TwipsPerUnit();
        top += kGrid / form_.TwipsPerUnit();
      }
      auto control = form_.AddControl(cls->cls, name);
      // Noted right after the control exists, so a failure in the lines below still removes it.
      made_.push_back(name);
      if (!into.empty()) form_.SetContainer(name, into);
      // A new control's own settings first: what it computes for itself stays.
      control->InitProperties();
      Bag fresh;
      control->WriteProperties(fresh);
      Bag bag = copy.bag;
      // For these entries the new control's value replaces the copied one, and an entry the new
      // control did not write is erased, so that nothing of the original's remains.
      for (std::string_view own : cls->ownEntries) {
        if (const Variant* v = fresh.find(own))
          bag.set(own, *v);
        else
          bag.erase(own);
      }
      // The tab index is the new control's, last in its container.
      if (const Variant* v = fresh.find("TabIndex")) bag.set("TabIndex", *v);
      control->ReadProperties(bag);
      form_.PlaceControl(name, left, top, copy.width, copy.height);
      form_.ResizeControl(name);
      // Later states in the clipboard look their container up here, so it must be entered before
      // their turn.
      copyOf.emplace(copy.name, name);
      // Just the outermost copies are returned and selected; their content comes along with them.
      if (!inner) names.push_back(name);
    }
    selection_ = names;
  });
  // The step names what it made.
  if (!undo_.empty() && undo_.back().text == "paste") undo_.back().text = "paste " + joined(names);
  return names;
}

// The change has to keep to the named controls, what reach adds for them, and the form's caption
// and size, as nothing else is captured. The form's order is not captured either, so a change that
// reorders controls does not belong here.
void FormEditor::record(std::string text, const std::function<void()>& change,
                        std::vector<std::string> controls) {
  if (controls.empty()) controls = selection_;
  perform(std::move(text), {existing(std::move(controls))}, change, {{}, /*skipUnchanged=*/true});
}

// ---- Undo -----------------------------------------------------------------------------------

std::string FormEditor::undoText() const { return undo_.empty() ? "" : undo_.back().text; }
std::string FormEditor::redoText() const { return redo_.empty() ? "" : redo_.back().text; }

std::string FormEditor::undo() {
  if (undo_.empty()) host::raise(host::errc::InvalidProcedureCall, kSource, "Nothing to undo");
  Step step = std::move(undo_.back());
  undo_.pop_back();
  // The step's bytes leave the bounded total here and are added again by redo; in between
  // undoBytes counts them through redo_.
  undoBytes_ -= step.bytes;
  apply(step, /*after=*/false);
  redo_.push_back(std::move(step));
  changed(redo_.back());
  return redo_.back().text;
}

std::string FormEditor::redo() {
  if (redo_.empty()) host::raise(host::errc::InvalidProcedureCall, kSource, "Nothing to redo");
  Step step = std::move(redo_.back());
  redo_.pop_back();
  apply(step, /*after=*/true);
  // A redone step never merges with the one after it.
  step.mergeKey.clear();
  undoBytes_ += step.bytes;
  // Put on the stack directly rather than through push, which would clear the redo steps still
  // waiting.
  undo_.push_back(std::move(step));
  changed(undo_.back());
  return undo_.back().text;
}

}  // namespace tramvel::edit
