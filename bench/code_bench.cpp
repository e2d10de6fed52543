// A Next click on the sample, then Back, on the headless host, beside the same clicks on a copy
// of the sample without code, timed in turn in each iteration: with the sample's own code, and
// with a handler on every event that every control raises, and with handlers that also read each
// of their arguments and write back those passed by reference. "ratio" is the coded form's time
// over the plain one's; the goal for a handler on every event is 2 or less.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "play/headless_form.h"
#include "tramvel/code/form_code.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/host/control.h"

namespace tramvel {
namespace {

using Clock = std::chrono::steady_clock;

enum class Code { Sample, EveryEvent, EveryEventWithArguments };

// Handlers of every event of every control: each counts the call, and may read its arguments.
std::string everyEvent(host::FormHost& form, bool arguments) {
  std::string lua = "calls = 0\n";
  for (const auto& e : form.Controls()) {
    auto control = e->Object();
    if (!control || !control->Class().events) continue;
    for (const host::EventInfo& ev : control->Class().events->events) {
      lua += "function " + std::string(e->Name()) + "_" + std::string(ev.name) +
             "(e) calls = calls + 1";
      for (const host::ParamInfo& p : arguments ? ev.params : std::span<const host::ParamInfo>{}) {
        std::string arg = "e." + std::string(p.name);
        lua += p.byRef ? " " + arg + " = " + arg : " local _ = " + arg;
      }
      lua += " end\n";
    }
  }
  return lua;
}

struct Sample {
  play::LoadedForm loaded =
      play::loadHeadless(std::filesystem::path(TRAMVEL_EXAMPLES) / "setup.form.json", true);
  std::unique_ptr<code::FormCode> code;
  WizardControl* frame = nullptr;

  void open() {
    loaded.form->Open();
    frame = dynamic_cast<WizardControl*>(loaded.form->control("WizardControl1").get());
  }
  double nextAndBack() {
    auto t0 = Clock::now();
    headless::click(frame->cmdNext());
    headless::click(frame->cmdBack());
    return std::chrono::duration<double>(Clock::now() - t0).count();
  }
};

void BM_NextAndBack(benchmark::State& state) {
  auto kind = static_cast<Code>(state.range(0));
  Sample plain, coded;
  if (kind == Code::Sample) {
    coded.code = play::attachCode(coded.loaded, {});
  } else {
    coded.code = std::make_unique<code::FormCode>(
        everyEvent(*coded.loaded.form, kind == Code::EveryEventWithArguments), "bench.lua");
    coded.code->attach(*coded.loaded.form);
  }
  plain.open();
  coded.open();
  double withCode = 0, without = 0;
  for (auto _ : state) {
    double t = coded.nextAndBack();
    withCode += t;
    without += plain.nextAndBack();
    state.SetIterationTime(t);
  }
  if (coded.frame->CurrentPaneIndex() != 1 || plain.frame->CurrentPaneIndex() != 1)
    state.SkipWithError("the clicks did not go to and fro");
  if (coded.code->errors()) state.SkipWithError("a handler failed");
  state.counters["ratio"] = withCode / without;
  state.counters["plain_ns"] = without * 1e9 / static_cast<double>(state.iterations());
  state.counters["handlers"] = static_cast<double>(coded.code->handlers().size());
}
BENCHMARK(BM_NextAndBack)
    ->ArgName("code")
    ->Arg(static_cast<int>(Code::Sample))
    ->Arg(static_cast<int>(Code::EveryEvent))
    ->Arg(static_cast<int>(Code::EveryEventWithArguments))
    ->UseManualTime();

}  // namespace
}  // namespace tramvel

BENCHMARK_MAIN();
