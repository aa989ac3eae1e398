/*
 * Brings the program up, runs the watch loop and returns the exit status. run_program reads the
 * settings first, builds the Station from them, then lets load_calls fill its calls, patterns and
 * templates before the loop gets process_file as a callback. The callbacks hold the station by
 * reference, so it has to live until the loop has returned.
 */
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

void write_lines(Console& console, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) console.write_line(line);
}

// The source folder may appear later, so its absence is only a warning.
void check_source_folder(const Settings& settings, const WorkFolder& work, Console& console) {
  std::error_code error;
  // An empty sourcepath gives no warning. The error code keeps a failed lookup from throwing; it
  // counts as a missing folder.
  if (settings.sourcepath.empty() ||
      std::filesystem::is_directory(work.resolve(settings.sourcepath), error)) {
    return;
  }
  console.write_line("source folder \"" + settings.sourcepath + "\" does not exist");
}

// The call list, its patterns and their templates, with the search-list line. False when a
// callsign cannot be encoded: the program then ends.
bool load_calls(Station& station, Console& console) {
  const auto home = calls::home_position(station.settings.myqth);
  if (!home) console.write_line(calls::home_locator_warning(station.settings.myqth));
  calls::CallList list = calls::load_call_list(station.work.file(kCallList), home);
  write_lines(console, list.warnings);
  if (!list.found) {
    console.write_line(std::string(kCallList) + " not found: no station is searched");
  } else if (list.table.empty()) {
    console.write_line(std::string(kCallList) + " has no callsign: no station is searched");
  }
  // No line end yet: search_list_text completes this line, and the failure path below breaks it
  // before its message.
  console.write("search list: ");
  // The list gives up its table here, so the test for an empty one stands above, and everything
  // below reads station.calls.
  station.calls = std::move(list.table);
  auto patterns = calls::build_pattern_table(station.calls);
  if (const auto* no_digit = std::get_if<calls::NoDigitCallsign>(&patterns)) {
    console.line_end();
    console.write_line(calls::no_digit_message(kCallList, station.calls[no_digit->entry]));
    return false;
  }
  station.patterns = std::move(std::get<calls::PatternTable>(patterns));
  // The smaller count keeps the templates within both tables. They are built with station.fft, so
  // the Station has to exist first.
  station.templates = detect::TemplateBank(
      station.patterns, std::min(station.calls.size(), station.patterns.size()),
      detect::sample_timing(station.settings.opspeed, station.settings.df), station.fft);
  // process_file chooses the sensitive search by the same setting, so these templates are built
  // whenever it needs them.
  if (station.settings.sensitive != 0) {
    station.sensitive.templates = detect::SensitiveTemplates(
        station.patterns, std::min(station.calls.size(), station.patterns.size()),
        detect::sample_timing(station.settings.opspeed, station.settings.df));
  }
  console.write_line(calls::search_list_text(station.calls));
  return true;
}

}  // namespace

int run_program(const CommandLine& line, const WorkFolder& work, Console& console,
                Platform& platform) {
  console.clear();
  console.write_line(banner_text());
  const std::filesystem::path settings_file = work.resolve(settings_file_name(line.name_words));
  write_lines(console, settings_warnings(settings_file));
  Settings settings = read_settings(settings_file);
  // Emptied before the loop starts, so names recorded in earlier runs no longer count as done.
  if (settings.emptydirdone) write_file(work.file(kDoneList), "");
  check_source_folder(settings, work, console);
  // The peak list, the FFT tables and the work arrays are built here, once.
  auto station = std::make_unique<Station>(work, std::move(settings));
  // A fresh observation domain per run tells the network one run from the next.
  station->reporter =
      spotting::start_reporter(station->settings, banner_name(), std::random_device{}(), console);
  // A call list that cannot be encoded leaves no templates to search with, so the loop is not
  // entered.
  if (!load_calls(*station, console)) return kBadCallList;

  // The reporter is optional and empty when spotting is off, so it is tested before use.
  const auto send_due_spots = [&] {
    if (station->reporter) station->reporter->poll(platform, console);
  };
  run_watch_loop(
      {station->settings, station->work, station->run, console, platform, settings_file},
      [&] { return process_file(*station, console, platform); },
      line.once ? WatchMode::OnePass : WatchMode::UntilQuit, send_due_spots);
  // The loop has returned, so process_file can offer no further spot.
  if (station->reporter) station->reporter->finish(platform, console);
  return 0;
}

}  // namespace wexa
