// The sensitive search (sensitive=1) on opera-synth spectra: deeper than the
// default search, and still nothing on noise or strong carriers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "e2e/operator_folder.hpp"

namespace wexa::e2e {
namespace {

// 2^18 bins: about 125 Hz around fc, a 6 MB file.
const std::string kBins = "262144";
constexpr std::int64_t kTimeToleranceS = 6;
constexpr double kFrequencyToleranceHz = 0.005;

// A skip raised in SetUp keeps gtest from running the test body, so the bodies below can call
// opera-synth without checking for it.
class SensitiveDetection : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!programs_available()) GTEST_SKIP() << "opera-synth is not built";
  }
};

TEST_F(SensitiveDetection, BeaconAtMinus47DbIsFoundOnlyBySensitiveSearch) {
  // One argument list with one seed serves both folders, which leaves the sensitive=1 line as the
  // only difference between the two runs.
  const std::vector<std::string> beacon = {"--bins", kBins, "--seed", "7", "--beacon",
                                           "Q1XYZ,137550.2,-47,60"};
  const OperatorFolder plain;
  plain.synthesize("spectrum.txt", beacon);
  ASSERT_EQ(plain.run_wexa(), 0);
  EXPECT_TRUE(plain.detections().empty()) << plain.log();

  const OperatorFolder sensitive("sensitive=1\n");
  const auto truth = sensitive.synthesize("spectrum.txt", beacon);
  ASSERT_EQ(sensitive.run_wexa(), 0);
  const auto rows = sensitive.detections();
  // Stops the test here when the row is missing, since everything below indexes rows[0].
  ASSERT_EQ(rows.size(), 1u) << sensitive.log();
  EXPECT_EQ(rows[0].call, truth[0].call);
  EXPECT_NEAR(rows[0].freq_hz, truth[0].freq_hz, kFrequencyToleranceHz);
  EXPECT_LE(std::llabs(rows[0].moment_s - truth[0].report_s), kTimeToleranceS);
  EXPECT_EQ(rows[0].coverage_pct, 100);
  EXPECT_GT(rows[0].score_db, 15.0);
}

TEST_F(SensitiveDetection, NoiseAndStrongCarriersGiveNoRow) {
  struct Case {
    const char* what;
    std::vector<std::string> signals;
  };
  const Case cases[] = {
      {"noise", {}},
      {"strong carriers",
       {"--carrier", "137530.7,-30", "--carrier", "137531.2,-25", "--carrier", "137570.1,-35",
        "--carrier", "137590.4,-32,0.02", "--loran", "7499,-35"}},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so rows or working files of the noise run cannot be taken for
    // results of the carrier run.
    const OperatorFolder station("sensitive=1\n");
    std::vector<std::string> arguments = {"--bins", kBins, "--seed", "21"};
    arguments.insert(arguments.end(), c.signals.begin(), c.signals.end());
    station.synthesize("spectrum.txt", arguments);
    ASSERT_EQ(station.run_wexa(), 0);
    // An empty list of detections proves little by itself. The file must also exist, which shows
    // that the run got as far as writing its result.
    EXPECT_TRUE(station.folder().exists("detected.txt")) << c.what;
    EXPECT_TRUE(station.detections().empty()) << c.what << ":\n" << station.log();
  }
}

}  // namespace
}  // namespace wexa::e2e
