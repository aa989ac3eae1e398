// Conversion of a text spectrum of 2^22 bins into the store, against the bare
// parse of the same text in the same run: the same 1 MiB reads and
// std::from_chars on every field, summed. Target: conversion / bare parse at
// most 1.25.
//
//   bench_store_conversion [benchmark options]
#include "spectrum/store_conversion.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "driver/memory_console.hpp"
#include "ratio_reporter.hpp"
#include "spectrum/spectrum_text.hpp"
#include "store_conversion_fixture.hpp"

namespace {

constexpr std::int64_t kBins = 1 << 22;
constexpr std::size_t kBufferBytes = 1 << 20;
constexpr double kTargetRatio = 1.25;

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }

double bare_parse(const std::filesystem::path& file) {
  std::FILE* in = std::fopen(file.string().c_str(), "rb");
  if (in == nullptr) return 0.0;
  std::vector<char> buffer(kBufferBytes);
  std::size_t pos = 0;
  std::size_t end = 0;
  bool eof = false;
  double sum = 0.0;
  for (;;) {
    if (end - pos <= wexa::spectrum::SpectrumText::kMaxFieldChars && !eof) {
      std::memmove(buffer.data(), buffer.data() + pos, end - pos);
      end -= pos;
      pos = 0;
      const std::size_t got = std::fread(buffer.data() + end, 1, buffer.size() - end, in);
      eof = got < buffer.size() - end;
      end += got;
    }
    while (pos < end && is_separator(buffer[pos])) ++pos;
    if (pos == end) {
      if (eof) break;
      continue;
    }
    float value = 0.0f;
    const char* first = buffer.data() + pos;
    const auto result = std::from_chars(first, buffer.data() + end, value);
    sum += static_cast<double>(value);
    pos = result.ptr == first ? pos + 1 : static_cast<std::size_t>(result.ptr - buffer.data());
  }
  std::fclose(in);
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  wexa::bench::initialize_interleaved(argc, argv);
  const auto dir = std::filesystem::temp_directory_path() /
                   ("wexa-bench-conversion-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto text_file = dir / "fft.txt";
  const auto store = dir / "fft.dat";
  wexa::bench::write_text_spectrum(text_file, kBins);
  const auto text_bytes = static_cast<std::int64_t>(std::filesystem::file_size(text_file));

  benchmark::RegisterBenchmark("bare_parse",
                               [&](benchmark::State& state) {
                                 for (auto _ : state)
                                   benchmark::DoNotOptimize(bare_parse(text_file));
                                 state.SetBytesProcessed(state.iterations() * text_bytes);
                               })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(9);
  benchmark::RegisterBenchmark("conversion",
                               [&](benchmark::State& state) {
                                 for (auto _ : state) {
                                   if (wexa::bench::convert_text(text_file, store) != kBins) {
                                     state.SkipWithError("wrong record count");
                                   }
                                 }
                                 state.SetBytesProcessed(state.iterations() * text_bytes);
                               })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(9);

  wexa::bench::RatioReporter reporter({"conversion", "bare_parse", kTargetRatio, false});
  return wexa::bench::run_and_report(reporter, dir);
}
