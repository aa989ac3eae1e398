/*
 * Covers the way from a settings file to a Settings value: splitting into lines, matching keys,
 * cutting comments, converting values, and deriving further fields from them. Most tests pass a
 * short text through read_text, which writes it to wexa.ini and reads it back with read_settings.
 * The last test calls read_number directly, for number forms and range limits.
 */
#include "io/settings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>

#include "io/number_reader.hpp"
#include "support/temp_folder.hpp"

namespace wexa {
namespace {

using testing::TempFolder;

Settings read_text(const TempFolder& folder, std::string_view text) {
  folder.write("wexa.ini", text);
  return read_settings(folder.file("wexa.ini"));
}

TEST(Settings, MissingFileGivesDefaultsAndDerivedValues) {
  TempFolder folder;
  const Settings s = read_settings(folder.file("none.ini"));
  EXPECT_EQ(s.sr, 12000.384765625f);
  // The divisor is 3 * 2^23, which a float holds exactly, so the quotient is rounded once and can
  // be compared for equality.
  EXPECT_EQ(s.df, 12000.384765625f / 25165824.0f);
  EXPECT_EQ(s.snroffset, -68.8f);
  EXPECT_TRUE(s.lorangrilist.empty());
  EXPECT_EQ(s.sourcepath, "c:\\spectrum\\");
  EXPECT_EQ(s.pattern, "0*.txt");
  EXPECT_EQ(s.npm, 30);
  EXPECT_EQ(s.fc, 137549.986);
  EXPECT_EQ(s.myqth.size(), 6u);
  EXPECT_FALSE(folder.exists("dirdone.txt"));
}

// One text mixes "\r\n", "\n" and a lone "\r", and each must end a line: otherwise VERBOSE=3 would
// be lost in the fc comment. Keys ignore case, but a blank before "=" spoils the match, so verbose
// stays 3. A line without "=" is passed over, and the second uploadcmd replaces the first.
TEST(Settings, LinesAreReadAsWritten) {
  TempFolder folder;
  const Settings s = read_text(folder,
                               "SourcePath=D:\\Spectra\\\r\n"
                               "uploadcmd=upload.bat ; send\n"
                               "fc=137500 ; dial\r"
                               "VERBOSE=3\n"
                               "verbose = 7\n"  // key "verbose " matches nothing
                               "pattern=A*.TXT ' quoted\n"
                               "no equals sign here\n"
                               "thresholddbcor=1.2E1\n"
                               "timetol=2d0\n"
                               "ns2=&H1F\n"
                               "ns1=&o17\n"
                               "minpeakspacing=&b101\n"
                               "lorangri=9940 7990 6731\n"
                               "opspeed=8\n"
                               "uploadcmd=curl -F f=@detected.txt https://Example.org/Up\n");
  // Text values keep their case: paths and command arguments depend on it.
  EXPECT_EQ(s.sourcepath, "D:\\Spectra\\");
  EXPECT_EQ(s.fc, 137500.0);
  EXPECT_EQ(s.verbose, 3);
  EXPECT_EQ(s.pattern, "A*.TXT");
  EXPECT_EQ(s.thresholddbcor, 12.0f);
  EXPECT_EQ(s.timetol, 2.0f);
  EXPECT_EQ(s.ns2, 31);
  EXPECT_EQ(s.ns1, 15);
  EXPECT_EQ(s.minpeakspacing, 5);
  EXPECT_EQ(s.lorangrilist, (std::vector<std::int16_t>{9940, 7990, 6731}));
  EXPECT_EQ(s.uploadcmd, "curl -F f=@detected.txt https://Example.org/Up");
  EXPECT_NEAR(s.snroffset, -68.8 + 10.0 * std::log10(4.0), 1e-5);
  // The sum is formed in double from the float -68.8f and rounded to float once at the end. With
  // opspeed=8 the shift is about 6.02, giving roughly -62.78.
  EXPECT_EQ(s.snroffset, static_cast<float>(static_cast<double>(-68.8f) + 10.0 * std::log10(4.0)));
}

// Either ";" or "'" starts a comment, whichever comes first, and blanks on both sides of what
// remains are removed.
TEST(Settings, CommentCutsTheUploadCommandAndTrailingBlanks) {
  TempFolder folder;
  EXPECT_EQ(read_text(folder, "uploadcmd=upload.bat ; send\n").uploadcmd, "upload.bat");
  EXPECT_EQ(read_text(folder, "uploadcmd=  a ' b ; c\n").uploadcmd, "a");
}

TEST(Settings, SixteenBitValuesRoundHalfToEvenAndSaturate) {
  struct Case {
    const char* value;
    std::int16_t expected;
  };
  // Ties go to the even neighbour: 12.5 gives 12 and 13.5 gives 14. Values beyond 16 bits stop at
  // the nearest limit instead of wrapping, and text without a leading number counts as 0.
  const Case cases[] = {{"12.5", 12}, {"13.5", 14},    {"-2.5", -2},     {"abc", 0},
                        {"", 0},      {"  7xyz", 7},   {"40000", 32767}, {"-1e9", -32768},
                        {"+3", 3},    {"1e999", 32767}};
  TempFolder folder;
  for (const Case& c : cases) {
    EXPECT_EQ(read_text(folder, std::string("npm=") + c.value + "\n").npm, c.expected) << c.value;
  }
}

TEST(Settings, LoranFieldsAreFiveCharactersWide) {
  struct Case {
    const char* text;
    std::vector<std::int16_t> expected;
  };
  // Each field is four digits and one separator position, whose character is skipped whatever it
  // is. In "99407990" the first field gives 9940, the "7" is dropped, and 990 is left for the
  // second.
  const Case cases[] = {{"9940", {9940}},
                        {"99407990", {9940, 990}},
                        {"9940,7990,6731", {9940, 7990, 6731}},
                        {"", {}}};
  TempFolder folder;
  for (const Case& c : cases) {
    EXPECT_EQ(read_text(folder, std::string("lorangri=") + c.text).lorangrilist, c.expected)
        << c.text;
  }
}

// The key followed by "=" sets the flag whatever the value, so even "=0" turns it on. Reading
// settings only records the wish; dirdone.txt must keep its contents.
TEST(Settings, EmptyDirDoneIsAFlagAndTouchesNoFile) {
  TempFolder folder;
  folder.write("dirdone.txt", "a.txt\r\n");
  EXPECT_TRUE(read_text(folder, "emptydirdone=0\n").emptydirdone);
  EXPECT_TRUE(read_text(folder, "EmptyDirDone=\nemptydirdone=\n").emptydirdone);
  EXPECT_FALSE(read_text(folder, "emptydirdone\n").emptydirdone) << "no \"=\": not the action";
  EXPECT_FALSE(read_text(folder, "npm=3\n").emptydirdone);
  EXPECT_EQ(folder.read("dirdone.txt"), "a.txt\r\n");
}

TEST(Settings, LastOccurrenceOfAKeyCounts) {
  TempFolder folder;
  EXPECT_EQ(read_text(folder, "npm=3\nnpm=4\n").npm, 4);
}

TEST(Settings, ThreadsAreAllCoresUnlessAPositiveCountIsGiven) {
  TempFolder folder;
  // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  EXPECT_EQ(thread_count(read_text(folder, "")), cores);
  EXPECT_EQ(thread_count(read_text(folder, "threads=0\n")), cores);
  EXPECT_EQ(thread_count(read_text(folder, "threads=-2\n")), cores);
  EXPECT_EQ(thread_count(read_text(folder, "threads=1\n")), 1u);
  EXPECT_EQ(thread_count(read_text(folder, "Threads=6\n")), 6u);
  EXPECT_EQ(thread_count(read_text(folder, "threads=30000\n")), 256u);
}

TEST(Settings, SensitiveSearchIsOffUnlessAsked) {
  TempFolder folder;
  const Settings defaults = read_settings(folder.file("none.ini"));
  EXPECT_EQ(defaults.sensitive, 0);
  EXPECT_EQ(defaults.sensk, 30);
  // Compared with a double literal: 0.001 held as a float would not be equal.
  EXPECT_EQ(defaults.senspfa, 0.001);
  const Settings s = read_text(folder, "sensitive=1\nsensk=50\nsenspfa=1e-4\n");
  EXPECT_EQ(s.sensitive, 1);
  EXPECT_EQ(s.sensk, 50);
  EXPECT_EQ(s.senspfa, 1e-4);
}

TEST(Settings, FileNameFromTheCommandLine) {
  EXPECT_EQ(settings_file_name({}), "wexa.ini");
  // Arguments are joined with one blank, so a file name containing a space works without quotes.
  EXPECT_EQ(settings_file_name({"my", "settings.ini"}), "my settings.ini");
}

TEST(NumberReader, ReadsTheLeadingNumber) {
  struct Case {
    std::string text;
    double expected;
  };
  // With 400 zeros the digits outweigh the exponent: "1", the zeros and "e-5" make 1e395, above
  // the double range, while "0.", the zeros and "1e5" make 1e-396, below it.
  const std::string zeros(400, '0');
  // "d" works as an exponent letter like "e", and an exponent without digits is ignored. Reading
  // stops at the first unfit character: "&b102" uses only binary 10, which is 2.
  const Case cases[] = {
      {"1.5d-3", 0.0015},
      {"  -2.5e1x", -25.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"1e", 1.0},
      {"&hff", 255.0},
      {"&HFF", 255.0},
      {"&b102", 2.0},
      {"-", 0.0},
      {"e5", 0.0},
      {"&x1", 0.0},
      {"1E+2", 100.0},
      // Out of range: judged by the decimal order, not by the exponent's sign.
      {"1" + zeros + "e-5", HUGE_VAL},
      {"-1" + zeros + "e-5", -HUGE_VAL},
      {"0." + zeros + "1e5", 0.0},
      {"1d999", HUGE_VAL},
      {"1d-999", 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(read_number(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace wexa
