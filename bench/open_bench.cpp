// Opening a form file of 1,000 and 10,000 panes on each host: read, load, open and (Qt) lay out.
// "per_pane_us" is the time a pane; opening is linear when it stays flat from 1,000 to 10,000
// (the goal: within 1.5 times).

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>

#include <nlohmann/json.hpp>

#include "tramvel/designer/design.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/qtapp/load.h"
#include "tramvel/standard/form_classes.h"

namespace tramvel {
namespace {

using Clock = std::chrono::steady_clock;

// Times opening and closing generated wizard forms on the headless and Qt hosts, and weighs the
// heap an open form holds against a JSON tree of the same file. The file builders run before the
// timed loops and write each size once, to the temporary directory, where later calls find it. The
// timed benchmarks read the clock around the steps they measure, pass that on as manual time and
// end in perPane; the byte benchmarks end in reportBytes. main makes the QApplication before a
// benchmark runs and removes the files afterwards.
const host::ControlClass kClasses[] = {WizardControl::controlClass(), WizardPane::controlClass()};

// The process id keeps two simultaneous runs off each other's files: process 42 with 1000 panes
// gets tramvel-open-bench-42-1000.form.json. main calls this again to find what to remove.
std::filesystem::path pathFor(int panes) {
  return std::filesystem::temp_directory_path() /
         ("tramvel-open-bench-" + std::to_string(getpid()) + "-" + std::to_string(panes) +
          ".form.json");
}

// A frame and `panes` panes with their settings, saved to a file of its own. The panes are
// loaded with their indexes rather than drawn, so that making the file does not number them.
std::filesystem::path formFile(int panes) {
  auto path = pathFor(panes);
  // The library may call a benchmark function several times while it settles the iteration count,
  // so an existing file is reused.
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
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path) << formfile::saveText(*form);
  return path;
}

// The same panes, each holding a label, a text box, two option buttons and a check box: six
// controls a pane.
std::filesystem::path contentFile(int panes) {
  auto path = pathFor(panes);
  // The prefix keeps this file apart from formFile's of the same size; without it, the check below
  // would take that one for this.
  path.replace_filename("content-" + path.filename().string());
  if (std::filesystem::exists(path)) return path;
  std::ofstream out(path);
  out << "{\"format\": \"tramvel-form\", \"version\": 1, \"form\": {\"name\": \"frmBench\", "
         "\"width\": 6780, \"height\": 4905},\n\"controls\": [\n{\"class\": "
         "\"Tramvel.WizardControl\", \"name\": \"WizardControl1\", \"left\": 120, \"top\": 120, "
         "\"width\": 6540, \"height\": 4485, \"properties\": {\"CurrentPaneIndex\": 1}}";
  // Nothing is escaped: props goes between the braces as it stands, so it must be valid JSON
  // members, and name must need no quoting.
  auto child = [](const char* cls, const std::string& name, int top, const std::string& props) {
    return "{\"class\": \"" + std::string(cls) + "\", \"name\": \"" + name +
           "\", \"left\": 120, \"top\": " + std::to_string(top) +
           ", \"width\": 2000, \"height\": 255, \"properties\": {" + props + "}}";
  };
  for (int i = 1; i <= panes; ++i) {
    std::string n = std::to_string(i);
    // The comma leads each pane, which works because the frame already stands in the array, and
    // leaves none before the closing bracket.
    out << ",\n{\"class\": \"Tramvel.WizardPane\", \"name\": \"WizardPane" << n
        << "\", \"left\": 2355, \"top\": 285, \"width\": 4110, \"height\": 3420, "
           "\"properties\": {\"Caption\": \"Step "
        << n << "\", \"PaneIndex\": " << n << "}, \"controls\": ["
        << child("Label", "lbl" + n, 120, "\"Caption\": \"Label\"") << ", "
        << child("TextBox", "txt" + n, 480, "\"Text\": \"text\"") << ", "
        << child("OptionButton", "optA" + n, 900, "\"Caption\": \"A\", \"Value\": true") << ", "
        << child("OptionButton", "optB" + n, 1200, "\"Caption\": \"B\"") << ", "
        << child("CheckBox", "chk" + n, 1500, "\"Caption\": \"C\"") << "]}";
  }
  out << "\n]}\n";
  return path;
}

// Call it after the loop, with total in seconds over all iterations: 0.04 s over 2 iterations of
// 1000 panes gives 0.04 * 1e6 / 2 / 1000 = 20 us a pane.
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
    // After the second clock reading, so that tearing the form down is not charged to opening it.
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
    // Inside the timing, so that the work Open leaves in Qt's event queue counts as part of
    // opening.
    QApplication::processEvents();
    auto t1 = Clock::now();
    total += std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    // The form and its widgets go outside the timing, and before the next iteration builds its
    // own.
    form.reset();
    qt::flushDeletes();
  }
  perPane(state, total);
}
BENCHMARK(BM_OpenQt)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Closing a running form of six controls a pane on the Qt host: the form released and every
// widget deleted. Only the close is timed.
void BM_CloseQt(benchmark::State& state) {
  const auto path = contentFile(static_cast<int>(state.range(0)));
  double total = 0;
  for (auto _ : state) {
    auto host = qt::Host::create();
    auto form = qt::loadForm(*host, path, true);
    form->Open();
    // Handles the events left over from opening before the clock starts, so that they do not count
    // as closing.
    QApplication::processEvents();
    auto t0 = Clock::now();
    form.reset();
    qt::flushDeletes();
    auto t1 = Clock::now();
    total += std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  perPane(state, total);
}
BENCHMARK(BM_CloseQt)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Closing the design view of the same form: its window, selection and edit model with it.
void BM_CloseDesign(benchmark::State& state) {
  const auto path = contentFile(static_cast<int>(state.range(0)));
  double total = 0;
  for (auto _ : state) {
    auto host = qt::Host::create();
    // The view makes its form through this callback, which holds host by reference; host is
    // declared first and so outlives the view.
    auto view = std::make_unique<qt::DesignView>(
        [&](QWidget* parent) { return qt::loadForm(*host, path, false, parent); }, path);
    view->show();
    QApplication::processEvents();
    auto t0 = Clock::now();
    view.reset();
    qt::flushDeletes();
    auto t1 = Clock::now();
    total += std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  perPane(state, total);
}
BENCHMARK(BM_CloseDesign)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Bytes held by the whole process's allocator (malloc and new alike, Qt's included).
size_t heapBytes() {
  // glibc counts blocks it maps directly from the system in hblkhd and not in uordblks, so large
  // buffers would be missed without the sum.
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes a control of the content form holds once loaded and open, beside the bytes of
// nlohmann::json's tree of the same file held alone: "ratio" is ours over the tree's.
void reportBytes(benchmark::State& state, double ours, double tree) {
  // Five content controls and the pane itself make six, plus the one frame: 1000 panes are 6001
  // controls.
  const double controls = static_cast<double>(state.range(0)) * 6 + 1;
  state.counters["bytes/control"] = ours / controls;
  state.counters["json_bytes/control"] = tree / controls;
  state.counters["ratio"] = ours / tree;
}

double treeBytes(const std::string& text) {
  // The text is already in memory here, so the difference covers the tree alone. It is taken while
  // j is still alive.
  size_t before = heapBytes();
  auto j = nlohmann::json::parse(text);
  double bytes = static_cast<double>(heapBytes() - before);
  benchmark::DoNotOptimize(j);
  return bytes;
}

void BM_BytesHeadless(benchmark::State& state) {
  const auto path = contentFile(static_cast<int>(state.range(0)));
  const std::string text = fileText(path);
  double ours = 0, tree = 0;
  for (auto _ : state) {
    size_t before = heapBytes();
    auto host = headless::Host::create();
    auto form = host->createForm("frmBench", true);
    {
      // The inner scope frees the parsed document before the heap is read, so that only the host
      // and the open form are counted.
      formfile::FormDocument doc = formfile::readForm(path, formClasses());
      formfile::loadForm(doc, *form);
    }
    form->Open();
    ours = static_cast<double>(heapBytes() - before);
    form->clear();
    form.reset();
    tree = treeBytes(text);
  }
  reportBytes(state, ours, tree);
}
BENCHMARK(BM_BytesHeadless)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BytesQt(benchmark::State& state) {
  const auto path = contentFile(static_cast<int>(state.range(0)));
  const std::string text = fileText(path);
  double ours = 0, tree = 0;
  for (auto _ : state) {
    auto host = qt::Host::create();
    QApplication::processEvents();
    // Read after the host is made and its events are handled, so this figure leaves the host's own
    // bytes out, while the headless one includes them.
    size_t before = heapBytes();
    auto form = qt::loadForm(*host, path, true);
    form->Open();
    QApplication::processEvents();
    ours = static_cast<double>(heapBytes() - before);
    form.reset();
    qt::flushDeletes();
    tree = treeBytes(text);
  }
  reportBytes(state, ours, tree);
}
// One iteration is enough, as each pass overwrites ours and tree and the last one is reported.
BENCHMARK(BM_BytesQt)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tramvel

int main(int argc, char** argv) {
  // Must come before the QApplication, which picks its platform plugin when constructed. A value
  // the user has set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // These sizes must match the Arg values above, or a file of another size stays behind. Removing
  // a file that a filtered run never made is no error.
  for (int panes : {1000, 10000}) {
    auto path = tramvel::pathFor(panes);
    std::filesystem::remove(path);
    // replace_filename changes path itself, so the plain file has to be removed first.
    std::filesystem::remove(path.replace_filename("content-" + path.filename().string()));
  }
  return 0;
}
