// Controls' states as a save sees them, and putting controls back as a step found them.

#include "tramvel/edit/control_state.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "tramvel/host/error.h"

namespace tramvel::edit {

using host::Variant;

size_t ControlState::bytes() const {
  size_t n = sizeof(ControlState) + name.capacity() + container.capacity();
  for (const auto& [k, v] : bag.entries) {
    n += sizeof(std::pair<std::string, Variant>) + k.capacity();
    // Objects (pictures, fonts) are shared with the control, not copied.
    if (v.kind() == host::VariantKind::String) n += v.toString().size();
  }
  return n;
}

const host::ControlClass* classOf(std::span<const host::ControlClass> classes,
                                  std::string_view typeName) noexcept {
  for (const host::ControlClass& c : classes)
    if (c.info->name == typeName) return &c;
  return nullptr;
}

std::optional<ControlState> captureControl(model::Form& form, std::string_view name,
                                           std::span<const host::ControlClass> classes) {
  auto e = form.find(name);
  if (!e || !e->site()) return std::nullopt;
  const host::ControlClass* cls = classOf(classes, e->site()->classInfo().name);
  auto control = e->Object();
  if (!cls || !control) return std::nullopt;
  ControlState s;
  s.cls = cls;
  s.name = std::string(name);
  if (auto c = e->container()) s.container = std::string(c->Name());
  s.left = e->Left();
  s.top = e->Top();
  s.width = e->Width();
  s.height = e->Height();
  s.visible = host::isTrue(e->Visible());
  s.zorder = e->zorder();
  control->WriteProperties(s.bag);
  return s;
}

namespace {

const std::optional<ControlState>& stateOf(const Change& c, bool after) {
  return after ? c.after : c.before;
}

}  // namespace

void putBack(model::Form& form, std::span<const Change> changes, bool after, bool reorder) {
  // Controls the states do not hold go, and so do those that became another class: the
  // deepest first, so that no container goes before its content.
  std::vector<std::shared_ptr<model::Extender>> gone;
  for (const Change& c : changes) {
    auto e = form.find(c.name);
    if (!e) continue;
    const auto& s = stateOf(c, after);
    if (!s || !e->site() || e->site()->classInfo().name != s->cls->info->name) gone.push_back(e);
  }
  std::stable_sort(gone.begin(), gone.end(),
                   [](const auto& a, const auto& b) { return a->depth() > b->depth(); });
  for (const auto& e : gone) form.remove(e->Name());

  // Missing controls first, then the order and every container, then the settings: a control
  // reads its settings where it stands, as a loaded one does, and a container may come after
  // its content.
  std::unordered_set<std::string_view> touched, created;
  std::vector<const ControlState*> states;
  std::unordered_map<const ControlState*, const Bag*> bags;
  for (const Change& c : changes)
    if (const auto& s = stateOf(c, after)) {
      states.push_back(&*s);
      bags.emplace(&*s, &c.bag(after));
      if (!form.find(s->name)) {
        form.AddControl(*s->cls, s->name);
        created.insert(s->name);
        touched.insert(s->name);
      }
    }
  if (reorder) {
    std::vector<std::pair<std::string, size_t>> wanted;
    for (const ControlState* s : states) wanted.emplace_back(s->name, s->order);
    form.placeInOrder(std::move(wanted));
  }
  std::stable_sort(states.begin(), states.end(),
                   [](auto* a, auto* b) { return a->order < b->order; });
  for (const ControlState* s : states) {
    auto c = form.find(s->name)->container();
    if ((c ? std::string(c->Name()) : std::string()) == s->container) continue;
    form.SetContainer(s->name, s->container);
    touched.insert(s->name);
  }
  for (const ControlState* s : states) {
    auto control = form.find(s->name)->Object();
    if (!control) continue;
    if (!created.count(s->name) && !touched.count(s->name)) {
      Bag now;
      control->WriteProperties(now);
      if (now == *bags[s]) continue;
    }
    Bag bag = *bags[s];
    control->ReadProperties(bag);
    touched.insert(s->name);
  }

  auto placeAll = [&] {
    for (const ControlState* s : states) {
      auto e = form.find(s->name);
      if (touched.count(s->name) || e->Left() != s->left || e->Top() != s->top ||
          e->Width() != s->width || e->Height() != s->height) {
        form.PlaceControl(s->name, s->left, s->top, s->width, s->height);
        touched.insert(s->name);
      }
    }
  };
  placeAll();
  // The first layout, as a loaded form gets it; a layout may change a size, and the state's
  // size is what the control had when it was taken.
  for (const ControlState* s : states)
    if (touched.count(s->name)) form.ResizeControl(s->name);
  placeAll();

  for (const ControlState* s : states) {
    auto e = form.find(s->name);
    if (host::isTrue(e->Visible()) != s->visible) e->SetVisible(host::toBool16(s->visible));
  }
  // Stacking numbers from back to front, each put under the nearest one in front of it.
  std::vector<const ControlState*> stacked = states;
  std::stable_sort(stacked.begin(), stacked.end(),
                   [](auto* a, auto* b) { return a->zorder > b->zorder; });
  for (const ControlState* s : stacked)
    if (auto e = form.find(s->name); e->zorder() != s->zorder) form.restackTo(*e, s->zorder);
}

}  // namespace tramvel::edit
