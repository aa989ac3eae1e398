#include "spectrum/store_conversion.hpp"

#include <system_error>

#include "spectrum/spectrum_store.hpp"

namespace wexa::spectrum {

Conversion convert_to_store(SpectrumText& text, const std::filesystem::path& store_file,
                            const Settings& settings, Console& console) {
  Conversion conversion;
  StoreWriter writer(store_file);
  while (!writer.failed() && !text.at_end()) {
    const float re = text.next_float();
    const float im = text.next_float();
    writer.append(re, im);
    ++conversion.records;
  }
  writer.close();
  text.close();

  if (writer.failed()) {
    // A truncated store would shift every bin's frequency; an empty one finds nothing.
    std::error_code ignored;
    std::filesystem::remove(store_file, ignored);
    console.write("fft.dat could not be written ");
    conversion.error = writer.error();
    return conversion;
  }
  conversion.outcome = StoreOutcome::Written;
  if (settings.verbose > 1) console.write("file converted");
  return conversion;
}

}  // namespace wexa::spectrum
