// The correlation stage for 30 peaks and 136 calls on all cores, against the
// conversion of a 2^18-bin text spectrum into the store on one thread, in the
// same run. Target: the stage costs less than that conversion (ratio below 1).
//
//   bench_correlation [benchmark options]
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_calls.hpp"
#include "ratio_reporter.hpp"
#include "store_conversion_fixture.hpp"

namespace {

constexpr std::int64_t kBins = 1 << 18;
constexpr int kPeaks = 30;
constexpr int kCalls = 136;
constexpr double kTargetRatio = 1.0;

}  // namespace

int main(int argc, char** argv) {
  wexa::bench::initialize_interleaved(argc, argv);
  const auto dir = wexa::bench::make_scratch_folder("correlation");
  const auto text_file = dir / "spectrum.txt";
  const auto store = dir / std::string(wexa::kStore);
  wexa::bench::write_text_spectrum(text_file, kBins);
  wexa::bench::convert_text(text_file, store);
  auto stage = std::make_unique<wexa::bench::CorrelationStage>(dir, kCalls, kPeaks);

  wexa::bench::register_conversion(text_file, dir, kBins);
  benchmark::RegisterBenchmark("correlation",
                               [&](benchmark::State& state) {
                                 for (auto _ : state) stage->run();
                               })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5);

  wexa::bench::RatioReporter reporter({"correlation", "conversion", kTargetRatio, true});
  return wexa::bench::run_and_report(reporter, dir);
}
