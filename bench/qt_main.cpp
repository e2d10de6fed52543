// The main of the benchmarks that need an application: offscreen, so that they run the same
// with and without a display.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "tramvel/qtapp/app.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  auto app = tramvel::qt::makeApplication(true);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
