/*
 * Turns command line arguments into checked SynthOptions. parse_command_line looks each name up in
 * one of two tables, whose entries point to small functions that store the value in a shared
 * Reading. Its Parser keeps the first error, which ends the loop. Opspeeds are settled after all
 * arguments are read, and check_options then tests the values against each other and the band.
 * layout_of supplies that band and also serves callers that need the geometry of finished options.
 */
#include "synth/synth_options.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <type_traits>

#include "calls/opera_encoder.hpp"
#include "io/settings.hpp"
#include "synth/civil_time.hpp"

namespace wexa::synth {
namespace {

// At 8 bytes per complex<float>, 2^28 bins take 2 GiB for the samples.
constexpr std::int64_t kMaxBins = std::int64_t{1} << 28;
constexpr double kMaxMagnitudeDb = 200.0;  // keeps amplitudes well inside float range

// Accepts a text just when the number uses all of it: "12x", " 5" and the empty text give nullopt,
// as does "1e6" for an integer type. An integer too large for Number is refused as well.
template <typename Number>
std::optional<Number> parse_number(std::string_view text) {
  Number value{};
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars does not take a leading plus sign, so it is skipped here.
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || first == last) return std::nullopt;
  if constexpr (std::is_floating_point_v<Number>) {
    // std::from_chars reads "inf" and "nan" as valid floating-point numbers; the range checks
    // further on are spared them.
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

// Empty fields are kept, so "a,,b" gives three fields and an empty text gives one. The fields are
// views into the caller's text and must not outlive it.
std::vector<std::string_view> split_commas(std::string_view text) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t comma = text.find(',');
    fields.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return fields;
    text.remove_prefix(comma + 1);
  }
}

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// snprintf cuts the text to 31 characters, so a huge frequency from the command line cannot
// overrun the buffer.
std::string hz_text(double hz) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", hz);
  return text;
}

// Collects the first error; later ones are not looked at.
class Parser {
 public:
  // The error text itself is the failure flag, so a message passed to fail() must not be empty.
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  void fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
  }

  // Returns zero for a bad text and lets the caller carry on. The result means something only
  // while failed() is false; complaints that follow from the zero are ignored, because the first
  // message stays.
  template <typename Number>
  Number number(std::string_view text, std::string_view what) {
    const auto value = parse_number<Number>(text);
    if (!value) fail(std::string(what) + ": " + in_quotes(text) + " is not a number");
    return value.value_or(Number{});
  }

  double decibels(std::string_view text, std::string_view what) {
    const double value = number<double>(text, what);
    // 200 dB is a factor of 10^10 in amplitude.
    if (std::fabs(value) > kMaxMagnitudeDb)
      fail(std::string(what) + ": " + in_quotes(text) + " dB is out of range");
    return value;
  }

  // The opspeed goes out separately instead of into the returned spec, so that "not given" stays
  // distinct from a number until the default is known. Fields are read by position: a trailing
  // comma, as in "Q1XYZ,137550,-20,60,", makes an empty fifth field, which is refused as a number.
  BeaconSpec beacon(std::string_view text, std::optional<double>& opspeed) {
    const auto fields = split_commas(text);
    BeaconSpec beacon;
    if (fields.size() < 4 || fields.size() > 6) {
      fail("--beacon " + in_quotes(text) +
           ": expected CALL,FREQ_HZ,SNR_DB,START_S[,OPSPEED[,DRIFT_HZ_PER_H]]");
      return beacon;
    }
    beacon.call = std::string(fields[0]);
    beacon.freq_hz = number<double>(fields[1], "--beacon frequency");
    beacon.snr_db = decibels(fields[2], "--beacon SNR");
    beacon.start_s = number<double>(fields[3], "--beacon start");
    if (fields.size() > 4) opspeed = number<double>(fields[4], "--beacon opspeed");
    if (fields.size() > 5) beacon.drift_hz_per_h = number<double>(fields[5], "--beacon drift");
    return beacon;
  }

  CarrierSpec carrier(std::string_view text) {
    const auto fields = split_commas(text);
    CarrierSpec carrier;
    if (fields.size() < 2 || fields.size() > 3) {
      fail("--carrier " + in_quotes(text) + ": expected FREQ_HZ,SNR_DB[,DRIFT_HZ_PER_H]");
      return carrier;
    }
    carrier.freq_hz = number<double>(fields[0], "--carrier frequency");
    carrier.snr_db = decibels(fields[1], "--carrier SNR");
    if (fields.size() > 2) carrier.drift_hz_per_h = number<double>(fields[2], "--carrier drift");
    return carrier;
  }

  LoranSpec loran(std::string_view text) {
    const auto fields = split_commas(text);
    LoranSpec loran;
    if (fields.size() != 2) {
      fail("--loran " + in_quotes(text) + ": expected GRI,SNR_DB");
      return loran;
    }
    loran.gri = number<std::int32_t>(fields[0], "--loran GRI");
    loran.snr_db = decibels(fields[1], "--loran SNR");
    // A GRI of at least 1 keeps the line spacing 50000 / GRI finite; the upper limit of 99999
    // still leaves about 0.5 Hz between lines.
    if (!failed() && (loran.gri < 1 || loran.gri > 99999)) {
      fail("--loran " + in_quotes(text) + ": the GRI must be 1 to 99999 (units of 10 us)");
    }
    return loran;
  }

 private:
  std::string error_;
};

// [Hz] how far a drifting line moves from its reference frequency within `seconds`.
double drift_reach_hz(double drift_hz_per_h, double seconds) {
  // The drift is per hour, the time in seconds: 36 Hz/h over 983.04 s reaches 9.83 Hz.
  return std::fabs(drift_hz_per_h) / 3600.0 * seconds;
}

void check_in_band(Parser& parser, const SpanLayout& layout, std::string_view what, double freq_hz,
                   double reach_hz) {
  // The reach is applied on both sides whatever the sign of the drift, since the line passes
  // through its reference frequency in the middle and lies on opposite sides before and after. A
  // line exactly on the lowest or highest record is accepted.
  if (freq_hz - reach_hz < layout.lowest_hz() || freq_hz + reach_hz > layout.highest_hz()) {
    parser.fail(std::string(what) + " at " + hz_text(freq_hz) + " Hz lies outside the spectrum (" +
                hz_text(layout.lowest_hz()) + " to " + hz_text(layout.highest_hz()) + " Hz)");
  }
}

// Runs the checks that need more than one value or a meaning beyond "is a number". The order
// decides which message the user sees when several things are wrong.
void check_options(Parser& parser, const SynthOptions& options) {
  if (options.out.empty()) parser.fail("--out FILE is required");
  if (options.bins < 1 || options.bins > kMaxBins) {
    parser.fail("--bins must be 1 to " + std::to_string(kMaxBins));
  }
  // The negated comparisons also refuse NaN. The quotient is tested because two finite floats can
  // still overflow: 1e30 / 1e-30 is infinite.
  if (!(options.sr > 0.0f) || !(options.dec > 0.0f) || !std::isfinite(options.sr / options.dec)) {
    parser.fail("--sr and --dec must be positive");
  }
  if (!(options.spotdelay_s >= -86400.0 && options.spotdelay_s <= 86400.0)) {
    parser.fail("--spotdelay must lie within one day");
  }
  if (!valid_header_date(options.date)) parser.fail("--date must be a calendar date YYYYMMDD");
  if (!valid_header_time(options.time)) parser.fail("--time must be a time of day HHMMSS");
  // The band is computed from bins, sr and dec, so it has no usable meaning until these have
  // passed.
  if (parser.failed()) return;

  const SpanLayout layout = layout_of(options);
  for (const BeaconSpec& beacon : options.beacons) {
    // transmission_chips returns no chips for such a call, which would leave the beacon silent in
    // the spectrum.
    if (!calls::encode_opera(beacon.call)) {
      parser.fail("--beacon: callsign " + in_quotes(beacon.call) + " holds no digit");
      return;
    }
    if (!(beacon.opspeed > 0.0 && beacon.opspeed <= 10000.0)) {
      parser.fail("--beacon " + beacon.call + ": opspeed must be above 0");
      return;
    }
    if (std::fabs(beacon.start_s) > 1e7) {
      parser.fail("--beacon " + beacon.call + ": start is out of range");
      return;
    }
    // Half the transmission, as the frequency holds at its middle: 983.04 s at opspeed 32. The 240
    // and 0.256 repeat kTransmissionChips and chip_seconds() from keying.hpp and have to change
    // together with them.
    const double half_transmission_s = 0.5 * 240.0 * 0.256 * beacon.opspeed;
    check_in_band(parser, layout, "--beacon " + beacon.call, beacon.freq_hz,
                  drift_reach_hz(beacon.drift_hz_per_h, half_transmission_s));
  }
  // Carriers have their reference frequency at the middle of the span, hence half the span as
  // reach. Comb lines need no such check, as add_comb picks just the harmonics inside the band.
  for (const CarrierSpec& carrier : options.carriers) {
    check_in_band(parser, layout, "--carrier", carrier.freq_hz,
                  drift_reach_hz(carrier.drift_hz_per_h, 0.5 * layout.span_s()));
  }
}

// The command line as it is being read.
struct Reading {
  SynthOptions options;
  double default_opspeed = 0.0;                        // for beacons that give none
  // Entry b belongs to options.beacons[b]; add_beacon appends to both vectors to keep them in
  // step.
  std::vector<std::optional<double>> beacon_opspeeds;  // per beacon, when it gives one
  Parser parser;
};

// An option without a value. Its lambda captures nothing, so it converts to a plain function
// pointer and the table can be constexpr.
struct FlagOption {
  std::string_view name;
  void (*apply)(SynthOptions& options);
};

constexpr FlagOption kFlagOptions[] = {
    {"--no-noise", [](SynthOptions& o) { o.noise = false; }},
    {"--lf", [](SynthOptions& o) { o.line_end = LineEnd::Lf; }},
};

// An option that takes the next argument as its value. The name is passed along so that one
// function can serve several options and still name the right one in an error.
struct ValueOption {
  std::string_view name;
  void (*apply)(Reading& reading, std::string_view name, std::string_view value);
};

// A number option into its field of the options; a float field is read as a
// double and rounded once.
template <auto Field>
void set_number(Reading& reading, std::string_view name, std::string_view value) {
  // The member pointer picks the field at compile time, and the field's own type then picks the
  // parser, so a new number option needs just a table entry.
  auto& field = reading.options.*Field;
  using T = std::remove_reference_t<decltype(field)>;
  if constexpr (std::is_same_v<T, float>) {
    field = static_cast<float>(reading.parser.number<double>(value, name));
  } else {
    field = reading.parser.number<T>(value, name);
  }
}

template <auto Field>
void set_path(Reading& reading, std::string_view, std::string_view value) {
  reading.options.*Field = std::string(value);
}

void set_default_opspeed(Reading& reading, std::string_view name, std::string_view value) {
  reading.default_opspeed = reading.parser.number<double>(value, name);
}

void add_beacon(Reading& reading, std::string_view, std::string_view value) {
  std::optional<double> opspeed;
  // A beacon is appended even if its text was wrong; the recorded error keeps it from reaching the
  // result.
  reading.options.beacons.push_back(reading.parser.beacon(value, opspeed));
  reading.beacon_opspeeds.push_back(opspeed);
}

void add_carrier(Reading& reading, std::string_view, std::string_view value) {
  reading.options.carriers.push_back(reading.parser.carrier(value));
}

void add_loran(Reading& reading, std::string_view, std::string_view value) {
  reading.options.lorans.push_back(reading.parser.loran(value));
}

// A repeated single-value option overwrites the earlier value, while --beacon, --carrier and
// --loran add another entry each time.
constexpr ValueOption kValueOptions[] = {
    {"--out", set_path<&SynthOptions::out>},
    {"--truth", set_path<&SynthOptions::truth>},
    {"--date", set_number<&SynthOptions::date>},
    {"--time", set_number<&SynthOptions::time>},
    {"--bins", set_number<&SynthOptions::bins>},
    {"--seed", set_number<&SynthOptions::seed>},
    {"--sr", set_number<&SynthOptions::sr>},
    {"--dec", set_number<&SynthOptions::dec>},
    {"--fc", set_number<&SynthOptions::fc_hz>},
    {"--spotdelay", set_number<&SynthOptions::spotdelay_s>},
    {"--opspeed", set_default_opspeed},
    {"--beacon", add_beacon},
    {"--carrier", add_carrier},
    {"--loran", add_loran},
};

// Matches the whole name, without abbreviations, and returns a pointer into the table, or null
// when the name is not there.
template <typename Option, std::size_t N>
const Option* find_option(const Option (&table)[N], std::string_view name) {
  for (const Option& option : table) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

}  // namespace

// Takes df from derive_settings instead of dividing here, so it carries the same float rounding as
// the settings code. The default rate and length give about 0.000477 Hz, a span of about 2097 s.
SpanLayout layout_of(const SynthOptions& options) {
  Settings settings = default_settings();
  settings.sr = options.sr;
  settings.dec = options.dec;
  derive_settings(settings);
  return SpanLayout{options.bins, static_cast<double>(settings.df), options.fc_hz};
}

ParsedCommandLine parse_command_line(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  // Help is looked for before anything is parsed, so it wins over errors elsewhere on the line,
  // and even where it stands as another option's value.
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      parsed.action = ParsedCommandLine::Action::Help;
      return parsed;
    }
  }

  const Settings wexa_defaults = default_settings();
  Reading reading;
  reading.options.sr = wexa_defaults.sr;
  reading.options.dec = wexa_defaults.dec;
  reading.options.fc_hz = wexa_defaults.fc;
  reading.options.spotdelay_s = wexa_defaults.spotdelay;
  reading.default_opspeed = wexa_defaults.opspeed;
  Parser& parser = reading.parser;
  // The loop stops at the first error. Flags use up one argument, other options two.
  for (std::size_t i = 0; i < arguments.size() && !parser.failed(); ++i) {
    const std::string& option = arguments[i];
    if (const FlagOption* flag = find_option(kFlagOptions, option)) {
      flag->apply(reading.options);
      continue;
    }
    if (i + 1 == arguments.size() || option.rfind("--", 0) != 0) {
      parser.fail(option.rfind("--", 0) == 0 ? option + " needs a value"
                                             : "unexpected argument " + in_quotes(option));
      break;
    }
    // The value is taken as it stands, even with a leading minus, so "--spotdelay -5" works.
    const std::string_view value = arguments[++i];
    if (const ValueOption* valued = find_option(kValueOptions, option)) {
      valued->apply(reading, valued->name, value);
    } else {
      parser.fail("unknown option " + in_quotes(option));
    }
  }
  SynthOptions& options = reading.options;
  // Done after the loop so that the position of --opspeed does not matter: "--beacon
  // Q1XYZ,137550,-20,60 --opspeed 8" gives that beacon 8.
  for (std::size_t b = 0; b < options.beacons.size(); ++b) {
    options.beacons[b].opspeed = reading.beacon_opspeeds[b].value_or(reading.default_opspeed);
  }
  if (!parser.failed()) check_options(parser, options);
  if (parser.failed()) {
    // On failure parsed.options keeps its initial state; the half-read options stay behind in
    // reading.
    parsed.error = parser.error();
    return parsed;
  }
  parsed.options = std::move(options);
  parsed.action = ParsedCommandLine::Action::Generate;
  return parsed;
}

std::string usage_text() {
  // The defaults quoted in this text are typed in by hand, while parse_command_line takes several
  // of them from default_settings(), so a change there has to be repeated here.
  return "opera-synth - writes a synthetic spectrum file with Opera beacons in noise\n"
         "\n"
         "usage: opera-synth --out FILE [options]\n"
         "\n"
         "The file has the layout wexa reads: a header line (date YYYYMMDD, time HHMMSS\n"
         "of the middle of the span, sample rate, transform length), then one line\n"
         "\"re im\" per bin. Bin j lies at fc + (j - bins/2) * df, df = sr/dec as wexa\n"
         "computes it; the span is 1/df seconds (about 2097 s with the defaults).\n"
         "\n"
         "  --out FILE        spectrum file to write (required)\n"
         "  --truth FILE      also write, per beacon, what wexa should report: call,\n"
         "                    frequency, SNR, start, end and report time, coverage\n"
         "  --date YYYYMMDD   date of the middle of the span (default 20261222)\n"
         "  --time HHMMSS     time of day of the middle of the span (default 120000)\n"
         "  --bins N          number of bins (default 1048576; the band is N*df Hz wide)\n"
         "  --seed N          seed of the noise and of the random phases (default 1);\n"
         "                    the noise depends on the seed and the bins only\n"
         "  --beacon CALL,FREQ_HZ,SNR_DB,START_S[,OPSPEED[,DRIFT_HZ_PER_H]]\n"
         "                    an Opera transmission: FREQ_HZ at its middle, START_S from\n"
         "                    the start of the span (may be negative or reach past the\n"
         "                    end), SNR of the keyed-on carrier over the noise in 2500 Hz\n"
         "  --carrier FREQ_HZ,SNR_DB[,DRIFT_HZ_PER_H]\n"
         "                    a steady carrier (FREQ_HZ at the middle of the span)\n"
         "  --loran GRI,SNR_DB\n"
         "                    steady lines at every multiple of 50000/GRI Hz in the band\n"
         "                    (GRI in units of 10 us, as wexa's lorangri)\n"
         "  --no-noise        no noise (SNRs still refer to the usual noise level)\n"
         "  --lf              LF line ends instead of CR LF\n"
         "  --opspeed X       opspeed of beacons that give none (default 32)\n"
         "  --sr X            sample rate [samples/s] (default 12000.385)\n"
         "  --dec N           transform length [samples] (default 25165824)\n"
         "  --fc HZ           frequency of the middle bin (default 137549.986)\n"
         "  --spotdelay S     seconds from the end of a transmission to its report\n"
         "                    time in the truth (default 29)\n"
         "  --help            this text\n"
         "\n"
         "wexa searches only lines more than 512 bins from either end of the file.\n";
}

}  // namespace wexa::synth
