/*
 * Pins down the exact text of the helpers that turn strings, numbers and times of day into page
 * content.
 */
#include "page/html_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wexa::page {
namespace {

TEST(HtmlText, EscapesEveryMarkupCharacter) {
  EXPECT_EQ(escape_html(R"(Q1<b>&"x"'.txt)"), "Q1&lt;b&gt;&amp;&quot;x&quot;&#39;.txt");
  EXPECT_EQ(escape_html("plain 0demo.txt"), "plain 0demo.txt");
  EXPECT_EQ(escape_html("&amp;"), "&amp;amp;");  // already escaped text is escaped again
  EXPECT_EQ(escape_html(""), "");
}

TEST(HtmlText, NumbersAreLocaleFreeAndNeverMinusZero) {
  struct Case {
    double value;
    int decimals;
    const char* want;
  };
  // -12.25 and 2.5 are exact in binary, so they are true ties and go to the even digit: -12.2 and
  // 2. Values that are not finite become a bare 0, whatever the decimals.
  const Case cases[] = {
      {137550.0496, 3, "137550.050"},
      {-0.04, 1, "0.0"},
      {-12.25, 1, "-12.2"},
      {2.5, 0, "2"},
      {HUGE_VAL, 1, "0"},
      {std::nan(""), 2, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(fixed(c.value, c.decimals), c.want) << c.value;
  // 1e301 has 302 digits; the point and 3 decimals make 306.
  EXPECT_EQ(fixed(1e301, 3).size(), 306u);
  EXPECT_EQ(fixed(1.0, 500), "0") << "more decimals than the buffer holds";
  EXPECT_EQ(short_number(32.0), "32");
  EXPECT_EQ(short_number(0.5), "0.5");
  EXPECT_EQ(short_number(-1.25), "-1.25");
}

TEST(HtmlText, ClockTextWrapsAroundTheDay) {
  struct Case {
    double hours;
    const char* want;
  };
  // Hours are rounded to the nearest second before the wrap: 23.99999 h is 86399.964 s, which
  // becomes 86400 and so 00:00:00, not 24:00:00.
  const Case cases[] = {
      {11.7086, "11:42:31"}, {-0.25, "23:45:00"},    {24.5, "00:30:00"},
      {0.0, "00:00:00"},     {23.99999, "00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(clock_text(c.hours, true), c.want) << c.hours;
  EXPECT_EQ(clock_text(12.5, false), "12:30");
  EXPECT_EQ(clock_text(std::numeric_limits<double>::infinity(), false), "--:--");
}

}  // namespace
}  // namespace wexa::page
