#pragma once
// Maidenhead locators and great-circle distances between them.
#include <optional>
#include <string>
#include <string_view>

namespace wexa::calls {

struct GeoPosition {
  float latitude_deg = 0.0f;   // north positive
  float longitude_deg = 0.0f;  // east positive
};

// Centre of the subsquare named by the first six characters of `locator`
// (either case). Nothing is checked: a missing character counts as code 0
// and any other character enters the formula with its code.
GeoPosition locator_position(std::string_view locator);

// The home position from `myqth` (blanks around it ignored): the centre of
// the subsquare named by its first six characters, or of a four-character
// square; nothing when it is neither.
std::optional<GeoPosition> home_position(std::string_view myqth);

// The one-line start-up warning (without line end) for a `myqth` that
// home_position() refuses.
std::string home_locator_warning(std::string_view myqth);

// [km] great-circle distance on a sphere of radius 6371 km, 0 ... about 20015.
float distance_km(const GeoPosition& home, const GeoPosition& station);

}  // namespace wexa::calls
