#pragma once
// The Opera chip pattern a beacon keys for a callsign: 239 chips '0'/'1'.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wexa::calls {

inline constexpr int kPatternChips = 239;

// Shown (followed by a line end) when a callsign cannot be encoded.
inline constexpr std::string_view kNoDigitMessage = "no number found in callsign";

// Every stage of one encoding; bit texts hold the characters '0' and '1'.
struct OperaDetails {
  std::string window;              // 6 characters around the last digit, blanks padding
  std::uint32_t packed = 0;        // window in mixed radix, 0 ... 262177559 (28 bits)
  std::uint16_t first_check = 0;   // over the 28 packed bits
  std::uint16_t second_check = 0;  // over packed bits and first check
  std::string second_check_bits;   // 3 bits, empty when second_check < 16
  std::string message;             // 51 bits (48 without second-check bits)
  std::string scrambled;           // message XOR the scrambling sequence
  std::string code;                // 7-bit code word per 3-bit group: 119 (or 112) bits
  std::string interleaved;         // code read column by column
  std::string pattern;             // kPatternChips chips
};

// The 239-character pattern, or nothing when the callsign holds no digit.
std::optional<std::string> encode_opera(std::string_view callsign);

// All stages of the encoding, or nothing when the callsign holds no digit.
std::optional<OperaDetails> encode_opera_details(std::string_view callsign);

// Four bit characters per hexadecimal digit (either case), most significant
// first; a character that is not a hexadecimal digit reads as 0.
std::string hex_to_bits(std::string_view hex);

// CRC-16/ARC over the character codes of `bits` (0x30 and 0x31 for a bit
// text); 0xBB3D for "123456789".
std::uint16_t check_value(std::string_view bits);

}  // namespace wexa::calls
