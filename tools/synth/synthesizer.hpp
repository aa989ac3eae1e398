#pragma once
// One synthetic spectrum from its options: the baseband, its transform, the
// text file and the truth beside it.
#include <optional>

#include "synth/span_layout.hpp"
#include "synth/synth_options.hpp"
#include "synth/transform_buffer.hpp"

namespace wexa::synth {

// The transform of the baseband of `options`: record j is position
// layout.position_of_record(j) times record_scale(layout). Nothing when the
// memory is not there.
std::optional<TransformBuffer> spectrum_transform(const SynthOptions& options,
                                                  const SpanLayout& layout);

// Scale of the records: unit noise power per bin.
float record_scale(const SpanLayout& layout);

enum class SynthResult { Written, OutOfMemory, CannotWriteSpectrum, CannotWriteTruth };

// Writes options.out (and options.truth unless empty). A spectrum that could
// not be written completely is removed again.
SynthResult synthesize(const SynthOptions& options);

}  // namespace wexa::synth
