// Opening a form file of 1,000 and 10,000 panes on each host: read, load, open and (Qt) lay out.
// "per_pane_us" is the time a pane; opening is linear when it stays flat from 1,000 to 10,000
// (the goal: within 1.5 times).

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>

#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/qtapp/load.h"

namespace tramvel {
namespace {

using Clock = std::chrono::steady_clock;

const host::ControlClass kClasses[] = {WizardControl::controlClass(), WizardPane::controlClass()};

std::filesystem::path pathFor(int panes) {
  return std::filesystem::temp_directory_path() /
         ("tramvel-open-bench-" + std::to_string(getpid()) + "-" + std::to_string(panes) +
          ".form.json");
}

// A frame and `panes` panes with their settings, saved to a file of its own. The panes are
// loaded with their indexes rather than drawn, so that making the file does not number them.
std::filesystem::path formFile(int panes) {
  auto path = pathFor(panes);
  if (std::filesystem::exists(path)) return path;
  auto host = headless::Host::create();
  auto form = host->createForm("frmBench", false);
  form->SetCaption("Bench");
  form->SetFormSize(6780, 4905);
  form->AddControl(WizardControl::controlClass(), "WizardControl1")->InitProperties();
  form->PlaceControl("WizardControl1", 120, 120, 6540, 4485);
  for (int i = 1; i <= panes; ++i) {
    std::string name = "WizardPane" + std::to_string(i);
    headless::PropertyBag bag;
    bag.set("PaneIndex", host::Variant::ofLong(i));
    bag.set("Caption", host::Variant::ofString("Step " + std::to_string(i)));
    form->AddControl(WizardPane::controlClass(), name)->ReadProperties(bag);
    form->PlaceControl(name, 2355, 285, 4110, 3420);
  }
  std::ofstream(path) << formfile::formatForm(formfile::captureForm(*form));
  return path;
}

void perPane(benchmark::State& state, double total) {
  state.counters["per_pane_us"] =
      total * 1e6 / static_cast<double>(state.iterations()) / static_cast<double>(state.range(0));
}

void BM_OpenHeadless(benchmark::State& state) {
  const auto path = formFile(static_cast<int>(state.range(0)));
  double total = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    auto host = headless::Host::create();
    auto form = host->createForm("frmBench", true);
    formfile::FormDocument doc = formfile::readForm(path, kClasses);
    formfile::loadForm(doc, *form);
    form->Open();
    auto t1 = Clock::now();
    total += std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    form->clear();
  }
  perPane(state, total);
}
BENCHMARK(BM_OpenHeadless)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenQt(benchmark::State& state) {
  const auto path = formFile(static_cast<int>(state.range(0)));
  double total = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    auto host = qt::Host::create();
    auto form = qt::loadForm(*host, path, true);
    form->Open();
    QApplication::processEvents();
    auto t1 = Clock::now();
    total += std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    form.reset();
    qt::flushDeletes();
  }
  perPane(state, total);
}
BENCHMARK(BM_OpenQt)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tramvel

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (int panes : {1000, 10000}) std::filesystem::remove(tramvel::pathFor(panes));
  return 0;
}
