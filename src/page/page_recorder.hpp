#pragma once
// Collects, while the page is on, what the page draws: a picture per row of
// the detection table and a spectrum strip per processed file. The pictures
// follow the table: a row replaced by a stronger detection takes the new
// picture, a detection folded into an existing row leaves it as it was, and
// a row gone from the table takes its picture along, so memory stays
// bounded by the table.
#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "calls/pattern_table.hpp"
#include "detect/detection_table.hpp"
#include "detect/peak_watcher.hpp"
#include "page/picture_data.hpp"

namespace wexa::page {

inline constexpr std::size_t kKeptStrips = 5;  // the latest files shown with their peaks

class PageRecorder : public detect::PeakWatcher {
 public:
  // A new file: its strip starts empty; the rows follow the table as it now
  // stands. `patterns` (the calls' chips) must outlive the file's peaks.
  void begin_file(const std::string& file, const detect::DetectionTable& table,
                  const calls::PatternTable& patterns);
  void examined(const detect::ExaminedPeak& peak) override;
  // The rows as the table now stands, for a search that leaves no pictures.
  void follow_table(const detect::DetectionTable& table);

  // The table's rows as of the last detection (oldest first): also the rows
  // of the last file when the table is emptied after it (outxpeak > 0).
  const std::vector<std::string>& rows() const { return rows_; }
  // By table row.
  const std::map<std::string, DetectionPicture>& pictures() const { return pictures_; }
  // Newest file first.
  const std::deque<SpectrumStrip>& strips() const { return strips_; }

 private:
  DetectionPicture capture_picture(const detect::ExaminedPeak& peak, const std::string& row);

  std::vector<std::string> rows_;
  std::map<std::string, DetectionPicture> pictures_;
  std::deque<SpectrumStrip> strips_;
  std::string file_;
  const calls::PatternTable* patterns_ = nullptr;
  std::array<float, detect::kBlockFloats> narrow_spectrum_{};
};

}  // namespace wexa::page
