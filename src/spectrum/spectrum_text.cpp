#include "spectrum/spectrum_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

#include "format/ascii.hpp"
#include "format/number_prefix.hpp"

namespace wexa::spectrum {
namespace {

constexpr bool ends_field(char c) {
  return c == ',' || c == '\r' || c == '\n' || c == ' ' || c == '\t';
}

}  // namespace

SpectrumText::SpectrumText(const std::filesystem::path& file, std::size_t buffer_bytes)
    : file_(open_file(file, "rb")),
      buffer_(std::max(buffer_bytes, 2 * kWindow) + 1, '\0'),
      eof_(file_ == nullptr) {}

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
  Real value{};
  const auto [number_end, error] = std::from_chars(p, p + kMaxFieldChars, value);
  if (error != std::errc{}) return next_value_anywhere<Real>();
  const char* q = number_end;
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

double SpectrumText::next_double() { return next_value<double>(); }

std::int32_t SpectrumText::next_int32() {
  const double rounded = std::nearbyint(next_value<double>());
  if (std::isnan(rounded)) return 0;
  if (rounded >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
  if (rounded < -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

}  // namespace wexa::spectrum
