// The frame on the Qt host beside Qt's own QWizard, in the same run: one step between two
// panes (pages), the time from process start to a rendered picture, and writing that picture
// as PNG beside Qt's writer. "ratio" is ours over Qt's; the goal is below 1.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

#include "bench/bench_wizard.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/qt/qt_host.h"
#include "tramvel/qtapp/render.h"

extern char** environ;

namespace tramvel {
namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A frame and `panes` panes on a Qt form, open and shown.
struct QtWizardForm {
  explicit QtWizardForm(int panes) {
    host = qt::Host::create();
    form = host->createForm("frmBench", true);
    bench::drawWizard(*form, panes);
    frame = std::static_pointer_cast<WizardControl>(form->extender("WizardControl1")->Object());
    form->Open();
    QApplication::processEvents();
  }
  std::shared_ptr<qt::Host> host;
  std::shared_ptr<qt::Form> form;
  std::shared_ptr<WizardControl> frame;
};

// QWizard with as many pages, each a title and a label, shown.
struct PeerWizard {
  explicit PeerWizard(int pages) {
    for (int i = 1; i <= pages; ++i) {
      auto* page = new QWizardPage;
      page->setTitle(QString("Step %1").arg(i));
      auto* layout = new QVBoxLayout(page);
      layout->addWidget(new QLabel("A step of the wizard."));
      wizard.addPage(page);
    }
    wizard.resize(452, 327);
    wizard.show();
    QApplication::processEvents();
  }
  QWizard wizard;
};

// Each step is followed by the event processing that paints it, for both.
void BM_Step(benchmark::State& state) {
  const int panes = static_cast<int>(state.range(0));
  QtWizardForm ours(panes);
  PeerWizard peer(panes);
  bool forward = true;
  double oursTime = 0, peerTime = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    ours.frame->SetCurrentPaneIndex(forward ? 2 : 1);
    QApplication::processEvents();
    auto t1 = Clock::now();
    if (forward)
      peer.wizard.next();
    else
      peer.wizard.back();
    QApplication::processEvents();
    auto t2 = Clock::now();
    forward = !forward;
    oursTime += seconds(t1 - t0);
    peerTime += seconds(t2 - t1);
    state.SetIterationTime(seconds(t1 - t0));
  }
  state.counters["ratio"] = oursTime / peerTime;
  state.counters["qwizard_us"] = peerTime * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Step)->Arg(3)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Runs a program to its end and gives back how long that took; fails the benchmark on a
// non-zero exit.
double runToEnd(benchmark::State& state, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto t0 = Clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    state.SkipWithError(("cannot start " + args[0]).c_str());
    return 0;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  auto t1 = Clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    state.SkipWithError((args[0] + " failed").c_str());
  return seconds(t1 - t0);
}

// From process start to the first picture of the sample written, beside a four-page QWizard
// program with the sample's side picture as its watermark that draws its first page. The two
// run in turn in each iteration.
void BM_StartUp(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / ("tramvel-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  double oursTime = 0, peerTime = 0;
  for (auto _ : state) {
    double ours = runToEnd(
        state, {TRAMVEL_COMMAND, "render", TRAMVEL_SAMPLE, "-o", (dir / "ours.png").string()});
    double peer = runToEnd(state, {QWIZARD_RENDER, (dir / "peer.png").string(), TRAMVEL_WATERMARK});
    oursTime += ours;
    peerTime += peer;
    state.SetIterationTime(ours);
  }
  std::filesystem::remove_all(dir);
  state.counters["ratio"] = oursTime / peerTime;
  state.counters["qwizard_ms"] = peerTime * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartUp)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The PNG files of rendered wizards (a bare frame with four panes, and the sample's four
// steps), by our writer and by QImage::save, in turn; the sizes of both sets of files are
// printed beside the ratio of the times.
void BM_SavePng(benchmark::State& state) {
  QtWizardForm bare(4);
  std::vector<QImage> pictures{qt::renderForm(*bare.form)};
  for (int step = 1; step <= 4; ++step)
    pictures.emplace_back(QString(TRAMVEL_SCREENSHOTS "/step%1.png").arg(step));
  auto dir = std::filesystem::temp_directory_path() / ("tramvel-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  double oursTime = 0, peerTime = 0, oursBytes = 0, peerBytes = 0;
  for (auto _ : state) {
    oursBytes = peerBytes = 0;
    double ours = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
      auto oursFile = dir / ("ours" + std::to_string(i) + ".png");
      auto peerFile = dir / ("qt" + std::to_string(i) + ".png");
      auto t0 = Clock::now();
      qt::savePng(pictures[i], oursFile);
      auto t1 = Clock::now();
      if (!pictures[i].save(QString::fromStdString(peerFile.string()), "PNG"))
        state.SkipWithError("QImage::save failed");
      auto t2 = Clock::now();
      ours += seconds(t1 - t0);
      peerTime += seconds(t2 - t1);
      oursBytes += static_cast<double>(std::filesystem::file_size(oursFile));
      peerBytes += static_cast<double>(std::filesystem::file_size(peerFile));
    }
    oursTime += ours;
    state.SetIterationTime(ours);
  }
  std::filesystem::remove_all(dir);
  state.counters["ratio"] = oursTime / peerTime;
  state.counters["qt_us"] = peerTime * 1e6 / static_cast<double>(state.iterations());
  state.counters["bytes"] = oursBytes;
  state.counters["qt_bytes"] = peerBytes;
}
BENCHMARK(BM_SavePng)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tramvel
