// Reading a picture of a form file: the header, then the whole data decoded and dropped
// (formfile::makePicture), by format and side. The pixels decoded a second are the figure to
// watch: a form with large pictures loads in about their sum.

#include <benchmark/benchmark.h>

#include <functional>

#include "tests/support/test_images.h"
#include "tramvel/formfile/pictures.h"

namespace tramvel {
namespace {

void decode(benchmark::State& state, const std::function<testing::Bytes(uint16_t)>& make) {
  const auto side = static_cast<uint16_t>(state.range(0));
  const testing::Bytes bytes = make(side);
  for (auto _ : state) {
    auto picture = formfile::makePicture(bytes, std::nullopt);
    benchmark::DoNotOptimize(picture);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{side} * side);
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_Png(benchmark::State& s) {
  decode(s, [](uint16_t n) { return testing::wholePng(n, n); });
}
void BM_Bmp(benchmark::State& s) {
  decode(s, [](uint16_t n) { return testing::wholeBmp(n, n); });
}
void BM_Gif(benchmark::State& s) {
  decode(s, [](uint16_t n) { return testing::wholeGif(n, n); });
}
void BM_Jpeg(benchmark::State& s) {
  decode(s, [](uint16_t n) { return testing::wholeJpeg(n, n); });
}

BENCHMARK(BM_Png)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bmp)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gif)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tramvel

BENCHMARK_MAIN();
