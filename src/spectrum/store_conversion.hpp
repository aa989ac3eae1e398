#pragma once
// Conversion of the text spectrum behind its header into the binary store:
// every two fields become one record (re, im) of "fft.dat" (layout in
// spectrum_store.hpp).
//
//   text after the header   1.0 -2.5\r\n3\r\n          (an odd count)
//   store records            (1.0, -2.5) (3.0, 0.0)
//
// The end of the text is tested before each pair only, so a pair begun at the
// very end gets 0 for its missing part, and an empty line after the last pair
// adds one record (0, 0).
//
// With more than one thread the text is cut into chunks (text_chunks.hpp)
// that worker threads read while this thread reads the file and writes the
// store in text order: the store is the same byte for byte.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "io/console.hpp"
#include "io/settings.hpp"
#include "spectrum/spectrum_text.hpp"

namespace wexa::spectrum {

enum class StoreOutcome {
  Written,
  // The store could not be created or written whole; it is left empty so
  // that no stale or partial spectrum is searched.
  WriteFailed,
};

struct Conversion {
  StoreOutcome outcome = StoreOutcome::WriteFailed;
  std::int64_t records = 0;  // pairs taken from the text
  std::error_code error;     // why the store could not be written
};

struct ConversionPlan {
  unsigned threads = 1;               // 1: all on the calling thread
  std::size_t chunk_bytes = 1 << 18;  // [bytes] text per chunk; threads + 2 chunks in flight
};

// The plan of the `threads` setting.
ConversionPlan conversion_plan(const Settings& settings);

// Sees the store's floats as they are written, in order, in batches of any size.
using FieldsTap = std::function<void(std::span<const float> fields)>;

// Reads `text` to its end, writes `store_file`, closes both. Writes
// "file converted" when verbose > 1, or a one-line message when the store
// could not be written. `tap`, when set, sees every float written.
Conversion convert_to_store(SpectrumText& text, const std::filesystem::path& store_file,
                            const Settings& settings, Console& console);
Conversion convert_to_store(SpectrumText& text, const std::filesystem::path& store_file,
                            const Settings& settings, Console& console, ConversionPlan plan,
                            const FieldsTap& tap = {});

}  // namespace wexa::spectrum
