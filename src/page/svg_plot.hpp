#pragma once
// A small builder of SVG line plots: a frame in pixels, data ranges on both
// axes, and marks placed in data coordinates. Pure: it only builds text.
//
//   <svg xmlns="http://www.w3.org/2000/svg" width="640" height="200" viewBox="0 0 640 200"
//        role="img" aria-label="...">  ...marks...  </svg>
//
// Pixel y grows downwards; data y upwards. Coordinates carry one decimal.
#include <cmath>
#include <span>
#include <string>
#include <string_view>

namespace wexa::page {

struct Range {
  double lo = 0.0;
  double hi = 1.0;
};

// [px] the plot area inside the picture.
struct Frame {
  double left = 0.0;
  double top = 0.0;
  double width = 100.0;
  double height = 100.0;
};

struct Point {
  double x = 0.0;  // data units
  double y = 0.0;
};

class Plot {
 public:
  Plot(Frame frame, Range x, Range y);

  // [px] of a data value; y is held inside the frame.
  double px(double x) const;
  double py(double y) const;

  // Marks, each with a CSS class of the page's style sheet.
  void rect(Range x, Range y, std::string_view css_class);
  void polyline(std::span<const Point> points, std::string_view css_class);
  // A line across the frame at data x (vertical) or data y (horizontal);
  // `attributes` (already escaped) are added to the element.
  void vertical(double x, std::string_view css_class, std::string_view attributes = "");
  void horizontal(double y, std::string_view css_class);
  void x_tick(double x, std::string_view label);
  void y_tick(double y, std::string_view label);
  // A label at data (x, y), anchored at its start; `text` is escaped here.
  void label(double x, double y, std::string_view text, std::string_view css_class);
  void axis_titles(std::string_view x_title, std::string_view y_title);
  // The frame's border, drawn last so it stays on top.
  void border();

  const std::string& marks() const { return marks_; }

 private:
  Frame frame_;
  Range x_;
  Range y_;
  std::string marks_;
};

// The marks wrapped into one SVG element of `width_px` x `height_px`.
std::string svg_document(double width_px, double height_px, std::string_view aria_label,
                         std::string_view marks, std::string_view attributes = "");

// Tick values: every multiple of `step` inside the range.
template <typename Each>
void for_each_tick(Range range, double step, Each each) {
  if (!(step > 0.0) || !(range.hi >= range.lo)) return;
  const double first = std::ceil(range.lo / step) * step;
  for (int i = 0; i < 1000; ++i) {
    const double value = first + i * step;
    if (value > range.hi + 1e-9 * step) break;
    each(value);
  }
}

}  // namespace wexa::page
