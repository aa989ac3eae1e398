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

#include "calls/opera_encoder.hpp"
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

// Takes everything, keeps nothing: the stage's console output costs no memory.
class NullConsole : public wexa::Console {
 public:
  void clear() override {}
  void put_cursor(std::optional<int>, std::optional<int>) override {}
  void write(std::string_view) override {}
  void line_end() override {}
  std::string take_key() override { return {}; }
};

// Call signs Q0AAA, Q1AAB, ...: all distinct, all with a digit.
wexa::calls::CallTable make_calls() {
  wexa::calls::CallTable calls;
  for (int c = 0; c < kCalls; ++c) {
    std::string call = "Q0AAA";
    call[1] = static_cast<char>('0' + c % 10);
    call[3] = static_cast<char>('A' + c / 26 % 26);
    call[4] = static_cast<char>('A' + c % 26);
    calls.push_back({call, static_cast<float>(10 * c)});
  }
  return calls;
}

struct Stage {
  wexa::WorkFolder work;
  wexa::Settings settings = wexa::default_settings();
  wexa::calls::CallTable calls = make_calls();
  wexa::calls::PatternTable patterns;
  wexa::spectrum::PeakList peaks;
  wexa::spectrum::TimeSpan span;
  wexa::detect::FftEngine fft;
  wexa::detect::TemplateBank templates;
  wexa::detect::CorrelationBuffers buffers;
  NullConsole console;

  explicit Stage(const std::filesystem::path& dir) : work{dir} {
    for (const auto& call : calls)
      patterns.append(wexa::calls::encode_opera(call.callsign).value());
    for (int p = 0; p < kPeaks; ++p) peaks.push_back({2000 + p * 8000, 10.0f, -1, 1});
    templates = wexa::detect::TemplateBank(
        patterns, calls.size(), wexa::detect::sample_timing(settings.opspeed, settings.df), fft);
    span = {"2014-01-01", 9.5f, 9.2f, 9.8f, "2014-01-01", "2014-01-01"};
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

  benchmark::RegisterBenchmark(
      "conversion",
      [&](benchmark::State& state) {
        for (auto _ : state) {
          if (wexa::bench::convert_text(text_file, dir / "converted.dat") != kBins) {
            state.SkipWithError("wrong record count");
          }
        }
      })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5);
  benchmark::RegisterBenchmark("correlation",
                               [&](benchmark::State& state) {
                                 for (auto _ : state) stage->run();
                               })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5);

  wexa::bench::RatioReporter reporter({"correlation", "conversion", kTargetRatio, true});
  return wexa::bench::run_and_report(reporter, dir);
}
