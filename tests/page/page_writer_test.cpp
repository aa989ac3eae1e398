/*
 * Builds the whole page as one string from a fixed set of inputs and searches it for markup that
 * must or must not appear. A test changes the fixture's fields before it calls html(), which
 * gathers them into the argument of page_html(). The call sign and file names hold markup
 * characters, so a missing escape shows up as raw text. Mode names and the writing of the page to
 * disk are checked without the fixture.
 */
#include "page/page_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.hpp"

namespace wexa::page {
namespace {

const std::string kOlder =
    "2026-12-22 12:16:29 Q1XYZ  17151km 137530.300Hz   1mHz -42.7dBOp 100% 20.3dB 20.1";
const std::string kNewer =
    "2026-12-22 12:17:18 Q<&\">    156km 137571.700Hz   1mHz -42.2dBOp 100% 19.3dB 19.9";

// Pictures are keyed by the full row text, so kNewer has one and kOlder stands for a row without.
// The rows are held oldest first, the reverse of their order on the page.
struct PageFixture {
  Settings settings = default_settings();
  spectrum::TimeSpan span;
  std::vector<std::string> rows = {kOlder, kNewer};
  std::map<std::string, DetectionPicture> pictures;
  std::deque<SpectrumStrip> strips;
  std::vector<HistoryEntry> history;

  PageFixture() {
    settings.myqth = "JO22DC";
    span.startdate = "2026-12-22";
    span.starttime = 11.7086f;  // 11:42:30.96, shown as the console shows it
    span.endtime = 12.2911f;
    DetectionPicture picture;
    picture.callsign = "Q<&\">";
    picture.file = "<b>.txt";
    picture.chips = std::string(240, '1');
    pictures.emplace(kNewer, picture);
    strips.push_back({"<b>.txt", {}});
    // The first 76 characters end at 20.3dB, so the final 20.1 column is left out of the history
    // row.
    history.push_back({kOlder.substr(0, 76), "x&y.txt"});
  }

  std::string html() const {
    return page_html({settings, "<b>&\".txt", span, rows, pictures, strips, history});
  }
};

std::size_t find(const std::string& html, const std::string& what) { return html.find(what); }

TEST(PageWriter, HeaderNamesStationFileSpanModeAndThresholds) {
  const std::string html = PageFixture().html();
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\r\n<html lang=\"en\">"));
  EXPECT_NE(find(html, "<dd>JO22DC</dd>"), std::string::npos);
  EXPECT_NE(find(html, "<dd>&lt;b&gt;&amp;&quot;.txt</dd>"), std::string::npos);
  EXPECT_NE(find(html, "<dd>2026-12-22 11:42:30 to 12:17:27 UTC</dd>"), std::string::npos);
  EXPECT_NE(find(html, "<dd>OP32 (opspeed 32, a chip 8.192 s)</dd>"), std::string::npos);
  EXPECT_NE(find(html, "correlation 15.0 dB"), std::string::npos);
  EXPECT_NE(find(html, "<dd>default: candidate lines over the peak thresholds</dd>"),
            std::string::npos);
  EXPECT_EQ(find(html, "<script"), std::string::npos);
  EXPECT_EQ(find(html, "http://"), find(html, "http://www.w3.org/2000/svg")) << "nothing fetched";
}

TEST(PageWriter, HeaderNamesTheSensitiveSearchWithItsSettings) {
  PageFixture fixture;
  fixture.settings.sensitive = 1;
  fixture.settings.sensk = 40;
  fixture.settings.senspfa = 0.0005;
  EXPECT_NE(find(fixture.html(),
                 "<dd>sensitive: the 40 strongest lines, 0.0005 false rows a file "
                 "accepted</dd>"),
            std::string::npos);
}

TEST(PageWriter, RowsNewestFirstEachWithItsPicturesAndAllTextEscaped) {
  const std::string html = PageFixture().html();
  const std::size_t newer = find(html, "<td class=\"call\">Q&lt;&amp;&quot;&gt;</td>");
  const std::size_t older = find(html, "<td class=\"call\">Q1XYZ</td>");
  ASSERT_NE(newer, std::string::npos);
  ASSERT_NE(older, std::string::npos);
  EXPECT_LT(newer, older);
  const std::size_t pictures = find(html, "<tr class=\"pictures\">");
  EXPECT_GT(pictures, newer);
  EXPECT_LT(pictures, older);
  EXPECT_EQ(html.find("<tr class=\"pictures\">", pictures + 1), std::string::npos)
      << "only the row with a picture has one";
  EXPECT_NE(find(html, "<td>137571.700Hz</td><td>1mHz</td><td>-42.2dBOp</td>"), std::string::npos);
  EXPECT_EQ(find(html, "Q<"), std::string::npos);
  // This also bars the page's own markup from using a plain b tag, since the search cannot tell it
  // from an unescaped file name.
  EXPECT_EQ(find(html, "<b>"), std::string::npos);
  EXPECT_NE(find(html, "<td class=\"file\">x&amp;y.txt</td>"), std::string::npos);
}

TEST(PageWriter, EmptyRunAndHistorySayNone) {
  PageFixture fixture;
  // The picture of kNewer and the strip stay in place, so a picture whose row is gone must not
  // bring back a detection row.
  fixture.rows.clear();
  fixture.history.clear();
  const std::string html = fixture.html();
  EXPECT_NE(find(html, "<p class=\"none\">none yet</p>"), std::string::npos);
  EXPECT_NE(find(html, "<p class=\"none\">no history yet</p>"), std::string::npos);
  EXPECT_EQ(find(html, "<tr class=\"detection\">"), std::string::npos);
}

TEST(PageWriter, OperaModeNames) {
  // 0.5 loses its point and becomes 05, while 3.7 and -8 match no mode and fall back to the
  // general name.
  EXPECT_EQ(opera_mode(32.0f), "OP32");
  EXPECT_EQ(opera_mode(0.5f), "OP05");
  EXPECT_EQ(opera_mode(4.0f), "OP4");
  EXPECT_EQ(opera_mode(3.7f), "Opera");
  EXPECT_EQ(opera_mode(-8.0f), "Opera");
}

TEST(PageWriter, PageReplacesTheOldOneWithoutLeavingTheTemporaryFile) {
  const testing::TempFolder folder;
  const auto page = folder.file(kPageFile);
  // Without an old page in place the test would only show that a new file can be created.
  folder.write(kPageFile, "old page");
  write_page(page, "<!DOCTYPE html>new");
  EXPECT_EQ(folder.read(kPageFile), "<!DOCTYPE html>new");
  EXPECT_FALSE(folder.exists(std::string(kPageFile) + ".part"));
}

}  // namespace
}  // namespace wexa::page
