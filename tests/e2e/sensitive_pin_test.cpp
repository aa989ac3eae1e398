// The sensitive search's whole output on fixed synthetic files, pinned byte
// for byte: the screen at verbose=3 (every candidate's statistic, and a row
// for every candidate) and detected.txt. Any change in its arithmetic shows
// here. The pins hold for the spectra opera-synth wrote when they were taken;
// a different spectrum (another transform library, say) skips the case.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "e2e/operator_folder.hpp"

namespace wexa::e2e {
namespace {

std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// Eleven calls: five full pairs of templates and one half-empty one.
constexpr const char* kCalls =
    "Q1XYZ AB12CD\r\nQ2ABC JO33AA\r\nQ3DEF IO91WM\r\nQ4GHI FN20AA\r\nQ5JKL JN58TD\r\n"
    "Q6MNO KP20LE\r\nQ7PQR IO83QL\r\nQ8STU JO01HN\r\nQ9VWX EM12KT\r\nQ0YZA PM95VQ\r\n"
    "Q1BCD QF22LE\r\n";

struct Pin {
  const char* what;
  const char* spectrum_key;  // in e2e/spectra.txt
  std::uint64_t spectrum;    // of the file opera-synth writes
  std::uint64_t screen;
  std::uint64_t detected;
};

TEST(SensitivePin, ScreenAndDetectedFileStayByteForByte) {
  if (!programs_available()) GTEST_SKIP() << "opera-synth is not built";
  const Pin pins[] = {
      {"weak beacon", "beacon-47", 1586829760097357353ull, 13907217090206042947ull,
       13888332344677144607ull},
      {"two beacons and carriers", "sensitive-pin-carriers", 15760777328490553142ull,
       8805188001280589050ull, 17909032321833867920ull},
      {"noise", "noise-44", 6314518452449651651ull, 1961686950280674197ull, 7262451099814478314ull},
  };
  std::string skipped;
  for (const Pin& pin : pins) {
    const OperatorFolder station("sensitive=1\nverbose=3\n");
    station.folder().write("callsloc.txt", kCalls);
    station.add_spectrum("spectrum.txt", pin.spectrum_key);
    const std::uint64_t spectrum = fnv1a(station.folder().read("spectra/spectrum.txt"));
    ASSERT_EQ(station.run_wexa(), 0) << pin.what;
    // Without the CR that Windows puts before every line end of standard output.
    std::string log = station.log();
    std::erase(log, '\r');
    const std::uint64_t screen = fnv1a(log);
    const std::uint64_t detected = fnv1a(station.folder().read("detected.txt"));
    if (spectrum != pin.spectrum) {
      skipped += std::string(pin.what) + ": opera-synth wrote another spectrum (" +
                 std::to_string(spectrum) + "ull), screen " + std::to_string(screen) +
                 "ull, detected " + std::to_string(detected) + "ull\n";
      continue;
    }
    EXPECT_EQ(screen, pin.screen) << pin.what << ":\n" << station.log();
    EXPECT_EQ(detected, pin.detected) << pin.what;
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

}  // namespace
}  // namespace wexa::e2e
