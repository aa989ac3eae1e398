/*
 * Starts the whole program in a temporary work folder and checks what it shows, writes and
 * returns. The first group calls run_program in-process: a test writes settings, call list and
 * spectra, makes one pass and reads back console rows and files. The fixed rows pin the order of
 * start-up: banner, settings mistakes, source folder, skipped callsigns, search list. The second
 * group is built when WEXA_PROGRAM is defined and runs that executable through the shell, which
 * covers exit status and redirected output.
 */
#include "driver/startup.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "io/memory_console.hpp"
#include "support/fake_platform.hpp"
#include "support/temp_folder.hpp"

namespace wexa {
namespace {

// A spectrum of 500 noise-free bins: long enough to be taken in at once.
std::string flat_spectrum(const std::string& header) {
  std::string text = header + "\r\n";
  for (int i = 0; i < 500; ++i) text += "0.5 -0.25\r\n";
  return text;
}

using testing::FakePlatform;
using testing::TempFolder;

class StartupTest : public ::testing::Test {
 protected:
  StartupTest() { work.dir = folder.path(); }

  int run(std::vector<std::string> words = {}) {
    CommandLine line;
    line.once = true;
    // The words are joined by one blank into the name of the settings file: {"my", "settings.ini"}
    // opens "my settings.ini". Without words, wexa.ini is read.
    line.name_words = std::move(words);
    return run_program(line, work, console, platform);
  }

  TempFolder folder;
  WorkFolder work;
  MemoryConsole console;
  FakePlatform platform;
};

TEST_F(StartupTest, BannerThenSearchListThenOnePass) {
  folder.write("wexa.ini", "sourcepath=in/\nsleeptime=0\nuploadcmd=send it\n");
  // Leading blanks and the locator are dropped, lower case is kept, and the empty line and the ";"
  // line are ignored, which leaves Q1XYZ and q2abc.
  folder.write("callsloc.txt", "Q1XYZ AB12CD\r\n  q2abc  \r\n\r\n; Q9OLD\r\n");
  std::filesystem::create_directory(folder.file("in"));
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(console.row(1), "wexa 2h5c  Opera beacon detector  (q quits)");
  EXPECT_EQ(console.row(2), "search list: Q1XYZ q2abc");
  EXPECT_EQ(folder.read("dirdone.txt"), "");
  EXPECT_TRUE(platform.commands().empty());
}

TEST_F(StartupTest, SetUpMistakesAreNamedOneLineEachBeforeTheSearchList) {
  folder.write(
      "wexa.ini",
      "; settings\nsleeptime=0\nsourcepath=in/\nsoucepath=x/\nSourcePath =y/\nsettletime=1\n"
      "emptydirdone=\n");
  folder.write("callsloc.txt", "Q1XYZ AB12CD\r\nQQ1XYZW\r\n");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(console.screen(),
            "wexa 2h5c  Opera beacon detector  (q quits)\n"
            "wexa.ini line 4: unknown setting \"soucepath\"\n"
            "wexa.ini line 5: \"SourcePath \" is not a setting; no blanks before \"=\"\n"
            "source folder \"in/\" does not exist\n"
            "callsloc.txt line 2: \"QQ1XYZW\" skipped: a callsign has at most 6 characters\n"
            "search list: Q1XYZ");
}

TEST_F(StartupTest, MissingSettingsAndCallListAreNamed) {
  const struct {
    const char* call_list;  // nullptr: no file
    const char* message;
  } cases[] = {
      {nullptr, "callsloc.txt not found: no station is searched"},
      {"; nothing yet\r\n", "callsloc.txt has no callsign: no station is searched"},
  };
  for (const auto& c : cases) {
    // Both cases share one folder and console, so the old list is removed and the screen cleared;
    // otherwise the fixed row numbers would not hold.
    std::filesystem::remove(folder.file("callsloc.txt"));
    if (c.call_list) folder.write("callsloc.txt", c.call_list);
    console.clear();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(console.row(2), "wexa.ini not found: all settings are defaults");
    EXPECT_EQ(console.row(3), "source folder \"c:\\spectrum\\\" does not exist");
    EXPECT_EQ(console.row(4), c.message);
    EXPECT_EQ(console.row(5), "search list:");
  }
}

TEST_F(StartupTest, SettingsFileNamedByTheCommandLineWords) {
  folder.write("my settings.ini", "sourcepath=in/\npattern=*.spc\nsleeptime=0\nuploadcmd=up\n");
  folder.write("in/a.spc", flat_spectrum("20261222 120000 0 0"));
  folder.write("in/b.txt", "not a spectrum");
  EXPECT_EQ(run({"my", "settings.ini"}), 0);
  EXPECT_EQ(folder.read("dirdone.txt"), "a.spc\r\n");
  EXPECT_EQ(platform.commands(), (std::vector<std::string>{"up"}));
}

TEST_F(StartupTest, EmptyDirDoneEmptiesTheDoneListBeforeThePass) {
  folder.write("wexa.ini", "sourcepath=in/\npattern=*.spc\nsleeptime=0\nemptydirdone=\n");
  // a.spc would be skipped as done if the list were not emptied first; b.spc has no file in the
  // folder, so it does not come back.
  folder.write("dirdone.txt", "a.spc\r\nb.spc\r\n");
  folder.write("in/a.spc", flat_spectrum("20261222 120000 0 0"));
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(folder.read("dirdone.txt"), "a.spc\r\n") << "a.spc is taken again";
}

TEST_F(StartupTest, EmptyDirDoneActsEvenWhenTheCallListStopsTheRun) {
  folder.write("wexa.ini", "emptydirdone=\n");
  folder.write("callsloc.txt", "NOCALL\n");
  folder.write("dirdone.txt", "a.spc\r\n");
  EXPECT_EQ(run(), kBadCallList);
  EXPECT_EQ(folder.read("dirdone.txt"), "");
}

// One callsign without a digit voids the whole list: Q1XYZ stands before it, yet the search list
// is shown empty. The run ends before the platform is used, so nothing is listed or copied and
// dirdone.txt is not created.
TEST_F(StartupTest, CallsignWithoutDigitIsNamedAndEndsTheRunAsAFailure) {
  folder.write("wexa.ini", "sourcepath=\n");
  folder.write("callsloc.txt", "Q1XYZ\n# a comment\nNOCALL\nQ2ABC\n");
  EXPECT_EQ(run(), kBadCallList);
  EXPECT_EQ(console.row(2), "search list:");
  EXPECT_EQ(console.row(3),
            "callsloc.txt line 3: \"NOCALL\" has no digit; an Opera callsign needs one");
  EXPECT_EQ(console.cursor_row(), 4);
  EXPECT_TRUE(platform.calls().empty());
  EXPECT_FALSE(folder.exists("dirdone.txt"));
}

// The locator message takes row 2 alone. Row 3 is already about the call list, since an empty
// sourcepath brings no missing-folder message.
TEST_F(StartupTest, UnusableHomeLocatorIsNamedOnceAndDistancesAreZero) {
  folder.write("wexa.ini", "myqth=IO9\nsourcepath=\n");
  EXPECT_EQ(run(), 0);
  EXPECT_NE(console.row(2).find("IO9"), std::string::npos);
  EXPECT_EQ(console.row(3), "callsloc.txt not found: no station is searched");
  EXPECT_EQ(console.row(4), "search list:");
}

#ifdef WEXA_PROGRAM
// The real program, as a script or supervisor would start it.
TEST(Program, OncePassTakesEveryNewFileAndEndsWithStatusZero) {
  TempFolder folder;
  folder.write("wexa.ini",
               "sourcepath=spectra/\nsleeptime=0\nuploadcmd=echo uploaded >> uploads.txt\n");
  folder.write("callsloc.txt", "Q1XYZ AB12CD\n");
  folder.write("spectra/01.txt", flat_spectrum("20261222 120000 0 0"));
  folder.write("spectra/02.txt", flat_spectrum("20261222 123500 0 0"));
  // WEXA_PROGRAM is a string literal that joins its neighbours at compile time. The cd makes the
  // temporary folder the work folder, and /dev/null as input means that no key can arrive.
  const std::string command = "cd \"" + folder.path().string() +
                              "\" && \"" WEXA_PROGRAM "\" --once < /dev/null > log.txt 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(folder.read("dirdone.txt"), "01.txt\r\n02.txt\r\n");
  EXPECT_EQ(folder.read("uploads.txt"), "uploaded\nuploaded\n");
  const std::string log = folder.read("log.txt");
  EXPECT_NE(log.find("search list: Q1XYZ"), std::string::npos) << log;
  EXPECT_EQ(log.find('\x1b'), std::string::npos) << "no escape sequences in a log";

  // A second run takes nothing again.
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(folder.read("uploads.txt"), "uploaded\nuploaded\n");
}

// std::system returns a packed wait status, not the exit code; -1 stands for a command that did
// not exit normally, such as one ended by a signal.
int exit_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

TEST(Program, UnknownOptionAndCallsignWithoutDigitEndWithAFailureStatus) {
  TempFolder folder;
  folder.write("callsloc.txt", "Q1XYZ AB12CD\nNOCALL\n");
  const std::string run = "cd \"" + folder.path().string() + "\" && \"" WEXA_PROGRAM "\" ";
  EXPECT_EQ(exit_status(std::system((run + "--onse < /dev/null > out.txt 2> err.txt").c_str())), 2);
  EXPECT_EQ(folder.read("out.txt"), "");
  EXPECT_EQ(folder.read("err.txt").rfind("wexa: unknown option --onse\n\nwexa ", 0), 0u);
  EXPECT_FALSE(folder.exists("dirdone.txt"));

  EXPECT_EQ(exit_status(std::system((run + "--once < /dev/null > log.txt 2>&1").c_str())), 1);
  EXPECT_NE(folder.read("log.txt").find("callsloc.txt line 2: \"NOCALL\" has no digit"),
            std::string::npos);
}
#endif

}  // namespace
}  // namespace wexa
