#include "driver/startup.hpp"

#include <algorithm>
#include <memory>
#include <random>
#include <variant>

#include "calls/call_list.hpp"
#include "calls/locator.hpp"
#include "calls/opera_encoder.hpp"
#include "calls/pattern_table.hpp"
#include "driver/process_file.hpp"
#include "driver/station.hpp"
#include "driver/version.hpp"
#include "driver/watch_loop.hpp"
#include "io/text_file.hpp"

namespace wexa {
namespace {

// "wexa 2h5c", also the software named in spots.
std::string banner_name() { return std::string(kProgramName) + " " + std::string(kVersionText); }

std::string banner_text() { return banner_name() + "  Opera beacon detector  (q quits)"; }

// The call list, its patterns and their templates, with the search-list line. False when a
// callsign cannot be encoded: the program then ends.
bool load_calls(Station& station, Console& console) {
  const auto home = calls::home_position(station.settings.myqth);
  if (!home) console.write_line(calls::home_locator_warning(station.settings.myqth));
  console.write("search list: ");
  station.calls = calls::load_call_list(station.work.file(kCallList), home);
  auto patterns = calls::build_pattern_table(station.calls);
  if (std::holds_alternative<calls::NoDigitCallsign>(patterns)) {
    console.write_line(calls::kNoDigitMessage);
    return false;
  }
  station.patterns = std::move(std::get<calls::PatternTable>(patterns));
  station.templates = detect::TemplateBank(
      station.patterns, std::min(station.calls.size(), station.patterns.size()),
      detect::sample_timing(station.settings.opspeed, station.settings.df), station.fft);
  console.write_line(calls::search_list_text(station.calls));
  return true;
}

}  // namespace

int run_program(const CommandLine& line, const WorkFolder& work, Console& console,
                Platform& platform) {
  console.clear();
  console.write_line(banner_text());
  Settings settings = read_settings(work.resolve(settings_file_name(line.name_words)));
  if (settings.emptydirdone) write_file(work.file(kDoneList), "");
  // The peak list, the FFT tables and the work arrays are built here, once.
  auto station = std::make_unique<Station>(work, std::move(settings));
  // A fresh observation domain per run tells the network one run from the next.
  station->reporter =
      spotting::start_reporter(station->settings, banner_name(), std::random_device{}(), console);
  if (!load_calls(*station, console)) return 0;

  const auto send_due_spots = [&] {
    if (station->reporter) station->reporter->poll(platform, console);
  };
  run_watch_loop(
      {station->settings, station->work, station->run, console, platform},
      [&] { process_file(*station, console, platform); },
      line.once ? WatchMode::OnePass : WatchMode::UntilQuit, send_due_spots);
  if (station->reporter) station->reporter->finish(platform, console);
  return 0;
}

}  // namespace wexa
