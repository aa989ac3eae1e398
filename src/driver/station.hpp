#pragma once
// Everything the run keeps, owned by main and handed to every step.
#include "calls/call_table.hpp"
#include "calls/pattern_table.hpp"
#include "detect/detection_table.hpp"
#include "detect/fft_engine.hpp"
#include "detect/peak_examination.hpp"
#include "detect/sensitive_search.hpp"
#include "driver/run_state.hpp"
#include "io/settings.hpp"
#include "io/work_folder.hpp"
#include "spectrum/peak_list.hpp"

namespace wexa {

struct Station {
  Station(WorkFolder work_folder, Settings run_settings)
      : work(std::move(work_folder)),
        settings(std::move(run_settings)),
        peaks(settings.npm),
        sensitive(detect::sensitive_candidate_count(settings)) {}

  const WorkFolder work;
  const Settings settings;             // read once at start-up
  calls::CallTable calls;              // loaded once
  calls::PatternTable patterns;        // encoded once
  detect::FftEngine fft;               // tables and work buffer, built once
  detect::CorrelationBuffers buffers;  // per-peak work arrays, built once
  spectrum::PeakList peaks;            // npm slots, overwritten per file
  detect::DetectionTable detections;   // grows over the run
  detect::SensitiveWork sensitive;     // the sensitive search's arrays, sensk slots
  RunState run;
};

}  // namespace wexa
