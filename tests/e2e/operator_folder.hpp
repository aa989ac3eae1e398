#pragma once
// A working folder as an operator sets it up: wexa.ini, callsloc.txt and a
// spectra/ folder that opera-synth writes into; wexa runs there with --once.
//
//   wexa.ini       sourcepath=spectra/  pattern=*.txt  sleeptime=0  + extra lines
//   callsloc.txt   Q1XYZ AB12CD / Q2ABC JO33AA / Q3DEF IO91WM
//   spectra/NAME   written by opera-synth, its truth in NAME.truth beside the folder
#include <cstdint>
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

// Both programs are there (opera-synth needs FFTW 3 to be built).
bool programs_available();

class OperatorFolder {
 public:
  // `extra_settings`: further lines of wexa.ini, each ended by "\n".
  explicit OperatorFolder(std::string_view extra_settings = "");

  void write_settings(std::string_view extra_settings) const;

  // Runs opera-synth with `arguments` into spectra/`name`; returns the truth.
  std::vector<Truth> synthesize(std::string_view name,
                                const std::vector<std::string>& arguments) const;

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
