#pragma once
// Intake of one spectrum file: clears the status rows, checks that the local
// copy "fft.txt" is long enough, reads its header and works out the time span.
//
// Header, the first four fields of the copy (syntax in spectrum_text.hpp):
//   20140101 93000 0 0
//   date YYYYMMDD, time of the middle of the span HHMMSS (93000 = 09:30:00),
//   two values that are not used.
// Status row 1 then reads, e.g.
//   processing 0140101.txt 2014-01-01 09:12:31 to 09:47:28
#include <cstdint>
#include <string>

#include "io/console.hpp"
#include "io/settings.hpp"
#include "io/work_folder.hpp"
#include "spectrum/spectrum_text.hpp"
#include "spectrum/time_span.hpp"

namespace wexa::spectrum {

inline constexpr std::uintmax_t kMinCopyBytes =
    2148;  // 2 * 1024 + 100: one envelope block and more
// The folder-watch loop waits for a copy that is too short and copies again:
inline constexpr double kCopyWaitSeconds = 10.0;  // [s] between two copies of a short file
inline constexpr int kCopyTries = 30;             // copies again before giving up (5 min)

enum class IntakeOutcome {
  Ready,   // span set, text open behind the header
  GaveUp,  // the copy is too short; nothing more is done with this file
};

struct Intake {
  IntakeOutcome outcome = IntakeOutcome::GaveUp;
  TimeSpan span;
  SpectrumText text;
};

Intake take_in_spectrum(const Settings& settings, const WorkFolder& work,
                        const std::string& currentfile, Console& console);

// "YYYY-MM-DD" from the date field, by digit position: 0 gives "0000-00-00".
std::string header_date_text(std::int32_t date);

// [h] time of day of the HHMMSS field, e.g. 93000 -> 9.5.
float center_time(std::int32_t time);

// The span around the header's middle time and its calendar dates.
// `df_hz` is the bin spacing, `opspeed` the Opera speed factor (a
// transmission lasts opspeed * 61.44 s).
TimeSpan time_span(std::int32_t date, std::int32_t time, float df_hz, float opspeed);

}  // namespace wexa::spectrum
