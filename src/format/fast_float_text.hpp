#pragma once
// A quick, exact reader for the common shape of a float in text:
//
//   [-] digits [. digits] [e|E [+|-] digits]      e.g. -1.234567e-05, 0.5, 12
//
// It gives exactly what std::from_chars(first, last, float&) gives, or
// nothing. The digits are read as an exact integer m (at most 19 digits) and
// scaled by an exact power of ten 10^k in one correctly rounded operation:
// in float when m <= 2^24 and |k| <= 10, both then exact in float; otherwise
// in double when m <= 2^53 and |k| <= 22. That double is then rounded to
// float, which is the correctly rounded float of the text unless the double
// landed exactly on a midpoint of two floats (the one case where rounding
// twice can differ from rounding once): then, and for results outside the
// normal float range, and for any other shape, it gives nothing and the
// caller uses std::from_chars.
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>

namespace wexa::format {

struct FastFloat {
  float value = 0.0f;
  const char* end = nullptr;  // one past the number, as std::from_chars reports it
};

namespace fast_float_detail {

inline constexpr int kMaxDigits = 19;         // an exact integer in 64 bits
inline constexpr int kMaxPower = 22;          // 10^22 is the largest power of ten exact in double
inline constexpr int kMaxExponentDigits = 4;  // longer exponents go the general way
inline constexpr std::uint64_t kMaxExactMantissa = std::uint64_t{1} << 53;
// A double whose 29 bits below float precision are 1000...0 is a float midpoint.
inline constexpr std::uint64_t kBelowFloatMask = (std::uint64_t{1} << 29) - 1;
inline constexpr std::uint64_t kMidpoint = std::uint64_t{1} << 28;

// The same in float: 10^10 is the largest power of ten exact in float.
inline constexpr std::uint64_t kMaxExactFloatMantissa = std::uint64_t{1} << 24;
inline constexpr int kMaxFloatPower = 10;
inline constexpr float kFloatPowersOfTen[kMaxFloatPower + 1] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                                1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

inline constexpr double kPowersOfTen[kMaxPower + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The value of four digits at p, or -1 when they are not all digits.
inline int four_digits(const char* p) {
  // The first digit in the lowest byte, whatever the machine's byte order.
  std::uint32_t v = static_cast<unsigned char>(p[0]) |
                    static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
                    static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
                    static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24;
  // Every byte within '0' ... '9': the high nibble 3, and still 3 after adding 6.
  // No byte carries into the next once every high nibble is 3.
  if ((v & 0xF0F0F0F0u) != 0x30303030u || ((v + 0x06060606u) & 0xF0F0F0F0u) != 0x30303030u) {
    return -1;
  }
  v -= 0x30303030u;
  v = (v * 10 + (v >> 8)) & 0x00FF00FFu;  // two-digit values in bytes 0 and 2
  return static_cast<int>((v & 0xFFu) * 100 + (v >> 16));
}

// Adds the digits at p to m; returns how many there were.
inline int take_digits(const char*& p, const char* last, std::uint64_t& m) {
  const char* const start = p;
  while (last - p >= 4) {
    const int four = four_digits(p);
    if (four < 0) break;
    m = m * 10000 + static_cast<unsigned>(four);
    p += 4;
  }
  while (p < last && is_digit(*p)) {
    m = m * 10 + static_cast<unsigned>(*p - '0');  // wraps only past kMaxDigits, then unused
    ++p;
  }
  return static_cast<int>(p - start);
}

}  // namespace fast_float_detail

// Always inlined: called once a field, it costs more as a call than some of its work.
[[gnu::always_inline]] inline std::optional<FastFloat> read_float_fast(const char* first,
                                                                       const char* last) {
  using namespace fast_float_detail;
  const char* p = first;
  if (p == last) return std::nullopt;
  // Branch-free sign: spectra mix both signs at random.
  const bool negative = *p == '-';
  p += negative;

  std::uint64_t m = 0;
  int digits = take_digits(p, last, m);
  int exponent = 0;
  if (p < last && *p == '.') {
    ++p;
    const int fraction = take_digits(p, last, m);
    digits += fraction;
    exponent = -fraction;
  }
  if (digits == 0 || digits > kMaxDigits) return std::nullopt;

  // An exponent counts only with at least one digit; "1e" and "1e+" end before the e.
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    bool exponent_negative = false;
    if (q < last) {
      exponent_negative = *q == '-';
      q += (*q == '-') | (*q == '+');
    }
    if (q < last && is_digit(*q)) {
      int value = 0;
      const char* const start = q;
      while (q < last && is_digit(*q)) {
        if (q - start == kMaxExponentDigits) return std::nullopt;
        value = value * 10 + (*q - '0');
        ++q;
      }
      exponent += exponent_negative ? -value : value;
      p = q;
    }
  }
  const std::uint32_t sign = static_cast<std::uint32_t>(negative) << 31;
  if (m <= kMaxExactFloatMantissa && exponent >= -kMaxFloatPower && exponent <= kMaxFloatPower) {
    // Both exact in float: one correctly rounded float operation, always
    // within the normal range.
    const float scaled = exponent < 0 ? static_cast<float>(m) / kFloatPowersOfTen[-exponent]
                                      : static_cast<float>(m) * kFloatPowersOfTen[exponent];
    return FastFloat{std::bit_cast<float>(std::bit_cast<std::uint32_t>(scaled) | sign), p};
  }
  if (m > kMaxExactMantissa || exponent < -kMaxPower || exponent > kMaxPower) return std::nullopt;

  const double scaled = exponent < 0 ? static_cast<double>(m) / kPowersOfTen[-exponent]
                                     : static_cast<double>(m) * kPowersOfTen[exponent];
  if ((std::bit_cast<std::uint64_t>(scaled) & kBelowFloatMask) == kMidpoint) return std::nullopt;
  if (scaled != 0.0 && !(scaled >= static_cast<double>(std::numeric_limits<float>::min()) &&
                         scaled <= static_cast<double>(std::numeric_limits<float>::max()))) {
    return std::nullopt;
  }
  const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(scaled)) | sign;
  return FastFloat{std::bit_cast<float>(bits), p};
}

}  // namespace wexa::format
