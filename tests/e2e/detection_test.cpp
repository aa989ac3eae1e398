// opera-synth writes spectra with known beacons; wexa --once must report
// them as the truth says, and nothing on noise or steady carriers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "e2e/operator_folder.hpp"

namespace wexa::e2e {
namespace {

// Both ends are allowed: a report 6 s early or late passes, 7 s fails.
constexpr std::int64_t kTimeToleranceS = 6;
constexpr double kFrequencyToleranceHz = 0.005;

class BeaconDetection : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so a machine without the programs reports
    // skipped tests and not failures.
    if (!programs_available()) GTEST_SKIP() << "opera-synth is not built";
  }
};

// The rows appear only as a count. The log is what tells why wexa found too many or too few.
std::string describe(const std::vector<e2e::Detection>& rows, const OperatorFolder& folder) {
  std::string text = std::to_string(rows.size()) + " rows; log:\n" + folder.log();
  return text;
}

// The checks are EXPECT, so a wrong call still lets frequency and time be compared. Callers must
// have asserted the number of rows first, because they index into them.
void expect_matches(const e2e::Detection& row, const Truth& truth) {
  EXPECT_EQ(row.call, truth.call);
  EXPECT_NEAR(row.freq_hz, truth.freq_hz, kFrequencyToleranceHz) << truth.call;
  // Whole moments are compared, not clock times, so midnight does no harm: 23:59:58 against
  // 00:00:02 of the next day is 4 s.
  EXPECT_LE(std::llabs(row.moment_s - truth.report_s), kTimeToleranceS)
      << truth.call << ": " << row.date << " " << row.time << " against " << truth.report_date
      << " " << truth.report_time;
}

TEST_F(BeaconDetection, BeaconAtMinus40DbIsFoundWithCallTimeAndFrequency) {
  const OperatorFolder station;
  const auto truth = station.add_spectrum("020261222_1200.txt", "beacon-40");
  ASSERT_EQ(station.run_wexa(), 0);
  const auto rows = station.detections();
  // This has to be an ASSERT: with no row, rows[0] below would read past the end of the vector.
  ASSERT_EQ(rows.size(), 1u) << describe(rows, station);
  expect_matches(rows[0], truth[0]);
  EXPECT_EQ(rows[0].coverage_pct, 100);
  // Comparing the whole list also catches a name entered twice.
  EXPECT_EQ(station.lines_of("dirdone.txt"), std::vector<std::string>{"020261222_1200.txt"});
}

TEST_F(BeaconDetection, NoiseAloneAndSteadyCarriersGiveNoRow) {
  for (const char* key : {"noise", "carrier", "carriers-and-comb"}) {
    // Each key gets its own folder, so no done list or detection of one spectrum reaches the next.
    const OperatorFolder station;
    station.add_spectrum("spectrum.txt", key);
    ASSERT_EQ(station.run_wexa(), 0);
    // The file must be written even when it has nothing to report.
    EXPECT_TRUE(station.folder().exists("detected.txt")) << key;
    const auto rows = station.detections();
    EXPECT_TRUE(rows.empty()) << key << ": " << describe(rows, station);
  }
}

TEST_F(BeaconDetection, TwoBeaconsOfDifferentCallsGiveTwoRows) {
  const OperatorFolder station;
  const auto truth = station.add_spectrum("spectrum.txt", "two-beacons");
  ASSERT_EQ(station.run_wexa(), 0);
  const auto rows = station.detections();
  ASSERT_EQ(rows.size(), 2u) << describe(rows, station);
  // Rows are in time order: Q1XYZ's transmission ends first.
  expect_matches(rows[0], truth[0]);
  expect_matches(rows[1], truth[1]);
}

TEST_F(BeaconDetection, TransmissionBeganBeforeTheSpanShowsItsCoverage) {
  const OperatorFolder station;
  const auto truth = station.add_spectrum("spectrum.txt", "began-before-span");
  // Checks the test's own input first: a spectrum with full coverage would prove nothing here.
  ASSERT_EQ(truth[0].coverage_pct, 69);
  ASSERT_EQ(station.run_wexa(), 0);
  const auto rows = station.detections();
  ASSERT_EQ(rows.size(), 1u) << describe(rows, station);
  expect_matches(rows[0], truth[0]);
  EXPECT_LT(rows[0].coverage_pct, 100);
  // With the truth at 69, values from 67 to 71 pass.
  EXPECT_NEAR(rows[0].coverage_pct, truth[0].coverage_pct, 2);
}

TEST_F(BeaconDetection, SpanAcrossMidnightDatesEachReport) {
  // The span runs from 2026-12-31 23:47:31 to 2027-01-01 00:22:28. Q1XYZ ends
  // before midnight (so began long before the span), Q2ABC after it.
  const OperatorFolder station;
  const auto truth = station.add_spectrum("spectrum.txt", "across-midnight");
  // The two reports must lie on either side of midnight, or the date checks below lose their
  // point.
  ASSERT_EQ(truth[0].report_date, "2026-12-31");
  ASSERT_EQ(truth[1].report_date, "2027-01-01");
  ASSERT_EQ(station.run_wexa(), 0);
  const auto rows = station.detections();
  ASSERT_EQ(rows.size(), 2u) << describe(rows, station);
  expect_matches(rows[0], truth[0]);
  expect_matches(rows[1], truth[1]);
  // The date text is checked by itself because expect_matches allows 6 s, which near midnight
  // could hide a wrong day.
  EXPECT_EQ(rows[0].date, "2026-12-31");
  EXPECT_EQ(rows[1].date, "2027-01-01");
}

TEST_F(BeaconDetection, ThreadsChangeNoByteOfTheFilesOrTheScreen) {
  // verbose=3 shows every candidate and every examined peak.
  const OperatorFolder one("threads=1\nverbose=3\n");
  const OperatorFolder several("threads=5\nverbose=3\n");
  // Both spectra have the same file name because the log names the file it processes.
  one.add_spectrum("spectrum.txt", "threads-two-beacons");
  several.add_spectrum("spectrum.txt", "threads-two-beacons");
  ASSERT_EQ(one.run_wexa(), 0);
  ASSERT_EQ(several.run_wexa(), 0);
  // Two runs that found nothing could also agree byte for byte, so the detections are asserted
  // first.
  ASSERT_EQ(one.detections().size(), 2u) << one.log();
  for (const char* file : {"log.txt", "detected.txt", "fft.dat", "fft.txt"}) {
    // EXPECT_TRUE on the comparison keeps a mismatch from printing both files in full, as
    // EXPECT_EQ would.
    EXPECT_TRUE(one.folder().read(file) == several.folder().read(file)) << file << " differs";
  }
}

TEST_F(BeaconDetection, OutxpeakWritesTheTransformOfThatPeak) {
  const OperatorFolder station("outxpeak=1\n");
  station.add_spectrum("spectrum.txt", "outx-beacon");
  ASSERT_EQ(station.run_wexa(), 0);
  const auto lines = station.lines_of("outx.txt");
  ASSERT_EQ(lines.size(), 1024u) << station.log();
  // Two numbers per line, each with its blank or minus sign in front.
  for (const std::string& line : lines) {
    ASSERT_TRUE(line.starts_with(' ') || line.starts_with('-')) << line;
  }
  // Writing out the transform must not cost the detection itself.
  EXPECT_EQ(station.detections().size(), 1u) << station.log();
}

// The sensitive search (sensitive=1): deeper than the default search, and still
// nothing on noise or strong carriers.
TEST_F(BeaconDetection, SensitiveBeaconAtMinus47DbIsFoundOnlyBySensitiveSearch) {
  // Both folders take this same key, so sensitive=1 is the only difference between the two runs.
  const char* beacon = "beacon-47";
  const OperatorFolder plain;
  plain.add_spectrum("spectrum.txt", beacon);
  ASSERT_EQ(plain.run_wexa(), 0);
  // If the default search found the beacon too, the second half would not show that the sensitive
  // one reaches deeper.
  EXPECT_TRUE(plain.detections().empty()) << plain.log();

  const OperatorFolder sensitive("sensitive=1\n");
  const auto truth = sensitive.add_spectrum("spectrum.txt", beacon);
  ASSERT_EQ(sensitive.run_wexa(), 0);
  const auto rows = sensitive.detections();
  ASSERT_EQ(rows.size(), 1u) << sensitive.log();
  expect_matches(rows[0], truth[0]);
  EXPECT_EQ(rows[0].coverage_pct, 100);
  EXPECT_GT(rows[0].score_db, 15.0);
}

TEST_F(BeaconDetection, SensitiveNoiseAndStrongCarriersGiveNoRow) {
  for (const char* key : {"noise-21", "strong-carriers"}) {
    const OperatorFolder station("sensitive=1\n");
    station.add_spectrum("spectrum.txt", key);
    ASSERT_EQ(station.run_wexa(), 0);
    EXPECT_TRUE(station.folder().exists("detected.txt")) << key;
    EXPECT_TRUE(station.detections().empty()) << key << ":\n" << station.log();
  }
}

}  // namespace
}  // namespace wexa::e2e
