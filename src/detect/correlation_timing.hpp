#pragma once
// Where a best match puts the transmission in time (hours of the day, may
// lie below 0 or above 24 like the span itself).
namespace wexa::detect {

// [h] start of a transmission that begins `lag` envelope samples after the
// span's start.
float transmission_start(int lag, float sampletime_s, float starttime_h);

struct TransmissionTiming {
  float patmid_h = 0.0f;      // after 120 of its 240 chips
  float patend_h = 0.0f;      // after all 240 chips
  float reporttime_h = 0.0f;  // patend plus spotdelay: the time a detection shows
};

TransmissionTiming transmission_timing(float start_h, float chiptime_s, float spotdelay_s);

// Share of the transmission with middle `patmid_h` that lies inside the span
// [starttime_h, endtime_h], at most 1; negative when it lies wholly outside.
float coverage(float patmid_h, float starttime_h, float endtime_h, float opspeed);

}  // namespace wexa::detect
