// Arbitrary text as a spectrum file, through the whole per-file chain:
// header, conversion, peak search, selection, correlation, detection table.
// A block of noise-like bins follows the input so that the search has room.
#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/process_file.hpp"
#include "fuzz_support.hpp"
#include "io/memory_console.hpp"
#include "io/text_file.hpp"

namespace {

std::string tail_bins() {
  std::string text = "\r\n";
  std::uint32_t state = 12345;
  for (int i = 0; i < 3000; ++i) {
    state = state * 1664525u + 1013904223u;
    text += std::to_string(static_cast<int>(state >> 20) - 2048) + " " +
            std::to_string(static_cast<int>(state & 0xFFF) - 2048) + "\r\n";
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string tail = tail_bins();
  const wexa::WorkFolder& work = wexa::fuzz::scratch_folder("spectrum");
  std::string text(reinterpret_cast<const char*>(data), size);
  wexa::write_file(work.file(wexa::kLocalCopy), text + tail);

  wexa::Settings settings = wexa::default_settings();
  settings.verbose = 3;  // every line of every stage
  settings.outxpeak = 1;
  wexa::Station station(work, settings);
  station.calls = {{"Q1XYZ", 100.0f}, {"Q2ABC", 0.0f}};
  station.patterns.append(std::string(239, '1'));
  station.patterns.append(std::string(239, '0'));
  station.run.currentfile = "0fuzz.txt";
  wexa::MemoryConsole console;
  wexa::fuzz::NullPlatform platform;
  wexa::process_file(station, console, platform);
  return 0;
}
