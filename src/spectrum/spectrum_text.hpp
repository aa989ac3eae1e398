#pragma once
// Field reader for text spectra ("fft.txt"): a stream of numeric fields,
// the four header fields first, then re and im of bin 0, bin 1, ...
//
//   20140101 93000 0 0\r\n          date YYYYMMDD, time HHMMSS, two unused
//   1.5D-3, -2.25E-04\r\n           re, im of bin 0
//   3\t4 ,5\r\n6                    line structure does not matter
//
// A field ends at a comma, a line end (CR LF, LF or a lone CR), a blank or tab,
// or the end of the text. Blanks and tabs before a field are skipped; after a
// blank or tab, a directly following comma or line end belongs to the same
// separator. An empty field reads as 0. A value is the longest numeric prefix
// of the field (format/number_prefix.hpp: [sign] digits [. digits]
// [E|e|D|d [sign] digits]); a field without one reads as 0. A field is judged
// on its first kMaxFieldChars characters.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <utility>
#include <vector>

#include "io/file_handle.hpp"

namespace wexa::spectrum {

class SpectrumText {
 public:
  // [chars] longest field that is converted as a whole.
  static constexpr std::size_t kMaxFieldChars = 4096;

  // An unopened reader: at its end from the start, every field reads as 0.
  SpectrumText() = default;
  // Opens `file` for reading; a file that cannot be opened reads as empty.
  // `buffer_bytes` [bytes] is the read block, raised to 2 * kMaxFieldChars + 6
  // when smaller.
  explicit SpectrumText(const std::filesystem::path& file, std::size_t buffer_bytes = 1 << 20);

  // The moved-from reader is left unopened.
  SpectrumText(SpectrumText&& other) noexcept { *this = std::move(other); }
  SpectrumText& operator=(SpectrumText&& other) noexcept {
    if (this != &other) {
      file_ = std::move(other.file_);
      buffer_ = std::move(other.buffer_);
      pos_ = std::exchange(other.pos_, 0);
      end_ = std::exchange(other.end_, 0);
      eof_ = std::exchange(other.eof_, true);
    }
    return *this;
  }

  // A reader over `text` in memory, as if it were a whole file.
  static SpectrumText over(std::vector<char> text);
  // Closes the reader and hands its buffer over for reuse.
  std::vector<char> take_buffer();

  bool is_open() const { return file_ != nullptr; }

  // True when no character is left (not even a separator).
  bool at_end() {
    if (pos_ < end_) return false;
    refill();
    return pos_ == end_;
  }

  float next_float();
  // Fields as floats into `out` until it is full or the text ends; how many.
  std::size_t next_floats(std::span<float> out);
  double next_double();
  // Rounded half to even; saturates at the int32 limits.
  std::int32_t next_int32();

  // Moves up to `bytes` unread characters to `out`, as they stand in the text;
  // fewer only at the end of the text.
  std::size_t read_raw(char* out, std::size_t bytes);
  // Puts `chars` back in front of the unread text.
  void put_back(std::span<const char> chars);

  void close();

 private:
  // [chars] what the fast path needs in the buffer: the judged part of a
  // field and a CR LF behind it.
  static constexpr std::size_t kWindow = kMaxFieldChars + 3;

  // Moves the unread tail to the front and tops the buffer up; sets eof_ on a
  // short read. A NUL behind the last character read stops the scans of the
  // fast path.
  void refill();
  // Makes at least `chars` unread characters available, or all that are left.
  void ensure(std::size_t chars) {
    if (end_ - pos_ < chars && !eof_) refill();
  }
  // The next character without consuming it, -1 at the end of the text.
  int peek() {
    if (pos_ == end_) refill();
    return pos_ == end_ ? -1 : static_cast<unsigned char>(buffer_[pos_]);
  }

  // One field converted to Real, with the separator behind it consumed.
  template <typename Real>
  Real next_value();
  // Fields as floats into `out` while next_value would take them on its fast
  // path without a refill; how many.
  std::size_t buffered_floats(std::span<float> out);
  // The same for any position of the buffer and any content.
  template <typename Real>
  Real next_value_anywhere();
  void skip_blanks();
  void skip_rest_of_field();
  void consume_separator();
  void consume_line_end();

  FileHandle file_;
  std::vector<char> buffer_;  // the characters read and the NUL behind them
  std::size_t pos_ = 0;       // next unread character
  std::size_t end_ = 0;       // one past the last character read so far
  bool eof_ = true;           // nothing more to read from the file
};

}  // namespace wexa::spectrum
