/*
 * Collects the history lines of one batch in memory and hands them to append_file in one call.
 */
#include "detect/detection_history.hpp"

#include "io/text_file.hpp"

namespace wexa::detect {

std::error_code append_history(const std::filesystem::path& file,
                               std::span<const MergedDetection> detections,
                               std::string_view spectrum_name) {
  std::string lines;
  for (const MergedDetection& detection : detections) {
    if (detection.outcome == MergeOutcome::Folded) continue;
    lines += std::string_view(detection.row).substr(0, kShownWidth);
    lines += ' ';
    lines += spectrum_name;
    lines += kLineEnd;
  }
  // With nothing but Folded detections, or none, the file is not touched and success is returned.
  if (lines.empty()) return {};
  return append_file(file, lines);
}

}  // namespace wexa::detect
