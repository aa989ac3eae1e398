/*
 * Writes the binary spectrum store and reads it back, either record by record or as fixed blocks.
 * The writer gathers bytes in memory, counts what it passes on, and cuts the file to that count at
 * the close. The reader fixes its record count at opening; its sequential buffer and its block
 * reads share one file position, so both seek before they read.
 */
#include "spectrum/spectrum_store.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace wexa::spectrum {
namespace {

constexpr std::size_t kWriteBufferBytes = 1 << 20;
// Sequential reads move 64 KiB at a time; the results do not depend on it.
constexpr std::size_t kReadRecords = 8192;

// Positions beyond 2 GiB need the 64-bit calls where long has 32 bits.
int seek_to(std::FILE* file, std::int64_t offset) {
#ifdef _WIN32
  return _fseeki64(file, offset, SEEK_SET);
#else
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET);
#endif
}

// Shifts build the value, so the host's byte order does not matter; widening each byte first keeps
// the shift by 24 out of a signed int's sign bit.
float load_le(const unsigned char* bytes) {
  const std::uint32_t bits =
      static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return std::bit_cast<float>(bits);
}

}  // namespace

// The half is taken in double, so an odd nrec keeps its fraction: bin 2 of 5 lies at fc - 0.5 df.
double bin_frequency(std::int32_t bin, std::int32_t nrec, double fc, float df) {
  return fc +
         (static_cast<double>(bin) - static_cast<double>(nrec) / 2.0) * static_cast<double>(df);
}

StoreWriter::StoreWriter(const std::filesystem::path& file)
    : path_(file), buffer_(kWriteBufferBytes) {
  // Cleared so that fail() sees only this step's errno, or falls back to EIO.
  errno = 0;
  file_ = open_file(file, "r+b");
  if (file_ == nullptr) file_ = open_file(file, "wb");
  if (file_ == nullptr) fail();
}

void StoreWriter::fail() {
  // The first error stays; later ones are mostly its consequences.
  if (!error_) error_ = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

StoreWriter::~StoreWriter() { close(); }

void StoreWriter::append_values(std::span<const float> values) {
  if constexpr (std::endian::native == std::endian::little) {
    // The floats in memory are the store's bytes already.
    flush();
    const std::size_t bytes = values.size_bytes();
    errno = 0;
    if (file_ != nullptr && bytes > 0 &&
        std::fwrite(values.data(), 1, bytes, file_.get()) != bytes) {
      fail();
    }
    written_ += bytes;
  } else {
    for (const float value : values) {
      if (used_ + 4 > buffer_.size()) flush();
      put(buffer_.data() + used_, value);
      used_ += 4;
    }
  }
}

void StoreWriter::flush() {
  errno = 0;
  if (file_ != nullptr && used_ > 0 &&
      std::fwrite(buffer_.data(), 1, used_, file_.get()) != used_) {
    fail();
  }
  written_ += used_;
  used_ = 0;
}

void StoreWriter::close() {
  if (file_ == nullptr) return;
  flush();
  errno = 0;
  if (!close_file(file_)) fail();
  std::error_code error;
  // Cut only after the close, which still writes out stdio's own buffer.
  std::filesystem::resize_file(path_, written_, error);
  if (error && !error_) error_ = error;
}

SpectrumStore::SpectrumStore(const std::filesystem::path& file) : file_(open_file(file, "rb")) {
  if (file_ == nullptr) return;
  std::error_code error;
  const auto bytes = std::filesystem::file_size(file, error);
  if (error) return;
  // The conversion always writes whole records; a damaged length is rounded,
  // halves to even, and the missing bytes read as zeros.
  const auto records = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(bytes) / 8.0));
  // 28 bytes give 3.5 and so 4 records, the last half zeros; 20 bytes give 2.5 and so 2.
  nrec_ = records > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(records);
  rewind();
}

void SpectrumStore::rewind() {
  // No file access here: equal next_ and filled_ make the following next() refill from record 0.
  sequential_record_ = 0;
  next_ = 0;
  filled_ = 0;
}

void SpectrumStore::refill() {
  // Leaving both at 0 is how next() learns that no records remain.
  next_ = 0;
  filled_ = 0;
  if (file_ == nullptr || sequential_record_ >= nrec_) return;
  const auto wanted = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(kReadRecords), nrec_ - sequential_record_));
  buffer_.resize(kReadRecords);
  bytes_.resize(kReadRecords * 8);
  std::size_t got = 0;
  if (seek_to(file_.get(), sequential_record_ * 8) == 0)
    got = std::fread(bytes_.data(), 1, wanted * 8, file_.get());
  // Clears bytes left from the previous refill after a short read.
  std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(got), bytes_.end(), 0);
  for (std::size_t r = 0; r < wanted; ++r) {
    buffer_[r] = {load_le(&bytes_[8 * r]), load_le(&bytes_[8 * r + 4])};
  }
  filled_ = wanted;
  sequential_record_ += static_cast<std::int64_t>(wanted);
}

void SpectrumStore::read_block(std::int32_t first, std::span<float, kBlockFloats> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  const std::int64_t begin = std::max<std::int64_t>(first, 0);
  const std::int64_t end =
      std::min<std::int64_t>(static_cast<std::int64_t>(first) + kBlockRecords, nrec_);
  if (file_ == nullptr || begin >= end) return;
  unsigned char bytes[kBlockFloats * 4];
  if (seek_to(file_.get(), begin * 8) != 0) return;
  const std::size_t got =
      std::fread(bytes, 1, static_cast<std::size_t>(end - begin) * 8, file_.get());
  // With first = -512 the file's record 0 lands at float 1024, behind 512 zero records.
  float* target = out.data() + 2 * (begin - first);
  for (std::size_t f = 0; f < got / 4; ++f) target[f] = load_le(&bytes[4 * f]);
  // The sequential reader repositions itself on its next refill.
}

void SpectrumStore::close() { file_.reset(); }

}  // namespace wexa::spectrum
