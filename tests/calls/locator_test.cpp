/*
 * Checks the conversion of locators to positions and the distance between positions.
 * locator_position takes characters unchecked, while home_position refuses malformed text, so the
 * two are tested apart. The distance tests use positions given in degrees as well as ones from
 * locators, and look hardest at equal points, a quarter turn and opposite points, where rounding
 * matters most.
 */
#include "calls/locator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace wexa::calls {
namespace {

TEST(Locator, SubsquareCentres) {
  struct Case {
    const char* locator;
    float latitude_deg;
    float longitude_deg;
  };
  // Worked for IO91WM: the longitude is 2 * (8 * 10 + 9 - 90 + 22.5 / 24) = -0.125 and the
  // latitude 14 * 10 + 1 - 90 + 12.5 / 24. The half step picks the subsquare's centre. Expected
  // values are worked out in long double and rounded once to float, since the comparison is exact.
  const Case cases[] = {
      {"AB12CD", static_cast<float>(-78 + 3.5L / 24), static_cast<float>(2 * (-89 + 2.5L / 24))},
      {"ab12cd", static_cast<float>(-78 + 3.5L / 24), static_cast<float>(2 * (-89 + 2.5L / 24))},
      {"IO91WM", static_cast<float>(51 + 12.5L / 24), -0.125f},
      {"JJ00AA", static_cast<float>(0.5L / 24), static_cast<float>(2 * (0.5L / 24))},
      {"RR99XX", static_cast<float>(89 + 23.5L / 24), static_cast<float>(2 * (89 + 23.5L / 24))},
      // Only the first six characters count.
      {"IO91WMAA", static_cast<float>(51 + 12.5L / 24), -0.125f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locator);
    const GeoPosition p = locator_position(c.locator);
    EXPECT_EQ(p.latitude_deg, c.latitude_deg);
    EXPECT_EQ(p.longitude_deg, c.longitude_deg);
  }
}

TEST(Locator, UncheckedCharactersEnterWithTheirCodes) {
  // '[' is one past 'Z', a missing character is code 0.
  const GeoPosition p = locator_position("[A00");
  // The result lies off the globe, longitude 334.625 and latitude -92.6875, and is still returned
  // as it is.
  EXPECT_EQ(p.longitude_deg, static_cast<float>(2 * (26 * 10 - 90 + 0 + (0 - 65 + 0.5L) / 24)));
  EXPECT_EQ(p.latitude_deg, static_cast<float>(-90 + (0 - 65 + 0.5L) / 24));
}

TEST(Locator, HomePosition) {
  struct Case {
    const char* myqth;
    std::optional<GeoPosition> expected;
  };
  const GeoPosition io91wm = locator_position("IO91WM");
  // Four characters give the centre of the square: IO91 is latitude 51 + 0.5 and longitude 2 * (-1
  // + 0.5). Five characters are refused, not shortened to four. "I091" has a zero where a letter
  // must stand.
  const Case cases[] = {
      {"IO91WM", io91wm},
      {"io91wm", io91wm},
      {"  IO91WM ", io91wm},
      {"IO91", GeoPosition{51.5f, -1.0f}},  // centre of the square
      {"AA00", GeoPosition{-89.5f, -179.0f}},
      {"RR99", GeoPosition{89.5f, 179.0f}},
      {"", std::nullopt},
      {"IO9", std::nullopt},
      {"IO91W", std::nullopt},
      {"IO91WM42", io91wm},  // an extended locator: the first six characters count
      {"IO91WM 42", io91wm},
      {"SO91WM", std::nullopt},  // field letters run to R
      {"IO91YM", std::nullopt},  // subsquare letters run to X
      {"I091", std::nullopt},
      {"IO 91", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.myqth);
    const auto home = home_position(c.myqth);
    // Once both agree on having a value, the check of `home` alone also covers reading `expected`.
    ASSERT_EQ(home.has_value(), c.expected.has_value());
    if (!home) continue;
    EXPECT_EQ(home->latitude_deg, c.expected->latitude_deg);
    EXPECT_EQ(home->longitude_deg, c.expected->longitude_deg);
  }
}

TEST(Locator, HomeWarningText) {
  EXPECT_EQ(home_locator_warning("IO9"),
            "myqth \"IO9\" is not a 4- or 6-character Maidenhead locator: all distances are 0");
}

TEST(Distance, EqualPositionsAreZero) {
  for (const char* locator : {"IO91WM", "AB12CD", "RR99XX", "AA00AA", "JJ00AA", "[[[[[["}) {
    SCOPED_TRACE(locator);
    const GeoPosition p = locator_position(locator);
    // Exactly 0 is required, even for the position off the globe that "[[[[[[" gives.
    EXPECT_EQ(distance_km(p, p), 0.0f);
  }
}

// Along the equator and along a meridian, the distance is 6371 km per radian
// of separation, beyond 90 degrees too.
TEST(Distance, FollowsTheSeparation) {
  for (const float degrees : {1.0f, 45.0f, 89.0f, 90.0f, 91.0f, 120.0f, 179.0f, 180.0f}) {
    SCOPED_TRACE(degrees);
    const double expected = 6371.0 * degrees * 3.14159265358979 / 180.0;
    EXPECT_NEAR(distance_km({0.0f, -30.0f}, {0.0f, -30.0f + degrees}), expected, 0.01);
    // From 135 degrees of separation on, the end point reaches the pole or passes it, as with
    // latitude 135 for 180 degrees. It stays on the same great circle, so the expected length
    // still holds.
    EXPECT_NEAR(distance_km({-45.0f, 10.0f}, {-45.0f + degrees, 10.0f}), expected, 0.01);
  }
  // A quarter turn is about 10007.54 km. The two lower bounds catch a distance that falls back
  // once the cosine changes sign.
  EXPECT_GE(distance_km({0.0f, 0.0f}, {0.0f, 90.0f}), 10007.5f);
  EXPECT_GE(distance_km({0.0f, 0.0f}, {0.0f, 91.0f}), 10008.0f);
}

TEST(Distance, OppositePoints) {
  const float half_circumference = static_cast<float>(6371.0f * 3.1415927f);
  // The opposite point has the latitude negated and the longitude moved by 180 degrees: 10 becomes
  // -170.
  EXPECT_NEAR(distance_km({45.0f, 10.0f}, {-45.0f, -170.0f}), half_circumference, 0.01);
  EXPECT_NEAR(distance_km({0.0f, 0.0f}, {0.0f, 180.0f}), half_circumference, 0.01);
  // Here the cosine rounds to exactly -1 and the arctangent to -0: still the
  // far side of the earth, not 0 km.
  EXPECT_NEAR(distance_km(locator_position("AR09AX"), locator_position("JA00AA")),
              half_circumference, 0.01);
  EXPECT_NEAR(distance_km({90.0f, 0.0f}, {-90.0f, 180.0f}), half_circumference, 0.01);
}

TEST(Distance, BetweenLocators) {
  // Haversine in double as the reference.
  const auto reference_km = [](GeoPosition a, GeoPosition b) {
    const double rad = 3.14159265358979 / 180.0;
    const double dlat = (b.latitude_deg - a.latitude_deg) * rad;
    const double dlon = (b.longitude_deg - a.longitude_deg) * rad;
    // The haversine form stays accurate for close points, such as IO91WN, one subsquare or about
    // 4.6 km north of home.
    const double h = std::pow(std::sin(dlat / 2), 2) + std::cos(a.latitude_deg * rad) *
                                                           std::cos(b.latitude_deg * rad) *
                                                           std::pow(std::sin(dlon / 2), 2);
    return 2 * 6371.0 * std::asin(std::sqrt(h));
  };
  const GeoPosition home = locator_position("IO91WM");
  for (const char* locator : {"IO91WN", "JO01AA", "FN20XR", "PM95UQ", "RF80LQ", "AB12CD"}) {
    SCOPED_TRACE(locator);
    const GeoPosition station = locator_position(locator);
    const float km = distance_km(home, station);
    EXPECT_NEAR(km, reference_km(home, station), 0.05);
    // Swapping the ends must give the very same float, not just a near one.
    EXPECT_EQ(km, distance_km(station, home));
  }
}

}  // namespace
}  // namespace wexa::calls
