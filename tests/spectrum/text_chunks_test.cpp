#include "spectrum/text_chunks.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.hpp"

namespace wexa::spectrum {
namespace {

TEST(TextChunks, CutsWhereANewFieldStarts) {
  struct Case {
    std::string_view text;
    std::size_t cut;
  };
  const Case cases[] = {
      {"1 2\r\n3 4", 5},  // after the last line feed
      {"1,2,,3", 5},      // after the last comma
      {"1,2\r\n3 4", 5},  // the line feed comes after the comma
      {"1 2  3", 5},      // a field after blanks that follow a field
      {"1\t 2 3 ", 5},    // the blanks at the end are not followed by a field
      {"  1", 0},         // blanks that follow no field
      {"1 \r2", 0},       // a carriage return ends a field, but may have a line feed behind it
      {"12345", 0},      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(last_cut(c.text), c.cut) << '"' << c.text << '"';
}

TEST(TextChunks, ChunksJoinToTheTextAndLeaveWhatCannotBeCut) {
  testing::TempFolder folder;
  const std::string long_field(100, '7');
  folder.write("fft.txt", "1 2\r\n3 4\r\n5,6\r\n" + long_field + " 8");
  SpectrumText text(folder.file("fft.txt"));
  TextChunks chunks(text, 8);

  std::vector<std::string> taken;
  std::vector<char> chunk;
  while (chunks.next(chunk)) taken.emplace_back(chunk.begin(), chunk.end());

  EXPECT_EQ(taken, (std::vector<std::string>{"1 2\r\n", "3 4\r\n5,", "6\r\n"}));
  // The long field holds no cut within a chunk: it stays for the caller to read.
  EXPECT_EQ(text.next_float(), std::numeric_limits<float>::infinity());
  EXPECT_EQ(text.next_float(), 8.0f);
  EXPECT_TRUE(text.at_end());
}

}  // namespace
}  // namespace wexa::spectrum
