// opera-synth: writes a synthetic spectrum file (and its truth) for wexa.
#include <cstdio>
#include <string>
#include <vector>

#include "synth/synth_options.hpp"
#include "synth/synthesizer.hpp"

namespace {

// Returns the exit status for a failed synthesis, so that main can report and return in one
// statement.
int fail(const std::string& message) {
  std::fprintf(stderr, "opera-synth: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace wexa::synth;
  // The program name in argv[0] is left out; the parser expects arguments alone.
  const ParsedCommandLine parsed =
      parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.action == ParsedCommandLine::Action::Help) {
    std::fputs(usage_text().c_str(), stdout);
    return 0;
  }
  // A wrong command line exits with 2, which lets a script tell it from a failed synthesis, which
  // exits with 1.
  if (parsed.action == ParsedCommandLine::Action::Fail) {
    std::fprintf(stderr, "opera-synth: %s (see opera-synth --help)\n", parsed.error.c_str());
    return 2;
  }
  // parse_command_line fills the options just for Generate, so both other actions have to be
  // handled before this point.
  const SynthOptions& options = parsed.options;
  switch (synthesize(options)) {
    case SynthResult::Written:
      return 0;
    case SynthResult::OutOfMemory:
      return fail("not enough memory for " + std::to_string(options.bins) + " bins");
    case SynthResult::CannotWriteSpectrum:
      return fail("cannot write " + options.out.string());
    case SynthResult::CannotWriteTruth:
      return fail("cannot write " + options.truth.string());
  }
  return 1;
}
