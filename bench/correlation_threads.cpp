// The correlation stage for 300 peaks and 5000 calls on all cores, against
// the same stage on one thread in the same run. Target: all cores at least 6
// times as fast (time ratio at most 1/6).
//
//   bench_correlation_threads [benchmark options]
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_calls.hpp"
#include "ratio_reporter.hpp"
#include "store_conversion_fixture.hpp"

namespace {

constexpr std::int64_t kBins = 1 << 18;
constexpr int kPeaks = 300;
constexpr int kCalls = 5000;
constexpr double kTargetRatio = 1.0 / 6.0;

}  // namespace

int main(int argc, char** argv) {
  wexa::bench::initialize_interleaved(argc, argv);
  const auto dir = wexa::bench::make_scratch_folder("correlation-threads");
  const auto text_file = dir / "spectrum.txt";
  wexa::bench::write_text_spectrum(text_file, kBins);
  wexa::bench::convert_text(text_file, dir / std::string(wexa::kStore));
  auto stage = std::make_unique<wexa::bench::CorrelationStage>(dir, kCalls, kPeaks);

  for (const auto& [name, threads] : {std::pair{"one_thread", 1}, std::pair{"all_cores", 0}}) {
    benchmark::RegisterBenchmark(name,
                                 [&stage, threads = threads](benchmark::State& state) {
                                   stage->settings.threads = static_cast<std::int16_t>(threads);
                                   for (auto _ : state) stage->run();
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
  }

  wexa::bench::RatioReporter reporter({"all_cores", "one_thread", kTargetRatio, false});
  return wexa::bench::run_and_report(reporter, dir);
}
