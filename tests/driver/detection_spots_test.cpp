#include "driver/detection_spots.hpp"

#include <gtest/gtest.h>

#include "io/memory_console.hpp"
#include "support/fake_platform.hpp"

namespace wexa {
namespace {

constexpr double kFc = 137549.986;

// An 80-character detection row as the table makes it.
std::string row(std::string_view date_time, std::string_view call, std::string_view frequency,
                std::string_view snr) {
  std::string text(80, ' ');
  text.replace(0, date_time.size(), date_time);
  text.replace(20, call.size(), call);
  text.replace(27, 7, "  310km");
  text.replace(35, frequency.size(), frequency);
  text.replace(48, 6, "  2mHz");
  text.replace(55, snr.size(), snr);
  text.replace(65, 15, "100% 20.1dB 8.4");
  return text;
}

TEST(SpotOfRow, CallFrequencySnrAndMomentOfTheRow) {
  struct Case {
    std::string row;
    double fc_hz;
    std::string call;
    std::uint64_t frequency_hz;
    int snr_db;
    std::uint32_t moment_s;
  };
  // The moments as Python's datetime gives them for these UTC times.
  const Case cases[] = {
      {row("2026-12-22 12:16:50", "Q1XYZ ", "137550.050Hz", "-42.8dBOp"), kFc, "Q1XYZ", 137550, -43,
       1797941810},
      // Halves to even, and the ".3" of small ratios.
      {row("2026-12-22 12:16:50", "q2abc ", "137550.500Hz", "-22.5dBOp"), kFc, "Q2ABC", 137550, -22,
       1797941810},
      {row("2026-12-22 12:16:50", "Q3DEF ", "137549.499Hz", "  -.3dBOp"), kFc, "Q3DEF", 137549, 0,
       1797941810},
      // From 1 MHz up the row keeps six digits; the centre of the spectrum gives the rest.
      {row("2026-12-22 12:16:50", "Q1XYZ ", "140000.700Hz", "-30.0dBOp"), 10140000.0, "Q1XYZ",
       10140001, -30, 1797941810},
      // A time past midnight of the span's first day reads 24:xx.
      {row("2026-12-31 24:00:10", "Q1XYZ ", "137550.050Hz", "-30.0dBOp"), kFc, "Q1XYZ", 137550, -30,
       1798761610},
  };
  for (const Case& c : cases) {
    const auto spot = spot_of_row(c.row, c.fc_hz);
    ASSERT_TRUE(spot) << c.row;
    EXPECT_EQ(spot->callsign, c.call) << c.row;
    EXPECT_EQ(spot->frequency_hz, c.frequency_hz) << c.row;
    EXPECT_EQ(spot->snr_db, c.snr_db) << c.row;
    EXPECT_EQ(spot->flow_start_s, c.moment_s) << c.row;
  }
}

TEST(SpotOfRow, AnUnreadableDateOrTimeGivesNoSpot) {
  for (const std::string_view date_time :
       {"                   ", "2026-13-22 12:16:50", "2026-12-22 12:6:500", "1969-12-31 23:59:59",
        "20261222   12:16:50"}) {
    EXPECT_FALSE(spot_of_row(row(date_time, "Q1XYZ ", "137550.050Hz", "-42.8dBOp"), kFc))
        << date_time;
  }
  EXPECT_FALSE(spot_of_row("", kFc));
}

TEST(SpotNewDetections, OnlyAddedRowsAreSpottedAndWithVerboseAbove2OnlyAboveTheThreshold) {
  testing::FakePlatform platform;
  MemoryConsole console;
  spotting::SpotReporter reporter({"127.0.0.1", "14739"}, {"Q9TST", "JO22DC", "wexa", ""}, 1);
  Settings settings = default_settings();
  std::vector<detect::MergedDetection> detections{
      {detect::MergeOutcome::Added, row("2026-12-22 12:16:50", "Q1XYZ ", "137550.050Hz", "-4")},
      {detect::MergeOutcome::Replaced, row("2026-12-22 12:16:52", "Q1XYZ ", "137550.050Hz", "-3")},
      {detect::MergeOutcome::Folded, row("2026-12-22 12:20:00", "Q2ABC ", "137530.050Hz", "-3")},
      {detect::MergeOutcome::Added, row("2026-12-22 12:30:00", "Q3DEF ", "137570.050Hz", "-3")},
  };
  spot_new_detections(detections, settings, reporter, platform, console);
  EXPECT_EQ(reporter.waiting(), 2u);
  EXPECT_TRUE(platform.datagrams().empty());  // not due yet

  // Rows scored 20.1 dB (see row()); one of 15.0 dB is listed by verbose 3 only.
  settings.verbose = 3;
  detections = {
      {detect::MergeOutcome::Added, row("2026-12-22 13:00:00", "Q1XYZ ", "137550.050Hz", "-4")},
      {detect::MergeOutcome::Added, row("2026-12-22 13:10:00", "Q2ABC ", "137530.050Hz", "-4")},
  };
  detections[1].row.replace(70, 6, "15.0dB");
  spot_new_detections(detections, settings, reporter, platform, console);
  EXPECT_EQ(reporter.waiting(), 3u);
}

}  // namespace
}  // namespace wexa
