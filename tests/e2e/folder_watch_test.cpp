// The done list and the upload command across runs of wexa --once, on
// spectra that opera-synth writes.
#include <gtest/gtest.h>

#include "e2e/operator_folder.hpp"

namespace wexa::e2e {
namespace {

class FolderWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!programs_available()) GTEST_SKIP() << "opera-synth is not built";
  }
};

// Appends one line to uploads.txt per run of the upload command.
constexpr const char* kUpload = "uploadcmd=echo uploaded>>uploads.txt\n";

TEST_F(FolderWatch, UploadCommandRunsOncePerProcessedFile) {
  const OperatorFolder station(kUpload);
  station.add_spectrum("a.txt", "small-noise");
  station.add_spectrum("b.txt", "small-noise");
  ASSERT_EQ(station.run_wexa(), 0);
  EXPECT_EQ(station.lines_of("dirdone.txt"), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(station.lines_of("uploads.txt").size(), 2u) << station.log();
}

TEST_F(FolderWatch, RestartTakesNothingAgainAndEmptydirdoneTakesEverythingAgain) {
  const OperatorFolder station(kUpload);
  const auto truth = station.add_spectrum("a.txt", "watch-beacon");
  ASSERT_EQ(station.run_wexa(), 0);
  ASSERT_EQ(station.detections().size(), 1u) << station.log();
  ASSERT_EQ(station.lines_of("uploads.txt").size(), 1u);

  // A restart: the file is in the done list, nothing is processed or uploaded.
  station.folder().write("detected.txt", "");
  ASSERT_EQ(station.run_wexa(), 0);
  EXPECT_EQ(station.lines_of("dirdone.txt"), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(station.lines_of("uploads.txt").size(), 1u);
  EXPECT_EQ(station.log().find("processing"), std::string::npos) << station.log();
  EXPECT_TRUE(station.detections().empty());

  // emptydirdone: taken again and found again.
  station.write_settings(std::string(kUpload) + "emptydirdone=\n");
  ASSERT_EQ(station.run_wexa(), 0);
  EXPECT_EQ(station.lines_of("dirdone.txt"), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(station.lines_of("uploads.txt").size(), 2u);
  const auto rows = station.detections();
  ASSERT_EQ(rows.size(), 1u) << station.log();
  EXPECT_EQ(rows[0].call, truth[0].call);
}

}  // namespace
}  // namespace wexa::e2e
