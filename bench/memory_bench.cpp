// Bytes a pane costs on the headless host, counted by a global allocator hook.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "headless/headless.h"
#include "pane/wizard_pane.h"

namespace {
size_t liveBytes = 0;
}

void* operator new(size_t n) {
  // Room for the size in front, so that delete can take it off again.
  auto* p = static_cast<size_t*>(std::malloc(n + sizeof(std::max_align_t)));
  if (!p) throw std::bad_alloc();
  *p = n;
  liveBytes += n;
  return reinterpret_cast<char*>(p) + sizeof(std::max_align_t);
}
void operator delete(void* p) noexcept {
  if (!p) return;
  auto* base = reinterpret_cast<size_t*>(static_cast<char*>(p) - sizeof(std::max_align_t));
  liveBytes -= *base;
  std::free(base);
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
      auto p = form->add(WizardPane::controlClass(), "WizardPane" + std::to_string(i));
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
