#include "synth/truth.hpp"

#include <gtest/gtest.h>

namespace wexa::synth {
namespace {

SynthOptions options_at(std::int32_t date, std::int32_t time) {
  const ParsedCommandLine parsed = parse_command_line(
      {"--out", "s.txt", "--date", std::to_string(date), "--time", std::to_string(time)});
  EXPECT_EQ(parsed.action, ParsedCommandLine::Action::Generate) << parsed.error;
  return parsed.options;
}

TEST(Truth, TimesCoverageAndText) {
  // Span of 2097.08 s: 11:42:31.46 to 12:17:28.54 around 12:00:00; a transmission
  // lasts 1966.08 s at opspeed 32.
  struct Case {
    std::int32_t date;
    std::int32_t time;
    double start_s;
    double opspeed;
    const char* line;
  };
  const Case cases[] = {
      {20261222, 120000, 60.0, 32.0,
       "Q1XYZ 137550.125 -40.0 2026-12-22 11:43:31 2026-12-22 12:16:17 2026-12-22 12:16:46 100"},
      // begins before the span: only 1466 of 1966 s lie inside
      {20261222, 120000, -500.0, 32.0,
       "Q1XYZ 137550.125 -40.0 2026-12-22 11:34:11 2026-12-22 12:06:57 2026-12-22 12:07:26 75"},
      // runs past the end of the span
      {20261222, 120000, 600.0, 32.0,
       "Q1XYZ 137550.125 -40.0 2026-12-22 11:52:31 2026-12-22 12:25:17 2026-12-22 12:25:46 76"},
      // wholly before the span
      {20261222, 120000, -3000.0, 32.0,
       "Q1XYZ 137550.125 -40.0 2026-12-22 10:52:31 2026-12-22 11:25:17 2026-12-22 11:25:46 -53"},
      // shorter chips
      {20261222, 120000, 0.0, 8.0,
       "Q1XYZ 137550.125 -40.0 2026-12-22 11:42:31 2026-12-22 11:50:42 2026-12-22 11:51:11 100"},
      // across midnight and the new year
      {20270101, 500, 60.0, 32.0,
       "Q1XYZ 137550.125 -40.0 2026-12-31 23:48:31 2027-01-01 00:21:17 2027-01-01 00:21:46 100"},
      {20270101, 500, -1500.0, 32.0,
       "Q1XYZ 137550.125 -40.0 2026-12-31 23:22:31 2026-12-31 23:55:17 2026-12-31 23:55:46 24"},
  };
  for (const Case& c : cases) {
    const SynthOptions options = options_at(c.date, c.time);
    const BeaconSpec beacon{"Q1XYZ", 137550.125, -40.0, c.start_s, c.opspeed, 0.0};
    const std::string text =
        truth_text({beacon_truth(beacon, options, layout_of(options))}, LineEnd::Lf);
    EXPECT_EQ(text.substr(text.find('\n') + 1), std::string(c.line) + "\n");
  }
}

}  // namespace
}  // namespace wexa::synth
