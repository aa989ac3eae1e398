#pragma once
// The correlation stage of one spectrum file, set up for the benchmarks: a
// call list of generated call signs, peaks spread over a 2^18-bin store.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "calls/opera_encoder.hpp"
#include "detect/peak_examination.hpp"
#include "io/work_folder.hpp"

namespace wexa::bench {

// Takes everything, keeps nothing: the stage's console output costs no memory.
class NullConsole : public wexa::Console {
 public:
  void clear() override {}
  void put_cursor(std::optional<int>, std::optional<int>) override {}
  void write(std::string_view) override {}
  void line_end() override {}
  std::string take_key() override { return {}; }
};

// Call signs Q0AAA, Q1AAB, ...: all with a digit, distinct up to 17576.
inline wexa::calls::CallTable make_calls(int count) {
  wexa::calls::CallTable calls;
  for (int c = 0; c < count; ++c) {
    std::string call = "Q0AAA";
    call[1] = static_cast<char>('0' + c % 10);
    call[2] = static_cast<char>('A' + c / 676 % 26);
    call[3] = static_cast<char>('A' + c / 26 % 26);
    call[4] = static_cast<char>('A' + c % 26);
    calls.push_back({call, static_cast<float>(10 * c)});
  }
  return calls;
}

// The correlation stage of one file: `peaks` peaks 800 records apart or more,
// `calls` calls, on the store in `dir`.
struct Stage {
  wexa::WorkFolder work;
  wexa::Settings settings = wexa::default_settings();
  wexa::calls::CallTable calls;
  wexa::calls::PatternTable patterns;
  wexa::spectrum::PeakList peaks;
  wexa::spectrum::TimeSpan span;
  wexa::detect::FftEngine fft;
  wexa::detect::TemplateBank templates;
  wexa::detect::CorrelationBuffers buffers;
  NullConsole console;

  Stage(const std::filesystem::path& dir, int call_count, int peak_count)
      : work{dir}, calls(make_calls(call_count)) {
    for (const auto& call : calls)
      patterns.append(wexa::calls::encode_opera(call.callsign).value());
    const int spacing = std::max(800, 240000 / std::max(peak_count, 1));
    for (int p = 0; p < peak_count; ++p) peaks.push_back({2000 + p * spacing, 10.0f, -1, 1});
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

}  // namespace wexa::bench
