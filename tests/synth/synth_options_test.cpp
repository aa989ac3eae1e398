/*
 * Checks the command line as a whole: defaults, each kind of signal, help, and the exact message
 * for each bad argument. The tests go through parse_command_line alone, which reports an action,
 * the options and an error text instead of ending the program. The expected messages are compared
 * in full, so a change of wording must be made here as well.
 */
#include "synth/synth_options.hpp"

#include <gtest/gtest.h>

namespace wexa::synth {
namespace {

ParsedCommandLine parse(std::vector<std::string> arguments) {
  return parse_command_line(arguments);
}

TEST(SynthOptions, DefaultsAreWexasLayout) {
  const ParsedCommandLine parsed = parse({"--out", "s.txt"});
  ASSERT_EQ(parsed.action, ParsedCommandLine::Action::Generate) << parsed.error;
  const SynthOptions& options = parsed.options;
  // Compared exactly and as floats: 12000.385f is really 12000.384765625, and a value kept as a
  // double would differ.
  EXPECT_EQ(options.sr, 12000.385f);
  EXPECT_EQ(options.dec, 25165824.0f);
  EXPECT_EQ(options.fc_hz, 137549.986);
  EXPECT_EQ(options.spotdelay_s, 29.0);
  EXPECT_EQ(options.bins, 1 << 20);
  EXPECT_TRUE(options.noise);
  EXPECT_EQ(options.line_end, LineEnd::CrLf);
  const SpanLayout layout = layout_of(options);
  // The division is done in float and then widened. Dividing in double would give a slightly
  // different bin width, and over half a million bins that shifts the frequencies.
  EXPECT_EQ(layout.df_hz, static_cast<double>(12000.385f / 25165824.0f));
  // With an even count of 2^20 bins the centre frequency falls exactly on record 2^19.
  EXPECT_EQ(layout.record_hz(1 << 19), 137549.986);
}

// The options come in mixed order on purpose, because the result must not depend on it. Beacons
// and carriers may be repeated and keep the order in which they were given.
TEST(SynthOptions, ReadsEverySignal) {
  const ParsedCommandLine parsed = parse({"--beacon",   "Q1XYZ,137550.25,-40,-100",
                                          "--out",      "s.txt",
                                          "--beacon",   "Q2ABC,137560,-38.5,12.5,8,0.5",
                                          "--opspeed",  "16",
                                          "--carrier",  "137540,-20",
                                          "--carrier",  "137541,-21,-0.2",
                                          "--loran",    "7499,-30",
                                          "--seed",     "99",
                                          "--date",     "20270101",
                                          "--time",     "000500",
                                          "--bins",     "262144",
                                          "--no-noise", "--lf"});
  ASSERT_EQ(parsed.action, ParsedCommandLine::Action::Generate) << parsed.error;
  const SynthOptions& options = parsed.options;
  // The sizes are asserted first, so a missing entry ends the test before the elements are read.
  ASSERT_EQ(options.beacons.size(), 2u);
  EXPECT_EQ(options.beacons[0].call, "Q1XYZ");
  EXPECT_EQ(options.beacons[0].freq_hz, 137550.25);
  EXPECT_EQ(options.beacons[0].snr_db, -40.0);
  EXPECT_EQ(options.beacons[0].start_s, -100.0);
  EXPECT_EQ(options.beacons[0].opspeed, 16.0);  // --opspeed, also when given later
  // A fifth field in the beacon's own list takes precedence over --opspeed 16.
  EXPECT_EQ(options.beacons[1].opspeed, 8.0);
  EXPECT_EQ(options.beacons[1].drift_hz_per_h, 0.5);
  ASSERT_EQ(options.carriers.size(), 2u);
  EXPECT_EQ(options.carriers[1].drift_hz_per_h, -0.2);
  ASSERT_EQ(options.lorans.size(), 1u);
  EXPECT_EQ(options.lorans[0].gri, 7499);
  EXPECT_EQ(options.seed, 99u);
  EXPECT_EQ(options.date, 20270101);
  // Read as decimal despite the leading zeros; as octal it would be 320.
  EXPECT_EQ(options.time, 500);
  EXPECT_EQ(options.bins, 262144);
  EXPECT_FALSE(options.noise);
  EXPECT_EQ(options.line_end, LineEnd::Lf);
}

// Help must win whether the bad value stands before or after it, so an error found first may not
// end the parse with Fail.
TEST(SynthOptions, HelpWinsOverEverythingElse) {
  EXPECT_EQ(parse({"--bins", "x", "--help"}).action, ParsedCommandLine::Action::Help);
  EXPECT_EQ(parse({"--help", "--bins", "x"}).action, ParsedCommandLine::Action::Help);
  EXPECT_NE(usage_text().find("--beacon CALL,FREQ_HZ,SNR_DB,START_S"), std::string::npos);
}

TEST(SynthOptions, BadArgumentsGiveOneLineMessages) {
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
  };
  // Numbers must be finite and use up the whole text: "12k", "nan" and "1e400", which overflows a
  // double, are all "not a number", while -400 is a number but out of range. With 262144 bins of
  // about 0.000477 Hz the spectrum reaches 62.502 Hz to either side of 137549.986, which gives the
  // limits in the messages. The carrier at 137610 starts within them, but a drift of 36000 Hz per
  // hour is 10 Hz each second, with 2.488 Hz left above it.
  const Case cases[] = {
      {{}, "--out FILE is required"},
      {{"--out"}, "--out needs a value"},
      {{"--out", "s.txt", "extra"}, "unexpected argument \"extra\""},
      {{"--out", "s.txt", "--colour", "red"}, "unknown option \"--colour\""},
      {{"--out", "s.txt", "--bins", "12k"}, "--bins: \"12k\" is not a number"},
      {{"--out", "s.txt", "--bins", "0"}, "--bins must be 1 to 268435456"},
      {{"--out", "s.txt", "--seed", "-1"}, "--seed: \"-1\" is not a number"},
      {{"--out", "s.txt", "--date", "20261332"}, "--date must be a calendar date YYYYMMDD"},
      {{"--out", "s.txt", "--time", "246000"}, "--time must be a time of day HHMMSS"},
      {{"--out", "s.txt", "--sr", "0"}, "--sr and --dec must be positive"},
      {{"--out", "s.txt", "--beacon", "Q1XYZ,137550,-40"},
       "--beacon \"Q1XYZ,137550,-40\": expected "
       "CALL,FREQ_HZ,SNR_DB,START_S[,OPSPEED[,DRIFT_HZ_PER_H]]"},
      {{"--out", "s.txt", "--beacon", "Q1XYZ,137550,-40,nan"},
       "--beacon start: \"nan\" is not a number"},
      {{"--out", "s.txt", "--beacon", "Q1XYZ,137550,1e400,0"},
       "--beacon SNR: \"1e400\" is not a number"},
      {{"--out", "s.txt", "--beacon", "Q1XYZ,137550,-400,0"},
       "--beacon SNR: \"-400\" dB is out of range"},
      {{"--out", "s.txt", "--beacon", "QXYZ,137550,-40,0"},
       "--beacon: callsign \"QXYZ\" holds no digit"},
      {{"--out", "s.txt", "--beacon", "Q1XYZ,137550,-40,0,0"},
       "--beacon Q1XYZ: opspeed must be above 0"},
      {{"--out", "s.txt", "--bins", "262144", "--beacon", "Q1XYZ,137700,-40,0"},
       "--beacon Q1XYZ at 137700.000 Hz lies outside the spectrum (137487.484 to 137612.488 Hz)"},
      {{"--out", "s.txt", "--bins", "262144", "--carrier", "137610,-40,36000"},
       "--carrier at 137610.000 Hz lies outside the spectrum (137487.484 to 137612.488 Hz)"},
      {{"--out", "s.txt", "--carrier", "137550"},
       "--carrier \"137550\": expected FREQ_HZ,SNR_DB[,DRIFT_HZ_PER_H]"},
      {{"--out", "s.txt", "--loran", "0,-20"},
       "--loran \"0,-20\": the GRI must be 1 to 99999 (units of 10 us)"},
      {{"--out", "s.txt", "--loran", "7499"}, "--loran \"7499\": expected GRI,SNR_DB"},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = parse(c.arguments);
    // Not fatal, so one failing case does not hide those after it.
    EXPECT_EQ(parsed.action, ParsedCommandLine::Action::Fail);
    EXPECT_EQ(parsed.error, c.error);
  }
}

}  // namespace
}  // namespace wexa::synth
