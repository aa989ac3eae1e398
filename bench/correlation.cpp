// The correlation stage for 30 peaks and 136 calls, against the conversion of
// a 2^18-bin text spectrum into the store in the same run. Target: the stage
// costs less than that conversion (ratio below 1).
//
//   bench_correlation [benchmark options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_calls.hpp"
#include "detect/peak_examination.hpp"
#include "io/memory_console.hpp"
#include "io/work_folder.hpp"
#include "ratio_reporter.hpp"
#include "store_conversion_fixture.hpp"

namespace {

constexpr std::int64_t kBins = 1 << 18;
constexpr int kPeaks = 30;
constexpr int kCalls = 136;
constexpr double kTargetRatio = 1.0;

struct Stage : wexa::bench::StageInputs {
  wexa::spectrum::PeakList peaks;

  explicit Stage(const std::filesystem::path& dir) : StageInputs(dir, kCalls) {
    for (int p = 0; p < kPeaks; ++p) peaks.push_back({2000 + p * 8000, 10.0f, -1, 1});
  }

  void run() {
    wexa::spectrum::SpectrumStore store(work.file(wexa::kStore));
    wexa::detect::DetectionTable table;
    wexa::detect::process_peaks({settings, calls, templates, peaks, span, work.file(wexa::kOutx)},
                                store, fft, buffers, table, console);
    table.show_and_write(settings, work.file(wexa::kDetected), console);
  }
};

}  // namespace

int main(int argc, char** argv) {
  wexa::bench::initialize_interleaved(argc, argv);
  const auto dir = wexa::bench::make_scratch_folder("correlation");
  const auto text_file = dir / "spectrum.txt";
  const auto store = dir / std::string(wexa::kStore);
  wexa::bench::write_text_spectrum(text_file, kBins);
  wexa::bench::convert_text(text_file, store);
  auto stage = std::make_unique<Stage>(dir);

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
