#include "e2e/operator_folder.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <sstream>

#include "io/text_file.hpp"
#include "support/program_run.hpp"

namespace wexa::e2e {
namespace {

#ifdef WEXA_E2E_SPECTRA
constexpr const char* kSpectra = WEXA_E2E_SPECTRA;
#else
constexpr const char* kSpectra = "";
#endif

int whole(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

double real(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  std::string copy(text);
  if (copy.starts_with("-.")) copy.insert(1, "0");  // "-.3"
  if (copy.starts_with(".")) copy.insert(0, "0");
  double value = 0.0;
  std::from_chars(copy.data(), copy.data() + copy.size(), value);
  return value;
}

// "YYYY-MM-DD", "hh:mm:ss" -> seconds since 1970.
std::int64_t moment(std::string_view date, std::string_view time) {
  if (date.size() < 10 || time.size() < 8) return 0;
  const std::chrono::year_month_day day{
      std::chrono::year{whole(date.substr(0, 4))},
      std::chrono::month{static_cast<unsigned>(whole(date.substr(5, 2)))},
      std::chrono::day{static_cast<unsigned>(whole(date.substr(8, 2)))}};
  return std::int64_t{std::chrono::sys_days(day).time_since_epoch().count()} * 86400 +
         whole(time.substr(0, 2)) * 3600 + whole(time.substr(3, 2)) * 60 + whole(time.substr(6, 2));
}

// Columns `first` to `last` (from 1) of a row.
std::string_view columns(std::string_view row, std::size_t first, std::size_t last) {
  if (row.size() < first) return {};
  return row.substr(first - 1, last - first + 1);
}

}  // namespace

bool programs_available() { return *kSpectra != '\0' && std::filesystem::exists(WEXA_PROGRAM); }

std::vector<Truth> copy_spectrum(std::string_view key, const std::filesystem::path& to) {
  const std::filesystem::path spectrum =
      std::filesystem::path(kSpectra) / (std::string(key) + ".txt");
  std::error_code error;
  std::filesystem::copy_file(spectrum, to, std::filesystem::copy_options::overwrite_existing,
                             error);
  EXPECT_FALSE(error) << spectrum << ": " << error.message();

  std::vector<Truth> truths;
  for (const std::string& line :
       read_lines(std::filesystem::path(kSpectra) / (std::string(key) + ".truth"))) {
    if (line.empty() || line.front() == '#') continue;
    std::istringstream fields(line);
    Truth truth;
    std::string start_date, start_time, end_date, end_time;
    fields >> truth.call >> truth.freq_hz >> truth.snr_db >> start_date >> start_time >> end_date >>
        end_time >> truth.report_date >> truth.report_time >> truth.coverage_pct;
    truth.report_s = moment(truth.report_date, truth.report_time);
    truth.start_s = moment(start_date, start_time);
    truths.push_back(truth);
  }
  return truths;
}

OperatorFolder::OperatorFolder(std::string_view extra_settings) {
  write_settings(extra_settings);
  folder_.write("callsloc.txt", kCallList);
  std::filesystem::create_directories(folder_.file("spectra"));
}

void OperatorFolder::write_settings(std::string_view extra_settings) const {
  folder_.write("wexa.ini", "sourcepath=spectra/\npattern=*.txt\nsleeptime=0\nmyqth=JO22DC\n" +
                                std::string(extra_settings));
}

std::vector<Truth> OperatorFolder::add_spectrum(std::string_view name, std::string_view key) const {
  return copy_spectrum(key, folder_.file("spectra/" + std::string(name)));
}

int OperatorFolder::run_wexa() const {
  return testing::run_in_folder(folder_.path(), WEXA_PROGRAM, "--once");
}

std::vector<Detection> OperatorFolder::detections() const {
  std::vector<Detection> rows;
  for (const std::string& row : lines_of("detected.txt")) {
    Detection detection;
    detection.date = std::string(columns(row, 1, 10));
    detection.time = std::string(columns(row, 12, 19));
    detection.call = std::string(trim_blanks(columns(row, 21, 26)));
    detection.freq_hz = real(columns(row, 36, 45));
    detection.snr_db = real(columns(row, 56, 60));
    detection.coverage_pct = whole(columns(row, 66, 68));
    detection.score_db = real(columns(row, 71, 74));
    detection.moment_s = moment(detection.date, detection.time);
    rows.push_back(detection);
  }
  return rows;
}

std::vector<std::string> OperatorFolder::lines_of(std::string_view file) const {
  return read_lines(folder_.file(file));
}

}  // namespace wexa::e2e
