/*
 * Checks that merged detections are appended to a history file, with the spectrum file's name at
 * the end of each line. The result converts to true on failure.
 */
#include "detect/detection_history.hpp"

#include <gtest/gtest.h>

#include "support/temp_folder.hpp"

namespace wexa::detect {
namespace {

TEST(DetectionHistoryTest, NewAndChangedRowsAreAppendedWithTheSpectrumNameFoldedOnesNot) {
  testing::TempFolder folder;
  folder.write("history.txt", "earlier line\r\n");
  const std::string row(80, 'r');
  // Added and replaced rows are written and folded ones skipped. Of 80 characters the first 76 are
  // kept, which drops the margin in columns 77 to 80.
  const std::vector<MergedDetection> detections{{MergeOutcome::Added, row},
                                                {MergeOutcome::Folded, std::string(80, 'f')},
                                                {MergeOutcome::Replaced, std::string(80, 'x')}};
  EXPECT_FALSE(append_history(folder.file("history.txt"), detections, "0a.txt"));
  EXPECT_EQ(folder.read("history.txt"), "earlier line\r\n" + std::string(76, 'r') + " 0a.txt\r\n" +
                                            std::string(76, 'x') + " 0a.txt\r\n");
}

TEST(DetectionHistoryTest, NothingNewWritesNothingAndAFailureIsTold) {
  testing::TempFolder folder;
  EXPECT_FALSE(append_history(folder.file("history.txt"), {}, "0a.txt"));
  // An empty list must not even create the file.
  EXPECT_FALSE(folder.exists("history.txt"));
  const std::vector<MergedDetection> one{{MergeOutcome::Added, std::string(80, 'r')}};
  // The parent folder is not created on demand, so the append fails.
  EXPECT_TRUE(append_history(folder.file("no folder") / "history.txt", one, "0a.txt"));
}

}  // namespace
}  // namespace wexa::detect
