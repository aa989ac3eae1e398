#pragma once
// Writes a spectrum text file in the layout wexa reads:
//
//   20261222 120000 12000.385 25165824\r\n   date YYYYMMDD, time HHMMSS of the middle
//                                            of the span (no leading zeros: 93000 for
//                                            09:30:00), sample rate [1/s], transform
//                                            length [samples]
//   0.4431217 -1.083207\r\n                  re im of record 0, 7 significant digits
//   -0.0712935 0.6201884\r\n                 record 1, ... up to record nrec - 1
//
// Record j is transform position (j - nrec div 2) mod nrec, scaled so that the
// noise has unit power per bin.
#include <complex>
#include <cstdint>
#include <filesystem>
#include <string>

#include "synth/span_layout.hpp"
#include "synth/synth_options.hpp"

namespace wexa::synth {

std::string_view line_end_text(LineEnd line_end);

std::string header_text(std::int32_t date, std::int32_t time, float sr, float dec,
                        LineEnd line_end);

// Room a bin line needs at most [chars].
inline constexpr std::size_t kMaxBinLineChars = 40;

// Writes "re im" and the line end at `out`; returns one past the last character.
char* append_bin_line(char* out, std::complex<float> bin, LineEnd line_end);

enum class WriteResult { Written, CannotWrite };

// The header, then the records of `transform` (layout.bins positions) times `scale`.
WriteResult write_spectrum(const std::filesystem::path& file, std::string_view header,
                           const std::complex<float>* transform, const SpanLayout& layout,
                           float scale, LineEnd line_end);

}  // namespace wexa::synth
