/*
 * Turns a set of options into a spectrum text file and, if a path is given, a truth file. One
 * layout is shared by the signals, the scale, the writer and the truth, so they agree on the same
 * span. A single buffer carries the data: its zeroed samples gather the signals, are transformed
 * in place and then go to the writer.
 */
#include "synth/synthesizer.hpp"

#include <cmath>
#include <fstream>
#include <system_error>

#include "synth/baseband.hpp"
#include "synth/spectrum_writer.hpp"
#include "synth/transform_buffer.hpp"
#include "synth/truth.hpp"

namespace wexa::synth {
namespace {

bool write_text(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing before the test flushes the buffered text, so a full disk counts as a failure; a file
  // that never opened fails here too.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

std::optional<TransformBuffer> spectrum_transform(const SynthOptions& options,
                                                  const SpanLayout& layout) {
  std::optional<TransformBuffer> buffer = TransformBuffer::create(layout.bins);
  if (!buffer) return std::nullopt;
  add_signals(options, layout, buffer->data());
  // The signals must be in before this call, which overwrites the samples with their spectrum.
  buffer->forward();
  return buffer;
}

float record_scale(const SpanLayout& layout) {
  // The transform adds the power of all samples into each bin.
  return static_cast<float>(std::sqrt(kNoisePowerPerSample / static_cast<double>(layout.bins)));
}

SynthResult synthesize(const SynthOptions& options) {
  const SpanLayout layout = layout_of(options);
  std::optional<TransformBuffer> buffer = spectrum_transform(options, layout);
  if (!buffer) return SynthResult::OutOfMemory;
  const float scale = record_scale(layout);
  const std::string header =
      header_text(options.date, options.time, options.sr, options.dec, options.line_end);
  if (write_spectrum(options.out, header, buffer->data(), layout, scale, options.line_end) !=
      WriteResult::Written) {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing, so the caller still
    // gets the write failure.
    std::filesystem::remove(options.out, ignored);
    return SynthResult::CannotWriteSpectrum;
  }

  if (!options.truth.empty()) {
    std::vector<BeaconTruth> truths;
    for (const BeaconSpec& beacon : options.beacons) {
      truths.push_back(beacon_truth(beacon, options, layout));
    }
    if (!write_text(options.truth, truth_text(truths, options.line_end))) {
      // The finished spectrum stays in place in this case.
      return SynthResult::CannotWriteTruth;
    }
  }
  return SynthResult::Written;
}

}  // namespace wexa::synth
