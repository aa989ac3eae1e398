#pragma once
// Reading the call list "callsloc.txt" into the call table.
#include <filesystem>
#include <optional>
#include <string_view>

#include "calls/call_table.hpp"
#include "calls/locator.hpp"

namespace wexa::calls {

inline constexpr std::size_t kMaxCallsignLength = 6;

// The entries of a call-list text, in order. Without a home position every
// distance is 0.
CallTable parse_call_list(std::string_view text, const std::optional<GeoPosition>& home);

// The call list of `file`; a missing or unreadable file gives an empty list.
CallTable load_call_list(const std::filesystem::path& file, const std::optional<GeoPosition>& home);

}  // namespace wexa::calls
