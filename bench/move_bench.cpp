// Moves and Next clicks on headless wizards of real panes, each holding five content controls,
// the target panes last in the form's order: the worst case of the walks. Reports the controls
// visited a move (counted once through the extenders, outside the timing) and the time a visit.

#include <benchmark/benchmark.h>

#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/standard/standard.h"

namespace tramvel {
namespace {

// A frame, then `panes` panes as a designer draws them, each followed by its content: a label,
// a text box, two option buttons and a check box standing on it.
struct BenchForm {
  explicit BenchForm(int panes) {
    host = headless::Host::create();
    form = host->createForm("frm", true);
    frame = std::static_pointer_cast<WizardControl>(
        form->AddControl(WizardControl::controlClass(), "WizardControl1"));
    frame->InitProperties();
    const host::ControlClass* content[] = {
        &standard::Label::controlClass(), &standard::TextBox::controlClass(),
        &standard::OptionButton::controlClass(), &standard::OptionButton::controlClass(),
        &standard::CheckBox::controlClass()};
    for (int p = 1; p <= panes; ++p) {
      std::string pane = "WizardPane" + std::to_string(p);
      form->AddControl(WizardPane::controlClass(), pane)->InitProperties();
      int c = 0;
      for (const host::ControlClass* cls : content) {
        std::string name = "c" + std::to_string(p) + "_" + std::to_string(++c);
        form->AddControl(*cls, name);
        form->SetContainer(name, pane);
        form->control(name)->InitProperties();
      }
    }
    last = panes;
    // Next goes back and forth between the last two panes.
    pane(last - 1).SetNextButtonPaneIndex(last);
    pane(last).SetNextButtonPaneIndex(last - 1);
    frame->SetCurrentPaneIndex(last - 1);
    form->Open();
  }
  WizardPane& pane(int i) {
    return static_cast<WizardPane&>(*form->control("WizardPane" + std::to_string(i)));
  }
  // The controls one call visits, counted through the extenders' type names while a fault that
  // never fires makes the walks ask every control.
  template <class F>
  double visitsOf(F&& call) {
    host->faults.arm("no.such.fault");
    uint64_t before = host->typeNameReads;
    call();
    host->faults.clear();
    return static_cast<double>(host->typeNameReads - before);
  }
  std::shared_ptr<headless::Host> host;
  std::shared_ptr<headless::Form> form;
  std::shared_ptr<WizardControl> frame;
  int last = 0;
};

void report(benchmark::State& state, BenchForm& f, double visits) {
  state.counters["visited/move"] = visits;
  state.counters["controls"] = static_cast<double>(f.form->size());
  // Time a visited control (printed in seconds with an SI prefix: 2.0n is 2 ns).
  state.counters["time/visit"] =
      benchmark::Counter(visits * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Assigning CurrentPaneIndex: from the first pane to the last and back.
void BM_Move(benchmark::State& state) {
  BenchForm f(static_cast<int>(state.range(0)));
  f.frame->SetCurrentPaneIndex(1);
  bool toLast = true;
  double visits = (f.visitsOf([&] { f.frame->SetCurrentPaneIndex(f.last); }) +
                   f.visitsOf([&] { f.frame->SetCurrentPaneIndex(1); })) /
                  2;
  for (auto _ : state) {
    f.frame->SetCurrentPaneIndex(toLast ? f.last : 1);
    toLast = !toLast;
  }
  report(state, f, visits);
}
BENCHMARK(BM_Move)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A click on Next between the last two panes: Validate's walk, then the move's two.
void BM_NextClick(benchmark::State& state) {
  BenchForm f(static_cast<int>(state.range(0)));
  double visits = f.visitsOf([&] { headless::click(f.frame->cmdNext()); });
  for (auto _ : state) headless::click(f.frame->cmdNext());
  report(state, f, visits);
}
BENCHMARK(BM_NextClick)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tramvel

BENCHMARK_MAIN();
