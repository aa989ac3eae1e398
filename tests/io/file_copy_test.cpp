/*
 * Checks what copy_whole leaves at the target in three situations: a finished copy, a source that
 * cannot be opened, and a read that fails after the start. The old target survives only the
 * second. The first and last tests also require that no fft.txt.part stays behind.
 */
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
  // The empty entry writes nothing, so the first pass starts without a target. The last entry is
  // longer than the source and would show a leftover tail.
  for (const char* before : {"", "short", "a much longer old copy than the new source\r\n\r\n"}) {
    if (*before != '\0') folder.write("fft.txt", before);
    const CopyResult copy = copy_whole(folder.file("source.txt"), folder.file("fft.txt"));
    EXPECT_FALSE(copy.error) << copy.error.message();
    EXPECT_EQ(copy.bytes, source.size());
    EXPECT_EQ(folder.read("fft.txt"), source) << '"' << before << '"';
    EXPECT_FALSE(folder.exists("fft.txt.part"));
  }
}

TEST(FileCopy, AnUnreadableSourceLeavesTheTargetAsItWas) {
  TempFolder folder;
  folder.write("fft.txt", "old copy");
  const CopyResult copy = copy_whole(folder.file("missing.txt"), folder.file("fft.txt"));
  EXPECT_EQ(copy.error, std::errc::no_such_file_or_directory);
  EXPECT_EQ(copy.bytes, 0u);
  EXPECT_EQ(folder.read("fft.txt"), "old copy");
}

TEST(FileCopy, ACopyThatFailsOnceBegunLeavesNoTarget) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows does not open a folder as a file: such a copy never begins";
#endif
  TempFolder folder;
  folder.write("fft.txt", "old copy");
  // A folder as the source opens, but reading it fails.
  std::filesystem::create_directory(folder.file("a folder"));
  const CopyResult copy = copy_whole(folder.file("a folder"), folder.file("fft.txt"));
  // The failure under test needs a read error, so there is nothing to check where reading a folder
  // succeeds.
  if (!copy.error) GTEST_SKIP() << "this system reads folders as files";
  EXPECT_EQ(copy.bytes, 0u);
  EXPECT_FALSE(folder.exists("fft.txt"));
  EXPECT_FALSE(folder.exists("fft.txt.part"));
}

}  // namespace
}  // namespace wexa
