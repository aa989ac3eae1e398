#include "io/file_copy.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.hpp"

namespace wexa {
namespace {

using testing::TempFolder;

TEST(FileCopy, TheTargetHoldsExactlyTheSourceWhateverItHeldBefore) {
  TempFolder folder;
  const std::string source = "20140101 93000 0 0\r\n1 2\r\n";
  folder.write("source.txt", source);
  for (const char* before : {"", "short", "a much longer old copy than the new source\r\n\r\n"}) {
    if (*before != '\0') folder.write("fft.txt", before);
    EXPECT_TRUE(copy_whole(folder.file("source.txt"), folder.file("fft.txt")));
    EXPECT_EQ(folder.read("fft.txt"), source) << '"' << before << '"';
    EXPECT_FALSE(folder.exists("fft.txt.part"));
  }
}

TEST(FileCopy, AnUnreadableSourceLeavesTheTargetAsItWas) {
  TempFolder folder;
  folder.write("fft.txt", "old copy");
  EXPECT_FALSE(copy_whole(folder.file("missing.txt"), folder.file("fft.txt")));
  EXPECT_EQ(folder.read("fft.txt"), "old copy");
}

TEST(FileCopy, ACopyThatFailsOnceBegunLeavesNoTarget) {
  TempFolder folder;
  folder.write("fft.txt", "old copy");
  // A folder as the source opens, but reading it fails.
  std::filesystem::create_directory(folder.file("a folder"));
  const bool whole = copy_whole(folder.file("a folder"), folder.file("fft.txt"));
  if (whole) GTEST_SKIP() << "this system reads folders as files";
  EXPECT_FALSE(folder.exists("fft.txt"));
  EXPECT_FALSE(folder.exists("fft.txt.part"));
}

}  // namespace
}  // namespace wexa
