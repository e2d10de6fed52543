// Bytes a pane costs on the headless host, counted by a global allocator hook.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <cstdlib>
#include <new>

#include "tramvel/headless/headless.h"
#include "tramvel/pane/wizard_pane.h"

namespace {
size_t liveBytes = 0;
}

// A replaced global allocator: this hook is what the allocator itself is, so the compiler's
// pairing checks do not apply.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  liveBytes += malloc_usable_size(p);
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  liveBytes -= malloc_usable_size(p);
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace tramvel {
namespace {

void BM_BytesPerPane(benchmark::State& state) {
  const int panes = static_cast<int>(state.range(0));
  double perPane = 0;
  for (auto _ : state) {
    auto host = headless::Host::create();
    auto form = host->createForm("frm", true);
    size_t before = liveBytes;
    for (int i = 0; i < panes; ++i) {
      auto p = form->AddControl(WizardPane::controlClass(), "WizardPane" + std::to_string(i));
      headless::PropertyBag bag;
      bag.set("PaneIndex", host::Variant::ofLong(i + 1));
      p->ReadProperties(bag);
    }
    perPane = static_cast<double>(liveBytes - before) / panes;
  }
  state.counters["bytes/pane"] = perPane;
}
BENCHMARK(BM_BytesPerPane)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tramvel
