// Conversion of a text spectrum of 2^22 bins into the store on one thread,
// against the bare parse of the same text in the same run: the same 1 MiB
// reads and std::from_chars on every field, summed. Target: conversion / bare
// parse at most 1.0. The conversion on all cores is shown beside them.
//
//   bench_store_conversion [benchmark options]
//   bench_store_conversion --bare-parse FILE   fastest of 5 bare parses of FILE:
//                                              "bare_parse_seconds S"
#include "spectrum/store_conversion.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "io/memory_console.hpp"
#include "ratio_reporter.hpp"
#include "spectrum/spectrum_text.hpp"
#include "store_conversion_fixture.hpp"

namespace {

constexpr std::int64_t kBins = 1 << 22;
constexpr double kTargetRatio = 1.0;

// The whole-file benchmark's baseline: the bare parse of one given file.
int time_bare_parse(const std::filesystem::path& file) {
  double fastest = 0.0;
  double sum = 0.0;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    sum += wexa::bench::bare_parse(file);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    fastest = run == 0 ? seconds.count() : std::min(fastest, seconds.count());
  }
  benchmark::DoNotOptimize(sum);
  std::printf("bare_parse_seconds %.6f\n", fastest);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--bare-parse") return time_bare_parse(argv[2]);
  wexa::bench::initialize_interleaved(argc, argv);
  const auto dir = wexa::bench::make_scratch_folder("conversion");
  const auto text_file = dir / "fft.txt";
  const auto store = dir / "fft.dat";
  wexa::bench::write_text_spectrum(text_file, kBins);
  const auto text_bytes = static_cast<std::int64_t>(std::filesystem::file_size(text_file));

  benchmark::RegisterBenchmark("bare_parse",
                               [&](benchmark::State& state) {
                                 for (auto _ : state)
                                   benchmark::DoNotOptimize(wexa::bench::bare_parse(text_file));
                                 state.SetBytesProcessed(state.iterations() * text_bytes);
                               })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(9);
  for (const auto& [name, threads] :
       {std::pair{"conversion", 1}, std::pair{"conversion_all_cores", 0}}) {
    benchmark::RegisterBenchmark(
        name,
        [&, threads = threads](benchmark::State& state) {
          for (auto _ : state) {
            if (wexa::bench::convert_text(text_file, store, static_cast<std::int16_t>(threads)) !=
                kBins) {
              state.SkipWithError("wrong record count");
            }
          }
          state.SetBytesProcessed(state.iterations() * text_bytes);
        })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(9);
  }

  wexa::bench::RatioReporter reporter({"conversion", "bare_parse", kTargetRatio, false});
  return wexa::bench::run_and_report(reporter, dir);
}
