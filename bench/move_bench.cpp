// A move and a Next click on headless forms of growing size, the target pane last in the
// form's order: the worst case of the walks. Reports the controls visited per move.

#include <benchmark/benchmark.h>

#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/standard/standard.h"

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

// A wizard whose panes hold their steps' controls: 20 check boxes on each pane, the move going
// from the first pane to the last. Content is no pane to the walks, and hides and shows with its
// pane without a step of its own: the cost stays linear in the form's size.
void BM_MoveWithContent(benchmark::State& state) {
  auto host = headless::Host::create();
  auto form = host->createForm("frm", true);
  auto frame = std::static_pointer_cast<WizardControl>(
      form->AddControl(WizardControl::controlClass(), "WizardControl1"));
  frame->InitProperties();
  const int panes = static_cast<int>(state.range(0));
  for (int p = 1; p <= panes; ++p) {
    std::string pane = "WizardPane" + std::to_string(p);
    form->AddControl(WizardPane::controlClass(), pane)->InitProperties();
    for (int c = 0; c < 20; ++c) {
      std::string name = "chk" + std::to_string(p) + "_" + std::to_string(c);
      form->AddControl(standard::CheckBox::controlClass(), name);
      form->SetContainer(name, pane);
      form->control(name)->InitProperties();
    }
  }
  form->Open();
  bool toLast = true;
  uint64_t before = host->typeNameReads;
  for (auto _ : state) {
    frame->SetCurrentPaneIndex(toLast ? panes : 1);
    toLast = !toLast;
  }
  state.counters["visited/move"] = benchmark::Counter(
      static_cast<double>(host->typeNameReads - before) / static_cast<double>(state.iterations()));
  state.counters["controls"] = static_cast<double>(form->size());
}
BENCHMARK(BM_MoveWithContent)->Arg(5)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tramvel

BENCHMARK_MAIN();
