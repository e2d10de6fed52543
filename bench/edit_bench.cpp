// The designer on big forms: opening, one arrow-key nudge, one undo and closing, in the edit
// model (headless) and in the Qt design view, at 1,000 and 10,000 controls. "undo_bytes" is
// what one undoable move of one control keeps on the heap while it stays on the stack.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#if __has_include("tramvel/designer/design.h")
#include "tramvel/designer/design.h"
#else
#include "tramvel/qtapp/design.h"
#endif
#include "tramvel/edit/form_editor.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/qt/qt_host.h"
#include "tramvel/standard/form_classes.h"
#include "tramvel/standard/standard.h"

namespace tramvel {
namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

size_t heapInUse() { return mallinfo2().uordblks; }

// A frame, two panes and `boxes` check boxes on the first pane, as a designer draws them.
void fill(host::FormHost& form, int boxes) {
  form.SetCaption("Big");
  form.SetFormSize(6780, 4905);
  form.AddControl(WizardControl::controlClass(), "WizardControl1")->InitProperties();
  form.PlaceControl("WizardControl1", 120, 120, 6540, 4485);
  for (const char* pane : {"WizardPane1", "WizardPane2"}) {
    form.AddControl(WizardPane::controlClass(), pane)->InitProperties();
    form.PlaceControl(pane, 2355, 285, 4110, 3420);
  }
  for (int i = 0; i < boxes; ++i) {
    std::string name = "Check" + std::to_string(i);
    auto c = form.AddControl(standard::CheckBox::controlClass(), name);
    form.SetContainer(name, "WizardPane1");
    c->InitProperties();
    form.PlaceControl(name, static_cast<float>(120 + (i % 20) * 150),
                      static_cast<float>(120 + (i / 20 % 20) * 150), 1815, 255);
  }
}

std::vector<edit::DesignClass> classes() {
  std::vector<edit::DesignClass> out;
  for (const host::ControlClass& c : formClasses()) out.push_back({c});
  return out;
}

// The edit model on the headless host: a nudge of one check box, then its undo.
void BM_EditModel(benchmark::State& state) {
  const int boxes = static_cast<int>(state.range(0));
  auto host = headless::Host::create();
  auto form = host->createForm("frmBig", false);
  fill(*form, boxes);
  double nudge = 0, undo = 0, bytes = 0;
  {
    edit::FormEditor editor(*form, classes());
    for (auto _ : state) {
      auto t0 = Clock::now();
      editor.move("Check5", 240, 240);
      auto t1 = Clock::now();
      editor.undo();
      auto t2 = Clock::now();
      nudge += seconds(t1 - t0);
      undo += seconds(t2 - t1);
      state.SetIterationTime(seconds(t2 - t0));
    }
    // What a kept step holds: the heap's growth over steps that stay on the stack.
    constexpr int kKept = 20;
    const double heap = static_cast<double>(heapInUse());
    for (int i = 0; i < kKept; ++i)
      editor.move("Check5", 360.f + 120.f * static_cast<float>(i % 2), 240);
    bytes = (static_cast<double>(heapInUse()) - heap) / kKept;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["nudge_ms"] = nudge * 1e3 / n;
  state.counters["undo_ms"] = undo * 1e3 / n;
  state.counters["undo_bytes"] = bytes;
  form->clear();
}
BENCHMARK(BM_EditModel)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The design view: opening (made and shown), a nudge with the arrow key's path, an undo, and
// closing, each with the event processing that paints it.
void BM_DesignView(benchmark::State& state) {
  const int boxes = static_cast<int>(state.range(0));
  double open = 0, nudge = 0, undo = 0, close = 0;
  for (auto _ : state) {
    auto host = qt::Host::create();
    auto t0 = Clock::now();
    auto view = std::make_unique<qt::DesignView>(
        [&](QWidget* parent) {
          auto f = host->createForm("frmBig", false, 1, parent);
          fill(*f, boxes);
          return f;
        },
        "/nonexistent/big.form.json");
    view->show();
    QApplication::processEvents();
    auto t1 = Clock::now();
    view->select("Check5");
    QApplication::processEvents();
    auto t2 = Clock::now();
    view->nudge(1, 0, false, false);
    QApplication::processEvents();
    auto t3 = Clock::now();
    view->editor().undo();
    QApplication::processEvents();
    auto t4 = Clock::now();
    view->form().dirty = false;
    view.reset();
    qt::flushDeletes();
    QApplication::processEvents();
    auto t5 = Clock::now();
    open += seconds(t1 - t0);
    nudge += seconds(t3 - t2);
    undo += seconds(t4 - t3);
    close += seconds(t5 - t4);
    state.SetIterationTime(seconds(t5 - t0));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["open_ms"] = open * 1e3 / n;
  state.counters["nudge_ms"] = nudge * 1e3 / n;
  state.counters["undo_ms"] = undo * 1e3 / n;
  state.counters["close_ms"] = close * 1e3 / n;
}
BENCHMARK(BM_DesignView)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tramvel
