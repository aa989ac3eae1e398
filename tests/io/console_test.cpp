/*
 * Checks the two consoles and the file name helpers. MemoryConsole is asked for the contents of
 * its screen rows, while PlainConsole is judged by the log it leaves, which plain_log captures
 * from a temporary file. The wildcard tests fix which names a pattern picks and in what order a
 * listing comes out.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "io/memory_console.hpp"
#include "io/plain_console.hpp"
#include "io/wildcard.hpp"
#include "support/temp_folder.hpp"

namespace wexa {
namespace {

// Writing replaces only the cells it covers: seven characters of "peak  1" leave "ing 0a.txt"
// standing. A nullopt coordinate keeps its current value, so after "!" in column 30 the "?" lands
// in column 31 of row 3.
TEST(MemoryConsole, ShorterTextLeavesTheRestOfTheRowVisible) {
  MemoryConsole console;
  console.write("processing 0a.txt 2026-12-22");
  console.put_cursor(1, 1);
  console.write("peak  1");
  EXPECT_EQ(console.row(1), "peak  1ing 0a.txt 2026-12-22");
  console.put_cursor(std::nullopt, 30);
  console.write("!");
  console.put_cursor(3, std::nullopt);
  console.write("?");
  EXPECT_EQ(console.row(1), "peak  1ing 0a.txt 2026-12-22 !");
  EXPECT_EQ(console.row(3), std::string(30, ' ') + "?");
}

// A full row does not wrap until another character arrives, otherwise line_end would skip to row
// 3. Later, "next" and 76 of the y's fill row 2 and the other 4 go to row 3.
TEST(MemoryConsole, EightyColumnsThenLineEndAdvanceOneRow) {
  MemoryConsole console;
  console.write(std::string(80, 'x'));
  console.line_end();
  console.write("next");
  EXPECT_EQ(console.row(2), "next");
  console.write(std::string(80, 'y'));  // wraps after column 80
  EXPECT_EQ(console.row(3), std::string(4, 'y'));
}

TEST(MemoryConsole, KeysComeOutInOrderThenNothing) {
  MemoryConsole console;
  console.press("q");
  console.press("x");
  EXPECT_EQ(console.take_key(), "q");
  EXPECT_EQ(console.take_key(), "x");
  EXPECT_EQ(console.take_key(), "");
}

class NoKeys : public KeySource {
 public:
  std::string take_key() override { return {}; }
};

// What a plain console writes to its log while `draw` uses it.
std::string plain_log(const std::function<void(PlainConsole&)>& draw) {
  testing::TempFolder folder;
  // Binary mode keeps Windows from turning "\n" into "\r\n" in the log.
  std::FILE* log = std::fopen(folder.file("log.txt").string().c_str(), "wb");
  EXPECT_NE(log, nullptr);
  if (log == nullptr) return {};
  {
    // The inner block destroys the console before the log is closed, so it cannot outlive the FILE
    // it was given.
    NoKeys keys;
    PlainConsole console(log, keys);
    draw(console);
  }
  std::fclose(log);
  return folder.read("log.txt");
}

// A row is logged when the cursor leaves it, not at each write: both peak texts go to row 1 before
// the move to row 5, so only their overlay "peak  2 first" appears. Trailing blanks are dropped,
// as "header   " shows.
TEST(PlainConsole, OneLogLinePerScreenRow) {
  const std::string log = plain_log([](PlainConsole& console) {
    console.clear();
    console.write("banner");
    console.line_end();
    console.write(std::string(80, ' '));  // a cleared row leaves no line
    console.line_end();
    console.put_cursor(1, 1);
    console.write("peak  1 first");
    console.put_cursor(std::nullopt, 1);
    console.write("peak  2");  // overwrites, as on screen
    console.put_cursor(5, 1);
    console.write("header   ");
    console.line_end();
  });
  EXPECT_EQ(log, "banner\npeak  2 first\nheader\n");
}

// The second pass repeats the first and logs nothing. The third changes rows 1 and 7 only, giving
// "processing row c" and "row c" without the header or "row a".
TEST(PlainConsole, ARowIsLoggedAgainOnlyWhenItsTextChanged) {
  const std::string log = plain_log([](PlainConsole& console) {
    for (const char* newest : {"row b", "row b", "row c"}) {  // the table after three files
      console.put_cursor(1, 1);
      console.write(std::string("processing ") + newest);
      console.put_cursor(5, 1);
      console.write_line("header");
      console.write_line("row a");
      console.write_line(newest);
    }
    console.put_cursor(1, 1);
    console.write("proc");  // over the old text, which stays: no change, no line
    console.show_row();
    console.write_status("waiting");  // a status reaches the log at once
    console.write_status("waiting");
  });
  EXPECT_EQ(log, "processing row b\nheader\nrow a\nrow b\nprocessing row c\nrow c\nwaiting\n");
}

// Case is ignored. A "?" may match nothing at the end of the name or before a dot, but never takes
// the dot itself, and "*.*" also accepts a name without one.
TEST(Wildcard, MatchesAsTheCommandInterpreterDoes) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"0123.txt", "0*.txt", true},
      {"0123.TXT", "0*.txt", true},
      {"1123.txt", "0*.txt", false},
      {"0.txt", "0*.txt", true},
      {"0a.txt.bak", "0*.txt", false},
      {"ab", "a?", true},
      {"a", "a?", true},
      {"0.txt", "0??.txt", true},
      {"0abc.txt", "0??.txt", false},
      {"a.b", "a?b", false},
      {"noext", "*.*", true},
      {"x.y", "*.*", true},
      {"0abc", "0*.*", true},
      {"abc", "*", true},
      {"a*b", "a*b", true},
      {"aXXbYYb", "a*b", true},
      {"aXXbYYc", "a*b", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wildcard_match(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
  }
}

// The underscore sorts after the letters, which holds when letters compare as upper case; in lower
// case it would come before them. Names that differ only in case keep their input order here.
TEST(Wildcard, ListingSortsIgnoringCase) {
  std::vector<std::string> names{"0b.txt", "0A.txt", "0a.txt", "0_.txt", "0C.txt"};
  sort_listing(names);
  EXPECT_EQ(names, (std::vector<std::string>{"0A.txt", "0a.txt", "0b.txt", "0C.txt", "0_.txt"}));
}

}  // namespace
}  // namespace wexa
