#include "driver/process_file.hpp"

#include "driver/detection_spots.hpp"
#include "page/page_writer.hpp"
#include "spectrum/intake.hpp"
#include "spectrum/peak_search.hpp"
#include "spectrum/peak_selection.hpp"
#include "spectrum/spectrum_store.hpp"
#include "spectrum/store_conversion.hpp"

namespace wexa {

void process_file(Station& station, Console& console, Platform& platform) {
  const Settings& settings = station.settings;
  const WorkFolder& work = station.work;

  spectrum::Intake intake =
      spectrum::take_in_spectrum(settings, work, station.run.currentfile, console, platform);
  if (intake.outcome == spectrum::IntakeOutcome::GaveUp) return;

  spectrum::convert_to_store(intake.text, work.file(kStore), settings, console);
  spectrum::SpectrumStore store(work.file(kStore));

  spectrum::CandidateList candidates = spectrum::search_peaks(store, settings);
  spectrum::select_peaks(candidates, settings, store.nrec(), console, station.peaks);

  const detect::PeakContext context{settings,      station.calls, station.templates,
                                    station.peaks, intake.span,   work.file(kOutx)};
  const bool page = settings.page != 0;
  if (page) station.page.begin_file(station.run.currentfile, station.detections, station.patterns);
  const detect::PeakLoopResult examined =
      detect::process_peaks(context, store, station.fft, station.buffers, station.detections,
                            console, page ? &station.page : nullptr);
  station.detections.show_and_write(settings, work.file(kDetected), console);
  store.close();
  if (page) page::update_page(work, settings, station.run.currentfile, intake.span, station.page);
  if (station.reporter) {
    spot_new_detections(examined.detections, settings, *station.reporter, platform, console);
  }
  if (examined.stop_requested) station.run.quitflag = true;
}

}  // namespace wexa
