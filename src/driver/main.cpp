// wexa: finds Opera beacons in long FFT spectra dropped into a folder.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "driver/command_line.hpp"
#include "driver/startup.hpp"
#include "driver/version.hpp"
#include "io/key_source.hpp"
#include "io/native_platform.hpp"
#include "io/plain_console.hpp"
#include "io/terminal_console.hpp"

namespace {
constexpr int kUsageError = 2;  // exit status for a command line that is not understood
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const wexa::CommandLine line = wexa::parse_command_line(arguments);
  if (line.action == wexa::CommandLine::Action::Help) {
    std::fputs(wexa::usage_text().c_str(), stdout);
    return 0;
  }
  if (line.action == wexa::CommandLine::Action::BadOption) {
    std::fprintf(stderr, "wexa: unknown option %s\n\n%s", line.bad_option.c_str(),
                 wexa::usage_text().c_str());
    return kUsageError;
  }
  if (line.action == wexa::CommandLine::Action::Version) {
    std::printf("%s %s\n", wexa::kProgramName.data(), wexa::kVersionText.data());
    return 0;
  }

  const auto keys = wexa::make_stdin_keys();  // restores the terminal when it goes
  std::unique_ptr<wexa::Console> console;
  if (wexa::stdout_is_terminal()) {
    console = std::make_unique<wexa::TerminalConsole>(stdout, *keys);
  } else {
    console = std::make_unique<wexa::PlainConsole>(stdout, *keys);
  }
  wexa::NativePlatform platform;
  try {
    return wexa::run_program(line, wexa::WorkFolder{}, *console, platform);
  } catch (const std::exception& error) {
    // The last resort (out of memory, say): one clear line, the terminal restored.
    console->line_end();
    console->write_line(std::string("wexa stopped: ") + error.what());
    return 0;
  }
}
