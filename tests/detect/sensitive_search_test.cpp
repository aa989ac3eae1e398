#include "detect/sensitive_search.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace wexa::detect {
namespace {

SensitiveOutcome outcome(double z, double freq_hz, float start_h, bool detected = true) {
  SensitiveOutcome o;
  o.match.z = z;
  o.match.found = true;
  o.start_h = start_h;
  if (detected) {
    Detection d;
    d.peakfreq = freq_hz;
    o.detection = d;
  }
  return o;
}

// With the default opspeed a chip lasts 8.192 s: the keying reaches about
// 0.122 Hz, and a transmission lasts about 0.546 h.
TEST(SensitiveShadow, WeakMatchesNearAStrongDetectionGo) {
  const Settings settings = default_settings();
  struct Case {
    const char* what;
    SensitiveOutcome weak;
    bool shadowed;
  };
  const Case cases[] = {
      {"sideband of the same transmission", outcome(7.0, 137500.06, 12.1f), true},
      {"beyond the keying reach", outcome(7.0, 137500.13, 12.1f), false},
      {"another transmission", outcome(7.0, 137500.06, 12.6f), false},
      {"more than half as strong", outcome(21.0, 137500.06, 12.1f), false},
      {"not a detection", outcome(7.0, 137500.06, 12.1f, false), false},
  };
  for (const Case& c : cases) {
    const std::vector<SensitiveOutcome> outcomes = {outcome(40.0, 137500.0, 12.0f), c.weak};
    EXPECT_EQ(in_shadow(outcomes, 1, settings), c.shadowed) << c.what;
    EXPECT_FALSE(in_shadow(outcomes, 0, settings)) << c.what << ": the strong one stays";
  }
  // A strong candidate that is itself no detection casts no shadow.
  const std::vector<SensitiveOutcome> lone = {outcome(40.0, 137500.0, 12.0f, false),
                                              outcome(7.0, 137500.06, 12.1f)};
  EXPECT_FALSE(in_shadow(lone, 1, settings));
}

}  // namespace
}  // namespace wexa::detect
