#pragma once
// Reads the tail of the detection history kept in the working folder.
//
//   history.txt, one line per detection when first made or changed by a merge:
//   the 76 columns of its detected.txt row, one blank, the spectrum file name, CR LF
//   2026-12-22 12:16:50 Q1XYZ  17151km 137550.050Hz   2mHz -42.8dBOp 100% 20.1dB 0demo.txt
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "detect/detection_table.hpp"

namespace wexa::page {

// Written by the history writer as the shown columns of the row.
inline constexpr std::size_t kHistoryRowWidth = detect::kShownWidth;

struct HistoryEntry {
  std::string row;   // the 76 columns (shorter when the line was)
  std::string file;  // the spectrum file name; empty when the line holds none
};

// One history line split into its row and file name.
HistoryEntry parse_history_line(std::string_view line);

// The last `count` lines of `file`, newest first; a missing file has none.
// Reads only the end of the file, however long it has grown.
std::vector<HistoryEntry> read_history_tail(const std::filesystem::path& file, std::size_t count);

}  // namespace wexa::page
