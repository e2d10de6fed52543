/*
 * Carries forms between a FormDocument and a live host form, in both directions. Loading creates
 * the controls in document order, hands each its saved settings and returns the entries that were
 * not taken over; capturing walks the form's controls and lets each write its settings into a new
 * entry. Documents hold lengths in twips, so loading divides by the form's twips per unit and
 * capturing multiplies by it.
 */
#include "tramvel/formfile/loader.h"

#include <algorithm>

#include "tramvel/host/guard.h"
#include "tramvel/host/load_scope.h"

namespace tramvel::formfile {

namespace {

// Restores the previous observer on every exit.
class ObserverScope {
 public:
  explicit ObserverScope(host::GuardObserver o) : previous_(host::setGuardObserver(std::move(o))) {}
  ~ObserverScope() { host::setGuardObserver(std::move(previous_)); }
  ObserverScope(const ObserverScope&) = delete;
  ObserverScope& operator=(const ObserverScope&) = delete;

 private:
  host::GuardObserver previous_;
};

void readSettings(host::UserControl& control, const std::string& name, PropertyBag& bag,
                  std::vector<SkippedEntry>& skipped) {
  // Entries from here on belong to this control. Searches start here because earlier controls may
  // have skipped entries of the same name.
  size_t first = skipped.size();
  {
    // The controls label each step of their load with the entry it reads.
    ObserverScope scope([&](std::string_view procedure, std::string_view step,
                            const host::Error& e) {
      // Errors count only when their step names an entry of this bag; those of other procedures or
      // steps are passed over.
      if (procedure != "ReadProperties" || step.empty() || !bag.find(step)) return;
      bool known = std::any_of(skipped.begin() + static_cast<std::ptrdiff_t>(first), skipped.end(),
                               [&](const SkippedEntry& s) { return s.entry == step; });
      // The first error for an entry is kept, later ones are dropped.
      if (!known) skipped.push_back(SkippedEntry{name, std::string(step), e});
    });
    control.ReadProperties(bag);
  }
  // Rebuilds this control's part in bag order. With entries A, B, C, errors at C then A, and B
  // never read, the result is A with its error, B with none, C with its error.
  std::vector<SkippedEntry> ordered;
  for (const auto& e : bag.entries) {
    auto it = std::find_if(skipped.begin() + static_cast<std::ptrdiff_t>(first), skipped.end(),
                           [&](const SkippedEntry& s) { return s.entry == e.name; });
    if (it != skipped.end())
      ordered.push_back(std::move(*it));
    else if (!e.read)
      ordered.push_back(SkippedEntry{name, e.name, std::nullopt});
  }
  skipped.resize(first);
  std::move(ordered.begin(), ordered.end(), std::back_inserter(skipped));
}

}  // namespace

std::vector<SkippedEntry> loadForm(FormDocument& doc, host::FormHost& form) {
  std::vector<SkippedEntry> skipped;
  host::LoadScope loading(form);
  float perUnit = form.TwipsPerUnit();
  form.SetCaption(doc.caption);
  form.SetFormSize(doc.width / perUnit, doc.height / perUnit);
  for (ControlEntry& c : doc.controls) {
    auto control = form.AddControl(c.cls, c.name);
    // Without a property bag the control starts from its own defaults, and nothing is reported as
    // skipped.
    if (c.properties)
      readSettings(*control, c.name, *c.properties, skipped);
    else
      control->InitProperties();
    form.PlaceControl(c.name, c.left / perUnit, c.top / perUnit, c.width / perUnit,
                      c.height / perUnit);
  }
  return skipped;
}

FormDocument captureForm(host::FormHost& form) {
  FormDocument doc;
  float perUnit = form.TwipsPerUnit();
  doc.name = std::string(form.Name());
  doc.caption = form.Caption();
  doc.width = form.FormWidth() * perUnit;
  doc.height = form.FormHeight() * perUnit;
  // A snapshot: the form's order as it stands when saving starts.
  std::vector<std::shared_ptr<host::Extender>> controls(form.Controls().begin(),
                                                        form.Controls().end());
  for (const auto& ext : controls) {
    auto control = ext->Object();
    // An extender without an object has nothing to save and gets no entry.
    if (!control) continue;
    ControlEntry entry;
    entry.cls = host::ControlClass{&control->Class(), nullptr};
    entry.name = std::string(ext->Name());
    entry.left = ext->Left() * perUnit;
    entry.top = ext->Top() * perUnit;
    entry.width = ext->Width() * perUnit;
    entry.height = ext->Height() * perUnit;
    // Room for a control's usual number of entries, so that the bag does not grow in steps.
    entry.properties.emplace().entries.reserve(32);
    control->WriteProperties(*entry.properties);
    doc.controls.push_back(std::move(entry));
  }
  return doc;
}

}  // namespace tramvel::formfile
