// A Next click on the sample, then Back, on the headless host: without code, with the sample's
// own code, and with a handler on every event that every control raises. A handler's cost is
// its Lua call; an event without a handler costs nothing.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "play/headless_form.h"
#include "tramvel/code/form_code.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/host/control.h"

namespace tramvel {
namespace {

enum class Code { None, Sample, EveryEvent };

// Handlers of every event of every control: each reads an argument and counts the call.
std::string everyEvent(host::FormHost& form) {
  std::string lua = "calls = 0\n";
  for (const auto& e : form.Controls()) {
    auto control = e->Object();
    if (!control || !control->Class().events) continue;
    for (const host::EventInfo& ev : control->Class().events->events)
      lua += "function " + std::string(e->Name()) + "_" + std::string(ev.name) +
             "(e) calls = calls + 1 end\n";
  }
  return lua;
}

void BM_NextAndBack(benchmark::State& state) {
  auto code = static_cast<Code>(state.range(0));
  play::LoadedForm loaded =
      play::loadHeadless(std::filesystem::path(TRAMVEL_EXAMPLES) / "setup.form.json", true);
  std::unique_ptr<code::FormCode> formCode;
  if (code == Code::Sample) formCode = play::attachCode(loaded, {});
  if (code == Code::EveryEvent) {
    formCode = std::make_unique<code::FormCode>(everyEvent(*loaded.form), "bench.lua");
    formCode->attach(*loaded.form);
  }
  loaded.form->Open();
  auto* frame = dynamic_cast<WizardControl*>(loaded.form->control("WizardControl1").get());
  for (auto _ : state) {
    headless::click(frame->cmdNext());
    headless::click(frame->cmdBack());
  }
  if (frame->CurrentPaneIndex() != 1) state.SkipWithError("the clicks did not go to and fro");
  if (formCode && formCode->errors()) state.SkipWithError("a handler failed");
  state.counters["handlers"] = formCode ? static_cast<double>(formCode->handlers().size()) : 0;
}
BENCHMARK(BM_NextAndBack)
    ->ArgName("code")
    ->Arg(static_cast<int>(Code::None))
    ->Arg(static_cast<int>(Code::Sample))
    ->Arg(static_cast<int>(Code::EveryEvent));

}  // namespace
}  // namespace tramvel

BENCHMARK_MAIN();
