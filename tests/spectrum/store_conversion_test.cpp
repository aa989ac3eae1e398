#include "spectrum/store_conversion.hpp"

#include <gtest/gtest.h>

#include <string>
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
    folder.write("fft.txt", std::string("20140101 93000 0 0\r\n") + c.text);
    SpectrumText text(folder.file("fft.txt"));
    for (int field = 0; field < 4; ++field) text.next_float();
    MemoryConsole console;

    const Conversion conversion =
        convert_to_store(text, folder.file("fft.dat"), default_settings(), console);

    EXPECT_EQ(conversion.outcome, StoreOutcome::Written) << c.text;
    EXPECT_EQ(conversion.records, static_cast<std::int64_t>(c.records.size())) << c.text;
    EXPECT_FALSE(text.is_open());
    const std::vector<Record> records = read_store(folder.file("fft.dat"));
    ASSERT_EQ(records.size(), c.records.size()) << c.text;
    for (std::size_t k = 0; k < records.size(); ++k) {
      EXPECT_EQ(records[k].re, c.records[k].re) << c.text << " record " << k;
      EXPECT_EQ(records[k].im, c.records[k].im) << c.text << " record " << k;
    }
  }
}

TEST(StoreConversion, StoreBytesAreLittleEndianBinary32) {
  TempFolder folder;
  folder.write("fft.txt", "1 -2 0.1 -0");
  SpectrumText text(folder.file("fft.txt"));
  MemoryConsole console;
  convert_to_store(text, folder.file("fft.dat"), default_settings(), console);
  EXPECT_EQ(folder.read("fft.dat"), std::string("\x00\x00\x80\x3F\x00\x00\x00\xC0"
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
  const auto store_file = folder.file("no such folder") / "fft.dat";

  const Conversion conversion = convert_to_store(text, store_file, default_settings(), console);

  EXPECT_EQ(conversion.outcome, StoreOutcome::WriteFailed);
  EXPECT_FALSE(text.is_open());
  EXPECT_EQ(console.transcript(), "fft.dat could not be written ");
  EXPECT_EQ(SpectrumStore(store_file).nrec(), 0);
}

}  // namespace
}  // namespace wexa::spectrum
