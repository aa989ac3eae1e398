#include "driver/watch_loop.hpp"

#include <gtest/gtest.h>

#include "io/memory_console.hpp"
#include "support/fake_platform.hpp"
#include "support/temp_folder.hpp"

namespace wexa {
namespace {

using testing::FakePlatform;
using testing::TempFolder;
using Kind = FakePlatform::Call::Kind;

// A working folder with a source folder "spectra/" and the loop's parts.
class WatchLoopTest : public ::testing::Test {
 protected:
  WatchLoopTest() {
    work.dir = folder.path();
    settings.sourcepath = "spectra/";
    settings.pattern = "0*.txt";
    settings.sleeptime = 0.0f;
  }

  void add_spectrum(const std::string& name, const std::string& content = "x") {
    folder.write("spectra/" + name, content);
  }

  // Runs until quit; records the files processed and what fft.txt held then.
  void run(WatchMode mode = WatchMode::UntilQuit) {
    run_watch_loop(
        {settings, work, state, console, platform},
        [&] {
          processed.push_back(state.currentfile);
          copies.push_back(folder.read("fft.txt"));
          done_when_processed.push_back(folder.read("dirdone.txt"));
          if (on_process) on_process();
        },
        mode);
  }

  int passes() const {
    int count = 0;
    for (const auto& call : platform.calls()) count += call.kind == Kind::List;
    return count;
  }

  TempFolder folder;
  WorkFolder work;
  Settings settings = default_settings();
  RunState state;
  MemoryConsole console;
  FakePlatform platform;
  std::vector<std::string> processed, copies, done_when_processed;
  std::function<void()> on_process;
};

TEST_F(WatchLoopTest, FirstPassCreatesTheDoneListAndTakesEveryMatchInOrder) {
  add_spectrum("0b.txt", "second");
  add_spectrum("0A.txt", "first");
  add_spectrum("1c.txt");  // does not match
  folder.write("spectra/0sub.txt/keep", "a folder is not a file");
  settings.uploadcmd = "upload now";
  run(WatchMode::OnePass);

  EXPECT_EQ(processed, (std::vector<std::string>{"0A.txt", "0b.txt"}));
  EXPECT_EQ(copies, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(folder.read("dirdone.txt"), "0A.txt\r\n0b.txt\r\n");
  EXPECT_EQ(folder.read("dirw.txt"), "0A.txt\r\n0b.txt\r\n");
  EXPECT_EQ(platform.commands(), (std::vector<std::string>{"upload now", "upload now"}));
  EXPECT_TRUE(platform.waits().empty());  // --once ends without the wait
  EXPECT_TRUE(state.quitflag);
}

TEST_F(WatchLoopTest, NameIsRecordedBeforeTheCopyAndProcessing) {
  add_spectrum("0a.txt", "data");
  folder.write("fft.txt", "old");
  run(WatchMode::OnePass);
  ASSERT_EQ(done_when_processed.size(), 1u);
  EXPECT_EQ(done_when_processed[0], "0a.txt\r\n");
  EXPECT_EQ(copies[0], "data");
}

TEST_F(WatchLoopTest, KnownNamesAreSkippedButCaseCounts) {
  add_spectrum("0a.txt");
  add_spectrum("0A.TXT");
  folder.write("dirdone.txt", "0a.txt\n");
  run(WatchMode::OnePass);
  EXPECT_EQ(processed, (std::vector<std::string>{"0A.TXT"}));
  EXPECT_EQ(folder.read("dirdone.txt"), "0a.txt\n0A.TXT\r\n");
}

TEST_F(WatchLoopTest, EachFileIsCopiedProcessedAndUploadedBeforeTheNextThenTheWait) {
  add_spectrum("01.txt");
  add_spectrum("02.txt");
  settings.uploadcmd = "up";
  settings.sleeptime = 2.5f;
  std::vector<std::string> order;
  platform.on_call = [&](const FakePlatform::Call& call) {
    if (call.kind == Kind::Copy) order.push_back("copy " + call.text.substr(call.text.size() - 6));
    if (call.kind == Kind::Command) order.push_back("command " + call.text);
    if (call.kind == Kind::Wait) {
      order.push_back("wait");
      console.press("q");
    }
  };
  on_process = [&] { order.push_back("process " + state.currentfile); };
  run();
  EXPECT_EQ(order,
            (std::vector<std::string>{"copy 01.txt", "process 01.txt", "command up", "copy 02.txt",
                                      "process 02.txt", "command up", "wait"}));
  EXPECT_EQ(platform.waits(), (std::vector<double>{2.5}));
  EXPECT_EQ(passes(), 1);  // "q" during the wait: no further listing
}

TEST_F(WatchLoopTest, UploadRunsOnlyAfterProcessedFiles) {
  settings.uploadcmd = "up";
  console.press("x");
  console.press("q");
  run();
  EXPECT_EQ(passes(), 2);
  EXPECT_TRUE(platform.waits().empty());  // sleeptime 0: no wait at all
  EXPECT_TRUE(platform.commands().empty());
  EXPECT_TRUE(processed.empty());
}

TEST_F(WatchLoopTest, OnlyLowerCaseQStopsOneKeyPerPass) {
  console.press("Q");
  console.press("a");
  console.press("q");
  console.press("q");
  run();
  EXPECT_EQ(passes(), 3);
  EXPECT_EQ(console.pending_keys(), 1u);
}

TEST_F(WatchLoopTest, StopDuringProcessingStillUploadsThenEndsWithoutWaiting) {
  add_spectrum("01.txt");
  add_spectrum("02.txt");
  settings.uploadcmd = "up";
  settings.sleeptime = 5.0f;
  console.press("x");
  console.press("y");
  on_process = [&] { state.quitflag = true; };  // as the key test after a peak does
  run();
  EXPECT_EQ(processed, (std::vector<std::string>{"01.txt"}));
  EXPECT_EQ(folder.read("dirdone.txt"), "01.txt\r\n");
  EXPECT_EQ(platform.commands(), (std::vector<std::string>{"up"}));
  EXPECT_TRUE(platform.waits().empty());
  EXPECT_EQ(console.pending_keys(), 1u);  // one key consumed without effect
  EXPECT_EQ(console.cursor_row(), 1);
  EXPECT_EQ(console.cursor_column(), 1);
}

TEST_F(WatchLoopTest, EmptyPatternTakesEveryFileOfTheFolder) {
  add_spectrum("a.dat");
  add_spectrum("0b.txt");
  settings.pattern = "";
  run(WatchMode::OnePass);
  EXPECT_EQ(processed, (std::vector<std::string>{"0b.txt", "a.dat"}));
}

TEST_F(WatchLoopTest, MissingSourceFolderGivesAnEmptyListing) {
  settings.sourcepath = "nowhere/";
  run(WatchMode::OnePass);
  EXPECT_EQ(folder.read("dirw.txt"), "");
  EXPECT_EQ(folder.read("dirdone.txt"), "");
  EXPECT_TRUE(processed.empty());
}

TEST_F(WatchLoopTest, UnreadableSourceKeepsTheOldCopyAndProcessingRunsAllTheSame) {
  folder.write("dirw.txt", "");
  folder.write("fft.txt", "old copy");
  add_spectrum("0gone.txt");
  platform.on_call = [&](const FakePlatform::Call& call) {
    if (call.kind == Kind::List) std::filesystem::remove(folder.file("spectra/0gone.txt"));
  };
  run(WatchMode::OnePass);
  EXPECT_EQ(copies, (std::vector<std::string>{"old copy"}));
}

}  // namespace
}  // namespace wexa
