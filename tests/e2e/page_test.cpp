// wexa --once with page=1 writes detections.html: a well-formed page with a
// row and two pictures per detection, the best lag where the beacon started.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "e2e/operator_folder.hpp"

namespace wexa::e2e {
namespace {

const std::string kBins = "262144";
const std::vector<std::string> kTwoBeacons = {"--bins",   kBins,
                                              "--seed",   "13",
                                              "--beacon", "Q1XYZ,137530.3,-37,40",
                                              "--beacon", "Q2ABC,137571.7,-37,90"};
constexpr double kSampleS = 2.0479343;  // one envelope sample with the default settings

struct PageFacts {
  int status = -1;
  std::string text;  // the checker's report, or its complaint
  int rows = -1;
  int history = -1;
  std::map<std::string, double> picture_start_s;  // by call
};

// tests/e2e/check_page.py on the page: it parses it as a browser would.
PageFacts check_page(const OperatorFolder& station) {
  PageFacts facts;
  const std::string command = "python3 '" WEXA_SOURCE_DIR "/tests/e2e/check_page.py' '" +
                              station.folder().file("detections.html").string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return facts;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) facts.text += buffer;
  facts.status = pclose(pipe);
  std::istringstream lines(facts.text);
  std::string word;
  while (lines >> word) {
    if (word == "rows") lines >> facts.rows;
    if (word == "history") lines >> facts.history;
    if (word == "picture") {
      std::string call;
      double start_s = 0.0;
      lines >> call >> start_s;
      facts.picture_start_s[call] = start_s;
    }
  }
  return facts;
}

class DetectionsPage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!programs_available()) GTEST_SKIP() << "opera-synth is not built";
    if (std::system("python3 -c pass > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  }
};

TEST_F(DetectionsPage, TwoBeaconsGiveTwoRowsAndPicturesMarkedAtTheirStarts) {
  const OperatorFolder station("page=1\n");
  const auto truth = station.synthesize("spectrum.txt", kTwoBeacons);
  std::string history;
  for (int n = 0; n < 250; ++n) {
    history +=
        "2026-12-21 10:16:29 Q1XYZ  17151km 137530.300Hz   1mHz -42.7dBOp 100% 20.3dB "
        "<&\">" +
        std::to_string(n) + ".txt\r\n";
  }
  station.folder().write("history.txt", history);
  ASSERT_EQ(station.run_wexa(), 0);
  ASSERT_TRUE(station.folder().exists("detections.html")) << station.log();
  EXPECT_FALSE(station.folder().exists("detections.html.part"));

  const PageFacts facts = check_page(station);
  ASSERT_EQ(facts.status, 0) << facts.text;
  EXPECT_EQ(facts.rows, 2) << facts.text;
  EXPECT_EQ(facts.history, 200) << facts.text;
  const std::string page = station.folder().read("detections.html");
  EXPECT_NE(page.find("&lt;&amp;&quot;&gt;249.txt"), std::string::npos);
  EXPECT_EQ(page.find("<&\">"), std::string::npos);
  ASSERT_EQ(facts.picture_start_s.size(), 2u) << facts.text;
  for (const Truth& beacon : truth) {
    ASSERT_TRUE(facts.picture_start_s.contains(beacon.call)) << beacon.call << "\n" << facts.text;
    // The truth's start is cut to whole seconds: its middle is half a second later.
    const double truth_s = static_cast<double>(beacon.start_s % 86400) + 0.5;
    EXPECT_NEAR(facts.picture_start_s.at(beacon.call), truth_s, kSampleS + 0.5) << beacon.call;
  }
}

TEST_F(DetectionsPage, PageOffByDefaultAndOnItChangesNothingElse) {
  // Every peak reported and one peak's transform dumped: the most the page could disturb.
  const std::string settings = "verbose=3\noutxpeak=2\n";
  const OperatorFolder plain(settings);
  const OperatorFolder paged(settings + "page=1\n");
  plain.synthesize("spectrum.txt", kTwoBeacons);
  paged.synthesize("spectrum.txt", kTwoBeacons);
  ASSERT_EQ(plain.run_wexa(), 0);
  ASSERT_EQ(paged.run_wexa(), 0);
  EXPECT_FALSE(plain.folder().exists("detections.html"));
  EXPECT_FALSE(plain.folder().exists("detections.html.part"));
  EXPECT_TRUE(paged.folder().exists("detections.html"));
  for (const char* file : {"detected.txt", "outx.txt", "log.txt"}) {
    EXPECT_EQ(plain.folder().read(file), paged.folder().read(file)) << file;
  }
  EXPECT_GE(plain.lines_of("detected.txt").size(), 2u);
  EXPECT_EQ(plain.lines_of("outx.txt").size(), 1024u);
}

}  // namespace
}  // namespace wexa::e2e
