// The quick float reader against std::from_chars on the fields of a text
// spectrum of 2^20 bins held in memory, in the same run. The fields are found
// beforehand, so that only the conversions are timed. Target: the quick
// reader at least 1.5 times as fast (time ratio at most 0.67).
//
//   bench_float_reader [benchmark options]
#include <benchmark/benchmark.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "format/fast_float_text.hpp"
#include "ratio_reporter.hpp"
#include "store_conversion_fixture.hpp"

namespace {

constexpr std::int64_t kBins = 1 << 20;
constexpr double kTargetRatio = 1.0 / 1.5;

std::string spectrum_text(const std::filesystem::path& dir) {
  const auto file = dir / "fft.txt";
  wexa::bench::write_text_spectrum(file, kBins);
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where each field of the text starts.
std::vector<std::size_t> field_starts(const std::string& text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool starts_field = i == 0 || wexa::bench::is_separator(text[i - 1]);
    if (starts_field && !wexa::bench::is_separator(text[i])) starts.push_back(i);
  }
  return starts;
}

// Every field of the text converted by `convert`, the values summed.
template <typename Convert>
double sum_fields(const std::string& text, const std::vector<std::size_t>& starts,
                  Convert convert) {
  const char* const end = text.data() + text.size();
  double sum = 0.0;
  for (const std::size_t start : starts) {
    float value = 0.0f;
    convert(text.data() + start, end, value);
    sum += static_cast<double>(value);
  }
  return sum;
}

const char* with_from_chars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value).ptr;
}

const char* with_quick_reader(const char* first, const char* last, float& value) {
  if (const auto fast = wexa::format::read_float_fast(first, last)) {
    value = fast->value;
    return fast->end;
  }
  return std::from_chars(first, last, value).ptr;
}

}  // namespace

int main(int argc, char** argv) {
  wexa::bench::initialize_interleaved(argc, argv);
  const auto dir = wexa::bench::make_scratch_folder("float-reader");
  const std::string text = spectrum_text(dir);
  const std::vector<std::size_t> starts = field_starts(text);
  if (sum_fields(text, starts, with_from_chars) != sum_fields(text, starts, with_quick_reader)) {
    return 2;
  }

  const auto bytes = static_cast<std::int64_t>(text.size());
  using Convert = const char* (*)(const char*, const char*, float&);
  for (const auto& [name, convert] :
       {std::pair<const char*, Convert>{"from_chars", with_from_chars},
        std::pair<const char*, Convert>{"quick_reader", with_quick_reader}}) {
    benchmark::RegisterBenchmark(name,
                                 [&, convert = convert](benchmark::State& state) {
                                   for (auto _ : state) {
                                     benchmark::DoNotOptimize(sum_fields(text, starts, convert));
                                   }
                                   state.SetBytesProcessed(state.iterations() * bytes);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(9);
  }

  wexa::bench::RatioReporter reporter({"quick_reader", "from_chars", kTargetRatio, false});
  return wexa::bench::run_and_report(reporter, dir);
}
