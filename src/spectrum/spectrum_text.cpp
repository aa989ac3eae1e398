#include "spectrum/spectrum_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "format/ascii.hpp"
#include "format/fast_float_text.hpp"
#include "format/number_prefix.hpp"

namespace wexa::spectrum {
namespace {

constexpr bool ends_field(char c) {
  return c == ',' || c == '\r' || c == '\n' || c == ' ' || c == '\t';
}

template <typename Real>
struct NumberInBuffer {
  bool found = false;  // false: the general path decides
  Real value{};
  const char* end = nullptr;
};

// What std::from_chars gives for [first, last) when it finds a number in
// range; floats of the common shape take the quick exact reader.
template <typename Real>
NumberInBuffer<Real> number_in_buffer(const char* first, const char* last) {
  if constexpr (std::is_same_v<Real, float>) {
    if (const auto fast = format::read_float_fast(first, last)) {
      return {true, fast->value, fast->end};
    }
  }
  Real value{};
  const auto [end, error] = std::from_chars(first, last, value);
  return {error == std::errc{}, value, end};
}

}  // namespace

SpectrumText::SpectrumText(const std::filesystem::path& file, std::size_t buffer_bytes)
    : file_(open_file(file, "rb")),
      buffer_(std::max(buffer_bytes, 2 * kWindow) + 1, '\0'),
      eof_(file_ == nullptr) {}

SpectrumText SpectrumText::over(std::vector<char> text) {
  SpectrumText reader;
  reader.end_ = text.size();
  reader.buffer_ = std::move(text);
  reader.buffer_.push_back('\0');
  return reader;
}

std::vector<char> SpectrumText::take_buffer() {
  std::vector<char> buffer = std::move(buffer_);
  close();
  return buffer;
}

std::size_t SpectrumText::read_raw(char* out, std::size_t bytes) {
  const std::size_t buffered = std::min(bytes, end_ - pos_);
  if (buffered > 0) std::memcpy(out, buffer_.data() + pos_, buffered);
  pos_ += buffered;
  std::size_t got = buffered;
  if (got < bytes && !eof_) {
    const std::size_t room = bytes - got;
    const std::size_t read = std::fread(out + got, 1, room, file_.get());
    got += read;
    if (read < room) eof_ = true;
  }
  return got;
}

void SpectrumText::put_back(std::span<const char> chars) {
  const std::size_t unread = end_ - pos_;
  const std::size_t size = std::max(buffer_.size(), chars.size() + unread + 2 * kWindow + 1);
  std::vector<char> buffer(size, '\0');
  std::copy(chars.begin(), chars.end(), buffer.begin());
  std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(pos_), unread,
              buffer.begin() + static_cast<std::ptrdiff_t>(chars.size()));
  buffer_ = std::move(buffer);
  pos_ = 0;
  end_ = chars.size() + unread;
}

void SpectrumText::close() {
  file_.reset();
  buffer_ = {};
  pos_ = 0;
  end_ = 0;
  eof_ = true;
}

void SpectrumText::refill() {
  const std::size_t tail = end_ - pos_;
  if (pos_ > 0 && tail > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, tail);
  pos_ = 0;
  end_ = tail;
  if (!eof_) {
    const std::size_t room = buffer_.size() - 1 - end_;
    const std::size_t got = std::fread(buffer_.data() + end_, 1, room, file_.get());
    end_ += got;
    // A short read is the end of the file or a read error; both end the text.
    if (got < room) eof_ = true;
  }
  if (!buffer_.empty()) buffer_[end_] = '\0';
}

void SpectrumText::skip_blanks() {
  for (;;) {
    while (pos_ < end_ && (buffer_[pos_] == ' ' || buffer_[pos_] == '\t')) ++pos_;
    if (pos_ < end_ || eof_) return;
    refill();
  }
}

void SpectrumText::skip_rest_of_field() {
  for (;;) {
    while (pos_ < end_ && !ends_field(buffer_[pos_])) ++pos_;
    if (pos_ < end_ || eof_) return;
    refill();
  }
}

void SpectrumText::consume_line_end() {
  const char first = buffer_[pos_++];
  if (first == '\r' && peek() == '\n') ++pos_;
}

void SpectrumText::consume_separator() {
  int c = peek();
  if (c == ' ' || c == '\t') {
    skip_blanks();
    c = peek();
  } else if (c != ',' && c != '\r' && c != '\n') {
    return;  // end of the text
  }
  if (c == ',') {
    ++pos_;
  } else if (c == '\r' || c == '\n') {
    consume_line_end();
  }
}

template <typename Real>
Real SpectrumText::next_value() {
  // Fast path: a number, unsigned or with a minus, in E notation and a plain
  // separator behind it, all inside the buffer. Anything else starts over on
  // the general path.
  ensure(kWindow);
  if (end_ - pos_ < kWindow) return next_value_anywhere<Real>();
  char* const base = buffer_.data();
  char* const end = base + end_;
  char* p = base + pos_;
  while (*p == ' ' || *p == '\t') ++p;  // stops at the NUL behind the buffer
  pos_ = static_cast<std::size_t>(p - base);
  if (end - p < static_cast<std::ptrdiff_t>(kWindow)) return next_value_anywhere<Real>();
  const char mantissa = p[*p == '-' ? 1 : 0];
  if (!(ascii::is_digit(mantissa) || mantissa == '.')) return next_value_anywhere<Real>();
  const NumberInBuffer<Real> number = number_in_buffer<Real>(p, p + kMaxFieldChars);
  if (!number.found) return next_value_anywhere<Real>();
  const Real value = number.value;
  const char* q = number.end;
  if (*q == ' ' || *q == '\t') {
    do ++q;
    while (*q == ' ' || *q == '\t');
    // A following field (and not the end of the buffer) is all that may come.
    if (end - q < 2 || *q == '\0') return next_value_anywhere<Real>();
    if (*q != ',' && *q != '\r' && *q != '\n') {
      pos_ = static_cast<std::size_t>(q - base);
      return value;
    }
  }
  if (*q == ',') {
    pos_ = static_cast<std::size_t>(q + 1 - base);
    return value;
  }
  if (*q == '\r' || *q == '\n') {
    pos_ = static_cast<std::size_t>(q + (q[0] == '\r' && q[1] == '\n' ? 2 : 1) - base);
    return value;
  }
  return next_value_anywhere<Real>();
}

template <typename Real>
Real SpectrumText::next_value_anywhere() {
  skip_blanks();
  // The whole judged part of the field and the character behind it.
  ensure(kMaxFieldChars + 1);
  const std::string_view field(buffer_.data() + pos_, std::min(end_ - pos_, kMaxFieldChars));
  const format::NumberPrefix<Real> prefix = format::read_number_prefix<Real>(field);
  pos_ += prefix.length;
  if (pos_ == end_ || !ends_field(buffer_[pos_])) skip_rest_of_field();
  consume_separator();
  return prefix.value;
}

float SpectrumText::next_float() { return next_value<float>(); }

std::size_t SpectrumText::next_floats(std::span<float> out) {
  std::size_t count = 0;
  while (count < out.size()) {
    count += buffered_floats(out.subspan(count));
    if (count == out.size() || at_end()) break;
    out[count++] = next_value<float>();
  }
  return count;
}

// The fast path of next_value in one loop over the buffer, without the
// bookkeeping of a call per field: it stops, leaving the field to
// next_value, where next_value would leave its fast path or refill.
std::size_t SpectrumText::buffered_floats(std::span<float> out) {
  if (end_ - pos_ < kWindow) return 0;
  char* const base = buffer_.data();
  const char* const end = base + end_;
  const char* p = base + pos_;
  std::size_t count = 0;
  while (count < out.size()) {
    const char* field = p;
    while (*field == ' ' || *field == '\t') ++field;  // stops at the NUL behind the buffer
    if (end - field < static_cast<std::ptrdiff_t>(kWindow)) break;
    const char mantissa = field[*field == '-' ? 1 : 0];
    if (!(ascii::is_digit(mantissa) || mantissa == '.')) break;
    // Only the quick reader here: every other number goes through next_value.
    const auto number = format::read_float_fast(field, field + kMaxFieldChars);
    if (!number) break;
    const char* q = number->end;
    if (*q == ' ' || *q == '\t') {
      do ++q;
      while (*q == ' ' || *q == '\t');
      if (end - q < 2 || *q == '\0') break;
      if (*q != ',' && *q != '\r' && *q != '\n') {
        out[count++] = number->value;
        p = q;
        continue;
      }
    }
    if (*q == ',') {
      ++q;
    } else if (*q == '\r' || *q == '\n') {
      q += q[0] == '\r' && q[1] == '\n' ? 2 : 1;
    } else {
      break;
    }
    out[count++] = number->value;
    p = q;
  }
  pos_ = static_cast<std::size_t>(p - base);
  return count;
}

double SpectrumText::next_double() { return next_value<double>(); }

std::int32_t SpectrumText::next_int32() {
  const double rounded = std::nearbyint(next_value<double>());
  if (std::isnan(rounded)) return 0;
  if (rounded >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
  if (rounded < -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

}  // namespace wexa::spectrum
