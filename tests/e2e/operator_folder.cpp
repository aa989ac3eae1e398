/*
 * Drives opera-synth and wexa through the shell in a temporary folder and turns the text files
 * they leave into structs. The constructor writes the settings and call list and makes the spectra
 * folder; a spectrum must then be in place before wexa runs, and the results are read after that.
 * Nothing is cached: detections and lines_of read the files again on each call, so they show the
 * latest run. Truth and detection times go through the same conversion to seconds, which makes
 * them comparable.
 */
#include "e2e/operator_folder.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "io/text_file.hpp"

namespace wexa::e2e {
namespace {

#ifdef WEXA_SYNTH
constexpr const char* kSynth = WEXA_SYNTH;
#else
constexpr const char* kSynth = "";
#endif

// For a POSIX shell, which takes blanks and $ inside literally. The text itself must hold no
// single quote.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

int run_shell(const std::string& command) {
  const int status = std::system(command.c_str());
#ifdef _WIN32
  return status;
#else
  // system() returns a wait status, not the exit code, so the code has to be unpacked. An end by
  // signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

// from_chars skips no blanks, so they go first: " 69" gives 69. Text without a number gives 0.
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
  // Short text, as from a cut row, gives 0 here; substr would throw on a start past the end.
  if (date.size() < 10 || time.size() < 8) return 0;
  const std::chrono::year_month_day day{
      std::chrono::year{whole(date.substr(0, 4))},
      std::chrono::month{static_cast<unsigned>(whole(date.substr(5, 2)))},
      std::chrono::day{static_cast<unsigned>(whole(date.substr(8, 2)))}};
  // No time zone is applied. 1970-01-02 01:00:05 gives 1 * 86400 + 3600 + 5 = 90005.
  return std::int64_t{std::chrono::sys_days(day).time_since_epoch().count()} * 86400 +
         whole(time.substr(0, 2)) * 3600 + whole(time.substr(3, 2)) * 60 + whole(time.substr(6, 2));
}

// Columns `first` to `last` (from 1) of a row.
std::string_view columns(std::string_view row, std::size_t first, std::size_t last) {
  if (row.size() < first) return {};
  // Columns 12 to 19 become substr(11, 8). A row that ends earlier gives what it has.
  return row.substr(first - 1, last - first + 1);
}

}  // namespace

bool programs_available() {
  return *kSynth != '\0' && std::filesystem::exists(kSynth) &&
         std::filesystem::exists(WEXA_PROGRAM);
}

OperatorFolder::OperatorFolder(std::string_view extra_settings) {
  write_settings(extra_settings);
  folder_.write("callsloc.txt", "Q1XYZ AB12CD\r\nQ2ABC JO33AA\r\nQ3DEF IO91WM\r\n");
  std::filesystem::create_directories(folder_.file("spectra"));
}

void OperatorFolder::write_settings(std::string_view extra_settings) const {
  // The source path is relative, so it holds only because run_wexa changes into the folder. The
  // text starts from these lines each time: a later call must pass again any extra line it wants
  // to keep.
  folder_.write("wexa.ini", "sourcepath=spectra/\npattern=*.txt\nsleeptime=0\nmyqth=JO22DC\n" +
                                std::string(extra_settings));
}

std::vector<Truth> OperatorFolder::synthesize(std::string_view name,
                                              const std::vector<std::string>& arguments) const {
  const std::string truth_file = folder_.file(std::string(name) + ".truth").string();
  std::string command = quoted(kSynth) + " --out " +
                        quoted(folder_.file("spectra").string() + "/" + std::string(name)) +
                        " --truth " + quoted(truth_file);
  for (const std::string& argument : arguments) command += " " + quoted(argument);
  // ASSERT would not compile in a function that returns a value, so after a failure the truth file
  // is still read.
  EXPECT_EQ(run_shell(command), 0) << command;

  std::vector<Truth> truths;
  for (const std::string& line : read_lines(truth_file)) {
    if (line.empty() || line.front() == '#') continue;
    std::istringstream fields(line);
    Truth truth;
    std::string start_date, start_time, end_date, end_time;
    // Fields are split at blanks and their order is fixed. The end date and time are read only to
    // get past them.
    fields >> truth.call >> truth.freq_hz >> truth.snr_db >> start_date >> start_time >> end_date >>
        end_time >> truth.report_date >> truth.report_time >> truth.coverage_pct;
    truth.report_s = moment(truth.report_date, truth.report_time);
    truth.start_s = moment(start_date, start_time);
    truths.push_back(truth);
  }
  return truths;
}

int OperatorFolder::run_wexa() const {
  // The empty input keeps wexa from waiting for a key or a line. Errors join the normal output in
  // log.txt, which each run starts afresh.
  return run_shell("cd " + quoted(folder_.path().string()) + " && " + quoted(WEXA_PROGRAM) +
                   " --once < /dev/null > log.txt 2>&1");
}

std::vector<Detection> OperatorFolder::detections() const {
  std::vector<Detection> rows;
  // No line is dropped, so a malformed one still counts as a row and upsets the tests' row counts.
  for (const std::string& row : lines_of("detected.txt")) {
    Detection detection;
    detection.date = std::string(columns(row, 1, 10));
    detection.time = std::string(columns(row, 12, 19));
    // The field is six wide, so a call of five characters such as Q1XYZ comes with a blank that
    // would spoil the comparison.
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
