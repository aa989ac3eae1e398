/*
 * Converts small spectrum texts into binary stores in a temporary folder and checks the records,
 * the raw bytes, the console text and the reported outcome. A text goes through SpectrumText into
 * convert_to_store, which takes whatever fields the caller has not yet read, and the store is then
 * read back through SpectrumStore or as plain bytes. The fixed cases pin down how fields pair up
 * into records. The last test uses random texts to show that splitting the work among threads
 * changes neither the store nor what the tap sees.
 */
#include "spectrum/store_conversion.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/memory_console.hpp"
#include "spectrum/spectrum_store.hpp"
#include "support/temp_folder.hpp"

namespace wexa::spectrum {
namespace {

using testing::TempFolder;

struct ConversionCase {
  const char* text;  // what follows the header
  std::vector<Record> records;
};

// The loop is bounded by nrec(), so a store without records gives an empty vector and next() is
// not called.
std::vector<Record> read_store(const std::filesystem::path& file) {
  SpectrumStore store(file);
  std::vector<Record> records;
  for (std::int32_t k = 0; k < store.nrec(); ++k) records.push_back(store.next());
  return records;
}

TEST(StoreConversion, PairsBecomeRecords) {
  const ConversionCase cases[] = {
      {"1 2\r\n3 4\r\n", {{1, 2}, {3, 4}}},
      {"1 2 3 4", {{1, 2}, {3, 4}}},
      {"1\r\n2\r\n3\r\n4\r\n", {{1, 2}, {3, 4}}},
      // An odd count: the last pair is begun at the end of the text.
      {"1 2 3", {{1, 2}, {3, 0}}},
      {"1 2\r\n3\r\n", {{1, 2}, {3, 0}}},
      // One further empty line adds a record (0, 0); so do blanks after the last line end.
      {"1 2\r\n\r\n", {{1, 2}, {0, 0}}},
      {"1 2\r\n  ", {{1, 2}, {0, 0}}},
      {"1,,2", {{1, 0}, {2, 0}}},
      {"1.5D-3 , -2E1\t\t-7,8", {{0.0015f, -20}, {-7, 8}}},
      {"x 1 y", {{0, 1}, {0, 0}}},
      {"", {}},
      {"\r\n", {{0, 0}}},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    // The line end of the header belongs to its fourth field. With an empty c.text nothing is left
    // after the header, hence no records, while "\r\n" is one empty field that reads as 0 and is
    // filled up to the record (0, 0).
    folder.write("fft.txt", std::string("20140101 93000 0 0\r\n") + c.text);
    SpectrumText text(folder.file("fft.txt"));
    // Taking exactly four fields leaves the reader at c.text; one more or less would shift the
    // pairing of re and im in each record.
    for (int field = 0; field < 4; ++field) text.next_float();
    MemoryConsole console;

    const Conversion conversion =
        convert_to_store(text, folder.file("fft.dat"), default_settings(), console);

    EXPECT_EQ(conversion.outcome, StoreOutcome::Written) << c.text;
    EXPECT_EQ(conversion.records, static_cast<std::int64_t>(c.records.size())) << c.text;
    // The conversion closes the text itself; this test never calls close().
    EXPECT_FALSE(text.is_open());
    const std::vector<Record> records = read_store(folder.file("fft.dat"));
    // A fatal check, because the loop below indexes c.records by the length of the store.
    ASSERT_EQ(records.size(), c.records.size()) << c.text;
    for (std::size_t k = 0; k < records.size(); ++k) {
      EXPECT_EQ(records[k].re, c.records[k].re) << c.text << " record " << k;
      EXPECT_EQ(records[k].im, c.records[k].im) << c.text << " record " << k;
    }
  }
}

// The bytes of the store converted from `text`, over what "fft.dat" held before.
std::string store_bytes(const TempFolder& folder, std::string_view text) {
  folder.write("fft.txt", text);
  SpectrumText spectrum(folder.file("fft.txt"));
  MemoryConsole console;
  // No header is skipped here: the first field of `text` is already the re of the first record.
  convert_to_store(spectrum, folder.file("fft.dat"), default_settings(), console);
  return folder.read("fft.dat");
}

TEST(StoreConversion, StoreBytesAreLittleEndianBinary32) {
  TempFolder folder;
  // Each float is stored low byte first: 1 is 0x3F800000 and becomes 00 00 80 3F, and -0 keeps its
  // sign bit as the last byte, 80. The length 16 has to be given because the literal contains zero
  // bytes, at the first of which the string would otherwise end.
  EXPECT_EQ(store_bytes(folder, "1 -2 0.1 -0"), std::string("\x00\x00\x80\x3F\x00\x00\x00\xC0"
                                                            "\xCD\xCC\xCC\x3D\x00\x00\x00\x80",
                                                            16));
}

TEST(StoreConversion, ReportsConversionOnlyWhenVerbose) {
  TempFolder folder;
  for (const std::int16_t verbose : {0, 1, 2, 3}) {
    folder.write("fft.txt", "1 2");
    SpectrumText text(folder.file("fft.txt"));
    Settings settings = default_settings();
    settings.verbose = verbose;
    MemoryConsole console;
    // Text already on the line shows that the note is appended to it without a line break, and
    // that levels 0 and 1 leave it untouched.
    console.write("processing a.txt ");
    convert_to_store(text, folder.file("fft.dat"), settings, console);
    EXPECT_EQ(console.transcript(),
              verbose > 1 ? "processing a.txt file converted" : "processing a.txt ")
        << verbose;
  }
}

TEST(StoreConversion, StoreThatCannotBeWrittenIsReportedAndLeftEmpty) {
  TempFolder folder;
  folder.write("fft.txt", "1 2");
  SpectrumText text(folder.file("fft.txt"));
  MemoryConsole console;
  // The parent folder is never created, so the store cannot be opened for writing.
  const auto store_file = folder.file("no such folder") / "fft.dat";

  const Conversion conversion = convert_to_store(text, store_file, default_settings(), console);

  EXPECT_EQ(conversion.outcome, StoreOutcome::WriteFailed);
  EXPECT_FALSE(text.is_open());
  // The message names the file without its folder. The text is closed on this path too, and a
  // store file that does not exist reads as zero records.
  EXPECT_EQ(console.transcript(), "fft.dat could not be written ");
  EXPECT_EQ(SpectrumStore(store_file).nrec(), 0);
}

TEST(StoreConversion, AnOldStoreIsOverwrittenAndCutToLength) {
  TempFolder folder;
  // One old store is longer than the 16 bytes to be written and one is shorter. The longer one
  // would show its tail if the file were not cut, the shorter one would show a store that failed
  // to grow.
  for (const char* old_store : {"a longer store of many, many bytes", "abc"}) {
    folder.write("fft.dat", old_store);
    EXPECT_EQ(store_bytes(folder, "1 2 3"), std::string("\x00\x00\x80\x3F\x00\x00\x00\x40"
                                                        "\x00\x00\x40\x40\x00\x00\x00\x00",
                                                        16))
        << old_store;
  }
}

// Texts with every kind of separator and field, in lines of any length,
// some without a line end or a comma for a long way.
std::string random_spectrum_text(std::mt19937& random) {
  static constexpr const char* kFields[] = {
      "1.5",   "-2.25E-04", "3",  "1.5D-3", "+7", "-0",  "x", "12345678901234567890", "1e40",
      "1e-50", ".5",        "1e", "--1",    "2.", "0.1", "",  "-1.234567e-05",        "1e+"};
  static constexpr const char* kSeparators[] = {" ",   ",",  "\r\n", "\n",    "\r",      "\t",
                                                " , ", "  ", ",,",   " \r\n", "\r\n\r\n"};
  std::string text;
  const std::size_t fields = random() % 400;
  for (std::size_t i = 0; i < fields; ++i) {
    text += kFields[random() % std::size(kFields)];
    // About one field in fifty gets up to 299 blanks or sevens attached. Sevens lengthen the field
    // itself, blanks the separator, and both can outgrow a whole chunk of the plans used below.
    if (random() % 50 == 0) text.append(random() % 300, random() % 2 == 0 ? ' ' : '7');
    text += kSeparators[random() % std::size(kSeparators)];
  }
  // Dropping the last character in half of the texts lets them end right behind a field, or in the
  // middle of a separator such as a CR without its LF. The check for empty is needed because the
  // field count may be 0 and pop_back needs a character.
  if (random() % 2 == 0 && !text.empty()) text.pop_back();
  return text;
}

std::string converted(const TempFolder& folder, const std::string& text, ConversionPlan plan,
                      std::int64_t& records) {
  folder.write("fft.txt", text);
  // Empties the store of the previous plan. Otherwise a conversion that wrote nothing would leave
  // the expected bytes in place and pass.
  folder.write("fft.dat", "");
  SpectrumText spectrum(folder.file("fft.txt"), 0);  // the smallest buffer: the test runs often
  MemoryConsole console;
  std::vector<float> tapped;
  // Collects the batches in the order of the calls, so the comparison below also fails if threads
  // hand over their fields out of text order.
  const FieldsTap tap = [&tapped](std::span<const float> fields) {
    tapped.insert(tapped.end(), fields.begin(), fields.end());
  };
  records =
      convert_to_store(spectrum, folder.file("fft.dat"), default_settings(), console, plan, tap)
          .records;
  const std::string store = folder.read("fft.dat");
  // The tap sees the store's floats, the 0 behind an odd last field included.
  std::string tapped_bytes;
  for (const float value : tapped) {
    // Works on the bits and shifts out the low byte first, which gives the store's byte order on
    // any host and keeps -0 distinct from 0.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) tapped_bytes += static_cast<char>(bits >> shift);
  }
  EXPECT_EQ(tapped_bytes, store);
  return store;
}

TEST(StoreConversion, ThreadsWriteTheSameStoreAsOneThread) {
  TempFolder folder;
  std::mt19937 random(12);
  for (int round = 0; round < 300; ++round) {
    const std::string text = random_spectrum_text(random);
    std::int64_t one_records = 0;
    // The reference: one thread with chunks of 1 MiB, more than the longest text the generator can
    // build.
    const std::string one = converted(folder, text, {1, 1 << 20}, one_records);
    // Chunks of a few bytes put cuts everywhere, and often find none.
    for (const ConversionPlan plan :
         {ConversionPlan{4, 1 + random() % 64}, ConversionPlan{3, 64 + random() % 512}}) {
      // Set by converted() through its reference parameter. The count is compared apart from the
      // bytes, since it is reported separately from what is written.
      std::int64_t records = 0;
      ASSERT_EQ(converted(folder, text, plan, records), one)
          << plan.threads << " threads, chunks of " << plan.chunk_bytes << ": " << text;
      ASSERT_EQ(records, one_records);
    }
  }
}

}  // namespace
}  // namespace wexa::spectrum
