#pragma once
// The Opera chip pattern a beacon keys for a callsign: 239 chips '0'/'1'.
#include <optional>
#include <string>
#include <string_view>

namespace wexa::calls {

inline constexpr int kPatternChips = 239;

// The 239-character pattern, or nothing when the callsign holds no digit.
std::optional<std::string> encode_opera(std::string_view callsign);

}  // namespace wexa::calls
