// The peak search over a store of 2^22 records, against the conversion of
// the same spectrum's text into that store, in the same run. Target: search /
// conversion at most 0.2.
//
//   bench_peak_search [benchmark options]
#include "spectrum/peak_search.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "driver/memory_console.hpp"
#include "spectrum/spectrum_text.hpp"
#include "spectrum/store_conversion.hpp"
#include "store_conversion_fixture.hpp"

namespace {

constexpr std::int64_t kBins = 1 << 22;
constexpr double kTargetRatio = 0.2;

std::int64_t convert(const std::filesystem::path& text_file, const std::filesystem::path& store) {
  wexa::spectrum::SpectrumText text(text_file);
  text.next_int32();
  text.next_int32();
  text.next_float();
  text.next_float();
  wexa::MemoryConsole console;
  return wexa::spectrum::convert_to_store(text, store, wexa::default_settings(), console).records;
}

std::size_t search(const std::filesystem::path& store_file) {
  wexa::spectrum::SpectrumStore store(store_file);
  return wexa::spectrum::search_peaks(store, wexa::default_settings()).size();
}

// The console report, plus the ratio of the two benchmarks' fastest runs:
// the least disturbed by other work on the machine.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      auto& best = fastest_[run.run_name.function_name];
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      best = best == 0.0 ? seconds : std::min(best, seconds);
    }
  }

  // False when the target is missed.
  bool print_ratio() const {
    const auto conversion = fastest_.find("conversion");
    const auto search = fastest_.find("peak_search");
    if (conversion == fastest_.end() || search == fastest_.end()) return true;
    const double ratio = search->second / conversion->second;
    std::printf("peak search / conversion: %.3f (target <= %.2f) %s\n", ratio, kTargetRatio,
                ratio <= kTargetRatio ? "ok" : "MISSED");
    return ratio <= kTargetRatio;
  }

 private:
  std::map<std::string, double> fastest_;
};

}  // namespace

int main(int argc, char** argv) {
  // Interleaved repetitions, so that a change of machine load hits both alike.
  std::vector<char*> arguments(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave.data());
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  const auto dir = std::filesystem::temp_directory_path() /
                   ("wexa-bench-peak-search-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto text_file = dir / "fft.txt";
  const auto store_file = dir / "fft.dat";
  wexa::bench::write_text_spectrum(text_file, kBins);
  convert(text_file, store_file);

  benchmark::RegisterBenchmark("conversion",
                               [&](benchmark::State& state) {
                                 for (auto _ : state) {
                                   if (convert(text_file, store_file) != kBins) {
                                     state.SkipWithError("wrong record count");
                                   }
                                 }
                               })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(9);
  benchmark::RegisterBenchmark("peak_search",
                               [&](benchmark::State& state) {
                                 std::size_t candidates = 0;
                                 for (auto _ : state) candidates = search(store_file);
                                 state.counters["candidates"] = static_cast<double>(candidates);
                                 state.SetItemsProcessed(state.iterations() * kBins);
                               })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(9);

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const bool ok = reporter.print_ratio();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return ok ? 0 : 1;
}
