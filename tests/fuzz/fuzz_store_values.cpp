// Arbitrary bit patterns as store records (NaN, infinities, subnormals,
// huge values), through the peak search, the selection and the correlation.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "calls/opera_encoder.hpp"
#include "detect/peak_examination.hpp"
#include "fuzz_support.hpp"
#include "io/memory_console.hpp"
#include "io/work_folder.hpp"
#include "spectrum/peak_search.hpp"
#include "spectrum/peak_selection.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Eight bytes make two floats, so the modulo by the float count below never divides by zero.
  if (size < 8) return 0;
  const wexa::WorkFolder& work = wexa::fuzz::scratch_folder("store");
  const auto store_file = work.file(wexa::kStore);
  {
    // The input's floats, repeated up to 4096 records.
    wexa::spectrum::StoreWriter writer(store_file);
    const std::size_t floats = size / 4;
    // Fills 4096 records of two floats by cycling through the input. An odd float count shifts the
    // pairing: with 3 floats the records are (0,1), (2,0), (1,2), and so on.
    for (std::size_t f = 0; f < 2 * 4096; f += 2) {
      float re = 0.0f;
      float im = 0.0f;
      // Copying bytes keeps the exact bit pattern, NaN payloads included, and asks no alignment of
      // the input.
      std::memcpy(&re, data + 4 * (f % floats), 4);
      std::memcpy(&im, data + 4 * ((f + 1) % floats), 4);
      writer.append(re, im);
    }
  }
  // Static, so that they are built once and reused by each later input in the same process.
  static wexa::detect::FftEngine fft;
  static wexa::detect::CorrelationBuffers buffers;
  wexa::Settings settings = wexa::default_settings();
  settings.thresholddbc = 1.0f;
  settings.thresholddbi = 1.0f;
  settings.verbose = 3;
  wexa::calls::CallTable calls{{"Q1XYZ", 0.0f}};
  wexa::calls::PatternTable patterns;
  // Dereferenced without a check, so the fixed call has to be one the encoder accepts.
  patterns.append(*wexa::calls::encode_opera("Q1XYZ"));
  wexa::spectrum::TimeSpan span{"2026-12-22", 12.0f, 11.7f, 12.3f, "2026-12-22", "2026-12-22"};

  // The writer's block has ended, so its destructor has run before the same file is opened for
  // reading.
  wexa::spectrum::SpectrumStore store(store_file);
  wexa::MemoryConsole console;
  auto candidates = wexa::spectrum::search_peaks(store, settings);
  wexa::spectrum::PeakList peaks;
  const wexa::detect::TemplateBank templates(
      patterns, calls.size(), wexa::detect::sample_timing(settings.opspeed, settings.df), fft);
  wexa::spectrum::select_peaks(candidates, settings, store.nrec(), console, peaks);
  wexa::detect::DetectionTable table;
  wexa::detect::process_peaks({settings, calls, templates, peaks, span, work.file(wexa::kOutx)},
                              store, fft, buffers, table, console);
  table.show_and_write(settings, work.file(wexa::kDetected), console);
  return 0;
}
