/*
 * Writes small stores to a temporary folder, reads them back through SpectrumStore and checks each
 * float against the value its record number implies. Two ways of reading are covered, record by
 * record with next() and in blocks with read_block(), including that one does not disturb the
 * other. Whatever lies outside the stored data must read as zeros, be it past the end, before
 * record 0, in a truncated record or in a file that does not exist.
 */
#include "spectrum/spectrum_store.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/temp_folder.hpp"

namespace wexa::spectrum {
namespace {

using testing::TempFolder;

// Record k holds (k + 0.25, -k): every float tells where it came from.
void write_store(const std::filesystem::path& file, std::int32_t records) {
  // The values stay exact in float for the record counts used here, so the tests can compare with
  // ==.
  StoreWriter writer(file);
  for (std::int32_t k = 0; k < records; ++k) {
    writer.append(static_cast<float>(k) + 0.25f, static_cast<float>(-k));
  }
  writer.close();
  // gtest's fatal ASSERT needs a void function and leaves only this helper, not the test that
  // called it.
  ASSERT_FALSE(writer.failed());
}

// The offset is bin - nrec / 2 without integer rounding: bin 2 of 5 gives 2 - 2.5 = -0.5, so with
// an odd count the centre falls between two records.
TEST(BinFrequency, CentreRecordIsAtCentreFrequency) {
  const double fc = 137549.986;
  const float df = 12000.385f / 25165824.0f;
  struct Case {
    std::int32_t bin, nrec;
    double offset_bins;
  } cases[] = {{2, 4, 0.0}, {2, 5, -0.5}, {0, 4, -2.0}, {4, 5, 1.5}, {0, 0, 0.0}, {0, 1, -0.5}};
  for (const auto& c : cases) {
    EXPECT_EQ(bin_frequency(c.bin, c.nrec, fc, df), fc + c.offset_bins * static_cast<double>(df))
        << c.bin << " of " << c.nrec;
  }
  // At a zero offset the result must be fc itself, also for a large count.
  EXPECT_EQ(bin_frequency(1 << 23, 1 << 24, fc, df), fc);
}

TEST(SpectrumStore, SequentialReadCrossesChunksAndEndsInZeros) {
  TempFolder folder;
  const std::int32_t nrec = 20000;  // several read chunks and a partial one
  write_store(folder.file("fft.dat"), nrec);
  SpectrumStore store(folder.file("fft.dat"));
  ASSERT_EQ(store.nrec(), nrec);
  // The second pass shows that rewind() works after reading beyond the end.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::int32_t k = 0; k < nrec; ++k) {
      const Record record = store.next();
      ASSERT_EQ(record.re, static_cast<float>(k) + 0.25f) << k;
      ASSERT_EQ(record.im, static_cast<float>(-k)) << k;
    }
    for (int k = 0; k < 3; ++k) {
      const Record past = store.next();
      EXPECT_EQ(past.re, 0.0f);
      EXPECT_EQ(past.im, 0.0f);
    }
    store.rewind();
  }
}

TEST(SpectrumStore, BlockReadFillsOutsideTheStoreWithZeros) {
  TempFolder folder;
  const std::int32_t nrec = 3000;
  write_store(folder.file("fft.dat"), nrec);
  SpectrumStore store(folder.file("fft.dat"));
  std::array<float, kBlockFloats> block{};
  // 1976 (nrec - 1024) ends on the last record, 2990 has ten records left, and -50 puts record 0
  // into slot 50. The blocks at -1024, -5000, nrec and 99999 hold no record at all.
  for (const std::int32_t first :
       {0, 1000, nrec - 1024, nrec - 10, -50, -1024, -5000, nrec, 99999}) {
    // No expected zero can be a leftover: the call has to write it.
    block.fill(-1.0f);
    store.read_block(first, block);
    for (int j = 0; j < kBlockRecords; ++j) {
      const std::int64_t k = static_cast<std::int64_t>(first) + j;
      const bool inside = k >= 0 && k < nrec;
      ASSERT_EQ(block[2 * j], inside ? static_cast<float>(k) + 0.25f : 0.0f) << first << "+" << j;
      ASSERT_EQ(block[2 * j + 1], inside ? static_cast<float>(-k) : 0.0f) << first << "+" << j;
    }
  }
}

TEST(SpectrumStore, BlockReadsLeaveTheSequentialReadInPlace) {
  TempFolder folder;
  write_store(folder.file("fft.dat"), 20000);
  SpectrumStore store(folder.file("fft.dat"));
  std::array<float, kBlockFloats> block{};
  for (std::int32_t k = 0; k < 20000; ++k) {
    // The block position runs down from 19000 while the sequential one runs up, so blocks are read
    // first ahead of it and later behind it. The next() that follows at once would show a moved
    // position.
    if (k % 3001 == 0) store.read_block(19000 - k, block);
    ASSERT_EQ(store.next().re, static_cast<float>(k) + 0.25f) << k;
  }
}

TEST(SpectrumStore, LengthIsRoundedToRecordsAndMissingBytesReadAsZeros) {
  TempFolder folder;
  // The explicit length 8 is needed: the first byte is 0, which would end a plain C string.
  const std::string two_floats("\x00\x00\x80\x3F\x00\x00\x00\xC0", 8);  // 1.0, -2.0
  struct Case {
    std::string bytes;
    std::int32_t nrec;
  } cases[] = {
      {"", 0},
      {two_floats.substr(0, 4), 0},                            // 0.5 records, halves to even
      {two_floats + two_floats.substr(0, 4), 2},               // 1.5
      {two_floats + two_floats + two_floats.substr(0, 4), 2},  // 2.5
      {two_floats + two_floats.substr(0, 5), 2},               // 1.625
  };
  for (const auto& c : cases) {
    folder.write("fft.dat", c.bytes);
    SpectrumStore store(folder.file("fft.dat"));
    ASSERT_EQ(store.nrec(), c.nrec) << c.bytes.size();
    // The cases with no records end at the count; only two-record stores have data to compare.
    if (c.nrec == 2) {
      const Record first = store.next();
      const Record second = store.next();
      EXPECT_EQ(first.re, 1.0f);
      EXPECT_EQ(first.im, -2.0f);
      EXPECT_EQ(second.re, 1.0f);
      // Below 16 bytes the second record's im is incomplete and reads as 0; in the 20-byte store
      // it is whole, and the extra half record is not counted.
      EXPECT_EQ(second.im, c.bytes.size() < 16 ? 0.0f : -2.0f);
      std::array<float, kBlockFloats> block{};
      store.read_block(0, block);
      EXPECT_EQ(block[2], 1.0f);
      EXPECT_EQ(block[3], c.bytes.size() < 16 ? 0.0f : -2.0f);
    }
  }
}

TEST(SpectrumStore, MissingStoreIsEmpty) {
  TempFolder folder;
  SpectrumStore store(folder.file("fft.dat"));
  EXPECT_EQ(store.nrec(), 0);
  EXPECT_EQ(store.next().re, 0.0f);
  std::array<float, kBlockFloats> block;
  // Filled with -1 so that the zeros below must come from read_block().
  block.fill(-1.0f);
  store.read_block(0, block);
  for (const float value : block) ASSERT_EQ(value, 0.0f);
}

}  // namespace
}  // namespace wexa::spectrum
