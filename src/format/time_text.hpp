#pragma once
// Time of day as "hh:mm:ss" from hours; parts are cut off, not rounded.
//   time_text(9.5f) == "09:30:00", time_text(-0.5f) == "23:30:00",
//   time_text(24.f) == "24:00:00"
#include <string>

namespace wexa::format {

std::string time_text(float hours);

}  // namespace wexa::format
