// Opera encoder: callsign in, the 239 chips a beacon keys out.
//
//   callsign  "Q1XYZ"
//   window    " Q1XYZ"   2 characters before the last digit, the digit, 3 after
//   packed    3187160    mixed radix 37/36/10/27/27/27 of the window values
//   message   "0000" + packed (28) + first check (16) + second check (3) = 51 bits
//   code      scrambled message, 17 groups of 3 bits -> 17 words of 7 bits
//   chips     "11" + per interleaved bit "01" for 1, "10" for 0; 239 chips
#include "calls/opera_encoder.hpp"

#include <array>
#include <cstddef>
#include <cstdio>
#include <utility>

#include "format/ascii.hpp"

namespace wexa::calls {
namespace {

// Last 51 bits of 0x70ABF3680C8AB.
constexpr std::string_view kScrambler = "111000010101011111100110110100000001100100010101011";

constexpr std::array<std::string_view, 8> kCodeWords = {"0000000", "1010101", "0110011", "1100110",
                                                        "0001111", "1011010", "0111100", "1101001"};

constexpr int kCodeWordBits = 7;
constexpr int kMaxCodeWords = 17;
constexpr int kMaxInterleavedBits = kCodeWordBits * kMaxCodeWords;  // 119

// Value of window character `c` at place 1 ... 6. In place 2 a blank and
// 'A' coincide; beacons key it that way, so it stays.
std::uint32_t place_value(int place, char c) {
  const bool letter = ascii::is_upper(c);
  const bool digit = ascii::is_digit(c);
  switch (place) {
    case 1:
      if (letter) return static_cast<std::uint32_t>(c - 'A' + 1);
      if (digit) return static_cast<std::uint32_t>(c - '0' + 27);
      return 0;
    case 2:
      if (letter) return static_cast<std::uint32_t>(c - 'A');
      if (digit) return static_cast<std::uint32_t>(c - '0' + 26);
      return 0;
    case 3:
      return digit ? static_cast<std::uint32_t>(c - '0') : 0;
    default:
      return letter ? static_cast<std::uint32_t>(c - 'A' + 1) : 0;
  }
}

// `value` as `digits` upper-case hexadecimal digits with leading zeros, or
// without leading zeros when `digits` is 0.
std::string hex_text(std::uint32_t value, int digits) {
  char buffer[16];
  const int length = digits > 0 ? std::snprintf(buffer, sizeof buffer, "%0*X", digits, value)
                                : std::snprintf(buffer, sizeof buffer, "%X", value);
  return std::string(buffer, static_cast<std::size_t>(length));
}

std::string first_check_bits(std::uint16_t first_check) {
  std::string bits = hex_to_bits(hex_text(first_check, 4));
  // Neither byte of the first check goes out as zero.
  if (bits.compare(0, 8, "00000000") == 0) bits.replace(0, 8, "00101011");
  if (bits.compare(8, 8, "00000000") == 0) bits.replace(8, 8, "00011011");
  return bits;
}

// Characters 6 to 8 of the bit text of r2 written without leading zeros:
// which bits these are depends on how many hex digits r2 needs.
std::string second_check_bits(std::uint16_t second_check) {
  const std::string bits = hex_to_bits(hex_text(second_check, 0));
  if (bits.size() <= 5) return {};
  return bits.substr(5, 3);
}

std::string scramble(std::string_view message) {
  std::string out(message);
  for (std::size_t i = 0; i < out.size() && i < kScrambler.size(); ++i) {
    out[i] = (out[i] == '1') != (kScrambler[i] == '1') ? '1' : '0';
  }
  return out;
}

std::string block_code(std::string_view scrambled) {
  std::string code;
  for (std::size_t group = 0; group + 3 <= scrambled.size(); group += 3) {
    const int value = 4 * (scrambled[group] == '1') + 2 * (scrambled[group + 1] == '1') +
                      (scrambled[group + 2] == '1');
    code.append(kCodeWords[static_cast<std::size_t>(value)]);
  }
  return code;
}

std::string interleave(std::string_view code) {
  const std::size_t words = code.size() / kCodeWordBits;
  std::string out;
  out.reserve(code.size());
  for (std::size_t column = 0; column < kCodeWordBits; ++column) {
    for (std::size_t word = 0; word < words; ++word)
      out.push_back(code[word * kCodeWordBits + column]);
  }
  return out;
}

// A missing interleaved bit (short message) keys as a 0 bit.
std::string chips(std::string_view interleaved) {
  std::string out = "11";
  for (std::size_t i = 0; i < kMaxInterleavedBits; ++i) {
    out.append(i < interleaved.size() && interleaved[i] == '1' ? "01" : "10");
  }
  out.resize(kPatternChips);
  return out;
}

}  // namespace

std::string hex_to_bits(std::string_view hex) {
  std::string bits;
  bits.reserve(hex.size() * 4);
  for (const char c : hex) {
    int value = 0;
    if (ascii::is_digit(c)) {
      value = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      value = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      value = c - 'a' + 10;
    }
    for (int bit = 3; bit >= 0; --bit) bits.push_back(((value >> bit) & 1) != 0 ? '1' : '0');
  }
  return bits;
}

std::uint16_t check_value(std::string_view bits) {
  std::uint16_t reg = 0;
  for (const char c : bits) {
    const auto code = static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) {
      const bool in = ((code >> bit) & 1U) != 0;
      const bool top = (reg & 0x8000U) != 0;
      reg = static_cast<std::uint16_t>(reg << 1);
      if (in != top) reg = static_cast<std::uint16_t>(reg ^ 0x8005U);
    }
  }
  std::uint16_t reversed = 0;
  for (int bit = 0; bit < 16; ++bit) {
    if ((reg >> bit) & 1U) reversed = static_cast<std::uint16_t>(reversed | (1U << (15 - bit)));
  }
  return reversed;
}

std::optional<OperaDetails> encode_opera_details(std::string_view callsign) {
  std::string padded(6, ' ');
  for (const char c : callsign) padded.push_back(ascii::to_upper(c));
  padded.append(6, ' ');

  const std::size_t anchor = padded.find_last_of("0123456789");
  if (anchor == std::string::npos) return std::nullopt;

  OperaDetails details;
  details.window = padded.substr(anchor - 2, 6);  // the padding keeps this in range

  static constexpr std::array<std::uint32_t, 6> kRadix = {1, 36, 10, 27, 27, 27};
  for (int place = 1; place <= 6; ++place) {
    details.packed = details.packed * kRadix[static_cast<std::size_t>(place - 1)] +
                     place_value(place, details.window[static_cast<std::size_t>(place - 1)]);
  }

  const std::string packed_bits = hex_to_bits(hex_text(details.packed, 7));
  details.first_check = check_value(packed_bits);
  const std::string checked_bits = packed_bits + first_check_bits(details.first_check);
  details.second_check = check_value(checked_bits);
  details.second_check_bits = second_check_bits(details.second_check);

  details.message = "0000" + checked_bits + details.second_check_bits;
  details.scrambled = scramble(details.message);
  details.code = block_code(details.scrambled);
  details.interleaved = interleave(details.code);
  details.pattern = chips(details.interleaved);
  return details;
}

std::optional<std::string> encode_opera(std::string_view callsign) {
  auto details = encode_opera_details(callsign);
  if (!details) return std::nullopt;
  return std::move(details->pattern);
}

}  // namespace wexa::calls
