#include "spectrum/spectrum_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>

#include "format/fast_float_text.hpp"

namespace wexa::spectrum {
namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr bool ends_field(char c) {
  return c == ',' || c == '\r' || c == '\n' || c == ' ' || c == '\t';
}

// True when [sign] digit follows at `p`: what makes an exponent valid.
bool exponent_follows(const char* p, const char* last) {
  if (p < last && (*p == '+' || *p == '-')) ++p;
  return p < last && is_digit(*p);
}

// For a mantissa [first, last) (no sign) whose value is out of range: true
// when it overflowed, false when it underflowed. Decided by the decimal order
// of the first significant digit, which is >= 0 for every overflow and far
// below 0 for every underflow.
bool overflowed(const char* first, const char* last) {
  long long integer_digits = 0;
  long long first_significant = -1;  // index among all mantissa digits
  long long digit_index = 0;
  bool in_fraction = false;
  const char* p = first;
  for (; p < last; ++p) {
    if (*p == '.') {
      in_fraction = true;
      continue;
    }
    if (!is_digit(*p)) break;
    if (!in_fraction) ++integer_digits;
    if (first_significant < 0 && *p != '0') first_significant = digit_index;
    ++digit_index;
  }
  if (first_significant < 0) return false;
  long long exponent = 0;
  if (p < last) {  // at the exponent letter
    ++p;
    const bool negative = p < last && *p == '-';
    if (p < last && (*p == '+' || *p == '-')) ++p;
    for (; p < last && is_digit(*p); ++p) {
      exponent = std::min(exponent * 10 + (*p - '0'), 1'000'000'000LL);
    }
    if (negative) exponent = -exponent;
  }
  return integer_digits - 1 - first_significant + exponent >= 0;
}

template <typename Real>
struct Prefix {
  Real value;
  char* end;  // one past the numeric prefix; the field's start when there is none
};

// The value of the longest numeric prefix of [first, last). A D or d exponent
// is rewritten to e in place, since from_chars knows only E and e.
template <typename Real>
Prefix<Real> parse_prefix(char* first, char* last) {
  char* digits = first;
  bool negative = false;
  if (digits < last && (*digits == '+' || *digits == '-')) {
    negative = *digits == '-';
    ++digits;
  }
  // Checked here so that from_chars sees neither a second sign nor "inf"/"nan".
  if (digits == last || !(is_digit(*digits) || *digits == '.')) return {Real{0}, first};
  Real value{};
  auto result = std::from_chars(digits, last, value);
  if (result.ec == std::errc::invalid_argument) return {Real{0}, first};
  char* end = const_cast<char*>(result.ptr);  // inside [digits, last], which is ours
  if (end < last && (*end == 'D' || *end == 'd') && exponent_follows(end + 1, last)) {
    *end = 'e';
    result = std::from_chars(digits, last, value);
    end = const_cast<char*>(result.ptr);
  }
  if (result.ec == std::errc::result_out_of_range) {
    value = overflowed(digits, end) ? std::numeric_limits<Real>::infinity() : Real{0};
  }
  return {negative ? -value : value, end};
}

template <typename Real>
struct NumberPrefix {
  bool found = false;  // false: the general path decides
  Real value{};
  const char* end = nullptr;
};

// What std::from_chars gives for [first, last) when it finds a number in range;
// floats of the common shape take the quick exact reader.
template <typename Real>
NumberPrefix<Real> number_prefix(const char* first, const char* last) {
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
    : file_(std::fopen(file.string().c_str(), "rb")),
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
  if (!(is_digit(mantissa) || mantissa == '.')) return next_value_anywhere<Real>();
  const NumberPrefix<Real> number = number_prefix<Real>(p, p + kMaxFieldChars);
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
  char* first = buffer_.data() + pos_;
  char* last = buffer_.data() + std::min(end_, pos_ + kMaxFieldChars);
  const Prefix<Real> prefix = parse_prefix<Real>(first, last);
  pos_ = static_cast<std::size_t>(prefix.end - buffer_.data());
  if (pos_ == end_ || !ends_field(buffer_[pos_])) skip_rest_of_field();
  consume_separator();
  return prefix.value;
}

float SpectrumText::next_float() { return next_value<float>(); }

double SpectrumText::next_double() { return next_value<double>(); }

std::int32_t SpectrumText::next_int32() {
  const double rounded = std::nearbyint(next_value<double>());
  if (std::isnan(rounded)) return 0;
  if (rounded >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
  if (rounded < -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

}  // namespace wexa::spectrum
