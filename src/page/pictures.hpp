#pragma once
// The page's pictures as inline SVG: pure functions of the captured data.
#include <string>

#include "page/picture_data.hpp"

namespace wexa::page {

// [s of the header's day] where the best lag puts the start of the call's
// first chip, as drawn in both pictures: half a chip before the lag's own
// time, since the template rounds to the nearest chip.
double template_start_s(const DetectionPicture& picture);

// The envelope over the span with the call's on chips shaded at the best lag.
std::string envelope_svg(const DetectionPicture& picture);

// The correlation score over every lag, the threshold and the best lag.
std::string lag_svg(const DetectionPicture& picture);

// Side by side, the power around each examined peak, labelled with its frequency.
std::string strip_svg(const SpectrumStrip& strip);

}  // namespace wexa::page
