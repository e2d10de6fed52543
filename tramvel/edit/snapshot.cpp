// Snapshots of a form and putting a form back as a snapshot holds it.

#include "tramvel/edit/snapshot.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "tramvel/host/error.h"

namespace tramvel::edit {

using host::Variant;

std::optional<Variant> Bag::ReadSaved(std::string_view name) {
  if (const Variant* v = find(name)) return *v;
  return std::nullopt;
}

Variant Bag::ReadProperty(std::string_view name, const std::optional<Variant>& defaultValue) {
  return savedOrDefault(ReadSaved(name), name, defaultValue, "edit");
}

// The default is ignored, so a value equal to it is stored as well. Bags to be compared thus hold
// an entry for every name the control wrote.
void Bag::WriteProperty(std::string_view name, const Variant& value,
                        const std::optional<Variant>&) {
  set(name, value);
}

// The pointer leads into entries, so a later set() of a new name or an erase() may leave it
// dangling.
const Variant* Bag::find(std::string_view name) const {
  for (const auto& [k, v] : entries)
    if (k == name) return &v;
  return nullptr;
}

// A known name keeps its position and takes the new value; a new one goes to the end. Positions
// matter because operator== compares the entries in order.
void Bag::set(std::string_view name, Variant value) {
  for (auto& [k, v] : entries)
    if (k == name) {
      v = std::move(value);
      return;
    }
  entries.emplace_back(std::string(name), std::move(value));
}

void Bag::erase(std::string_view name) {
  std::erase_if(entries, [&](const auto& e) { return e.first == name; });
}

// The result points into the caller's classes, and captureControl() stores it in
// ControlState::cls, so the classes must outlive every snapshot made with them.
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
  control->WriteProperties(s.bag);
  return s;
}

// Controls for which captureControl() gives nullopt are left out of controls, so its size may be
// smaller than form.size().
Snapshot capture(model::Form& form, std::span<const host::ControlClass> classes) {
  Snapshot snap;
  snap.caption = form.Caption();
  snap.width = form.FormWidth();
  snap.height = form.FormHeight();
  snap.controls.reserve(form.size());
  for (const auto& e : form.entries())
    if (auto s = captureControl(form, e->Name(), classes)) snap.controls.push_back(std::move(*s));
  snap.stacking = form.stackingOrder();
  return snap;
}

void restore(model::Form& form, const Snapshot& snapshot) {
  // Keys and pointers refer to the snapshot's own strings and states, which stay unchanged during
  // the call.
  std::unordered_map<std::string_view, const ControlState*> wanted;
  for (const ControlState& s : snapshot.controls) wanted.emplace(s.name, &s);

  // Controls the snapshot does not hold go, and so do those that became another class.
  std::vector<std::string> gone;
  // Names are gathered first and removed afterwards, since a removal would change the entries
  // being walked. Controls without a site are left standing.
  for (const auto& e : form.entries()) {
    auto it = wanted.find(e->Name());
    auto* ext = static_cast<model::Extender*>(e.get());
    if (!ext->site()) continue;
    if (it == wanted.end() || ext->site()->classInfo().name != it->second->cls->info->name)
      gone.emplace_back(e->Name());
  }
  for (const std::string& name : gone) form.remove(name);

  // Missing controls first, then every container, then the settings: a control reads its
  // settings where it stands, as a loaded one does, and a container may come after its content.
  std::unordered_set<std::string_view> touched, created;
  for (const ControlState& s : snapshot.controls)
    if (!form.find(s.name)) {
      // This also makes again the controls removed above for their class, now with the class of
      // the snapshot.
      form.AddControl(*s.cls, s.name);
      created.insert(s.name);
      touched.insert(s.name);
    }
  // Goes up from 0, so that the places before i already hold their final controls when place i is
  // filled.
  for (size_t i = 0; i < snapshot.controls.size(); ++i)
    form.moveInOrder(snapshot.controls[i].name, i);
  for (const ControlState& s : snapshot.controls) {
    auto e = form.find(s.name);
    auto c = e->container();
    // An empty name stands for the form on both sides, so a control that stays on the form is not
    // moved or marked as touched.
    if ((c ? std::string(c->Name()) : std::string()) == s.container) continue;
    form.SetContainer(s.name, s.container);
    touched.insert(s.name);
  }
  for (const ControlState& s : snapshot.controls) {
    auto control = form.find(s.name)->Object();
    if (!control) continue;
    // A control that was already there writes its present settings into an empty bag and is left
    // alone when they match. A created one skips the comparison and reads its settings in any
    // case.
    if (!created.count(s.name)) {
      Bag now;
      control->WriteProperties(now);
      if (now == s.bag) continue;
    }
    // Reading needs a bag that is not const, so the control gets a copy and the snapshot can be
    // restored again.
    Bag bag = s.bag;
    control->ReadProperties(bag);
    touched.insert(s.name);
  }

  // Runs after the containers are set, because places are in container units. A touched control is
  // placed even if its numbers match; another only if one differs, and it then counts as touched
  // for the resize below.
  auto placeAll = [&] {
    for (const ControlState& s : snapshot.controls) {
      auto e = form.find(s.name);
      if (!e) continue;
      if (touched.count(s.name) || e->Left() != s.left || e->Top() != s.top ||
          e->Width() != s.width || e->Height() != s.height) {
        form.PlaceControl(s.name, s.left, s.top, s.width, s.height);
        touched.insert(s.name);
      }
    }
  };
  placeAll();
  // The first layout, as a loaded form gets it; a layout may change a size, and the snapshot's
  // size is what the control had when it was taken.
  for (const ControlState& s : snapshot.controls)
    if (touched.count(s.name)) form.ResizeControl(s.name);
  placeAll();

  for (const ControlState& s : snapshot.controls)
    if (auto e = form.find(s.name); e && host::isTrue(e->Visible()) != s.visible)
      e->SetVisible(host::toBool16(s.visible));

  // Each control in turn goes in front of those before it: for A, B, C from back to front, C is
  // moved last and ends in front. Names the form lacks are skipped.
  if (form.stackingOrder() != snapshot.stacking)
    for (const std::string& name : snapshot.stacking)
      if (auto e = form.find(name)) form.restack(*e, true);

  if (form.Caption() != snapshot.caption) form.SetCaption(snapshot.caption);
  if (form.FormWidth() != snapshot.width || form.FormHeight() != snapshot.height)
    form.SetFormSize(snapshot.width, snapshot.height);
}

}  // namespace tramvel::edit
