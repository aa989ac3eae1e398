#pragma once
// "history.txt" in the working folder: every detection when it is first made
// and whenever a merge changes its row, appended and never rewritten, so that
// a restart or a power cut loses none. One line each: the 76 shown characters
// of the row (as in "detected.txt"), one blank, the spectrum file's name, CR LF:
//   2014-03-07 03:41:12 Q1XYZ   1234km 137512.346Hz   5mHz -23.5dBOp 100% 15.3dB 0140307.txt
#include <filesystem>
#include <span>
#include <string_view>
#include <system_error>

#include "detect/detection_table.hpp"

namespace wexa::detect {

// Appends the Added and Replaced ones of `detections`; the error when they
// did not reach the disk.
std::error_code append_history(const std::filesystem::path& file,
                               std::span<const MergedDetection> detections,
                               std::string_view spectrum_name);

}  // namespace wexa::detect
