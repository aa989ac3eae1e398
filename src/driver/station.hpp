#pragma once
// Everything the run keeps, owned by main and handed to every step.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "calls/call_table.hpp"
#include "calls/pattern_table.hpp"
#include "detect/correlation_template.hpp"
#include "detect/detection_table.hpp"
#include "detect/fft_engine.hpp"
#include "detect/peak_examination.hpp"
#include "detect/sensitive_search.hpp"
#include "driver/run_state.hpp"
#include "io/settings.hpp"
#include "io/work_folder.hpp"
#include "page/page_recorder.hpp"
#include "spectrum/peak_list.hpp"
#include "spotting/spot_reporter.hpp"

namespace wexa {

struct Station {
  Station(WorkFolder work_folder, Settings run_settings)
      : work(std::move(work_folder)), settings(std::move(run_settings)) {
    peaks.reserve(static_cast<std::size_t>(std::max<std::int16_t>(settings.npm, 0)));
  }

  const WorkFolder work;
  const Settings settings;             // read once at start-up
  calls::CallTable calls;              // loaded once
  calls::PatternTable patterns;        // encoded once
  detect::TemplateBank templates;      // of the patterns, built once they are encoded
  detect::FftEngine fft;               // tables and work buffer, built once
  detect::CorrelationBuffers buffers;  // per-peak work arrays, built once
  spectrum::PeakList peaks;            // room for npm, refilled per file
  detect::DetectionTable detections;   // grows over the run
  detect::SensitiveWork sensitive;  // the sensitive search's arrays; its templates with sensitive=1
  page::PageRecorder page;          // what the page draws; used only when page=1
  RunState run;
  std::optional<spotting::SpotReporter> reporter;  // with pskreporter on
};

}  // namespace wexa
