// The edit model's operations, each run as one undo step between two snapshots.

#include "tramvel/edit/form_editor.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "tramvel/host/automation.h"
#include "tramvel/host/error.h"

namespace tramvel::edit {

using host::Variant;

namespace {

constexpr std::string_view kSource = "edit";
constexpr size_t kMaxNameLength = 40;

bool isIdentifier(std::string_view s) {
  if (s.empty() || s.size() > kMaxNameLength || !std::isalpha(static_cast<unsigned char>(s[0])))
    return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

}  // namespace

FormEditor::FormEditor(model::Form& form, std::vector<DesignClass> classes)
    : form_(form), classes_(std::move(classes)) {
  for (const DesignClass& c : classes_) controlClasses_.push_back(c.cls);
}

const DesignClass* FormEditor::findClass(std::string_view name) const noexcept {
  for (const DesignClass& c : classes_)
    if (host::sameName(c.cls.info->progId, name) || host::sameName(c.cls.info->name, name))
      return &c;
  return nullptr;
}

std::string FormEditor::nextFreeName(std::string_view className) const {
  for (size_t n = 1;; ++n) {
    std::string name = std::string(className) + std::to_string(n);
    if (!form_.find(name)) return name;
  }
}

// ---- Selection ------------------------------------------------------------------------------

std::vector<std::string> FormEditor::existing(std::vector<std::string> names) const {
  std::unordered_set<std::string> seen;
  std::erase_if(names,
                [&](const std::string& n) { return !form_.find(n) || !seen.insert(n).second; });
  return names;
}

void FormEditor::select(std::vector<std::string> names) {
  selection_ = existing(std::move(names));
  if (onChanged) onChanged();
}

void FormEditor::changed() {
  ++generation_;
  selection_ = existing(std::move(selection_));
  if (onChanged) onChanged();
}

// ---- Steps ----------------------------------------------------------------------------------

std::vector<host::ControlClass> FormEditor::controlClasses() const { return controlClasses_; }

template <class F>
void FormEditor::perform(std::string text, F&& change, bool skipUnchanged) {
  Snapshot before = capture(form_, controlClasses_);
  std::vector<std::string> selectedBefore = selection_;
  try {
    change();
  } catch (...) {
    // Whatever the failing step had done is taken back.
    restore(form_, before);
    selection_ = std::move(selectedBefore);
    changed();
    throw;
  }
  Snapshot after = capture(form_, controlClasses_);
  if (!(skipUnchanged && after == before)) {
    undo_.push_back({std::move(text), std::move(before), std::move(after),
                     std::move(selectedBefore), existing(selection_)});
    redo_.clear();
  }
  changed();
}

std::shared_ptr<model::Extender> FormEditor::need(std::string_view name) const {
  auto e = form_.find(name);
  if (!e || !e->Object())
    host::raise(host::errc::ObjectRequired, kSource, "No control named " + std::string(name));
  return e;
}

void FormEditor::checkContainer(std::string_view container) const {
  if (container.empty()) return;
  need(container);
  auto e = form_.find(container);
  if (!e->site() || !e->site()->classInfo().container)
    host::raise(host::errc::InvalidProcedureCall, kSource,
                std::string(container) + " cannot contain controls");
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
  perform("add " + name, [&] {
    auto control = form_.AddControl(cls->cls, name);
    if (!container.empty()) form_.SetContainer(name, container);
    control->InitProperties();
    float perUnit = form_.TwipsPerUnit();
    form_.PlaceControl(name, left, top, width > 0 ? width : cls->cls.info->designWidth / perUnit,
                       height > 0 ? height : cls->cls.info->designHeight / perUnit);
    form_.ResizeControl(name);
    selection_ = {name};
  });
  return name;
}

void FormEditor::place(std::span<const Placement> placements) {
  place(placements.size() == 1 ? "place " + placements[0].name : "place controls", placements);
}

void FormEditor::place(std::string text, std::span<const Placement> placements) {
  for (const Placement& p : placements) {
    need(p.name);
    if (p.width < 0 || p.height < 0)
      host::raise(host::errc::InvalidPropertyValue, kSource,
                  "A size cannot be negative (" + p.name + ")");
  }
  perform(std::move(text), [&] {
    for (const Placement& p : placements) {
      auto e = need(p.name);
      bool resized = e->Width() != p.width || e->Height() != p.height;
      form_.PlaceControl(p.name, p.left, p.top, p.width, p.height);
      // A new size is laid out, as when the designer drags a handle.
      if (resized) form_.ResizeControl(p.name);
    }
  });
}

void FormEditor::move(std::string_view name, float left, float top) {
  auto e = need(name);
  Placement p{std::string(name), left, top, e->Width(), e->Height()};
  place("move " + p.name, {&p, 1});
}

void FormEditor::resize(std::string_view name, float width, float height) {
  auto e = need(name);
  Placement p{std::string(name), e->Left(), e->Top(), width, height};
  place("resize " + p.name, {&p, 1});
}

void FormEditor::remove(std::span<const std::string> names) {
  for (const std::string& n : names) need(n);
  perform(names.size() == 1 ? "delete " + names[0] : "delete controls", [&] {
    for (const std::string& n : names) form_.remove(n);
  });
}

void FormEditor::bringToFront(std::span<const std::string> names) {
  for (const std::string& n : names) need(n);
  perform("front", [&] {
    // The form's order is what a save keeps of the stacking: the front is its end.
    for (const std::string& n : names) {
      form_.moveInOrder(n, form_.size());
      form_.restack(*need(n), true);
    }
  });
}

void FormEditor::sendToBack(std::span<const std::string> names) {
  for (const std::string& n : names) need(n);
  perform("back", [&] {
    for (size_t i = names.size(); i-- > 0;) {
      form_.moveInOrder(names[i], 0);
      form_.restack(*need(names[i]), false);
    }
  });
}

void FormEditor::setTabIndex(std::string_view name, int32_t index) {
  auto target = need(name);
  if (index < 0)
    host::raise(host::errc::InvalidPropertyValue, kSource, "A tab index cannot be negative");
  target->GetProperty("TabIndex");  // 438 for a control without one
  perform("tab " + std::string(name), [&] {
    struct Sibling {
      std::shared_ptr<host::Extender> e;
      int32_t tab;
    };
    std::vector<Sibling> siblings;
    for (const auto& e : form_.entries()) {
      if (e.get() == target.get() || !e->Object()) continue;
      try {
        siblings.push_back({e, e->GetProperty("TabIndex").toLong()});
      } catch (const host::Error&) {
        // Controls without a tab index keep out of the order.
      }
    }
    std::stable_sort(siblings.begin(), siblings.end(),
                     [](const Sibling& a, const Sibling& b) { return a.tab < b.tab; });
    size_t at = std::min(static_cast<size_t>(index), siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), {target, -1});
    for (size_t i = 0; i < siblings.size(); ++i)
      if (siblings[i].tab != static_cast<int32_t>(i))
        siblings[i].e->PutProperty("TabIndex", Variant::ofLong(static_cast<int32_t>(i)));
  });
}

void FormEditor::setProperty(std::string_view name, std::string_view property,
                             const Variant& value) {
  auto e = need(name);
  perform("set " + std::string(name) + "." + std::string(property),
          [&] { e->PutProperty(property, value); });
}

void FormEditor::copy(std::span<const std::string> names) {
  std::vector<ControlState> copied;
  for (const std::string& n : names) {
    need(n);
    if (auto s = captureControl(form_, n, controlClasses_)) copied.push_back(std::move(*s));
  }
  clipboard_ = std::move(copied);
}

void FormEditor::cut(std::span<const std::string> names) {
  std::vector<std::string> keep(names.begin(), names.end());
  auto oldClipboard = clipboard_;
  copy(keep);
  try {
    perform(keep.size() == 1 ? "cut " + keep[0] : "cut controls", [&] {
      for (const std::string& n : keep) form_.remove(n);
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
  std::vector<std::string> names;
  perform("paste", [&] {
    for (const ControlState& copy : clipboard_) {
      const DesignClass* cls = findClass(copy.cls->info->name);
      if (!cls) continue;
      std::string name = nextFreeName(copy.cls->info->name);
      // One grid step further while a control of the class stands on the spot.
      float left = copy.left, top = copy.top;
      auto taken = [&] {
        for (const auto& e : form_.entries())
          if (e->TypeName() == copy.cls->info->name && e->Left() == left && e->Top() == top)
            return true;
        return false;
      };
      while (taken()) {
        left += kGrid / form_.TwipsPerUnit();
        top += kGrid / form_.TwipsPerUnit();
      }
      auto control = form_.AddControl(cls->cls, name);
      if (!container.empty()) form_.SetContainer(name, container);
      // A new control's own settings first: what it computes for itself stays.
      control->InitProperties();
      Bag fresh;
      control->WriteProperties(fresh);
      Bag bag = copy.bag;
      for (std::string_view own : cls->ownEntries) {
        if (const Variant* v = fresh.find(own))
          bag.set(own, *v);
        else
          bag.erase(own);
      }
      control->ReadProperties(bag);
      form_.PlaceControl(name, left, top, copy.width, copy.height);
      form_.ResizeControl(name);
      names.push_back(name);
    }
    selection_ = names;
  });
  return names;
}

void FormEditor::record(std::string text, const std::function<void()>& change) {
  perform(std::move(text), change, /*skipUnchanged=*/true);
}

// ---- Undo -----------------------------------------------------------------------------------

std::string FormEditor::undoText() const { return undo_.empty() ? "" : undo_.back().text; }
std::string FormEditor::redoText() const { return redo_.empty() ? "" : redo_.back().text; }

std::string FormEditor::undo() {
  if (undo_.empty()) host::raise(host::errc::InvalidProcedureCall, kSource, "Nothing to undo");
  Step step = std::move(undo_.back());
  undo_.pop_back();
  restore(form_, step.before);
  selection_ = step.selectedBefore;
  std::string text = step.text;
  redo_.push_back(std::move(step));
  changed();
  return text;
}

std::string FormEditor::redo() {
  if (redo_.empty()) host::raise(host::errc::InvalidProcedureCall, kSource, "Nothing to redo");
  Step step = std::move(redo_.back());
  redo_.pop_back();
  restore(form_, step.after);
  selection_ = step.selectedAfter;
  std::string text = step.text;
  undo_.push_back(std::move(step));
  changed();
  return text;
}

}  // namespace tramvel::edit
