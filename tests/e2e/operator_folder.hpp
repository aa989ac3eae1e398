#pragma once
// A working folder as an operator sets it up: wexa.ini, callsloc.txt and a
// spectra/ folder with spectra that opera-synth wrote (those of e2e/spectra.txt,
// made once by a test fixture); wexa runs there with --once.
//
//   wexa.ini       sourcepath=spectra/  pattern=*.txt  sleeptime=0  + extra lines
//   callsloc.txt   Q1XYZ AB12CD / Q2ABC JO33AA / Q3DEF IO91WM
//   spectra/NAME   a copy of one of those spectra
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.hpp"

namespace wexa::e2e {

// One row of detected.txt, by its columns.
struct Detection {
  std::string date;  // YYYY-MM-DD
  std::string time;  // hh:mm:ss
  std::string call;
  double freq_hz = 0.0;
  double snr_db = 0.0;
  int coverage_pct = 0;
  double score_db = 0.0;
  std::int64_t moment_s = 0;  // date and time as seconds since 1970
};

// One line of opera-synth's truth file.
struct Truth {
  std::string call;
  double freq_hz = 0.0;
  double snr_db = 0.0;
  std::string report_date;
  std::string report_time;
  int coverage_pct = 0;
  std::int64_t report_s = 0;  // report date and time as seconds since 1970
  std::int64_t start_s = 0;  // start of the transmission, seconds since 1970 (cut to whole seconds)
};

// wexa and the spectra are there (opera-synth needs FFTW 3 to be built).
bool programs_available();

// The call list of every operator folder.
inline constexpr std::string_view kCallList = "Q1XYZ AB12CD\r\nQ2ABC JO33AA\r\nQ3DEF IO91WM\r\n";

// Copies the spectrum `key` of e2e/spectra.txt to `to`; returns its truth.
std::vector<Truth> copy_spectrum(std::string_view key, const std::filesystem::path& to);

class OperatorFolder {
 public:
  // `extra_settings`: further lines of wexa.ini, each ended by "\n".
  explicit OperatorFolder(std::string_view extra_settings = "");

  void write_settings(std::string_view extra_settings) const;

  // Puts the spectrum `key` of e2e/spectra.txt into spectra/`name`; returns its truth.
  std::vector<Truth> add_spectrum(std::string_view name, std::string_view key) const;

  // Runs wexa --once; its console output goes to log.txt. Returns the exit status.
  int run_wexa() const;

  std::vector<Detection> detections() const;
  std::vector<std::string> lines_of(std::string_view file) const;
  std::string log() const { return folder_.read("log.txt"); }
  const testing::TempFolder& folder() const { return folder_; }

 private:
  testing::TempFolder folder_;
};

}  // namespace wexa::e2e
