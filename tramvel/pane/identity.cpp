// The pane's identity: PaneIndex is unique among the panes of its form, and a new pane takes
// the number after the highest. Both walk the form's controls afresh, guarding every step;
// during a load, a new pane's walk goes on from where the last one's ended.

#include <climits>

#include "tramvel/host/guard.h"
#include "tramvel/host/load_scope.h"
#include "tramvel/pane/wizard_pane.h"

namespace tramvel {

using host::Guard;

namespace {
constexpr std::string_view kPaneType = "WizardPane";
}

void WizardPane::SetPaneIndex(int32_t v) {
  Guard g("PaneIndex");
  bool taken = false;
  // When the form's controls cannot be walked at all, the value is taken unchecked.
  g.step([&] {
    auto form = site().Extender()->Parent();
    auto controls = form->Controls();
    auto table = form->WalkSlots();
    for (size_t i = 0; i < controls.size(); ++i) {
      const auto& entry = controls[i];
      int32_t index = 0;
      switch (see(table, i, index)) {
        case Seen::NotPane:
          continue;
        case Seen::Pane:
          if (index != v) continue;
          taken = true;
          return;
        case Seen::Ask:
          break;
      }
      // A type name that cannot be read counts as a pane, an index that cannot be read as
      // equal: a doubtful index is refused rather than risk a duplicate.
      if (!g.passes([&] { return entry->TypeName() == kPaneType; })) continue;
      if (g.passes([&] { return entry->GetProperty("PaneIndex").toLong() == v; })) {
        taken = true;
        return;
      }
    }
  });
  // The walk meets this pane too, so assigning the index it holds is refused as well.
  if (taken) host::raise(380, "WizardPane", "PaneIndex must be unique");
  storePaneIndex(v);
  g.step([&] { site().PropertyChanged("PaneIndex"); });
}

int32_t WizardPane::NextFreePaneIndex() {
  Guard g("NextFreePaneIndex");
  int32_t highest = kNoIndex;
  g.step([&] {
    auto self = site().Extender();
    auto form = self->Parent();
    auto controls = form->Controls();
    auto table = form->WalkSlots();
    // A pane whose index cannot be read counts with the index read before it.
    int32_t index = 0;
    size_t first = 0;
    // During a load the walk goes on from where the last new pane's walk reached its pane; a
    // memo that reached nothing yet holds nothing, and the walk starts as a fresh one.
    host::WalkMemo* memo = host::LoadScope::memo(*form, "NextFreePaneIndex");
    if (memo && memo->visited > 0 && memo->holds(controls)) {
      first = memo->visited;
      highest = memo->found[0];
      index = memo->found[1];
    }
    for (size_t i = first; i < controls.size(); ++i) {
      const auto& entry = controls[i];
      // This pane's own index is about to change: the memo stops before it.
      if (memo && entry == self)
        *memo = host::WalkMemo{i, i ? controls[i - 1].get() : nullptr, {highest, index}};
      switch (see(table, i, index)) {
        case Seen::NotPane:
          continue;
        case Seen::Pane:
          if (index > highest) highest = index;
          continue;
        case Seen::Ask:
          break;
      }
      if (!g.passes([&] { return entry->TypeName() == kPaneType; })) continue;
      g.step([&] { index = entry->GetProperty("PaneIndex").toLong(); });
      if (index > highest) highest = index;
    }
  });
  if (highest == kNoIndex) return 1;
  return highest < INT32_MAX ? highest + 1 : INT32_MAX;
}

}  // namespace tramvel
