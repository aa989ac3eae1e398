// opera-encode: prints the Opera chip pattern a beacon keys for each callsign,
// for programming a keyer or seeing what a call sends.
//
//   $ opera-encode Q1XYZ
//   Q1XYZ 11011010100101100110...        callsign, one blank, 239 chips
//
//   $ opera-encode --details Q1XYZ
//   Q1XYZ 11011010100101100110...
//     window        " Q1XYZ"             2 before the last digit, the digit, 3 after
//     packed        3187160 (0x030A1D8)  28 bits
//     first check   0x5A16
//     second check  0xC485 -> 100        its bits in the message (none below 0x10)
//     message       000000000011...      51 bits (48 without second-check bits)
//     scrambled     ...
//     code          ...                  7 bits per 3 message bits
//     interleaved   ...
//
// Exit status: 0; 1 when a callsign holds no digit (the others are still
// printed); 2 for a wrong command line.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "calls/opera_encoder.hpp"

namespace {

constexpr std::string_view kUsage =
    "usage: opera-encode [--details] CALLSIGN...\n"
    "Prints each callsign and its 239-chip Opera pattern (1 = carrier on) on one line.\n"
    "  --details  adds, per callsign, the window, the packed value, both check values\n"
    "             (hexadecimal), the message bits and the code stages\n"
    "  --help     shows this text\n"
    "Exit status 1 when a callsign holds no digit, 2 for a wrong command line.\n";

void print_details(const wexa::calls::OperaDetails& d) {
  std::printf("  window        \"%s\"\n", d.window.c_str());
  std::printf("  packed        %u (0x%07X)\n", static_cast<unsigned>(d.packed),
              static_cast<unsigned>(d.packed));
  std::printf("  first check   0x%04X\n", static_cast<unsigned>(d.first_check));
  std::printf("  second check  0x%04X -> %s\n", static_cast<unsigned>(d.second_check),
              d.second_check_bits.empty() ? "(none)" : d.second_check_bits.c_str());
  std::printf("  message       %s\n", d.message.c_str());
  std::printf("  scrambled     %s\n", d.scrambled.c_str());
  std::printf("  code          %s\n", d.code.c_str());
  std::printf("  interleaved   %s\n", d.interleaved.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  bool details = false;
  std::vector<std::string_view> callsigns;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage.data(), stdout);
      return 0;
    }
    if (argument == "--details") {
      details = true;
    } else if (argument.size() > 1 && argument.front() == '-') {
      std::fprintf(stderr, "opera-encode: unknown option %s\n", argv[i]);
      return 2;
    } else {
      callsigns.push_back(argument);
    }
  }
  if (callsigns.empty()) {
    std::fputs(kUsage.data(), stderr);
    return 2;
  }

  int status = 0;
  for (const std::string_view callsign : callsigns) {
    const auto encoded = wexa::calls::encode_opera_details(callsign);
    if (!encoded) {
      std::fflush(stdout);
      std::fprintf(stderr, "opera-encode: \"%.*s\": %s\n", static_cast<int>(callsign.size()),
                   callsign.data(), wexa::calls::kNoDigitMessage.data());
      status = 1;
      continue;
    }
    std::printf("%.*s %s\n", static_cast<int>(callsign.size()), callsign.data(),
                encoded->pattern.c_str());
    if (details) print_details(*encoded);
  }
  return status;
}
