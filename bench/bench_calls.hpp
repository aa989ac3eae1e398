#pragma once
// What the stage benchmarks share: a console that keeps nothing, a call list
// of made-up calls, and the inputs and arrays of one file's correlation stage.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "calls/call_table.hpp"
#include "calls/opera_encoder.hpp"
#include "calls/pattern_table.hpp"
#include "detect/peak_examination.hpp"
#include "io/console.hpp"
#include "io/settings.hpp"
#include "io/work_folder.hpp"
#include "spectrum/peak_list.hpp"
#include "spectrum/spectrum_store.hpp"
#include "spectrum/time_span.hpp"

namespace wexa::bench {

// Takes everything, keeps nothing: the stage's console output costs no memory.
class NullConsole : public Console {
 public:
  void clear() override {}
  void put_cursor(std::optional<int>, std::optional<int>) override {}
  void write(std::string_view) override {}
  void line_end() override {}
  std::string take_key() override { return {}; }
};

// Call signs Q0AAA, Q1AAB, ...: all with a digit, distinct up to 17576.
inline calls::CallTable make_calls(int count) {
  calls::CallTable table;
  for (int c = 0; c < count; ++c) {
    std::string call = "Q0AAA";
    call[1] = static_cast<char>('0' + c % 10);
    call[2] = static_cast<char>('A' + c / 676 % 26);
    call[3] = static_cast<char>('A' + c / 26 % 26);
    call[4] = static_cast<char>('A' + c % 26);
    table.push_back({call, static_cast<float>(10 * c)});
  }
  return table;
}

// `call_count` calls with their patterns and templates, default settings, a
// span around 09:30, and the engine and arrays of the stage; the store is
// `dir`/fft.dat.
struct StageInputs {
  StageInputs(const std::filesystem::path& dir, int call_count)
      : work{dir}, calls(make_calls(call_count)) {
    for (const auto& call : calls) patterns.append(calls::encode_opera(call.callsign).value());
    templates = detect::TemplateBank(patterns, calls.size(), timing(), fft);
  }

  detect::SampleTiming timing() const {
    return detect::sample_timing(settings.opspeed, settings.df);
  }

  WorkFolder work;
  Settings settings = default_settings();
  calls::CallTable calls;
  calls::PatternTable patterns;
  detect::TemplateBank templates;
  spectrum::TimeSpan span{"2014-01-01", 9.5f, 9.2f, 9.8f, "2014-01-01", "2014-01-01"};
  detect::FftEngine fft;
  detect::CorrelationBuffers buffers;
  NullConsole console;
};

// The correlation stage of one file: `call_count` calls against
// `peak_count` peaks spread over a 2^18-bin store.
struct CorrelationStage : StageInputs {
  spectrum::PeakList peaks;

  CorrelationStage(const std::filesystem::path& dir, int call_count, int peak_count)
      : StageInputs(dir, call_count) {
    const int spacing = peak_count > 30 ? 800 : 8000;  // [records]
    for (int p = 0; p < peak_count; ++p) peaks.push_back({2000 + p * spacing, 10.0f, -1, 1});
  }

  void run() {
    spectrum::SpectrumStore store(work.file(kStore));
    detect::DetectionTable table;
    detect::process_peaks({settings, calls, templates, peaks, span, work.file(kOutx)}, store, fft,
                          buffers, table, console);
    table.show_and_write(settings, work.file(kDetected), console);
  }
};

}  // namespace wexa::bench
