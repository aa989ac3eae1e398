#pragma once
// The detections of the run, merged one event to a row, shown as a table and
// written to "detected.txt".
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "io/console.hpp"
#include "io/settings.hpp"
#include "spectrum/time_span.hpp"

namespace wexa::detect {

inline constexpr std::size_t kShownWidth = 76;  // columns of a row that are shown and written

// The values of one detection, as the correlation hands them over.
struct Detection {
  float reporttime = 0.0f;    // [h] end of the transmission plus spotdelay
  std::string_view callsign;  // of the best call table entry
  float distance_km = 0.0f;   // of the best call table entry
  double peakfreq = 0.0;      // [Hz]
  float peakbw = 0.0f;        // [Hz]
  float snrdb = 0.0f;         // [dB]
  float coverage = 0.0f;      // share of the transmission inside the span, at most 1
  float bestscore = 0.0f;     // [dB] correlation score
  float peakdb = 0.0f;        // [dB] peak margin
};

// A row never shows inf or nan: a detection with such a value is not reported.
inline bool all_finite(const Detection& d) {
  return std::isfinite(d.reporttime) && std::isfinite(d.peakfreq) && std::isfinite(d.peakbw) &&
         std::isfinite(d.snrdb) && std::isfinite(d.coverage) && std::isfinite(d.bestscore) &&
         std::isfinite(d.peakdb);
}

// What merging a detection did to the table.
enum class MergeOutcome {
  Added,     // a new row
  Replaced,  // the row of the same event gave way to this stronger detection
  Folded,    // an event already in the table: nothing changed
};

// A detection as merged: its 80-character row (columns 1-76 are what the
// table shows) and what it did.
struct MergedDetection {
  MergeOutcome outcome = MergeOutcome::Added;
  std::string row;
};

// The detections of the run: rows of exactly 80 characters, oldest first,
// one row per event.
class DetectionTable {
 public:
  // The 80-character row of a detection (columns 77-80 keep the margin).
  static std::string make_row(const Detection& detection, const spectrum::TimeSpan& span);

  // Echoes the row on the console and merges it into the table.
  MergedDetection add(const Detection& detection, const spectrum::TimeSpan& span,
                      const Settings& settings, Console& console);

  // Header on row 5, the rows below it (on a screen the newest that fit),
  // and "detected.txt" rewritten; empties the table afterwards when
  // outxpeak > 0. The error when "detected.txt" could not be written.
  std::error_code show_and_write(const Settings& settings,
                                 const std::filesystem::path& detected_file, Console& console);

  const std::vector<std::string>& rows() const { return rows_; }

 private:
  std::vector<std::string> rows_;
};

}  // namespace wexa::detect
