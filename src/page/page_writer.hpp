#pragma once
// The detections page: one self-contained HTML5 file (inline CSS and SVG, no
// scripts, nothing fetched), rewritten in the working folder after every
// processed file while the page is on.
//
//   header     station, last file and its span, opspeed and mode, thresholds
//   this run   the detection table, newest first, each row with its two pictures
//   peaks      a spectrum strip per recent file: the power around each examined peak
//   history    the last 200 lines of history.txt, newest first
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "io/settings.hpp"
#include "io/work_folder.hpp"
#include "page/history.hpp"
#include "page/page_recorder.hpp"
#include "page/picture_data.hpp"
#include "spectrum/time_span.hpp"

namespace wexa::page {

inline constexpr std::string_view kPageFile = "detections.html";
inline constexpr std::size_t kHistoryShown = 200;

struct PageContent {
  const Settings& settings;
  std::string_view file;  // the last processed spectrum file
  const spectrum::TimeSpan& span;
  const std::vector<std::string>& rows;                     // detection table rows, oldest first
  const std::map<std::string, DetectionPicture>& pictures;  // by row
  const std::deque<SpectrumStrip>& strips;                  // newest first
  const std::vector<HistoryEntry>& history;                 // newest first
};

std::string page_html(const PageContent& content);

// The mode name of an Opera speed factor: 32 -> "OP32", 0.5 -> "OP05".
std::string opera_mode(float opspeed);

// Writes `html` to a temporary name beside `page_file`, then renames it over
// `page_file`, so that an upload never copies half a page.
void write_page(const std::filesystem::path& page_file, std::string_view html);

// The page of the run so far, with the history of the working folder, written there.
void update_page(const WorkFolder& work, const Settings& settings, std::string_view file,
                 const spectrum::TimeSpan& span, const PageRecorder& recorder);

}  // namespace wexa::page
