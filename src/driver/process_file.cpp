/*
 * Takes the station's current file through one whole pass. Intake yields a text, the conversion
 * turns it into the store, a search picks peaks, and their examination works on the station's
 * detection table, which is then written out. The history and the spots are fed from the
 * detections of that same examination. Later steps read what earlier ones left in the station, so
 * the order matters.
 */
#include "driver/process_file.hpp"

#include <optional>
#include <span>

#include "detect/detection_history.hpp"
#include "driver/detection_spots.hpp"
#include "io/text_file.hpp"
#include "page/page_writer.hpp"
#include "spectrum/intake.hpp"
#include "spectrum/peak_search.hpp"
#include "spectrum/peak_selection.hpp"
#include "spectrum/spectrum_store.hpp"
#include "spectrum/store_conversion.hpp"

namespace wexa {

std::string process_file(Station& station, Console& console, Platform& platform) {
  const Settings& settings = station.settings;
  const WorkFolder& work = station.work;

  spectrum::Intake intake =
      spectrum::take_in_spectrum(settings, work, station.run.currentfile, console);
  // An abandoned intake reports no fault for row 1, so the text is empty here just as after a
  // success.
  if (intake.outcome == spectrum::IntakeOutcome::GaveUp) return {};

  // The default search follows the conversion instead of reading the store back.
  std::optional<spectrum::PeakFeed> feed;
  spectrum::FieldsTap tap;
  if (settings.sensitive == 0) {
    feed.emplace(settings);
    // The tap holds a reference to feed, which therefore has to outlive the conversion.
    tap = [&feed](std::span<const float> fields) { feed->take(fields); };
  }
  const spectrum::Conversion conversion = spectrum::convert_to_store(
      intake.text, work.file(kStore), settings, console, spectrum::conversion_plan(settings), tap);
  // Opened only now because the conversion writes this same file.
  spectrum::SpectrumStore store(work.file(kStore));

  const bool page = settings.page != 0;
  if (page) station.page.begin_file(station.run.currentfile, station.detections, station.patterns);
  detect::PeakLoopResult examined;
  if (settings.sensitive != 0) {
    // The page lists this search's rows, without the pictures of the default search.
    const detect::PeakContext context{settings,          station.calls,
                                      station.templates, station.sensitive.peaks,
                                      intake.span,       work.file(kOutx)};
    examined = detect::process_sensitive_file(context, store, station.fft, station.buffers,
                                              station.sensitive, station.detections, console);
    if (page) station.page.follow_table(station.detections);
  } else {
    // A store that is not what was converted is searched as it stands.
    const bool followed =
        conversion.outcome == spectrum::StoreOutcome::Written && feed->records() == store.nrec();
    // feed is filled on this branch, as sensitive is 0 here. If it took 1000 records and the store
    // holds 900, the counts differ and search_peaks reads the store itself.
    spectrum::CandidateList candidates =
        followed ? feed->finish(store.nrec()) : spectrum::search_peaks(store, settings);
    spectrum::select_peaks(candidates, settings, store.nrec(), console, station.peaks);
    const detect::PeakContext context{settings,      station.calls, station.templates,
                                      station.peaks, intake.span,   work.file(kOutx)};
    examined = detect::process_peaks(context, store, station.fft, station.buffers,
                                     station.detections, console, page ? &station.page : nullptr);
  }
  // The errors are kept, not returned at once, so a failed log does not stop the table, the page
  // or the spots.
  const std::error_code history_error =
      detect::append_history(work.file(kHistory), examined.detections, station.run.currentfile);
  const std::error_code table_error =
      station.detections.show_and_write(settings, work.file(kDetected), console);
  store.close();
  if (page) page::update_page(work, settings, station.run.currentfile, intake.span, station.page);
  if (station.reporter) {
    spot_new_detections(examined.detections, settings, *station.reporter, platform, console);
  }
  // Set before the returns below, so a write failure cannot swallow the request to quit.
  if (examined.stop_requested) station.run.quitflag = true;
  // One text is returned at most: the store's failure hides the history's, and that hides the
  // table's.
  if (conversion.error) return write_failure_text(work.file(kStore), conversion.error);
  if (history_error) return write_failure_text(work.file(kHistory), history_error);
  if (table_error) return write_failure_text(work.file(kDetected), table_error);
  return {};
}

}  // namespace wexa
