/*
 * Drives run_watch_loop over real files in a temporary folder, with a fake platform that records
 * calls and counts waited time, and a lambda in place of the spectrum work. A file's path is
 * fixed: listed in dirw.txt, checked against dirdone.txt, awaited until settled and long enough,
 * copied to fft.txt, recorded, processed, uploaded. RunState carries the current name to the
 * processing step and the quit flag back. Tests prepare files, keys and hooks first, then run the
 * loop and compare folder, console and recorded calls.
 */
#include "driver/watch_loop.hpp"

#include <gtest/gtest.h>

#include "io/memory_console.hpp"
#include "io/text_file.hpp"
#include "spectrum/intake.hpp"
#include "support/fake_platform.hpp"
#include "support/temp_folder.hpp"

namespace wexa {
namespace {

using testing::FakePlatform;
using testing::TempFolder;
using Kind = FakePlatform::Call::Kind;

// `content` made long enough to be taken in.
std::string spectrum(const std::string& content) {
  // The padding alone reaches the minimum, so even empty content is long enough; tests of short
  // files write them directly.
  return content + std::string(spectrum::kMinCopyBytes, '\n');
}

// A working folder with a source folder "spectra/" and the loop's parts.
class WatchLoopTest : public ::testing::Test {
 protected:
  WatchLoopTest() {
    work.dir = folder.path();
    settings.sourcepath = "spectra/";
    settings.pattern = "0*.txt";
    settings.sleeptime = 0.0f;
    settings.settletime = 0.0f;
  }

  void add_spectrum(const std::string& name, const std::string& content = "x") {
    folder.write("spectra/" + name, spectrum(content));
  }

  // Runs until quit; records the files processed and what fft.txt held then.
  void run(WatchMode mode = WatchMode::UntilQuit) {
    run_watch_loop(
        {settings, work, state, console, platform},
        [&] {
          // Snapshots are taken here because the next file overwrites fft.txt and extends
          // dirdone.txt. The same index in the three vectors belongs to the same file.
          processed.push_back(state.currentfile);
          copies.push_back(folder.read("fft.txt"));
          done_when_processed.push_back(folder.read("dirdone.txt"));
          if (on_process) on_process();
          return fault;
        },
        mode);
  }

  int passes() const {
    int count = 0;
    // The source folder is listed once per pass, so counting List calls counts passes.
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
  std::string fault;  // what processing reports
};

TEST_F(WatchLoopTest, FirstPassCreatesTheDoneListAndTakesEveryMatchInOrder) {
  // Files are made in reverse order, so the order of processing must come from the listing. 1c.txt
  // fails the pattern; 0sub.txt matches it but is a folder.
  add_spectrum("0b.txt", "second");
  add_spectrum("0A.txt", "first");
  add_spectrum("1c.txt");  // does not match
  folder.write("spectra/0sub.txt/keep", "a folder is not a file");
  settings.uploadcmd = "upload now";
  run(WatchMode::OnePass);

  EXPECT_EQ(processed, (std::vector<std::string>{"0A.txt", "0b.txt"}));
  EXPECT_EQ(copies, (std::vector<std::string>{spectrum("first"), spectrum("second")}));
  EXPECT_EQ(folder.read("dirdone.txt"), "0A.txt\r\n0b.txt\r\n");
  EXPECT_EQ(folder.read("dirw.txt"), "0A.txt\r\n0b.txt\r\n");
  EXPECT_EQ(platform.commands(), (std::vector<std::string>{"upload now", "upload now"}));
  EXPECT_TRUE(platform.waits().empty());  // --once ends without the wait
  EXPECT_TRUE(state.quitflag);
}

// With the name on the list before the work starts, a run that breaks off during processing does
// not take the same file again. By then fft.txt must hold the new data, not the old copy.
TEST_F(WatchLoopTest, NameIsRecordedBeforeProcessing) {
  add_spectrum("0a.txt", "data");
  folder.write("fft.txt", "old");
  run(WatchMode::OnePass);
  ASSERT_EQ(done_when_processed.size(), 1u);
  EXPECT_EQ(done_when_processed[0], "0a.txt\r\n");
  EXPECT_EQ(copies[0], spectrum("data"));
}

// The pattern 0*.txt ignores case and so matches 0A.TXT, while the done list is compared exactly.
// Its first line ends in a bare LF, which is accepted and left as it was; the new name is added
// with CRLF.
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
  // "Q" and "a" use up passes one and two, this "q" ends pass three, and the second "q" stays in
  // the queue.
  console.press("q");
  console.press("q");
  run();
  EXPECT_EQ(passes(), 3);
  EXPECT_EQ(console.pending_keys(), 1u);
}

// The flag set while 01.txt is processed takes effect after its upload: 02.txt is left for a later
// run and the 5-second wait is dropped. One key is still read before the loop ends, so one of the
// two remains.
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

TEST_F(WatchLoopTest, AnEditOfTheDoneListBetweenTwoNamesCountsForTheNext) {
  add_spectrum("01.txt");
  add_spectrum("02.txt");
  add_spectrum("03.txt");
  // The edit adds 02.txt while 01.txt is in work. For 02.txt to be skipped, the done list has to
  // be read again for each name, not once per pass.
  on_process = [&] {
    if (state.currentfile == "01.txt") folder.write("dirdone.txt", "01.txt\r\n02.txt\r\n");
  };
  run(WatchMode::OnePass);
  EXPECT_EQ(processed, (std::vector<std::string>{"01.txt", "03.txt"}));
}

// A file that the spectrum program is still writing.
class SettleTest : public WatchLoopTest {
 protected:
  SettleTest() { settings.settletime = 2.0f; }

  // Each wait of the platform lets the writer add to `name` until `growths` ran out.
  void grow_on_waits(const std::string& name, int growths) {
    // The name and the limit are captured by value because the hook runs after this function has
    // returned.
    platform.on_call = [this, name, growths](const FakePlatform::Call& call) {
      if (call.kind != Kind::Wait || grown >= growths) return;
      ++grown;
      written += std::string(1000, 'b');
      folder.write("spectra/" + name, written);
    };
  }

  int grown = 0;
  std::string written;
};

TEST_F(SettleTest, GrowingFileIsTakenOnceWholeAfterItStoppedChanging) {
  written = "head";
  folder.write("spectra/0a.txt", written);
  grow_on_waits("0a.txt", 12);  // three seconds of writing in quarter-second steps
  run(WatchMode::OnePass);
  ASSERT_EQ(processed, std::vector<std::string>{"0a.txt"});
  EXPECT_EQ(copies[0], written);
  EXPECT_EQ(folder.read("dirdone.txt"), "0a.txt\r\n");
  EXPECT_NE(console.transcript().find("waiting for 0a.txt to settle"), std::string::npos);
  // The last change at 3 s, then two quiet seconds between two looks.
  EXPECT_GE(platform.waited_seconds() - 1000.0, 3.0 + 2.0);
  // The range is 5 to 7 seconds: no sooner than the last change plus settletime, with one more
  // settletime allowed for the spacing of the looks.
  EXPECT_LE(platform.waited_seconds() - 1000.0, 3.0 + 2.0 + 2.0);
}

TEST_F(SettleTest, FileThatKeepsChangingDoesNotHoldBackTheOthers) {
  add_spectrum("02.txt", "steady");
  grow_on_waits("01.txt", 1 << 30);
  run(WatchMode::OnePass);
  EXPECT_EQ(processed, std::vector<std::string>{"02.txt"});
  EXPECT_EQ(folder.read("dirdone.txt"), "02.txt\r\n");
  // --once gives up on it after settletime + 60 s.
  EXPECT_LE(platform.waited_seconds() - 1000.0, 2.0 + kOnceSettleSeconds + 0.25);
}

TEST_F(SettleTest, SettleTimeZeroTakesAFileAtOnce) {
  settings.settletime = 0.0f;
  add_spectrum("0a.txt");
  run(WatchMode::OnePass);
  EXPECT_EQ(processed, std::vector<std::string>{"0a.txt"});
  EXPECT_TRUE(platform.waits().empty());
}

// The two queued keys show that the settle wait itself reads keys: "x" is ignored, and "q" ends
// the loop before the 2 seconds of settletime are over. Unrecorded, the file can be taken by the
// next run.
TEST_F(SettleTest, QDuringTheSettleWaitEndsWithinASecondAndLeavesTheFileUnrecorded) {
  add_spectrum("0a.txt");
  console.press("x");
  console.press("q");
  run();
  EXPECT_TRUE(processed.empty());
  EXPECT_EQ(folder.read("dirdone.txt"), "");
  EXPECT_LE(platform.waited_seconds() - 1000.0, 1.0);
}

TEST_F(WatchLoopTest, CopyShorterThanTheSourceIsMadeAgain) {
  add_spectrum("0a.txt", "whole");
  int copies_made = 0;
  platform.copy = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
    if (++copies_made == 1) {  // the reader was faster than the disk
      folder.write("fft.txt", "wh");
      // No error code, only 2 bytes: the shortfall against the source is the one sign that the
      // copy is incomplete. Processing sees just the second, whole copy.
      return CopyResult{{}, 2};
    }
    return NativePlatform().copy_file(from, to);
  };
  run(WatchMode::OnePass);
  EXPECT_EQ(copies, std::vector<std::string>{spectrum("whole")});
  EXPECT_EQ(copies_made, 2);
}

// The old fft.txt would pass for the new spectrum if processing went on after the error. As the
// name is not recorded, the second run tries again.
TEST_F(WatchLoopTest, CopyThatFailsIsNotRecordedAndTheOldCopyIsNotProcessed) {
  add_spectrum("0a.txt");
  folder.write("fft.txt", "old copy");
  platform.copy = [](const std::filesystem::path&, const std::filesystem::path&) {
    return CopyResult{std::make_error_code(std::errc::no_space_on_device), 0};
  };
  run(WatchMode::OnePass);
  EXPECT_TRUE(processed.empty());
  EXPECT_EQ(folder.read("dirdone.txt"), "");
  EXPECT_EQ(console.row(1), "cannot copy 0a.txt to fft.txt: No space left on device");

  platform.copy = nullptr;  // tried again on the next pass
  // A one-pass run leaves the flag set, so it is cleared before the loop runs again on the same
  // state.
  state.quitflag = 0;
  run(WatchMode::OnePass);
  EXPECT_EQ(processed, std::vector<std::string>{"0a.txt"});
}

TEST_F(WatchLoopTest, VanishedFileIsNotRecordedAndTheOldCopyIsNotProcessed) {
  folder.write("fft.txt", "old copy");
  add_spectrum("0gone.txt");
  platform.on_call = [&](const FakePlatform::Call& call) {
    if (call.kind == Kind::List) std::filesystem::remove(folder.file("spectra/0gone.txt"));
  };
  run(WatchMode::OnePass);
  EXPECT_TRUE(processed.empty());
  EXPECT_EQ(folder.read("dirdone.txt"), "");
  EXPECT_EQ(console.row(1).rfind("cannot read 0gone.txt: ", 0), 0u) << console.row(1);
}

TEST_F(WatchLoopTest, UnwritableDoneListProcessesNothingAndSaysSo) {
  add_spectrum("0a.txt");
  // A folder of that name cannot be opened as a file, so writing the done list fails. A file that
  // cannot be recorded is not processed, as it would be taken again on every pass.
  std::filesystem::create_directory(folder.file("dirdone.txt"));
  settings.uploadcmd = "up";
  run(WatchMode::OnePass);
  EXPECT_TRUE(processed.empty());
  EXPECT_TRUE(platform.commands().empty());
  EXPECT_EQ(console.row(1).rfind("cannot write dirdone.txt: ", 0), 0u) << console.row(1);
}

// Each file is padded to the minimum length and matches *.*, so only its name can exclude it. The
// loop is called directly because the path of the settings file has to be passed, which run()
// leaves out.
TEST_F(WatchLoopTest, OwnFilesAreNeverSpectraWhenTheSourceIsTheWorkingFolder) {
  settings.sourcepath = "";
  settings.pattern = "*.*";
  folder.write("0a.txt", spectrum("spectrum"));
  folder.write("callsloc.txt", spectrum("Q1XYZ"));
  folder.write("detected.txt", spectrum(""));
  folder.write("history.txt", spectrum(""));
  folder.write("upload.log", spectrum(""));
  folder.write("wexa.ini", spectrum(""));
  folder.write("detections.html.part", spectrum(""));
  run_watch_loop(
      {settings, work, state, console, platform, folder.file("wexa.ini")},
      [&] {
        processed.push_back(state.currentfile);
        return std::string();
      },
      WatchMode::OnePass);
  EXPECT_EQ(processed, std::vector<std::string>{"0a.txt"});
}

// Both lists hold one name per line, so a name with a line break would read back as two. The
// message shows "?" for the break and so stays on one row.
TEST_F(WatchLoopTest, NameWithALineBreakIsSkippedWithAWarning) {
  add_spectrum("0a\n1.txt");
  add_spectrum("0b.txt");
  run(WatchMode::OnePass);
  EXPECT_EQ(processed, std::vector<std::string>{"0b.txt"});
  EXPECT_EQ(folder.read("dirw.txt"), "0b.txt\r\n");
  EXPECT_NE(console.transcript().find("skipped 0a?1.txt: a file name with a line break"),
            std::string::npos);
}

// A settled file shorter than one envelope block may still get its bins.
TEST_F(WatchLoopTest, ShortFileIsWaitedForVisiblyAndTakenOnceLongEnough) {
  folder.write("spectra/0a.txt", std::string(1200, 'h'));
  platform.on_call = [&](const FakePlatform::Call& call) {
    // The file becomes whole at 25 s and is taken at 30 s: the loop looks at the length at
    // intervals, not after each short wait.
    if (call.kind == Kind::Wait && platform.waited_seconds() - 1000.0 >= 25.0) {
      folder.write("spectra/0a.txt", spectrum("whole"));
    }
  };
  run(WatchMode::OnePass);
  EXPECT_EQ(copies, std::vector<std::string>{spectrum("whole")});
  EXPECT_NE(console.transcript().find("copy of 0a.txt is 1200 bytes, waiting"), std::string::npos);
  EXPECT_DOUBLE_EQ(platform.waited_seconds() - 1000.0, 30.0);
}

// A file that stays at 1200 bytes is dropped after 300 s. Unlike a failed copy it is recorded, so
// later passes do not wait five minutes for it again.
TEST_F(WatchLoopTest, ShortFileIsGivenUpAfterFiveMinutesAndRecorded) {
  folder.write("spectra/0a.txt", std::string(1200, 'h'));
  run(WatchMode::OnePass);
  EXPECT_TRUE(processed.empty());
  EXPECT_EQ(folder.read("dirdone.txt"), "0a.txt\r\n");
  EXPECT_DOUBLE_EQ(platform.waited_seconds() - 1000.0, 300.0);
  EXPECT_EQ(console.row(1), "gave up waiting for 0a.txt: copy stays shorter than 2148 bytes");
}

TEST_F(WatchLoopTest, QDuringTheShortFileWaitLeavesItUnrecorded) {
  folder.write("spectra/0a.txt", std::string(1200, 'h'));
  platform.on_call = [&](const FakePlatform::Call& call) {
    // The key comes at 12 s and the run must end by 12.25 s, so this wait has to read keys about
    // every quarter second, far more often than it checks the file.
    if (call.kind == Kind::Wait && platform.waited_seconds() - 1000.0 >= 12.0) console.press("q");
  };
  run();
  EXPECT_EQ(folder.read("dirdone.txt"), "");
  EXPECT_LE(platform.waited_seconds() - 1000.0, 12.25);
}

TEST_F(WatchLoopTest, UploadOutputGoesToItsLogAndAFailureIsShown) {
  add_spectrum("0a.txt");
  settings.uploadcmd = "up";
  platform.command_result.exit_status = 3;
  run(WatchMode::OnePass);
  ASSERT_EQ(platform.command_logs.size(), 1u);
  EXPECT_EQ(platform.command_logs[0], folder.file("upload.log"));
  const auto log = split_lines(folder.read("upload.log"));
  // The fake command prints nothing itself, so the log holds just the line with the file name and
  // the line with the result.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].rfind("=== 0a.txt ", 0), 0u) << log[0];
  EXPECT_EQ(log[1], "=== upload command: exit status 3");
  EXPECT_EQ(console.row(1), "upload after 0a.txt: exit status 3 (see upload.log)");
}

TEST_F(WatchLoopTest, IdleRowOneSaysWhatWexaWaitsFor) {
  settings.sleeptime = 5.0f;
  platform.on_call = [&](const FakePlatform::Call& call) {
    // The text is on row 1 before the idle wait begins and stays there after "q" ends the loop.
    if (call.kind == Kind::Wait) console.press("q");
  };
  run();
  EXPECT_EQ(console.row(1), "waiting for new files in spectra/ (q quits)");
}

}  // namespace
}  // namespace wexa
