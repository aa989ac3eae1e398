/*
 * Turns the lag of a best match into hours of the day and measures how much of that transmission
 * the span covers.
 */
#include "detect/correlation_timing.hpp"

#include "detect/float_steps.hpp"

namespace wexa::detect {

float transmission_start(int lag, float sampletime_s, float starttime_h) {
  return to_float(static_cast<double>(lag) * sampletime_s / 3600.0 + starttime_h);
}

TransmissionTiming transmission_timing(float start_h, float chiptime_s, float spotdelay_s) {
  TransmissionTiming t;
  const double chiptime = chiptime_s;
  t.patmid_h = to_float(start_h + chiptime * 120.0 / 3600.0);
  t.patend_h = to_float(start_h + chiptime * 240.0 / 3600.0);
  t.reporttime_h = to_float(t.patend_h + static_cast<double>(spotdelay_s) / 3600.0);
  return t;
}

float coverage(float patmid_h, float starttime_h, float endtime_h, float opspeed) {
  // Duration of 240 chips of 0.256 s times opspeed, in hours: opspeed 1 gives 61.44 s, about
  // 0.0171 h.
  const float patdur_h = to_float(static_cast<double>(opspeed) * 0.256f * 240.0 / 3600.0);
  const float after_start =
      to_float((static_cast<double>(patmid_h) - starttime_h) / patdur_h + 0.5);
  const float before_end = to_float(0.5 - (static_cast<double>(patmid_h) - endtime_h) / patdur_h);
  // The smaller share decides: with the end far off, a middle exactly on starttime_h gives 0.5,
  // one half a duration earlier 0.
  const float share = before_end <= after_start ? before_end : after_start;
  return share > 1.0f ? 1.0f : share;
}

}  // namespace wexa::detect
