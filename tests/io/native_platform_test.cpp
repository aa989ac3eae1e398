/*
 * Runs NativePlatform against a real shell and real files: commands must report how they ended and
 * append to their log, and copies must be complete or leave the earlier target alone.
 */
#include "io/native_platform.hpp"

#include <gtest/gtest.h>

#include "support/temp_folder.hpp"

namespace wexa {
namespace {

TEST(NativeCommands, OutputAndMessagesAreAppendedToTheLogAndTheStatusComesBack) {
  testing::TempFolder folder;
  folder.write("upload.log", "before\n");
  NativePlatform platform;
  // With no input, "read line" fails at once and "&&" skips "echo read"; a command waiting for the
  // keyboard would hang here instead. The status is that of the final "exit 3".
  const CommandResult result = platform.run_command(
      "echo out; echo err >&2; read line && echo read; exit 3", folder.file("upload.log"));
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(result.failure, "");
  EXPECT_EQ(folder.read("upload.log"), "before\nout\nerr\n") << "no input to read";
}

TEST(NativeCommands, ACommandEndedByASignalIsNamed) {
  testing::TempFolder folder;
  NativePlatform platform;
  // "$$" is the shell's own process id, so the shell ends itself; SIGTERM is signal 15.
  const CommandResult result = platform.run_command("kill -TERM $$", folder.file("upload.log"));
  EXPECT_EQ(result.failure, "ended by signal 15");
}

TEST(NativeCopy, CopiesWholeAndKeepsTheOldCopyWhenTheSourceIsGone) {
  testing::TempFolder folder;
  folder.write("source.txt", std::string(3'000'000, 'x'));
  NativePlatform platform;
  const CopyResult copy = platform.copy_file(folder.file("source.txt"), folder.file("fft.txt"));
  EXPECT_FALSE(copy.error);
  EXPECT_EQ(copy.bytes, 3'000'000u);
  EXPECT_EQ(folder.read("fft.txt"), std::string(3'000'000, 'x'));

  const CopyResult gone = platform.copy_file(folder.file("gone.txt"), folder.file("fft.txt"));
  EXPECT_EQ(gone.error, std::errc::no_such_file_or_directory);
  EXPECT_EQ(folder.read("fft.txt").size(), 3'000'000u);
  EXPECT_FALSE(folder.exists("fft.txt.part"));
}

}  // namespace
}  // namespace wexa
