#pragma once
// The binary spectrum store "fft.dat": nrec records of 8 bytes, nothing else.
//
//   offset 0: real part of bin k, IEEE 754 binary32, little-endian
//   offset 4: imaginary part of bin k, the same
//
// 1.0 is stored as 00 00 80 3F. Bin k lies at fc + (k - nrec/2) * df [Hz].
#include <bit>
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

#include "io/file_handle.hpp"

namespace wexa::spectrum {

struct Record {
  float re = 0.0f;
  float im = 0.0f;
};

inline constexpr int kBlockRecords = 1024;
inline constexpr int kBlockFloats = 2 * kBlockRecords;

// [Hz] frequency of record `bin`; nrec/2 is the exact half.
double bin_frequency(std::int32_t bin, std::int32_t nrec, double fc, float df);

// Writes records through a large buffer, explicitly little-endian. An
// existing store is overwritten in place and cut to length at the close:
// truncating it first would free all its blocks only to take them again.
class StoreWriter {
 public:
  // Opens or creates `file`; a file that cannot be created is not written.
  explicit StoreWriter(const std::filesystem::path& file);
  ~StoreWriter();
  StoreWriter(const StoreWriter&) = delete;
  StoreWriter& operator=(const StoreWriter&) = delete;

  void append(float re, float im) {
    if (used_ + 8 > buffer_.size()) flush();
    put(buffer_.data() + used_, re);
    put(buffer_.data() + used_ + 4, im);
    used_ += 8;
  }
  // Floats one after another, re and im alternating: the store holds whole
  // records once the count is even.
  void append_values(std::span<const float> values);
  // Flushes, closes and cuts the file to what was written; also done by the
  // destructor.
  void close();
  // True once the file could not be created or a write or the close failed.
  bool failed() const { return static_cast<bool>(error_); }
  // Why, when failed().
  std::error_code error() const { return error_; }

 private:
  static void put(unsigned char* out, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    out[0] = static_cast<unsigned char>(bits);
    out[1] = static_cast<unsigned char>(bits >> 8);
    out[2] = static_cast<unsigned char>(bits >> 16);
    out[3] = static_cast<unsigned char>(bits >> 24);
  }
  void flush();

  void fail();

  std::filesystem::path path_;
  FileHandle file_;
  std::vector<unsigned char> buffer_;
  std::size_t used_ = 0;
  std::uintmax_t written_ = 0;  // [bytes] handed to the file so far
  std::error_code error_;
};

// The store opened for reading. A store that cannot be opened is empty.
class SpectrumStore {
 public:
  explicit SpectrumStore(const std::filesystem::path& file);

  std::int32_t nrec() const { return nrec_; }

  // Sequential read from record 0; records past the end are (0, 0). A record
  // the file holds only part of reads as zeros where its bytes are missing.
  void rewind();
  Record next() {
    if (next_ == filled_) refill();
    if (next_ == filled_) return {};
    return buffer_[next_++];
  }

  // 1024 records from `first` as 2048 floats re, im, re, ...; records before
  // record 0 or past the last one read as zeros.
  void read_block(std::int32_t first, std::span<float, kBlockFloats> out);

  void close();

 private:
  void refill();

  FileHandle file_;
  std::int32_t nrec_ = 0;
  std::int64_t sequential_record_ = 0;  // next record to fetch from the file
  std::vector<Record> buffer_;
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  std::vector<unsigned char> bytes_;
};

}  // namespace wexa::spectrum
