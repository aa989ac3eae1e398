/*
 * Draws captured picture data as SVG text: the envelope over the call's chips, the score over the
 * lags, and a row of power panels for a file. The three drawing functions set up a Plot with
 * ranges in data units, add curves, lines, labels and ticks, and hand the collected marks to
 * svg_document. Both detection pictures place the template through template_start_s, so their
 * green lines mark the same moment. Inputs are only read, and nothing is kept between calls.
 */
#include "page/pictures.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "page/html_text.hpp"
#include "page/svg_plot.hpp"

namespace wexa::page {
namespace {

constexpr double kWidthPx = 600.0;
// Left, top, width and height: the frame ends at 590 of 600 px across and at 150 of 190 px down,
// which leaves room below for tick labels and the axis title.
constexpr Frame kPictureFrame{56.0, 10.0, 534.0, 140.0};
constexpr double kPictureHeightPx = 190.0;
constexpr double kTimeTickS = 300.0;  // [s] one tick every five minutes
constexpr double kLagTickS = 600.0;
constexpr double kTopDb = 32.0;  // [dB] a score is at most 10 log10(1024)

constexpr double kPanelWidthPx = 150.0;
constexpr double kPanelGapPx = 12.0;
constexpr double kStripLeftPx = 48.0;
constexpr double kStripTopPx = 20.0;
constexpr double kPanelHeightPx = 100.0;
constexpr double kStripHeightPx = 158.0;
// Ticks sit 120 bins either side of the peak, inside the 200 drawn.
constexpr double kStripTickBins = 120.0;

double span_start_s(const DetectionPicture& picture) {
  return static_cast<double>(picture.starttime_h) * 3600.0;
}

// Lags use the same scale, so `sample` may be negative: with a start of 1.5 h and samples of 2 s,
// sample -10 lies at 5380 s.
double sample_s(const DetectionPicture& picture, double sample) {
  return span_start_s(picture) + sample * picture.sampletime_s;
}

void time_ticks(Plot& plot, Range range, double step_s) {
  for_each_tick(range, step_s,
                [&](double t) { plot.x_tick(t, clock_text(t / 3600.0, /*with_seconds=*/false)); });
}

// The largest point of every `group` consecutive ones: fewer points, same peaks.
std::vector<Point> max_pooled(const std::vector<Point>& points, std::size_t group) {
  // `group` must not be 0. The chosen point keeps its own x, so a maximum is not shifted. 2048
  // points in fours give 512; 401 in pairs give 201, the last group holding one point.
  std::vector<Point> pooled;
  pooled.reserve(points.size() / group + 1);
  for (std::size_t first = 0; first < points.size(); first += group) {
    const auto end =
        points.begin() + static_cast<std::ptrdiff_t>(std::min(first + group, points.size()));
    pooled.push_back(*std::max_element(points.begin() + static_cast<std::ptrdiff_t>(first), end,
                                       [](const Point& a, const Point& b) { return a.y < b.y; }));
  }
  return pooled;
}

// [s] where a template started at `lag` puts the start of its first chip:
// template sample i carries chip round(i * sampletime / chiptime), so chip j
// is sampled from half a chip before lag + j chips.
double chip_start_s(const DetectionPicture& picture, double lag) {
  // With chips of 8.192 s and lag 0, the first chip starts 4.096 s before the span does.
  return sample_s(picture, lag) - 0.5 * picture.chiptime_s;
}

// Runs of on chips, one chip `chiptime` long, from the template's start.
void shade_on_chips(Plot& plot, const DetectionPicture& picture, Range y) {
  const double start = template_start_s(picture);
  const std::size_t chips = picture.chips.size();
  // The loop advances j in its body, past a whole run at once. Chips "0110" give one rectangle
  // from the start of chip 1 to the start of chip 3, without seams between neighbours.
  for (std::size_t j = 0; j < chips;) {
    if (picture.chips[j] != '1') {
      ++j;
      continue;
    }
    const std::size_t first = j;
    while (j < chips && picture.chips[j] == '1') ++j;
    plot.rect({start + static_cast<double>(first) * picture.chiptime_s,
               start + static_cast<double>(j) * picture.chiptime_s},
              y, "chip");
  }
}

// The envelope averaged over each chip of the template, as a step line:
// the keying stands out of the noise better than in single samples.
std::vector<Point> chip_means(const DetectionPicture& picture) {
  std::vector<Point> steps;
  const double start = template_start_s(picture);
  const double first_s = sample_s(picture, 0);
  for (std::size_t j = 0; j < picture.chips.size(); ++j) {
    const double from = start + static_cast<double>(j) * picture.chiptime_s;
    const double to = from + picture.chiptime_s;
    double sum = 0.0;
    int count = 0;
    for (int k = 0; k < kEnvelopeSamples; ++k) {
      const double t = first_s + k * static_cast<double>(picture.sampletime_s);
      // The interval is half open, so a sample on the border of two chips counts for the later one
      // only.
      if (t >= from && t < to) {
        sum += picture.envelope[static_cast<std::size_t>(k)];
        ++count;
      }
    }
    // At a negative or late lag some chips fall outside the span and hold no samples; skipping
    // them avoids a division by zero.
    if (count == 0) continue;
    // Two points at the same height draw the flat part of the step, and the polyline adds the jump
    // to the next chip.
    steps.push_back({from, sum / count});
    steps.push_back({to, sum / count});
  }
  return steps;
}

// Puts the exact lag and start into the markup, where they can be read without measuring the
// drawing.
std::string start_attributes(const DetectionPicture& picture) {
  return joined("data-lag=\"", std::to_string(picture.best_lag), "\" data-start-s=\"",
                fixed(template_start_s(picture), 1), "\"");
}

}  // namespace

double template_start_s(const DetectionPicture& picture) {
  return chip_start_s(picture, picture.best_lag);
}

std::string envelope_svg(const DetectionPicture& picture) {
  float largest = 0.0f;
  for (const float e : picture.envelope) {
    if (std::isfinite(e)) largest = std::max(largest, std::abs(e));
  }
  // The axis is symmetric and ends on a whole rms: a largest value of 1.7 gives 3, 4.2 gives 5,
  // and 12 is held at 8 so that one spike does not flatten the rest.
  const double top = std::clamp(std::ceil(static_cast<double>(largest)), 3.0, 8.0);
  const Range x{sample_s(picture, 0), sample_s(picture, kEnvelopeSamples)};
  const Range y{-top, top};
  Plot plot(kPictureFrame, x, y);
  // SVG paints later marks over earlier ones, so the shading must come before the curves and the
  // start line.
  shade_on_chips(plot, picture, y);
  plot.horizontal(0.0, "grid");

  std::vector<Point> points(kEnvelopeSamples);
  for (int k = 0; k < kEnvelopeSamples; ++k) {
    points[static_cast<std::size_t>(k)] = {sample_s(picture, k),
                                           picture.envelope[static_cast<std::size_t>(k)]};
  }
  plot.polyline(points, "env");
  plot.polyline(chip_means(picture), "mean");
  plot.vertical(template_start_s(picture), "start", start_attributes(picture));

  time_ticks(plot, x, kTimeTickS);
  for_each_tick(y, top > 4.0 ? 2.0 : 1.0, [&](double v) { plot.y_tick(v, fixed(v, 0)); });
  plot.axis_titles("UTC", "envelope [rms]");
  plot.border();
  return svg_document(kWidthPx, kPictureHeightPx,
                      joined("envelope of ", picture.callsign, " against its chips"), plot.marks(),
                      "class=\"envelope\"");
}

std::string lag_svg(const DetectionPicture& picture) {
  // The axis shows where the first chip would start at a given lag, not the time of a sample, so
  // the best lag lands on the same clock time as in the envelope picture.
  const Range x{chip_start_s(picture, -1024), chip_start_s(picture, 1023)};
  // The fixed range makes scores comparable between detections.
  const Range y{kFloorDb, kTopDb};
  Plot plot(kPictureFrame, x, y);
  plot.horizontal(0.0, "grid");

  std::vector<Point> points(kLags);
  for (int k = 0; k < kLags; ++k) {
    points[static_cast<std::size_t>(k)] = {chip_start_s(picture, k - 1024),
                                           picture.lag_db[static_cast<std::size_t>(k)]};
  }
  // Pooling by maximum quarters the points and still keeps the top of a narrow peak.
  plot.polyline(max_pooled(points, 4), "lag");
  plot.horizontal(picture.threshold_db, "thr");
  plot.label(x.lo + (x.hi - x.lo) * 0.01, picture.threshold_db + 1.0,
             joined("threshold ", fixed(picture.threshold_db, 1), " dB"), "note");
  plot.vertical(template_start_s(picture), "best", start_attributes(picture));
  // score_db is printed as stored, not read back from the curve.
  plot.label(template_start_s(picture) + (x.hi - x.lo) * 0.01, kTopDb - 4.0,
             joined(picture.callsign, " ", fixed(picture.score_db, 1), " dB at ",
                    clock_text(template_start_s(picture) / 3600.0, /*with_seconds=*/true)),
             "note");

  time_ticks(plot, x, kLagTickS);
  for_each_tick(y, 10.0, [&](double v) { plot.y_tick(v, fixed(v, 0)); });
  plot.axis_titles("UTC of the first chip", "score [dB]");
  plot.border();
  return svg_document(kWidthPx, kPictureHeightPx,
                      joined("correlation score of ", picture.callsign, " over all lags"),
                      plot.marks(), "class=\"lags\"");
}

std::string strip_svg(const SpectrumStrip& strip) {
  // Sorting pointers leaves the strip in examination order and avoids copying the power arrays.
  // The stable sort keeps that order for peaks of equal frequency.
  std::vector<const PeakStrip*> order;
  for (const PeakStrip& peak : strip.peaks) order.push_back(&peak);
  std::stable_sort(order.begin(), order.end(), [](const PeakStrip* a, const PeakStrip* b) {
    return a->peakfreq_hz < b->peakfreq_hz;
  });
  // One top serves all panels, so their heights can be compared. It is at least 20 dB and rounded
  // up to the next ten: 33.2 gives 40.
  double top = 20.0;
  for (const PeakStrip* peak : order) {
    for (const float p : peak->power_db) {
      if (std::isfinite(p)) top = std::max(top, static_cast<double>(p));
    }
  }
  top = std::ceil(top / 10.0) * 10.0;
  const Range x{-kStripHalfBins, kStripHalfBins};
  const Range y{kFloorDb, top};

  std::string marks;
  for (std::size_t n = 0; n < order.size(); ++n) {
    const PeakStrip& peak = *order[n];
    // Panels repeat every 162 px, so the third starts at 48 + 2 * 162 = 372.
    const Frame frame{kStripLeftPx + static_cast<double>(n) * (kPanelWidthPx + kPanelGapPx),
                      kStripTopPx, kPanelWidthPx, kPanelHeightPx};
    Plot plot(frame, x, y);
    std::vector<Point> points(kStripBins);
    for (int k = 0; k < kStripBins; ++k) {
      points[static_cast<std::size_t>(k)] = {static_cast<double>(k - kStripHalfBins),
                                             peak.power_db[static_cast<std::size_t>(k)]};
    }
    plot.polyline(max_pooled(points, 2), "pow");
    plot.vertical(0.0, peak.detected ? "peak detected" : "peak",
                  joined("data-freq=\"", fixed(peak.peakfreq_hz, 3), "\""));
    // Placed above the frame, by 4 percent of the range: with a top of 40 dB the text sits at 42.
    plot.label(-kStripHalfBins, top + (top - kFloorDb) * 0.04,
               joined(fixed(peak.peakfreq_hz, 3), " Hz"), peak.detected ? "note detected" : "note");
    // Bins times Hz per bin, in mHz: a spacing of 0.001 Hz labels the ticks -120 and +120.
    const double tick_mhz = kStripTickBins * peak.df_hz * 1000.0;
    plot.x_tick(-kStripTickBins, fixed(-tick_mhz, 0));
    plot.x_tick(0.0, "0");
    plot.x_tick(kStripTickBins, joined("+", fixed(tick_mhz, 0)));
    // The panels share their y range, so the leftmost one carries the scale for the row.
    if (n == 0) {
      for_each_tick(y, 10.0, [&](double v) { plot.y_tick(v, fixed(v, 0)); });
      plot.axis_titles("", "dB over median");
    }
    plot.border();
    marks += plot.marks();
  }
  const double width =
      kStripLeftPx + static_cast<double>(order.size()) * (kPanelWidthPx + kPanelGapPx);
  append(marks, "<text class=\"title\" x=\"", fixed(kStripLeftPx, 1), "\" y=\"",
         fixed(kStripHeightPx - 6.0, 1), "\">mHz from each peak</text>");
  // A single peak needs just 210 px; the minimum of 240 leaves more room for the text line below.
  return svg_document(std::max(width, 240.0), kStripHeightPx,
                      joined("power around the examined peaks of ", strip.file), marks,
                      "class=\"strip\"");
}

}  // namespace wexa::page
