// The sensitive search of a 2^22-bin spectrum (the candidate scan of the
// store, then 30 candidates against 136 calls, single-threaded) against the
// conversion of the same text spectrum into the store in the same run.
// Target: the stage costs no more than that conversion (ratio at most 1).
//
//   bench_sensitive_stage [benchmark options]
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_calls.hpp"
#include "detect/sensitive_search.hpp"
#include "ratio_reporter.hpp"
#include "store_conversion_fixture.hpp"

namespace {

constexpr std::int64_t kBins = 1 << 22;
constexpr int kCandidates = 30;
constexpr int kCalls = 136;
constexpr double kTargetRatio = 1.0;

struct Stage : wexa::bench::StageInputs {
  wexa::detect::SensitiveWork sensitive;

  explicit Stage(const std::filesystem::path& dir) : StageInputs(dir, kCalls) {
    settings.sensitive = 1;
    settings.sensk = kCandidates;
    sensitive.templates = wexa::detect::SensitiveTemplates(patterns, calls.size(), timing());
  }

  void run() {
    wexa::spectrum::SpectrumStore store(work.file(wexa::kStore));
    wexa::detect::DetectionTable table;
    wexa::detect::process_sensitive_file(
        {settings, calls, templates, sensitive.peaks, span, work.file(wexa::kOutx)}, store, fft,
        buffers, sensitive, table, console);
    table.show_and_write(settings, work.file(wexa::kDetected), console);
  }
};

}  // namespace

int main(int argc, char** argv) {
  wexa::bench::initialize_interleaved(argc, argv);
  const auto dir = wexa::bench::make_scratch_folder("sensitive");
  const auto text_file = dir / "spectrum.txt";
  wexa::bench::write_text_spectrum(text_file, kBins);
  wexa::bench::convert_text(text_file, dir / std::string(wexa::kStore));
  auto stage = std::make_unique<Stage>(dir);

  wexa::bench::register_conversion(text_file, dir, kBins);
  benchmark::RegisterBenchmark("sensitive_stage",
                               [&](benchmark::State& state) {
                                 for (auto _ : state) stage->run();
                               })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5);

  wexa::bench::RatioReporter reporter({"sensitive_stage", "conversion", kTargetRatio, false});
  return wexa::bench::run_and_report(reporter, dir);
}
