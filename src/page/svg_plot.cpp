/*
 * Scales data values to pixels and appends SVG elements as text to the plot's one string, so marks
 * called later paint over earlier ones. Positions of data run through px and py, while tick
 * lengths and title offsets are fixed pixel distances from the frame. The finished marks are then
 * passed to svg_document, which wraps them in the root element. Visible text and the aria label
 * are escaped here; CSS classes, extra attributes and marks go in as given.
 */
#include "page/svg_plot.hpp"

#include <algorithm>

#include "page/html_text.hpp"

namespace wexa::page {
namespace {

std::string coordinate(double px) { return fixed(px, 1); }

// Share of the way from lo to hi, not limited to 0 ... 1: 15 in 0 ... 10 gives 1.5. The negated
// test also catches a NaN span; such a span, an empty or reversed one, or a value that is not
// finite gives 0, the place of lo.
double fraction(double value, Range range) {
  const double span = range.hi - range.lo;
  if (!(span > 0.0) || !std::isfinite(value)) return 0.0;
  return (value - range.lo) / span;
}

}  // namespace

Plot::Plot(Frame frame, Range x, Range y) : frame_(frame), x_(x), y_(y) {}

// Not held inside the frame, unlike py: an x outside the range lands outside the plot area.
double Plot::px(double x) const { return frame_.left + fraction(x, x_) * frame_.width; }

// Flips the axis: with top 10, height 100 and range 0 ... 1, y = 0.25 gives 10 + 0.75 * 100 = 85.
double Plot::py(double y) const {
  const double held = std::clamp(fraction(y, y_), 0.0, 1.0);
  return frame_.top + (1.0 - held) * frame_.height;
}

void Plot::rect(Range x, Range y, std::string_view css_class) {
  // Only x needs clipping here, since py already holds y. A rectangle wholly outside the frame
  // leaves no width and is dropped.
  const double x0 = std::max(px(x.lo), frame_.left);
  const double x1 = std::min(px(x.hi), frame_.left + frame_.width);
  if (!(x1 > x0)) return;
  // The upper data value gives the smaller pixel y, so y.lo must not exceed y.hi or the height
  // turns negative.
  const double y0 = py(y.hi);
  const double y1 = py(y.lo);
  append(marks_, "<rect class=\"", css_class, "\" x=\"", coordinate(x0), "\" y=\"", coordinate(y0),
         "\" width=\"", coordinate(x1 - x0), "\" height=\"", coordinate(y1 - y0), "\"/>");
}

void Plot::polyline(std::span<const Point> points, std::string_view css_class) {
  if (points.empty()) return;
  append(marks_, "<polyline class=\"", css_class, "\" points=\"");
  bool first = true;
  for (const Point& point : points) {
    if (!first) marks_ += ' ';
    first = false;
    append(marks_, coordinate(px(point.x)), ",", coordinate(py(point.y)));
  }
  marks_ += "\"/>";
}

void Plot::vertical(double x, std::string_view css_class, std::string_view attributes) {
  const std::string at = coordinate(px(x));
  append(marks_, "<line class=\"", css_class, "\" x1=\"", at, "\" y1=\"", coordinate(frame_.top),
         "\" x2=\"", at, "\" y2=\"", coordinate(frame_.top + frame_.height), "\"");
  if (!attributes.empty()) append(marks_, " ", attributes);
  marks_ += "/>";
}

void Plot::horizontal(double y, std::string_view css_class) {
  const std::string at = coordinate(py(y));
  append(marks_, "<line class=\"", css_class, "\" x1=\"", coordinate(frame_.left), "\" y1=\"", at,
         "\" x2=\"", coordinate(frame_.left + frame_.width), "\" y2=\"", at, "\"/>");
}

// Tick and label hang below the frame, so the picture needs a margin there.
void Plot::x_tick(double x, std::string_view label_text) {
  const std::string at = coordinate(px(x));
  const double bottom = frame_.top + frame_.height;
  append(marks_, "<line class=\"tick\" x1=\"", at, "\" y1=\"", coordinate(bottom), "\" x2=\"", at,
         "\" y2=\"", coordinate(bottom + 4.0), "\"/>");
  append(marks_, "<text class=\"tick\" x=\"", at, "\" y=\"", coordinate(bottom + 15.0),
         "\" text-anchor=\"middle\">", escape_html(label_text), "</text>");
}

void Plot::y_tick(double y, std::string_view label_text) {
  const std::string at = coordinate(py(y));
  append(marks_, "<line class=\"tick\" x1=\"", coordinate(frame_.left - 4.0), "\" y1=\"", at,
         "\" x2=\"", coordinate(frame_.left), "\" y2=\"", at, "\"/>");
  // SVG text sits on its baseline; 4 px down brings the digits about level with the tick.
  append(marks_, "<text class=\"tick\" x=\"", coordinate(frame_.left - 6.0), "\" y=\"",
         coordinate(py(y) + 4.0), "\" text-anchor=\"end\">", escape_html(label_text), "</text>");
}

void Plot::label(double x, double y, std::string_view text, std::string_view css_class) {
  append(marks_, "<text class=\"", css_class, "\" x=\"", coordinate(px(x)), "\" y=\"",
         coordinate(py(y)), "\">", escape_html(text), "</text>");
}

void Plot::axis_titles(std::string_view x_title, std::string_view y_title) {
  const double bottom = frame_.top + frame_.height;
  append(marks_, "<text class=\"title\" x=\"", coordinate(frame_.left + frame_.width / 2.0),
         "\" y=\"", coordinate(bottom + 28.0), "\" text-anchor=\"middle\">", escape_html(x_title),
         "</text>");
  const std::string x = coordinate(frame_.left - 34.0);
  const std::string y = coordinate(frame_.top + frame_.height / 2.0);
  // Rotated about its own anchor; without the centre x, y the title would swing around the
  // picture's origin.
  append(marks_, "<text class=\"title\" x=\"", x, "\" y=\"", y, "\" transform=\"rotate(-90 ", x,
         " ", y, ")\" text-anchor=\"middle\">", escape_html(y_title), "</text>");
}

// Sets no fill, and SVG fills a rectangle black by default, so the style sheet's class has to turn
// that off.
void Plot::border() {
  append(marks_, "<rect class=\"frame\" x=\"", coordinate(frame_.left), "\" y=\"",
         coordinate(frame_.top), "\" width=\"", coordinate(frame_.width), "\" height=\"",
         coordinate(frame_.height), "\"/>");
}

std::string svg_document(double width_px, double height_px, std::string_view aria_label,
                         std::string_view marks, std::string_view attributes) {
  const std::string w = coordinate(width_px);
  const std::string h = coordinate(height_px);
  std::string svg;
  // The viewBox equals the size, so one unit of the marks is one pixel.
  append(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"", w, "\" height=\"", h,
         "\" viewBox=\"0 0 ", w, " ", h, "\" role=\"img\" aria-label=\"", escape_html(aria_label),
         "\"");
  if (!attributes.empty()) append(svg, " ", attributes);
  append(svg, ">", marks, "</svg>");
  return svg;
}

}  // namespace wexa::page
