/*
 * Checks the plot that turns data values into SVG marks, and the helpers for ticks and for the
 * enclosing document. Tests add marks to a plot and read them back from marks() as one string, in
 * the order they were added; that string then goes into svg_document(). The shared 100 x 50 px
 * frame keeps the expected coordinates easy to work out by hand.
 */
#include "page/svg_plot.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace wexa::page {
namespace {

// A 100 x 50 px frame at (10, 5) for x 0 ... 10 and y -1 ... 1.
Plot small_plot() { return Plot({10.0, 5.0, 100.0, 50.0}, {0.0, 10.0}, {-1.0, 1.0}); }

TEST(SvgPlot, MapsDataToPixelsWithYUpwardsAndHeldInTheFrame) {
  const Plot plot = small_plot();
  EXPECT_DOUBLE_EQ(plot.px(0.0), 10.0);
  EXPECT_DOUBLE_EQ(plot.px(10.0), 110.0);
  // A quarter of the range is a quarter of the width: 10 + 2.5 / 10 * 100 = 35.
  EXPECT_DOUBLE_EQ(plot.px(2.5), 35.0);
  EXPECT_DOUBLE_EQ(plot.py(-1.0), 55.0);
  EXPECT_DOUBLE_EQ(plot.py(1.0), 5.0);
  EXPECT_DOUBLE_EQ(plot.py(0.0), 30.0);
  EXPECT_DOUBLE_EQ(plot.py(7.0), 5.0);    // above the range: the top edge
  EXPECT_DOUBLE_EQ(plot.py(-7.0), 55.0);  // below it: the bottom edge
}

TEST(SvgPlot, MarksCarryTheirCoordinatesWithOneDecimal) {
  Plot plot = small_plot();
  const std::vector<Point> points = {{0.0, 0.0}, {5.0, 1.0}, {10.0, -0.5}};
  plot.polyline(points, "env");
  plot.vertical(2.5, "best", "data-lag=\"3\"");
  plot.rect({-5.0, 1.0}, {-1.0, 1.0}, "chip");   // cut at the frame's left edge
  plot.rect({20.0, 30.0}, {-1.0, 1.0}, "chip");  // wholly outside: nothing
  // The third point's y is 5 + (1 + 0.5) / 2 * 50 = 42.5. The first rectangle keeps only x 0 to 1
  // of its -5 to 1, hence 10 px from the left edge.
  EXPECT_EQ(plot.marks(),
            "<polyline class=\"env\" points=\"10.0,30.0 60.0,5.0 110.0,42.5\"/>"
            "<line class=\"best\" x1=\"35.0\" y1=\"5.0\" x2=\"35.0\" y2=\"55.0\" data-lag=\"3\"/>"
            "<rect class=\"chip\" x=\"10.0\" y=\"5.0\" width=\"10.0\" height=\"50.0\"/>");
}

TEST(SvgPlot, TextIsEscaped) {
  Plot plot = small_plot();
  plot.label(0.0, 0.0, "Q1<&\">", "note");
  plot.x_tick(5.0, "a&b");
  EXPECT_NE(plot.marks().find(">Q1&lt;&amp;&quot;&gt;</text>"), std::string::npos) << plot.marks();
  EXPECT_NE(plot.marks().find(">a&amp;b</text>"), std::string::npos) << plot.marks();
  // The title lands inside a quoted attribute, where a raw double quote would end the value early.
  const std::string svg = svg_document(120.0, 60.0, "power of \"<x>\" & more", plot.marks());
  EXPECT_TRUE(
      svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120.0\" "
                      "height=\"60.0\" viewBox=\"0 0 120.0 60.0\" role=\"img\" "
                      "aria-label=\"power of &quot;&lt;x&gt;&quot; &amp; more\">"))
      << svg;
  EXPECT_TRUE(svg.ends_with("</svg>"));
}

TEST(SvgPlot, TicksAtEveryMultipleOfTheStepInsideTheRange) {
  std::vector<double> ticks;
  // -10 lies below the range, so the first multiple is 0; a tick of -0.0 would also compare equal.
  for_each_tick({-7.0, 21.0}, 10.0, [&](double t) { ticks.push_back(t); });
  EXPECT_EQ(ticks, (std::vector<double>{0.0, 10.0, 20.0}));
  ticks.clear();
  // A step of 0 would never advance through the range, so it has to give no tick at all.
  for_each_tick({0.0, 1.0}, 0.0, [&](double t) { ticks.push_back(t); });  // no step: no tick
  for_each_tick({1.0, 0.0}, 1.0, [&](double t) { ticks.push_back(t); });  // empty range
  EXPECT_TRUE(ticks.empty());
}

}  // namespace
}  // namespace wexa::page
