// Late-bound access: the by-name lookup that every walk over a form pays once a control.

#include <benchmark/benchmark.h>

#include "tramvel/headless/headless.h"
#include "tramvel/host/automation.h"
#include "tramvel/host/dispatch.h"
#include "tramvel/pane/wizard_pane.h"

namespace {

using namespace tramvel;

// Times single reads and writes of a pane's properties by name, through its extender and by
// numeric id. Each benchmark builds its own form of one pane before its loop, so that only the
// access is timed. Reads go through DoNotOptimize, which keeps the compiler from dropping an
// unused result.
struct OnePane {
  std::shared_ptr<headless::Host> host = headless::Host::create();
  std::shared_ptr<headless::Form> form = host->createForm("frmBench", true);
  std::shared_ptr<host::UserControl> pane =
      form->AddControl(WizardPane::controlClass(), "WizardPane1");
  // Runs while host, form and pane are all still held, since members are destroyed after this
  // body.
  ~OnePane() { form->clear(); }
};

void BM_GetPropertyByName(benchmark::State& state) {
  OnePane f;
  for (auto _ : state) benchmark::DoNotOptimize(host::getProperty(*f.pane, "PaneIndex"));
}
BENCHMARK(BM_GetPropertyByName);

void BM_ExtenderGetProperty(benchmark::State& state) {
  OnePane f;
  auto ext = f.form->extender("WizardPane1");
  for (auto _ : state) benchmark::DoNotOptimize(ext->GetProperty("PaneIndex"));
}
BENCHMARK(BM_ExtenderGetProperty);

void BM_InvokeByDispid(benchmark::State& state) {
  OnePane f;
  for (auto _ : state)
    benchmark::DoNotOptimize(f.pane->Invoke(0x68030007, host::InvokeKind::PropertyGet, {}));
}
BENCHMARK(BM_InvokeByDispid);

void BM_PutPropertyByName(benchmark::State& state) {
  OnePane f;
  // Built once, outside the loop, so that making the string is not timed.
  const host::Variant caption = host::Variant::ofString("Welcome");
  for (auto _ : state) host::putProperty(*f.pane, "Caption", caption);
}
BENCHMARK(BM_PutPropertyByName);

}  // namespace

BENCHMARK_MAIN();
