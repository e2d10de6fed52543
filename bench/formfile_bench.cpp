// Loading and saving form files of growing size beside a plain JSON parse and dump of the same
// bytes, timed in turn in each iteration. "ratio" is ours over the plain one; the goal is 2 or
// less. Then panes without settings beside panes with them.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/bench_wizard.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/standard/form_classes.h"
#include "tramvel/standard/standard.h"

namespace tramvel {
namespace {

using Clock = std::chrono::steady_clock;

const std::span<const host::ControlClass> kClasses = formClasses();

// A frame and `panes` panes as a designer draws them, saved; with content, each pane holds a
// label, a text box, two option buttons (the first chosen) and a check box.
std::string formText(int panes, bool content = false) {
  auto host = headless::Host::create();
  auto form = host->createForm("frmBench", false);
  const host::ControlClass* kinds[] = {
      &standard::Label::controlClass(), &standard::TextBox::controlClass(),
      &standard::OptionButton::controlClass(), &standard::OptionButton::controlClass(),
      &standard::CheckBox::controlClass()};
  bench::drawWizard(*form, panes, [&](const std::string& name, int i) {
    if (!content) return;
    int c = 0;
    for (const host::ControlClass* cls : kinds) {
      std::string child = "c" + std::to_string(i) + "_" + std::to_string(++c);
      form->AddControl(*cls, child)->InitProperties();
      form->SetContainer(child, name);
      form->PlaceControl(child, 120, 120 + 360 * c, 2000, 255);
      form->extender(child)->PutProperty(c == 2 ? "Text" : "Caption",
                                         host::Variant::ofString("Text " + std::to_string(c)));
      if (c == 3) form->extender(child)->PutProperty("Value", host::Variant::ofBoolean(host::True));
    }
  });
  return formfile::saveText(*form);
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void report(benchmark::State& state, const std::string& text, double ours, double plain) {
  state.counters["ratio"] = ours / plain;
  state.counters["plain_us"] = plain * 1e6 / static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(text.size());
  state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}

void BM_Load(benchmark::State& state) {
  const std::string text = formText(static_cast<int>(state.range(0)), state.range(1) != 0);
  double ours = 0, plain = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    // Each side in turn goes first, so that neither always finds the memory the other freed.
    nlohmann::json j;
    auto t0 = Clock::now();
    if (!oursFirst) j = nlohmann::json::parse(text);
    auto t1 = Clock::now();
    auto host = headless::Host::create();
    auto form = host->createForm("frmBench", true);
    formfile::FormDocument doc = formfile::parseForm(text, "bench.form.json", kClasses);
    auto skipped = formfile::loadForm(doc, *form);
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(skipped);
    if (oursFirst) j = nlohmann::json::parse(text);
    auto t3 = Clock::now();
    benchmark::DoNotOptimize(j);
    ours += seconds(t2 - t1);
    plain += seconds(oursFirst ? t3 - t2 : t1 - t0);
    state.SetIterationTime(seconds(t2 - t1));
    oursFirst = !oursFirst;
  }
  report(state, text, ours, plain);
}
// Args: panes, and 1 for five content controls on each.
BENCHMARK(BM_Load)
    ->ArgsProduct({{10, 100, 1000, 10000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_Save(benchmark::State& state) {
  const std::string text = formText(static_cast<int>(state.range(0)), state.range(1) != 0);
  auto host = headless::Host::create();
  auto form = host->createForm("frmBench", true);
  formfile::FormDocument doc = formfile::parseForm(text, "bench.form.json", kClasses);
  formfile::loadForm(doc, *form);
  const auto parsed = nlohmann::json::parse(text);
  double ours = 0, plain = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    // Each side in turn goes first, as in BM_Load.
    std::string dumped;
    auto t0 = Clock::now();
    if (!oursFirst) dumped = parsed.dump(2);
    auto t1 = Clock::now();
    std::string saved = formfile::saveText(*form);
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(saved);
    if (oursFirst) dumped = parsed.dump(2);
    auto t3 = Clock::now();
    benchmark::DoNotOptimize(dumped);
    ours += seconds(t2 - t1);
    plain += seconds(oursFirst ? t3 - t2 : t1 - t0);
    state.SetIterationTime(seconds(t2 - t1));
    oursFirst = !oursFirst;
  }
  report(state, text, ours, plain);
}
BENCHMARK(BM_Save)
    ->ArgsProduct({{10, 100, 1000, 10000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A frame and `panes` panes saved without settings: each new pane numbers itself by a walk
// over the controls loaded before it.
std::string panesWithoutSettings(int panes) {
  std::string text = R"({"format": "tramvel-form", "version": 1, "form": {"name": "frmBench"},
"controls": [{"class": "Tramvel.WizardControl", "name": "WizardControl1"})";
  for (int i = 1; i <= panes; ++i)
    text += R"(, {"class": "Tramvel.WizardPane", "name": "WizardPane)" + std::to_string(i) + "\"}";
  return text + "]}";
}

// Loading 10,000 panes without settings beside 10,000 with them, in turn: "ratio" is the first
// over the second, and stays near one when a new pane's numbering costs the same whatever the
// size of the form.
void BM_LoadWithoutSettings(benchmark::State& state) {
  const int panes = static_cast<int>(state.range(0));
  const std::string bare = panesWithoutSettings(panes), full = formText(panes);
  auto load = [](const std::string& text) {
    auto host = headless::Host::create();
    auto form = host->createForm("frmBench", true);
    formfile::FormDocument doc = formfile::parseForm(text, "bench.form.json", kClasses);
    auto skipped = formfile::loadForm(doc, *form);
    benchmark::DoNotOptimize(skipped);
  };
  double without = 0, with = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    load(bare);
    auto t1 = Clock::now();
    load(full);
    auto t2 = Clock::now();
    without += seconds(t1 - t0);
    with += seconds(t2 - t1);
    state.SetIterationTime(seconds(t1 - t0));
  }
  state.counters["ratio"] = without / with;
  state.counters["with_settings_ms"] = with * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadWithoutSettings)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tramvel

BENCHMARK_MAIN();
