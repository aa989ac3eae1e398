#include "format/fast_float_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <system_error>

namespace wexa::format {
namespace {

// Whatever the quick reader gives must be exactly what std::from_chars gives.
// Returns true when the quick reader gave a value.
bool agrees_with_from_chars(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  const auto fast = read_float_fast(first, last);
  if (!fast) return false;
  float expected = 0.0f;
  const auto [end, error] = std::from_chars(first, last, expected);
  EXPECT_EQ(error, std::errc{}) << '"' << text << '"';
  EXPECT_EQ(std::bit_cast<std::uint32_t>(fast->value), std::bit_cast<std::uint32_t>(expected))
      << '"' << text << "\" gives " << fast->value << ", std::from_chars " << expected;
  EXPECT_EQ(fast->end, end) << '"' << text << '"';
  return true;
}

TEST(FastFloatText, AgreesWithFromCharsOnChosenCases) {
  struct Case {
    std::string text;
    bool quick;  // expected to take the quick way
  };
  const Case cases[] = {
      {"-1.234567e-05", true},
      {"1.5", true},
      {"-0", true},
      {"0.000", true},
      {"1.", true},
      {".5", true},
      {"1e", true},  // the e is not part of the number
      {"1e+", true},
      {"1E+3", true},
      {"2.5e-3,", true},
      {"1.5D-3", true},               // ends before the D, as std::from_chars does
      {"16777217", false},            // 2^24 + 1: exact, but a float midpoint
      {"1777759284191717e4", false},  // its double is a float midpoint, the text is not
      {"0.1", true},
      {"3.4028235e38", false},  // beyond the exact powers of ten
      {"1e-39", false},         // below the normal floats
      {"12345678901234567890", false},
      {"1e00001", false},
      {"+1", false},
      {"-", false},
      {".", false},
      {"", false},
      {"inf", false},
      {"nan", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(agrees_with_from_chars(c.text), c.quick) << '"' << c.text << '"';
  }
}

// Random texts of every shape: signs, points, long and short mantissas with
// leading zeros, E, e, D and d exponents with and without signs, exact ties
// between two floats and their neighbours, and what follows a number.
class FieldTexts {
 public:
  explicit FieldTexts(std::uint64_t seed) : random_(seed) {}

  std::string next() {
    switch (pick(8)) {
      case 0:
        return tie_text();
      case 1:
        return printed_float();
      case 2:
        return short_near_tie_text();
      default:
        return shaped_text();
    }
  }

 private:
  std::size_t pick(std::size_t n) { return random_() % n; }

  void digits(std::string& out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<char>('0' + pick(10)));
  }

  // Mostly short: the shapes a spectrum program writes.
  std::size_t digit_count() {
    const std::size_t kind = pick(10);
    if (kind < 6) return pick(8);
    if (kind < 9) return pick(20);
    return pick(40);
  }

  std::string shaped_text() {
    std::string text;
    const std::size_t sign = pick(10);
    if (sign < 4) text.push_back('-');
    if (sign == 9) text.push_back('+');
    if (pick(8) == 0) text.append(pick(4), '0');
    digits(text, digit_count());
    if (pick(3) != 0) {
      text.push_back('.');
      digits(text, digit_count());
    }
    if (pick(3) != 0) {
      text.push_back("eEdD"[pick(4)]);
      const std::size_t exponent_sign = pick(4);
      if (exponent_sign == 0) text.push_back('-');
      if (exponent_sign == 1) text.push_back('+');
      digits(text, pick(6) == 0 ? pick(6) : 1 + pick(2));
    }
    append_tail(text);
    return text;
  }

  // A float written as the shortest text or with a chosen precision.
  std::string printed_float() {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random_()));
    if (!std::isfinite(value)) return "0";
    char buffer[64];
    const auto format = pick(2) == 0 ? std::chars_format::scientific : std::chars_format::general;
    const auto end = pick(2) == 0 ? std::to_chars(buffer, buffer + sizeof buffer, value, format).ptr
                                  : std::to_chars(buffer, buffer + sizeof buffer, value, format,
                                                  static_cast<int>(pick(12)))
                                        .ptr;
    std::string text(buffer, end);
    append_tail(text);
    return text;
  }

  // The exact decimal of the midpoint of two neighbouring floats, or a
  // neighbour of it in the last printed digit.
  std::string tie_text() {
    const float low = std::bit_cast<float>(static_cast<std::uint32_t>(random_() & 0x7F7FFFFFu));
    const float high = std::nextafter(low, std::numeric_limits<float>::infinity());
    const double midpoint = (static_cast<double>(low) + static_cast<double>(high)) / 2.0;
    char buffer[1100];
    const int precision = pick(2) == 0 ? 40 : 20 + static_cast<int>(pick(60));
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, midpoint);
    std::string text = buffer;
    if (pick(3) == 0) {
      // Nudge the last mantissa digit.
      const std::size_t e = text.find('e');
      char& last_digit = text[e - 1];
      last_digit = last_digit == '9' ? '8' : static_cast<char>(last_digit + 1);
    }
    return text;
  }

  // Sixteen digits or fewer, as close to a float midpoint as such a text
  // gets: the texts whose double value can land on the midpoint itself.
  std::string short_near_tie_text() {
    const float low = std::bit_cast<float>(
        static_cast<std::uint32_t>(0x00800000u + random_() % (0x7F000000u - 0x00800000u)));
    const float high = std::nextafter(low, std::numeric_limits<float>::infinity());
    const long double midpoint =
        (static_cast<long double>(low) + static_cast<long double>(high)) / 2.0L;
    // The power of ten that gives the midpoint about 16 integer digits.
    const int exponent = static_cast<int>(std::floor(std::log10(midpoint))) - 15;
    const long double mantissa = std::nearbyint(midpoint / std::pow(10.0L, exponent));
    const auto digits = static_cast<long long>(mantissa) + static_cast<long long>(pick(3)) - 1;
    return std::to_string(digits) + "e" + std::to_string(exponent);
  }

  void append_tail(std::string& text) {
    static constexpr const char* kTails[] = {"", " ", ",", "\r\n", "\n", "x", "e", ".5", "-1"};
    text += kTails[pick(std::size(kTails))];
  }

  std::mt19937_64 random_;
};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kRandomTexts = 2'000'000;  // the sanitizers run ten times slower
#else
constexpr int kRandomTexts = 20'000'000;
#endif

TEST(FastFloatText, AgreesWithFromCharsOnRandomTexts) {
  FieldTexts texts(20261224);
  int quick = 0;
  for (int i = 0; i < kRandomTexts; ++i) {
    const std::string text = texts.next();
    quick += agrees_with_from_chars(text) ? 1 : 0;
    if (::testing::Test::HasFailure()) break;
  }
  // The quick way must carry most of the work to be worth having.
  EXPECT_GT(quick, kRandomTexts / 3);
}

TEST(FastFloatText, TakesTheQuickWayForSpectrumValues) {
  // Values as a spectrum program writes them: seven significant digits.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> magnitude(-9.0, 3.0);
  int quick = 0;
  constexpr int kValues = 100'000;
  for (int i = 0; i < kValues; ++i) {
    const auto value =
        static_cast<float>(std::pow(10.0, magnitude(random)) * (random() % 2 == 0 ? 1.0 : -1.0));
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6).ptr;
    quick += agrees_with_from_chars(std::string(buffer, end)) ? 1 : 0;
  }
  EXPECT_GT(quick, kValues * 99 / 100);
}

}  // namespace
}  // namespace wexa::format
