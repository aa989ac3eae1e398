#include "page/pictures.hpp"

#include <gtest/gtest.h>

#include <string>

namespace wexa::page {
namespace {

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// The attribute `name` of the first element that has class `css_class`.
std::string attribute(const std::string& svg, const std::string& css_class,
                      const std::string& name) {
  const std::size_t element = svg.find("class=\"" + css_class + "\"");
  if (element == std::string::npos) return "";
  const std::size_t start = svg.find(" " + name + "=\"", element);
  if (start == std::string::npos) return "";
  const std::size_t value = start + name.size() + 3;
  return svg.substr(value, svg.find('"', value) - value);
}

// Round numbers: the span starts at 10:00:00, a sample is 2 s, a chip 8 s,
// the best lag 100 samples; the picture frames are 534 px wide from x = 56.
DetectionPicture picture_fixture() {
  DetectionPicture picture;
  picture.callsign = "Q<&\">";
  picture.file = "a&b.txt";
  picture.starttime_h = 10.0f;
  picture.sampletime_s = 2.0f;
  picture.chiptime_s = 8.0f;
  picture.threshold_db = 15.0f;
  picture.score_db = 20.3f;
  picture.best_lag = 100;
  picture.chips = "11011" + std::string(234, '0') + " ";
  picture.lag_db.fill(kFloorDb);
  picture.lag_db[1024 + 100] = 20.3f;
  return picture;
}

TEST(Pictures, TheTemplateStartsHalfAChipBeforeItsLag) {
  // 10:00:00 + 100 samples - half a chip = 36196 s of the day.
  EXPECT_DOUBLE_EQ(template_start_s(picture_fixture()), 36196.0);
}

TEST(Pictures, EnvelopeShadesTheOnChipsFromTheTemplateStart) {
  const std::string svg = envelope_svg(picture_fixture());
  // x = 56 + 196 s / 2048 s * 534 px.
  EXPECT_EQ(attribute(svg, "start", "x1"), "107.1");
  EXPECT_EQ(attribute(svg, "start", "data-lag"), "100");
  EXPECT_EQ(attribute(svg, "start", "data-start-s"), "36196.0");
  // "11011": two runs of on chips, the first two chips long (16 s = 4.2 px).
  EXPECT_EQ(count_of(svg, "class=\"chip\""), 2u);
  EXPECT_EQ(attribute(svg, "chip", "x"), "107.1");
  EXPECT_EQ(attribute(svg, "chip", "width"), "4.2");
  EXPECT_EQ(count_of(svg, "class=\"env\""), 1u);
  EXPECT_NE(svg.find(">10:05</text>"), std::string::npos) << "a tick every five minutes";
}

TEST(Pictures, LagPictureMarksTheBestLagAndTheThreshold) {
  const std::string svg = lag_svg(picture_fixture());
  // The axis runs from lag -1024 to 1023 (33948 ... 38042 s): 56 + 2248 / 4094 * 534 px.
  EXPECT_EQ(attribute(svg, "best", "x1"), "349.2");
  EXPECT_EQ(attribute(svg, "best", "data-start-s"), "36196.0");
  // 15 dB on an axis from -10 to 32 dB, 140 px high from y = 10: 10 + 17 / 42 * 140.
  EXPECT_EQ(attribute(svg, "thr", "y1"), "66.7");
  EXPECT_NE(svg.find("threshold 15.0 dB"), std::string::npos);
  EXPECT_NE(svg.find("20.3 dB at 10:03:16"), std::string::npos) << svg;
}

TEST(Pictures, CallsignsAreEscapedInEveryPicture) {
  for (const std::string& svg : {envelope_svg(picture_fixture()), lag_svg(picture_fixture())}) {
    EXPECT_EQ(svg.find("Q<"), std::string::npos);
    EXPECT_NE(svg.find("Q&lt;&amp;&quot;&gt;"), std::string::npos);
  }
}

TEST(Pictures, StripHasAPanelPerPeakInFrequencyOrder) {
  SpectrumStrip strip;
  strip.file = "<0demo>.txt";
  PeakStrip high;
  high.peakfreq_hz = 137571.7;
  high.df_hz = 0.000477;
  high.detected = true;
  high.power_db.fill(0.0f);
  high.power_db[kStripHalfBins] = 25.0f;
  PeakStrip low = high;
  low.peakfreq_hz = 137530.3;
  low.detected = false;
  strip.peaks = {high, low};

  const std::string svg = strip_svg(strip);
  EXPECT_EQ(count_of(svg, "class=\"pow\""), 2u);
  const std::size_t low_at = svg.find("data-freq=\"137530.300\"");
  const std::size_t high_at = svg.find("data-freq=\"137571.700\"");
  ASSERT_NE(low_at, std::string::npos);
  ASSERT_NE(high_at, std::string::npos);
  EXPECT_LT(low_at, high_at);
  EXPECT_EQ(count_of(svg, "class=\"peak detected\""), 1u);
  EXPECT_NE(svg.find("137571.700 Hz"), std::string::npos);
  EXPECT_NE(svg.find("&lt;0demo&gt;.txt"), std::string::npos);
  // 120 bins of 0.477 mHz either side of the peak.
  EXPECT_NE(svg.find(">+57</text>"), std::string::npos);
}

}  // namespace
}  // namespace wexa::page
