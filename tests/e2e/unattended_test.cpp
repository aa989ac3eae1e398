// wexa left alone next to a spectrum program: files still being written,
// files that vanish, working files that cannot be written, a full disk, a
// restart, a long log, and being stopped while the upload command runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "e2e/operator_folder.hpp"
#include "io/text_file.hpp"

namespace wexa::e2e {
namespace {

using namespace std::chrono_literals;

constexpr double kFrequencyToleranceHz = 0.005;

class Unattended : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!programs_available()) GTEST_SKIP() << "opera-synth is not built";
  }
};

std::vector<Truth> beacon_spectrum(const OperatorFolder& station, const std::string& name,
                                   const char* beacon, const char* seed) {
  return station.synthesize(name, {"--bins", "262144", "--seed", seed, "--beacon", beacon});
}

// Only a whole line equal to `line` counts; the comparison adds 1 or 0. A row that appears inside
// a longer line is not counted.
std::size_t count_lines(const std::string& text, std::string_view line) {
  std::size_t count = 0;
  for (const std::string& each : split_lines(text)) count += each == line;
  return count;
}

TEST_F(Unattended, SpectrumWrittenInChunksIsProcessedOnceWholeAtItsFrequency) {
  const OperatorFolder station;
  const auto truth = beacon_spectrum(station, "a.txt", "Q1XYZ,137550.2,-38,60", "31");
  const std::string whole = station.folder().read("spectra/a.txt");
  // The spectrum program writes it over about three seconds while wexa runs.
  const std::size_t chunks = 7;
  // Rounded up so that seven chunks cover the file. For 6,000,000 bytes a chunk is 857,143; six of
  // them reach 5,142,858, and substr cuts the last one to the 857,142 bytes left.
  const std::size_t chunk = whole.size() / chunks + 1;
  station.folder().write("spectra/a.txt", whole.substr(0, chunk));
  // Written by the thread and read only after join, which is what makes the plain int free of a
  // data race.
  int status = -1;
  std::thread wexa([&] { status = station.run_wexa(); });
  for (std::size_t i = 1; i < chunks; ++i) {
    std::this_thread::sleep_for(500ms);
    append_file(station.folder().file("spectra/a.txt"), whole.substr(i * chunk, chunk));
  }
  wexa.join();
  ASSERT_EQ(status, 0);
  // Byte for byte equality shows that the copy was taken after the last chunk; an earlier one
  // would be shorter.
  EXPECT_EQ(station.folder().read("fft.txt"), whole);
  EXPECT_EQ(station.lines_of("dirdone.txt"), std::vector<std::string>{"a.txt"});
  const auto rows = station.detections();
  ASSERT_EQ(rows.size(), 1u) << station.log();
  EXPECT_EQ(rows[0].call, "Q1XYZ");
  EXPECT_NEAR(rows[0].freq_hz, truth[0].freq_hz, kFrequencyToleranceHz);
  EXPECT_NE(station.log().find("waiting for a.txt to settle"), std::string::npos);
}

TEST_F(Unattended, VanishedFileIsNotRecordedAndTheOldCopyIsNotProcessedAgain) {
  const OperatorFolder station("settletime=3\n");
  // An earlier working copy is already in place, so a run that went on after the failed read would
  // have something stale to process.
  station.folder().write("fft.txt", "20261222 120000 0 0\r\n" + std::string(3000, '1'));
  station.synthesize("gone.txt", {"--bins", "65536", "--seed", "32"});
  int status = -1;
  std::thread wexa([&] { status = station.run_wexa(); });
  // One second is well inside the settling time of three, so the file disappears between being
  // listed and being copied.
  std::this_thread::sleep_for(1s);  // listed, not yet settled
  std::filesystem::remove(station.folder().file("spectra/gone.txt"));
  wexa.join();
  ASSERT_EQ(status, 0);
  EXPECT_EQ(station.folder().read("dirdone.txt"), "");
  EXPECT_EQ(station.log().find("processing"), std::string::npos) << station.log();
  EXPECT_NE(station.log().find("cannot read gone.txt: No such file or directory"),
            std::string::npos)
      << station.log();
}

TEST_F(Unattended, UnwritableDoneListProcessesNothingAndSaysSo) {
  const OperatorFolder station("settletime=0\nuploadcmd=echo up >> uploads.txt\n");
  station.synthesize("a.txt", {"--bins", "65536", "--seed", "33"});
  // A directory under this name makes opening the file for writing fail even for root, whom file
  // permissions would not stop.
  std::filesystem::create_directory(station.folder().file("dirdone.txt"));
  ASSERT_EQ(station.run_wexa(), 0);
  EXPECT_EQ(station.log().find("processing"), std::string::npos) << station.log();
  EXPECT_FALSE(station.folder().exists("uploads.txt"));
  EXPECT_NE(station.log().find("cannot write dirdone.txt: Is a directory"), std::string::npos)
      << station.log();
}

// A small tmpfs as the working folder, the spectra beside it.
class FullDisk : public Unattended {
 protected:
  void SetUp() override {
    // The base SetUp must be called by hand, and its skip returns only from that function. Without
    // the IsSkipped check the mounting below would still go ahead.
    Unattended::SetUp();
    if (IsSkipped()) return;
    if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    disk = station.folder().file("disk");
    std::filesystem::create_directory(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    mounted = true;
  }
  void TearDown() override {
    // gtest calls TearDown even after a skip in SetUp, hence the flag. It also runs before the
    // members are destroyed, so the mount is gone by the time `station` is.
    if (mounted) umount(disk.c_str());
  }

  int run_wexa_on_disk() const {
    // The log goes to the station's folder outside the tmpfs, so messages about the full disk
    // still find room. The result is the exit code, or -1 when the shell did not exit normally.
    const std::string command = "cd '" + disk.string() +
                                "' && '" WEXA_PROGRAM "' --once < /dev/null > '" +
                                station.folder().file("log.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  OperatorFolder station;
  std::filesystem::path disk;
  bool mounted = false;
};

TEST_F(FullDisk, ASpectrumThatDoesNotFitIsKeptForLaterAndNothingStaleIsShown) {
  const auto truth = beacon_spectrum(station, "a.txt", "Q2ABC,137550.2,-38,60", "34");
  // The working folder here is the tmpfs and not the station's folder, so it needs its own
  // settings, with a full path to the spectra.
  write_file(disk / "wexa.ini", "sourcepath=" + station.folder().file("spectra").string() +
                                    "/\npattern=*.txt\nsettletime=0\nmyqth=JO22DC\n");
  write_file(disk / "callsloc.txt", "Q2ABC JO33AA\r\n");
  ASSERT_EQ(run_wexa_on_disk(), 0);
  EXPECT_NE(station.log().find("cannot copy a.txt to fft.txt: No space left on device"),
            std::string::npos)
      << station.log();
  // The file that did not fit must stay off the done list, because that is what lets the next run
  // take it again.
  EXPECT_EQ(read_file(disk / "dirdone.txt"), "");

  // Room again: the file is taken on the next run, and found.
  ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT, "size=64m"), 0);
  ASSERT_EQ(run_wexa_on_disk(), 0);
  EXPECT_EQ(read_file(disk / "dirdone.txt"), "a.txt\r\n");
  const auto history = read_lines(disk / "history.txt");
  ASSERT_EQ(history.size(), 1u) << station.log();
  EXPECT_EQ(history[0].substr(20, 5), "Q2ABC");
}

TEST_F(Unattended, HistoryKeepsTheRowsOfEveryRunAndDetectedOnlyThisRuns) {
  const OperatorFolder station("settletime=0\n");
  beacon_spectrum(station, "a.txt", "Q1XYZ,137550.2,-38,60", "35");
  ASSERT_EQ(station.run_wexa(), 0);
  beacon_spectrum(station, "b.txt", "Q3DEF,137530.4,-38,200", "36");
  ASSERT_EQ(station.run_wexa(), 0);

  const auto detected = station.lines_of("detected.txt");
  const auto history = station.lines_of("history.txt");
  ASSERT_EQ(detected.size(), 1u) << station.log();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].substr(20, 5), "Q1XYZ");
  // A history row is the 76 characters of the detected row, then a space and the file name. With "
  // a.txt" the text ends at index 81, which puts CR at 82 and LF at 83, the position checked
  // below.
  EXPECT_EQ(history[0].substr(76), " a.txt");
  EXPECT_EQ(history[1], detected[0] + " b.txt");
  EXPECT_EQ(station.folder().read("history.txt").find('\n'), 83u) << "CR LF line ends";
}

TEST_F(Unattended, PlainLogShowsATableRowOnceNotAfterEveryFile) {
  const OperatorFolder station("settletime=0\n");
  beacon_spectrum(station, "a.txt", "Q1XYZ,137550.2,-38,60", "37");
  // These three files have no beacon. The row from a.txt stays in the table while they are
  // processed, which gives the log three chances to repeat it.
  for (const char* name : {"b.txt", "c.txt", "d.txt"}) {
    station.synthesize(name, {"--bins", "65536", "--seed", "38"});
  }
  ASSERT_EQ(station.run_wexa(), 0);
  const auto detected = station.lines_of("detected.txt");
  ASSERT_EQ(detected.size(), 1u) << station.log();
  EXPECT_EQ(count_lines(station.log(), detected[0]), 1u) << station.log();
  EXPECT_EQ(count_lines(station.log(),
                        "   date      time   call   distance  frequency bandwidth  snr"
                        "    correlation"),
            1u);
}

// The state of process `pid` from /proc: 'R', 'S', 'Z', ... or 0 when it is gone.
char process_state(pid_t pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  // The program name stands in parentheses and may itself contain spaces or a ")", so the last one
  // is searched for. In "12 (sleep) S 1" it is at index 9 and the state at 11.
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '\0' : stat[close + 2];
}

TEST_F(Unattended, SigtermWhileTheUploadRunsEndsTheUploadToo) {
  // A ";" would start a comment in wexa.ini: the command lives in a script.
  const OperatorFolder station("settletime=0\nuploadcmd=sh upload.sh\n");
  // exec replaces the shell without changing the process id, so the number written to upload.pid
  // is that of the running sleep.
  station.folder().write("upload.sh", "echo $$ > upload.pid\nexec sleep 60\n");
  station.synthesize("a.txt", {"--bins", "65536", "--seed", "39"});
  // Orphans of the ended wexa come to this process, which reaps them.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  // Forked here and not started through run_wexa, because the test needs wexa's own process id to
  // send it the signal.
  const pid_t wexa = fork();
  if (wexa == 0) {
    // The child leaves through _exit, so it neither flushes gtest's copied buffers nor runs its
    // exit handlers a second time.
    if (chdir(station.folder().path().c_str()) != 0) _exit(127);
    const int log = open("log.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    execl(WEXA_PROGRAM, WEXA_PROGRAM, "--once", static_cast<char*>(nullptr));
    _exit(127);
  }
  pid_t upload = 0;
  // Waits up to 200 x 50 ms = 10 s. atoi gives 0 for empty text, so a file created but not yet
  // filled just means another round.
  for (int i = 0; i < 200 && upload == 0; ++i) {
    std::this_thread::sleep_for(50ms);
    upload = std::atoi(station.folder().read("upload.pid").c_str());
  }
  ASSERT_GT(upload, 0) << station.log();
  std::this_thread::sleep_for(100ms);  // the shell has become the sleep
  kill(wexa, SIGTERM);
  int status = 0;
  // Waits for wexa by its id before any waitpid(-1) below, which could otherwise collect its
  // status first.
  waitpid(wexa, &status, 0);
  // wexa must die from the signal itself; catching it and exiting with a code would not pass.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  char state = 'S';
  // Allows 100 x 20 ms = 2 s. The sleep would last 60 s, so an end within this time is not its
  // natural one.
  for (int i = 0; i < 100 && state != '\0' && state != 'Z'; ++i) {
    std::this_thread::sleep_for(20ms);
    // Collects whatever has ended without blocking; the loop stops at 0 when children still run
    // and at -1 when none are left.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    state = process_state(upload);
  }
  EXPECT_TRUE(state == '\0' || state == 'Z') << "the upload command still runs: " << state;
  // Ends a sleep that outlived wexa, so that a failed check leaves no process behind for the tests
  // that follow.
  if (state != '\0' && state != 'Z') kill(upload, SIGKILL);
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
}  // namespace wexa::e2e
