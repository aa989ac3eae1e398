#pragma once
// The command line of opera-synth: what to put into one synthetic spectrum.
//
//   opera-synth --out spectra/020261222_1200.txt --date 20261222 --time 120000
//               --bins 1048576 --seed 7 --beacon Q1XYZ,137512.5,-40,300
//               --carrier 137530,-20 --loran 7499,-30 --truth truth.txt
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "synth/span_layout.hpp"

namespace wexa::synth {

struct BeaconSpec {
  std::string call;
  double freq_hz = 0.0;         // [Hz] RF frequency at the middle of the transmission
  double snr_db = 0.0;          // [dB] keyed-on carrier power over the noise in 2500 Hz
  double start_s = 0.0;         // [s] from the start of the span; may be negative
  double opspeed = 32.0;        // a chip lasts 0.256 * opspeed [s]
  double drift_hz_per_h = 0.0;  // [Hz/h] linear frequency drift
};

struct CarrierSpec {
  double freq_hz = 0.0;         // [Hz] at the middle of the span
  double snr_db = 0.0;          // [dB] over the noise in 2500 Hz
  double drift_hz_per_h = 0.0;  // [Hz/h]
};

// A comb of steady lines at the multiples of 50000 / gri Hz.
struct LoranSpec {
  std::int32_t gri = 0;  // [10 us] group repetition interval
  double snr_db = 0.0;   // [dB] of every line
};

enum class LineEnd { CrLf, Lf };

struct SynthOptions {
  std::filesystem::path out;     // spectrum text file
  std::filesystem::path truth;   // empty: none
  std::int32_t date = 20261222;  // YYYYMMDD of the middle of the span
  std::int32_t time = 120000;    // HHMMSS of the middle of the span
  std::int64_t bins = 1 << 20;   // nrec
  std::uint64_t seed = 1;
  bool noise = true;
  LineEnd line_end = LineEnd::CrLf;
  float sr = 0.0f;           // [samples/s] wexa's sr
  float dec = 0.0f;          // [samples] wexa's dec
  double fc_hz = 0.0;        // wexa's fc
  double spotdelay_s = 0.0;  // wexa's spotdelay, for the report times of the truth
  std::vector<BeaconSpec> beacons;
  std::vector<CarrierSpec> carriers;
  std::vector<LoranSpec> lorans;
};

struct ParsedCommandLine {
  enum class Action { Generate, Help, Fail };
  Action action = Action::Fail;
  SynthOptions options;
  std::string error;  // one line, for Action::Fail
};

// `arguments` are those after the program name. Defaults for sr, dec, fc,
// spotdelay and opspeed are wexa's.
ParsedCommandLine parse_command_line(const std::vector<std::string>& arguments);

// The layout of the bins the options ask for.
SpanLayout layout_of(const SynthOptions& options);

std::string usage_text();

}  // namespace wexa::synth
