#pragma once
// The settings record: built-in defaults, then the settings file, then the
// derived values. Read once at start-up and const afterwards.
//
// Settings file ("wexa.ini" unless the command line names another):
//   ; comment                 ' also a comment
//   sourcepath=/data/spectra/ ; text values keep their case
//   npm=30                    numbers: 12.5 -> 12, &h1F, 1d3, junk after ignored
//   emptydirdone=             an action: start-up empties dirdone.txt
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace wexa {

struct Settings {
  std::int16_t verbose = 1;      // >1 progress and peak lines, >2 candidates and every peak
  std::string myqth = "IO91WM";  // home Maidenhead locator
  std::string sourcepath = "c:\\spectrum\\";  // folder of the spectra, with its trailing separator
  std::string pattern = "0*.txt";             // file name pattern of the listing
  float opspeed = 32.0f;                      // Opera speed factor: a chip lasts 0.256*opspeed [s]
  float spotdelay = 29.0f;            // [s] added to the end of a transmission for the report time
  float timetol = 1.0f;               // [chips] same-call detections this close are one event
  float sleeptime = 5.0f;             // [s] wait between passes; <=0 no wait
  float settletime = 2.0f;            // [s] a file is taken once unchanged this long; <=0 at once
  float sr = 12000.385f;              // [samples/s] sample rate behind the spectra
  float dec = 25165824.0f;            // [samples] transform length of one spectrum
  double fc = 137549.986;             // [Hz] frequency of the centre record
  std::int16_t ns1 = 5;               // [bins] half-width of the narrow window
  std::int16_t ns2 = 100;             // [bins] half-width of the wide window
  float thresholddbc = 6.0f;          // [dB] narrow threshold above the local noise
  float thresholddbi = 3.0f;          // [dB] wide threshold above the local noise
  float thresholddbcor = 15.0f;       // [dB] a best correlation must exceed it
  std::int16_t minpeakspacing = 100;  // [bins] smallest distance of two selected peaks
  std::int16_t npm = 30;              // largest number of peaks per file
  float lorantol = 0.0f;              // [Hz] tolerance around Loran-C comb lines; 0 ignores none
  std::string lorangri;               // Loran-C GRIs [10 us], four digits in fields of five
  double fignore = 137610.0;          // [Hz] one frequency to ignore
  float ignoretol = 0.0f;             // [Hz] tolerance around fignore; 0 ignores none
  std::string uploadcmd;              // run after each processed file; empty: none
  std::int16_t outxpeak = 0;          // peak number (from 1) dumped to outx.txt; 0: none
  float snroffsetdb = 0.0f;           // [dB] added to the SNR
  std::int16_t reverseoutput = 0;     // non-zero: newest detection first
  std::string mycall;                 // the receiving station's callsign, for spotting
  std::string pskreporter = "0";      // 0: no spotting; 1: the spotting network; or host:port
  std::string antenna;                // free text sent with the spots; empty: none
  std::int16_t page = 0;              // non-zero: detections.html after every file
  std::int16_t sensitive = 0;         // non-zero: the sensitive search instead of the default one
  std::int16_t sensk = 30;            // candidate lines per file of the sensitive search
  double senspfa = 0.001;             // false rows per file the sensitive search accepts
  std::int16_t threads = 0;           // threads for the heavy steps; 0 or less: all cores

  // Derived once the file has been read.
  float df = 0.0f;         // [Hz] bin spacing sr/dec
  float snroffset = 0.0f;  // [dB]
  std::vector<std::int16_t> lorangrilist;

  // "emptydirdone=" occurred in the file: start-up empties dirdone.txt.
  bool emptydirdone = false;
};

// The threads the `threads` setting asks for: all cores for 0 or less, at
// least 1 and at most 256.
unsigned thread_count(const Settings& settings);

// Computes df, snroffset and lorangrilist from the other fields.
void derive_settings(Settings& settings);

// The defaults with their derived values.
Settings default_settings();

// The settings file named by the command-line arguments (those after the
// program name): joined with one blank, or "wexa.ini" when that is empty.
std::string settings_file_name(const std::vector<std::string>& arguments);

// Applies one line of a settings file; touches no file.
void apply_settings_line(Settings& settings, std::string_view line);

// Defaults, then every line of `file` (a missing file reads as empty), then
// the derived values.
Settings read_settings(const std::filesystem::path& file);

// What the operator most likely got wrong in the settings file, one line
// each: a file that is not there, a key that is no setting, blanks before "=":
//   wexa.ini not found: all settings are defaults
//   wexa.ini line 4: unknown setting "soucepath"
//   wexa.ini line 5: "sourcepath " is not a setting; no blanks before "="
std::vector<std::string> settings_warnings(const std::filesystem::path& file);

}  // namespace wexa
