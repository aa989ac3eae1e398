// Maidenhead locator to position, and the distance between two positions.
//
//   "IO91WM"  field I,O (20 x 10 degrees, 'A'...'R'), square 9,1 (2 x 1 degrees),
//             subsquare W,M (5 x 2.5 minutes, 'A'...'X'); the position is its centre
//   "IO91"    (home locator only) the centre of the square
#include "calls/locator.hpp"

#include <algorithm>
#include <cmath>

#include "format/ascii.hpp"
#include "io/text_file.hpp"

namespace wexa::calls {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kEarthRadiusKm = 6371.0f;

int code_at(std::string_view text, std::size_t index) {
  if (index >= text.size()) return 0;
  return static_cast<unsigned char>(ascii::to_upper(text[index]));
}

// The fractions are the subsquare offsets plus one half, in 24ths of the
// square; the whole-degree part is exact, the fraction is added in extended
// precision and only the sum is rounded to float.
GeoPosition position(std::string_view locator, long double longitude_24ths,
                     long double latitude_24ths) {
  const int whole_lon = (code_at(locator, 0) - 65) * 10 - 90 + (code_at(locator, 2) - 48);
  const int whole_lat = (code_at(locator, 1) - 65) * 10 - 90 + (code_at(locator, 3) - 48);
  GeoPosition p;
  p.longitude_deg = static_cast<float>(2.0L * (whole_lon + longitude_24ths / 24.0L));
  p.latitude_deg = static_cast<float>(whole_lat + latitude_24ths / 24.0L);
  return p;
}

bool in_range(int code, char first, char last) { return code >= first && code <= last; }

bool is_square_locator(std::string_view text) {
  return text.size() >= 4 && in_range(code_at(text, 0), 'A', 'R') &&
         in_range(code_at(text, 1), 'A', 'R') && in_range(code_at(text, 2), '0', '9') &&
         in_range(code_at(text, 3), '0', '9');
}

// Characters after the sixth (an extended locator) do not count.
bool is_subsquare_locator(std::string_view text) {
  return text.size() >= 6 && is_square_locator(text) && in_range(code_at(text, 4), 'A', 'X') &&
         in_range(code_at(text, 5), 'A', 'X');
}

}  // namespace

GeoPosition locator_position(std::string_view locator) {
  return position(locator, code_at(locator, 4) - 65 + 0.5L, code_at(locator, 5) - 65 + 0.5L);
}

std::optional<GeoPosition> home_position(std::string_view myqth) {
  const std::string_view locator = trim_blanks(myqth);
  if (is_subsquare_locator(locator)) return locator_position(locator);
  // Half of the 24 subsquares each way: the middle of the square.
  if (locator.size() == 4 && is_square_locator(locator)) return position(locator, 12.0L, 12.0L);
  return std::nullopt;
}

std::string home_locator_warning(std::string_view myqth) {
  return "myqth \"" + std::string(myqth) +
         "\" is not a 4- or 6-character Maidenhead locator: all distances are 0";
}

float distance_km(const GeoPosition& home, const GeoPosition& station) {
  const long double pi = kPi;
  const long double phi1 = home.latitude_deg * pi / 180.0L;
  const long double phi2 = station.latitude_deg * pi / 180.0L;
  const long double delta_lambda =
      (static_cast<long double>(station.longitude_deg) - home.longitude_deg) * pi / 180.0L;
  const double c = static_cast<double>(std::sin(phi1) * std::sin(phi2) +
                                       std::cos(phi1) * std::cos(phi2) * std::cos(delta_lambda));
  // Rounding can take |c| a hair past 1: no root of a negative number.
  const long double sine = std::sqrt(std::max(0.0L, 1.0L - static_cast<long double>(c) * c));
  float theta = static_cast<float>(std::atan(sine / c));
  // The arctangent gives -pi/2 ... pi/2; for c < 0 the arc lies beyond pi/2,
  // including exactly opposite points, where the arctangent is -0.
  if (theta < 0.0f || (theta == 0.0f && c < 0.0)) theta = static_cast<float>(theta + kPi);
  return static_cast<float>(kEarthRadiusKm * theta);
}

}  // namespace wexa::calls
