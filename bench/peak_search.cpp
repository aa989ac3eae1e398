// The peak search over a store of 2^22 records, against the bare parse of
// the same spectrum's text (1 MiB reads, std::from_chars on every field; the
// whole-file benchmark's baseline), in the same run. Target: search / bare
// parse at most 0.2.
//
//   bench_peak_search [benchmark options]
#include "spectrum/peak_search.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "io/memory_console.hpp"
#include "ratio_reporter.hpp"
#include "store_conversion_fixture.hpp"

namespace {

constexpr std::int64_t kBins = 1 << 22;
constexpr double kTargetRatio = 0.2;

std::size_t search(const std::filesystem::path& store_file) {
  wexa::spectrum::SpectrumStore store(store_file);
  return wexa::spectrum::search_peaks(store, wexa::default_settings()).size();
}

}  // namespace

int main(int argc, char** argv) {
  wexa::bench::initialize_interleaved(argc, argv);
  const auto dir = wexa::bench::make_scratch_folder("peak-search");
  const auto text_file = dir / "fft.txt";
  const auto store_file = dir / "fft.dat";
  wexa::bench::write_text_spectrum(text_file, kBins);
  wexa::bench::convert_text(text_file, store_file);

  benchmark::RegisterBenchmark("bare_parse",
                               [&](benchmark::State& state) {
                                 for (auto _ : state) {
                                   benchmark::DoNotOptimize(wexa::bench::bare_parse(text_file));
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

  wexa::bench::RatioReporter reporter({"peak_search", "bare_parse", kTargetRatio, false});
  return wexa::bench::run_and_report(reporter, dir);
}
