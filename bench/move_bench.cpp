// A move and a Next click on headless forms of growing size, the target pane last in the
// form's order: the worst case of the walks. Reports the controls visited per move.

#include <benchmark/benchmark.h>

#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/pane/wizard_pane.h"

namespace tramvel {
namespace {

// A form of `controls` controls: a frame first, then other controls with a pane every tenth,
// and the two panes the move goes between last of all.
struct BenchForm {
  explicit BenchForm(int controls) {
    host = headless::Host::create();
    form = host->createForm("frm", true);
    frame = std::static_pointer_cast<WizardControl>(
        form->AddControl(WizardControl::controlClass(), "WizardControl1"));
    frame->InitProperties();
    int panes = 0;
    for (int i = 1; i < controls - 2; ++i) {
      if (i % 10 == 0) {
        auto p = form->AddControl(WizardPane::controlClass(), "Filler" + std::to_string(i));
        static_cast<WizardPane&>(*p).InitProperties();
        ++panes;
      } else {
        form->addForeign("Label" + std::to_string(i), "Label");
      }
    }
    for (const char* name : {"PaneA", "PaneB"}) {
      auto p = form->AddControl(WizardPane::controlClass(), name);
      p->InitProperties();
    }
    a = static_cast<WizardPane&>(*form->control("PaneA")).PaneIndex();
    b = static_cast<WizardPane&>(*form->control("PaneB")).PaneIndex();
    static_cast<WizardPane&>(*form->control("PaneA")).SetNextButtonPaneIndex(b);
    static_cast<WizardPane&>(*form->control("PaneB")).SetNextButtonPaneIndex(a);
    frame->SetCurrentPaneIndex(a);
    form->Open();
  }
  std::shared_ptr<headless::Host> host;
  std::shared_ptr<headless::Form> form;
  std::shared_ptr<WizardControl> frame;
  int32_t a = 0, b = 0;
};

void BM_Move(benchmark::State& state) {
  BenchForm f(static_cast<int>(state.range(0)));
  bool toB = true;
  uint64_t before = f.host->typeNameReads;
  for (auto _ : state) {
    f.frame->SetCurrentPaneIndex(toB ? f.b : f.a);
    toB = !toB;
  }
  state.counters["visited/move"] =
      benchmark::Counter(static_cast<double>(f.host->typeNameReads - before) /
                         static_cast<double>(state.iterations()));
  state.counters["controls"] = static_cast<double>(f.form->size());
}
BENCHMARK(BM_Move)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_NextClick(benchmark::State& state) {
  BenchForm f(static_cast<int>(state.range(0)));
  uint64_t before = f.host->typeNameReads;
  for (auto _ : state) headless::click(f.frame->cmdNext());
  state.counters["visited/move"] =
      benchmark::Counter(static_cast<double>(f.host->typeNameReads - before) /
                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_NextClick)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tramvel

BENCHMARK_MAIN();
