/*
 * Checks how detections become fixed-width text rows, how the table merges and orders them, and
 * how it shows and writes them. A detection is formatted to 80 columns, then compared with the
 * stored rows: it replaces one, is folded into one, or is inserted by time. Each add also echoes
 * the new row to the console. At the end show_and_write puts the first 76 columns under a header
 * and into a file, in either order. The tests use an in-memory console and temporary folders, so
 * screen rows and file bytes can be compared exactly.
 */
#include "detect/detection_table.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "detect/peak_report.hpp"
#include "io/memory_console.hpp"
#include "io/text_file.hpp"
#include "support/temp_folder.hpp"

namespace wexa::detect {
namespace {

// Hours whose time text reads exactly `seconds` after midnight (the cut-off
// never falls just below a whole second).
float at_seconds(int seconds) { return static_cast<float>((seconds + 0.5) / 3600.0); }

// Sets just the two dates, the part of the span that these tests vary.
spectrum::TimeSpan span_of(std::string startdate, std::string enddate) {
  spectrum::TimeSpan span;
  span.startdate = std::move(startdate);
  span.enddate = std::move(enddate);
  return span;
}

// The two dates differ so that a row shows which of them was chosen.
const spectrum::TimeSpan kSpan = span_of("2014-03-06", "2014-03-07");

// The baseline that the other tests alter. Several values have more digits than the row prints, so
// rounding is tested too: -23.46 prints as -23.5 and 15.26 as 15.3.
Detection sample_detection() {
  Detection d;
  d.reporttime = at_seconds(3 * 3600 + 41 * 60 + 12);
  d.callsign = "Q1XYZ";
  d.distance_km = 1234.4f;
  d.peakfreq = 137512.3456;
  d.peakbw = 0.005f;
  d.snrdb = -23.46f;
  d.coverage = 1.0f;
  d.bestscore = 15.26f;
  d.peakdb = 8.37f;
  return d;
}

TEST(DetectionRowTest, SampleRowIsExact) {
  const std::string row = DetectionTable::make_row(sample_detection(), kSpan);
  EXPECT_EQ(row,
            "2014-03-07 03:41:12 Q1XYZ   1234km 137512.346Hz   5mHz -23.5dBOp 100% 15.3dB 8.4");
  // The merge and output code cuts rows at fixed columns, so the width has to be exactly 80.
  EXPECT_EQ(row.size(), 80u);
}

struct FieldCase {
  const char* what;
  // Changes one field of the sample detection, leaving the others at their baseline values.
  std::function<void(Detection&)> change;
  std::size_t column;  // from 1
  std::string expected;
};

TEST(DetectionRowTest, FieldsKeepTheirWidthAndLastCharacters) {
  const std::vector<FieldCase> cases = {
      {"distance rounds", [](Detection& d) { d.distance_km = 1234.4f; }, 28, " 1234km"},
      {"distance zero", [](Detection& d) { d.distance_km = 0.0f; }, 28, "    0km"},
      {"distance five digits", [](Detection& d) { d.distance_km = 12345.6f; }, 28, "12346km"},
      {"frequency", [](Detection& d) { d.peakfreq = 137512.3456; }, 36, "137512.346Hz"},
      {"frequency five digits", [](Detection& d) { d.peakfreq = 77500.123; }, 36, " 77500.123Hz"},
      {"frequency from 1 MHz", [](Detection& d) { d.peakfreq = 1234567.891; }, 36, "234567.891Hz"},
      {"width", [](Detection& d) { d.peakbw = 0.0456f; }, 49, " 46mHz"},
      {"width over 999 mHz", [](Detection& d) { d.peakbw = 1.2345f; }, 49, "235mHz"},
      {"snr negative", [](Detection& d) { d.snrdb = -23.46f; }, 56, "-23.5dBOp"},
      {"snr small", [](Detection& d) { d.snrdb = 5.04f; }, 56, "  5.0dBOp"},
      {"snr below one", [](Detection& d) { d.snrdb = 0.3f; }, 56, "   .3dBOp"},
      {"snr above minus one", [](Detection& d) { d.snrdb = -0.3f; }, 56, "  -.3dBOp"},
      {"snr no estimate", [](Detection& d) { d.snrdb = -99.9f; }, 56, "-99.9dBOp"},
      {"snr loses its minus", [](Detection& d) { d.snrdb = -123.4f; }, 56, "123.4dBOp"},
      {"snr half goes up", [](Detection& d) { d.snrdb = 23.25f; }, 56, " 23.3dBOp"},
      {"negative snr half goes up", [](Detection& d) { d.snrdb = -23.25f; }, 56, "-23.2dBOp"},
      {"coverage full", [](Detection& d) { d.coverage = 1.0f; }, 66, "100%"},
      {"coverage half", [](Detection& d) { d.coverage = 0.5f; }, 66, " 50%"},
      {"coverage negative", [](Detection& d) { d.coverage = -0.2f; }, 66, "-20%"},
      {"score", [](Detection& d) { d.bestscore = 15.26f; }, 71, "15.3dB"},
      {"score one digit", [](Detection& d) { d.bestscore = 7.0f; }, 71, " 7.0dB"},
      {"score below one", [](Detection& d) { d.bestscore = 0.5f; }, 71, "  .5dB"},
      {"score before any call", [](Detection& d) { d.bestscore = -1.0f; }, 71, "-1.0dB"},
      {"margin", [](Detection& d) { d.peakdb = 8.37f; }, 77, " 8.4"},
      {"margin two digits", [](Detection& d) { d.peakdb = 12.34f; }, 77, "12.3"},
      {"margin from 100 dB", [](Detection& d) { d.peakdb = 123.4f; }, 77, "23.4"},
      {"long callsign is cut", [](Detection& d) { d.callsign = "Q12ABCDE"; }, 21, "Q12ABC "},
      {"short callsign is padded", [](Detection& d) { d.callsign = "Q1A"; }, 20, " Q1A    "},
  };
  for (const FieldCase& c : cases) {
    Detection d = sample_detection();
    c.change(d);
    const std::string row = DetectionTable::make_row(d, kSpan);
    // Must stop the test here on failure, because substr throws when its start lies beyond the end
    // of the row.
    ASSERT_EQ(row.size(), 80u) << c.what;
    // Columns in the cases count from 1, string positions from 0.
    EXPECT_EQ(row.substr(c.column - 1, c.expected.size()), c.expected) << c.what;
  }
}

TEST(DetectionRowTest, NonFiniteAndHugeValuesKeepTheLayout) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float huge = std::numeric_limits<float>::max();
  // These values have no usable digits or far too many. Formatting must still fill the same fields
  // and must not pass through an integer conversion that is undefined for them.
  for (const float value : {inf, -inf, nan, huge, -huge}) {
    Detection d = sample_detection();
    d.reporttime = value;
    d.distance_km = value;
    d.peakfreq = static_cast<double>(value);
    d.peakbw = value;
    d.snrdb = value;
    d.coverage = value;
    d.bestscore = value;
    d.peakdb = value;
    const std::string row = DetectionTable::make_row(d, kSpan);
    EXPECT_EQ(row.size(), 80u) << value;
    // Position 45 is column 46, right after the ten characters of the frequency; position 60 is
    // column 61, right after the five of the SNR. Units in place show that the fields before them
    // kept their width.
    EXPECT_EQ(row.substr(45, 2), "Hz") << value;
    EXPECT_EQ(row.substr(60, 4), "dBOp") << value;

    MemoryConsole console;
    DetectionTable table;
    table.add(sample_detection(), kSpan, default_settings(), console);
    table.add(d, kSpan, default_settings(), console);
    // Both detections carry the same callsign, so only the time can keep them apart. A time that
    // is not finite, or is huge, must not count as near the stored one, or the rows would merge
    // into one.
    EXPECT_EQ(table.rows().size(), 2u) << value;
  }
}

// The printed hour picks the date: from 12 to 23 the start date, from 0 to 11 the end date. Times
// are first wrapped into one day, so -0.5 h prints as 23:30 with the start date and 25.25 h as
// 01:15 with the end date.
TEST(DetectionRowTest, DateFollowsTheHourOfTheTimeText) {
  struct Case {
    float reporttime;
    const char* expected_start;  // columns 1-19
  };
  const Case cases[] = {
      {at_seconds(11 * 3600 + 3599), "2014-03-07 11:59:59"},
      {at_seconds(12 * 3600), "2014-03-06 12:00:00"},
      {23.5f, "2014-03-06 23:30:00"},
      {-0.5f, "2014-03-06 23:30:00"},  // the evening before the span's date
      {25.25f, "2014-03-07 01:15:00"},
  };
  for (const Case& c : cases) {
    Detection d = sample_detection();
    d.reporttime = c.reporttime;
    EXPECT_EQ(DetectionTable::make_row(d, kSpan).substr(0, 19), c.expected_start) << c.reporttime;
  }
}

// One detection of a merge case: call, time and frequency, scores.
struct Spot {
  // The members below have defaults so that a case spells out only what matters to it; call and
  // seconds are always given.
  const char* call;
  int seconds;  // after midnight
  // The same default frequency for all spots means that different calls may merge unless a case
  // moves them apart.
  double freq_hz = 137500.0;
  float score_db = 15.0f;
  float margin_db = 8.0f;
  // Given explicitly only where a case crosses midnight.
  const char* date = "2014-03-07";
};

Detection detection_of(const Spot& spot) {
  Detection d = sample_detection();
  d.callsign = spot.call;
  d.reporttime = at_seconds(spot.seconds);
  d.peakfreq = spot.freq_hz;
  d.bestscore = spot.score_db;
  d.peakdb = spot.margin_db;
  return d;
}

// Passes the same date as start and end, so the noon rule cannot alter it and the row carries
// exactly the spot's date.
MergedDetection add_spot(DetectionTable& table, const Spot& spot, const Settings& settings,
                         Console& console) {
  return table.add(detection_of(spot), span_of(spot.date, spot.date), settings, console);
}

// "date time call score" of every row, oldest first.
std::vector<std::string> summary(const DetectionTable& table) {
  std::vector<std::string> out;
  for (const std::string& row : table.rows()) {
    // Positions 20 to 25 hold the callsign and 70 to 75 the score with its unit; both are padded
    // with blanks, which are trimmed for comparison.
    out.push_back(row.substr(0, 19) + " " + std::string(trim_blanks(row.substr(20, 6))) + " " +
                  std::string(trim_blanks(row.substr(70, 6))));
  }
  return out;
}

// The existing spots are added in order to a fresh table, then the added one. Both the resulting
// rows and the outcome reported for that last add are checked.
struct MergeCase {
  const char* what;
  std::vector<Spot> existing;
  // Its full row is expected back from add even when it was folded and is not in the table.
  Spot added;
  std::vector<std::string> expected;
  MergeOutcome outcome;
};

// Rivals compare score plus a fifth of the margin: 15 + 10 / 5 = 17 beats 16 + 4 / 5 = 16.8, so
// the new detection is folded. A stored row counts with its printed values, 15.3 + 8.4 / 5 =
// 16.98, and loses to an unrounded 15.34 + 8.37 / 5 = 17.014. A tie keeps the stored row. For
// another call both limits must hold: 1966 s and 0.040 Hz merge, while 1967 s or 0.050 Hz does
// not.
TEST(DetectionMergeTest, Cases) {
  // Defaults: opspeed 32, timetol 1 (same call within 8.192 s), one transmission
  // 1966.08 s, minpeakspacing * df about 0.0477 Hz.
  const std::vector<MergeCase> cases = {
      {"same call 8 s later is the same event",
       {{"Q1AAA", 10000}},
       {"Q1AAA", 10008, 137500.0, 16.0f},
       {"2014-03-07 02:46:48 Q1AAA 16.0dB"},
       MergeOutcome::Replaced},
      {"same call 8 s earlier is the same event",
       {{"Q1AAA", 10000}},
       {"Q1AAA", 9992, 137500.0, 16.0f},
       {"2014-03-07 02:46:32 Q1AAA 16.0dB"},
       MergeOutcome::Replaced},
      {"same call 9 s later is a new row",
       {{"Q1AAA", 10000}},
       {"Q1AAA", 10009, 137500.0, 16.0f},
       {"2014-03-07 02:46:40 Q1AAA 15.0dB", "2014-03-07 02:46:49 Q1AAA 16.0dB"},
       MergeOutcome::Added},
      {"a weaker repeat is dropped",
       {{"Q1AAA", 10000}},
       {"Q1AAA", 10004, 137500.0, 14.0f},
       {"2014-03-07 02:46:40 Q1AAA 15.0dB"},
       MergeOutcome::Folded},
      {"the margin counts a fifth",
       {{"Q1AAA", 10000, 137500.0, 15.0f, 10.0f}},
       {"Q1AAA", 10004, 137500.0, 16.0f, 4.0f},
       {"2014-03-07 02:46:40 Q1AAA 15.0dB"},
       MergeOutcome::Folded},
      {"the new detection competes with its unrounded values",
       {{"Q1AAA", 10000, 137500.0, 15.26f, 8.37f}},
       {"Q1AAA", 10004, 137500.0, 15.34f, 8.37f},
       {"2014-03-07 02:46:44 Q1AAA 15.3dB"},
       MergeOutcome::Replaced},
      {"an equal score keeps the stored row",
       {{"Q1AAA", 10000, 137500.0, 15.0f, 5.0f}},
       {"Q1AAA", 10004, 137500.0, 15.0f, 5.0f},
       {"2014-03-07 02:46:40 Q1AAA 15.0dB"},
       MergeOutcome::Folded},
      {"another call within one transmission and the spacing is the same event",
       {{"Q1AAA", 10000, 137500.0}},
       {"Q2BBB", 11966, 137500.040, 16.0f},
       {"2014-03-07 03:19:26 Q2BBB 16.0dB"},
       MergeOutcome::Replaced},
      {"another call beyond the spacing is a new row",
       {{"Q1AAA", 10000, 137500.0}},
       {"Q2BBB", 10100, 137500.050, 16.0f},
       {"2014-03-07 02:46:40 Q1AAA 15.0dB", "2014-03-07 02:48:20 Q2BBB 16.0dB"},
       MergeOutcome::Added},
      {"another call beyond one transmission is a new row",
       {{"Q1AAA", 10000, 137500.0}},
       {"Q2BBB", 11967, 137500.0, 16.0f},
       {"2014-03-07 02:46:40 Q1AAA 15.0dB", "2014-03-07 03:19:27 Q2BBB 16.0dB"},
       MergeOutcome::Added},
      {"another call earlier within one transmission is the same event",
       {{"Q1AAA", 10000, 137500.040}},
       {"Q2BBB", 8034, 137500.0, 16.0f},
       {"2014-03-07 02:13:54 Q2BBB 16.0dB"},
       MergeOutcome::Replaced},
      {"the month changes between the row and a later detection",
       {{"Q1AAA", 86398, 137500.0, 15.0f, 8.0f, "2014-03-31"}},
       {"Q1AAA", 5, 137500.0, 16.0f, 8.0f, "2014-04-01"},
       {"2014-04-01 00:00:05 Q1AAA 16.0dB"},
       MergeOutcome::Replaced},
      {"the month changes between the row and an earlier detection",
       {{"Q1AAA", 3, 137500.0, 15.0f, 8.0f, "2014-04-01"}},
       {"Q1AAA", 86396, 137500.0, 16.0f, 8.0f, "2014-03-31"},
       {"2014-03-31 23:59:56 Q1AAA 16.0dB"},
       MergeOutcome::Replaced},
      {"the next day is later",
       {{"Q1AAA", 86000, 137500.0, 15.0f, 8.0f, "2014-03-06"}},
       {"Q1AAA", 100, 137500.0, 15.0f, 8.0f, "2014-03-07"},
       {"2014-03-06 23:53:20 Q1AAA 15.0dB", "2014-03-07 00:01:40 Q1AAA 15.0dB"},
       MergeOutcome::Added},
      {"later than every row goes last",
       {{"Q1AAA", 10000, 137400.0}, {"Q2BBB", 20000, 137500.0}},
       {"Q3CCC", 30000, 137600.0},
       {"2014-03-07 02:46:40 Q1AAA 15.0dB", "2014-03-07 05:33:20 Q2BBB 15.0dB",
        "2014-03-07 08:20:00 Q3CCC 15.0dB"},
       MergeOutcome::Added},
      {"between two rows goes after the earlier one",
       {{"Q1AAA", 10000, 137400.0}, {"Q2BBB", 20000, 137500.0}, {"Q3CCC", 30000, 137600.0}},
       {"Q4DDD", 25000, 137700.0},
       {"2014-03-07 02:46:40 Q1AAA 15.0dB", "2014-03-07 05:33:20 Q2BBB 15.0dB",
        "2014-03-07 06:56:40 Q4DDD 15.0dB", "2014-03-07 08:20:00 Q3CCC 15.0dB"},
       MergeOutcome::Added},
      {"earlier than every row goes in front",
       {{"Q1AAA", 10000, 137400.0}, {"Q2BBB", 20000, 137500.0}},
       {"Q3CCC", 5000, 137600.0},
       {"2014-03-07 01:23:20 Q3CCC 15.0dB", "2014-03-07 02:46:40 Q1AAA 15.0dB",
        "2014-03-07 05:33:20 Q2BBB 15.0dB"},
       MergeOutcome::Added},
      {"at the time of the newest row goes before it",
       {{"Q1AAA", 10000, 137400.0}, {"Q2BBB", 20000, 137500.0}},
       {"Q3CCC", 20000, 137600.0},
       {"2014-03-07 02:46:40 Q1AAA 15.0dB", "2014-03-07 05:33:20 Q3CCC 15.0dB",
        "2014-03-07 05:33:20 Q2BBB 15.0dB"},
       MergeOutcome::Added},
      {"the same event is found behind newer rows",
       {{"Q1AAA", 10000, 137400.0}, {"Q2BBB", 10005, 137600.0}},
       {"Q1AAA", 10004, 137400.0, 16.0f},
       {"2014-03-07 02:46:44 Q1AAA 16.0dB", "2014-03-07 02:46:45 Q2BBB 15.0dB"},
       MergeOutcome::Replaced},
  };
  const Settings settings = default_settings();
  // Across midnight the dates must count: 86398 s on 31 March and 5 s on 1 April are 7 s apart and
  // merge, while 86000 s and 100 s the next day are 500 s apart and do not. The ordering cases
  // space their frequencies by 100 Hz so that different calls stay separate rows.
  for (const MergeCase& c : cases) {
    MemoryConsole console;
    DetectionTable table;
    // Goes through the same merge as the spot under test, so existing spots must not match one
    // another.
    for (const Spot& spot : c.existing) add_spot(table, spot, settings, console);
    const MergedDetection merged = add_spot(table, c.added, settings, console);
    EXPECT_EQ(summary(table), c.expected) << c.what;
    EXPECT_EQ(merged.outcome, c.outcome) << c.what;
    // The returned row is the new detection's own text, not that of the row it lost to.
    EXPECT_EQ(merged.row,
              DetectionTable::make_row(detection_of(c.added), span_of(c.added.date, c.added.date)))
        << c.what;
  }
}

TEST(DetectionMergeTest, TimeToleranceFollowsSpeedAndChips) {
  Settings settings = default_settings();
  // Chip time is inversely proportional to opspeed: 8.192 s at 32 becomes 2.048 s at 8 / 32 of the
  // default... in chips, not seconds, is how timetol counts.
  settings.opspeed = 8.0f;  // 2.048 s per chip
  settings.timetol = 2.0f;  // 4.096 s
  // 4 s is inside the 4.096 s limit and leaves one row; 5 s is outside and leaves two.
  for (const auto& [later_s, rows] : {std::pair{4, 1u}, std::pair{5, 2u}}) {
    MemoryConsole console;
    DetectionTable table;
    add_spot(table, {"Q1AAA", 10000}, settings, console);
    add_spot(table, {"Q1AAA", 10000 + later_s, 137500.0, 16.0f}, settings, console);
    EXPECT_EQ(table.rows().size(), rows) << later_s << " s later";
  }
}

TEST(DetectionMergeTest, EchoesTheRowBelowTheCursorAndReturnsToRowTwo) {
  MemoryConsole console;
  // Puts the cursor where the progress line is drawn. The echo must appear one row lower and leave
  // that line intact.
  console.put_cursor(2, 1);
  show_progress_line(console, 1, 137512.3456, 7.25f, 0.0456f);
  DetectionTable table;
  table.add(sample_detection(), kSpan, default_settings(), console);
  EXPECT_EQ(console.row(2), "peak  1   137512.346Hz  7.3dB  46mHz");
  EXPECT_EQ(console.row(3),
            "2014-03-07 03:41:12 Q1XYZ   1234km 137512.346Hz   5mHz -23.5dBOp 100% 15.3dB 8.4");
  // The echoed row is 80 characters wide and must not spill onto the next line.
  EXPECT_EQ(console.row(4), "");
  // The cursor is back at its starting place, so the next progress line overwrites the old one
  // instead of moving down the screen.
  EXPECT_EQ(console.cursor_row(), 2);
  EXPECT_EQ(console.cursor_column(), 1);
}

TEST(DetectionMergeTest, LargeTableStaysInTimeOrder) {
  // Beyond 410 rows, where 16-bit row positions would overflow.
  constexpr int kRows = 1000;
  const Settings settings = default_settings();
  MemoryConsole console;
  DetectionTable table;
  for (int i = 0; i < kRows; ++i) {
    // 337 and 1000 have no common factor, which is why the product runs through all slots before
    // any repeats.
    const int slot = (i * 337) % kRows;  // every slot once, out of order
    // Slots are 60 s apart, well beyond the 8.192 s in which the same call would merge, so no row
    // is lost.
    add_spot(table, {"Q1AAA", 60 * slot + 30}, settings, console);
  }
  ASSERT_EQ(table.rows().size(), static_cast<std::size_t>(kRows));
  for (int slot = 0; slot < kRows; ++slot) {
    const int seconds = 60 * slot + 30;
    char expected[16];
    std::snprintf(expected, sizeof expected, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    // Characters 11 to 18 are the time of day, which is enough here because all rows share one
    // date.
    ASSERT_EQ(table.rows()[static_cast<std::size_t>(slot)].substr(11, 8), expected) << slot;
  }
}

constexpr const char* kHeader =
    "   date      time   call   distance  frequency bandwidth  snr    correlation";

// Two rows, the older one added second.
DetectionTable two_row_table(Console& console) {
  // The insertion order is the reverse of the time order, so a table that merely appended would
  // fail the output tests.
  DetectionTable table;
  const Settings settings = default_settings();
  add_spot(table, {"Q2BBB", 20000, 137500.0, 16.0f}, settings, console);
  add_spot(table, {"Q1AAA", 10000, 137400.0}, settings, console);
  return table;
}

// Ends at column 76: the margin stays in the table's rows but is neither shown nor written to the
// file.
constexpr const char* kOlderRow =
    "2014-03-07 02:46:40 Q1AAA   1234km 137400.000Hz   5mHz -23.5dBOp 100% 15.0dB";
constexpr const char* kNewerRow =
    "2014-03-07 05:33:20 Q2BBB   1234km 137500.000Hz   5mHz -23.5dBOp 100% 16.0dB";

TEST(DetectionTableOutputTest, HeaderOnRowFiveRowsBelowAndTheFile) {
  testing::TempFolder folder;
  MemoryConsole console;
  DetectionTable table = two_row_table(console);
  // Starts from whatever the cursor was after the echoes; the header still has to land on row 5.
  table.show_and_write(default_settings(), folder.file("detected.txt"), console);

  EXPECT_EQ(console.row(5), kHeader);
  EXPECT_EQ(console.row(6), kOlderRow);
  EXPECT_EQ(console.row(7), kNewerRow);
  EXPECT_EQ(console.cursor_row(), 1);
  EXPECT_EQ(console.cursor_column(), 1);
  // Lines end in CR LF, including the last one.
  EXPECT_EQ(folder.read("detected.txt"), std::string(kOlderRow) + "\r\n" + kNewerRow + "\r\n");
  EXPECT_EQ(table.rows().size(), 2u) << "the table lives on for the run";
}

TEST(DetectionTableOutputTest, ReverseOutputShowsAndWritesNewestFirst) {
  testing::TempFolder folder;
  MemoryConsole console;
  DetectionTable table = two_row_table(console);
  Settings settings = default_settings();
  // Affects only the output; the order of the rows in the table is checked in the screen-height
  // test below.
  settings.reverseoutput = 1;
  table.show_and_write(settings, folder.file("detected.txt"), console);

  EXPECT_EQ(console.row(6), kNewerRow);
  EXPECT_EQ(console.row(7), kOlderRow);
  EXPECT_EQ(folder.read("detected.txt"), std::string(kNewerRow) + "\r\n" + kOlderRow + "\r\n");
}

TEST(DetectionTableOutputTest, OutxPeakEmptiesTheTableAfterEachFile) {
  testing::TempFolder folder;
  MemoryConsole console;
  DetectionTable table = two_row_table(console);
  Settings settings = default_settings();
  settings.outxpeak = 1;
  table.show_and_write(settings, folder.file("detected.txt"), console);
  // The file is written before the table is emptied, so it still holds both rows.
  EXPECT_EQ(split_lines(folder.read("detected.txt")).size(), 2u);
  EXPECT_TRUE(table.rows().empty());

  // With nothing added in between, the second call replaces the file with an empty one rather than
  // keeping the old rows.
  table.show_and_write(settings, folder.file("detected.txt"), console);
  EXPECT_EQ(folder.read("detected.txt"), "");
}

TEST(DetectionTableOutputTest, EmptyTableTruncatesAnOldFile) {
  testing::TempFolder folder;
  folder.write("detected.txt", "rows of an earlier run\r\n");
  MemoryConsole console;
  DetectionTable table;
  // The file is opened for writing even without rows, so results of an earlier run cannot be
  // mistaken for new ones.
  table.show_and_write(default_settings(), folder.file("detected.txt"), console);
  EXPECT_TRUE(folder.exists("detected.txt"));
  EXPECT_EQ(folder.read("detected.txt"), "");
  EXPECT_EQ(console.row(5), kHeader);
  EXPECT_EQ(console.row(6), "");
}

TEST(DetectionTableOutputTest, UnwritableFileStillShowsTheTable) {
  testing::TempFolder folder;
  MemoryConsole console;
  DetectionTable table = two_row_table(console);
  // The parent folder does not exist and must not be created. The failure comes back as an error
  // code, and the table is displayed regardless.
  const std::error_code error =
      table.show_and_write(default_settings(), folder.file("missing") / "detected.txt", console);
  EXPECT_EQ(console.row(6), kOlderRow);
  EXPECT_FALSE(folder.exists("missing"));
  EXPECT_TRUE(error);
}

// A window of 8 rows has room for rows 6 and 7; the line end after row 7 stays on screen.
TEST(DetectionTableOutputTest, AScreenShowsOnlyTheNewestRowsThatFitTheFileHoldsAll) {
  for (const std::int16_t reverse : {0, 1}) {
    testing::TempFolder folder;
    MemoryConsole console;
    DetectionTable table;
    Settings settings = default_settings();
    settings.reverseoutput = reverse;
    // The same call at intervals of 1000 s gives five separate rows.
    for (int i = 0; i < 5; ++i) add_spot(table, {"Q1AAA", 1000 * (i + 1)}, settings, console);
    console.set_height(8);
    // Removes the rows echoed by add, which could otherwise be taken for the table's output.
    console.clear();
    table.show_and_write(settings, folder.file("detected.txt"), console);
    const auto rows = table.rows();
    // The views point into the local copy of the rows, which has to outlive them. Index 4 is the
    // newest row in both passes, since reverse output leaves the table itself in time order.
    const std::string_view newest = std::string_view(rows[4]).substr(0, kShownWidth);
    const std::string_view second = std::string_view(rows[3]).substr(0, kShownWidth);
    // In both orders the two newest rows are the ones shown: rows 3 and 4 forward, 4 and 3 in
    // reverse.
    EXPECT_EQ(console.row(6), reverse ? newest : second);
    EXPECT_EQ(console.row(7), reverse ? second : newest);
    // A blank last row shows that the final line end did not scroll the header and rows upward.
    EXPECT_EQ(console.row(8), "");
    EXPECT_EQ(split_lines(folder.read("detected.txt")).size(), 5u);
  }
}

}  // namespace
}  // namespace wexa::detect
