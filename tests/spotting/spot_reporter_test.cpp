/*
 * Runs SpotReporter against a fake platform, whose clock and send result the tests set, and a
 * console kept in memory. Spots are offered, poll sends them once the queue is due, and finish
 * sends what is left without waiting for that. The tests follow both what reaches the platform and
 * what the user sees, since a failure should be told once and not at every try. The last test
 * covers start_reporter, which decides from the settings whether there is a reporter at all.
 */
#include "spotting/spot_reporter.hpp"

#include <gtest/gtest.h>

#include "io/memory_console.hpp"
#include "io/text_file.hpp"
#include "support/fake_platform.hpp"

namespace wexa::spotting {
namespace {

using testing::FakePlatform;

const DatagramDestination kCollector{"127.0.0.1", "14739"};

class SpotReporterTest : public ::testing::Test {
 protected:
  SpotReporterTest() : reporter(kCollector, {"Q9TST", "JO22DC", "wexa 2h5c", ""}, 7) {}

  // The report time is the fake clock's, and the frequency is fixed, so spots offered close
  // together need different calls to count as new.
  void offer(const std::string& call) {
    reporter.offer({call, 137512, -20, static_cast<std::uint32_t>(platform.clock_s)}, platform,
                   console);
  }

  FakePlatform platform;
  MemoryConsole console;
  SpotReporter reporter;
};

TEST_F(SpotReporterTest, SendsWhenTheQueueIsFiveMinutesOldAndTheRestAtTheEnd) {
  offer("Q1XYZ");
  platform.clock_s += 299;
  reporter.poll(platform, console);
  EXPECT_TRUE(platform.datagrams().empty());
  platform.clock_s += 1;
  reporter.poll(platform, console);
  ASSERT_EQ(platform.datagrams().size(), 1u);
  // The fake records the destination of each send, and the seconds the caller was ready to wait
  // for it.
  EXPECT_EQ(platform.calls().back().text, "127.0.0.1:14739");
  EXPECT_EQ(platform.calls().back().seconds, 0.0);  // the watch loop never waits

  offer("Q2ABC");
  // The clock has not moved since the offer: finish does not wait until the queue is due, but it
  // allows the send some patience.
  reporter.finish(platform, console);
  ASSERT_EQ(platform.datagrams().size(), 2u);
  EXPECT_EQ(platform.calls().back().seconds, kFinalPatienceS);
  EXPECT_EQ(reporter.waiting(), 0u);
  EXPECT_EQ(console.screen(), "");  // all went well: nothing to say
}

TEST_F(SpotReporterTest, AFailedSendIsShownOnceOnRowOneAndTheSpotsAreTriedAgainLater) {
  // The result stays in force for all further sends until a test replaces it.
  platform.datagram_result = {DatagramStatus::Failed, "cannot look up nowhere: no address"};
  offer("Q1XYZ");
  platform.clock_s += 300;
  reporter.poll(platform, console);
  EXPECT_EQ(console.row(1), "pskreporter: cannot look up nowhere: no address; 1 spot kept");
  // The cursor is back at the top left, so output that follows starts over the note.
  EXPECT_EQ(console.cursor_row(), 1);
  EXPECT_EQ(console.cursor_column(), 1);
  EXPECT_EQ(reporter.waiting(), 1u);

  // Cleared so that a second note would show up on the empty screen.
  console.clear();
  platform.clock_s += 299;
  reporter.poll(platform, console);  // held back after the failure
  EXPECT_EQ(platform.datagrams().size(), 1u);
  platform.clock_s += 1;
  reporter.poll(platform, console);  // tried again, failed again: said once only
  EXPECT_EQ(platform.datagrams().size(), 2u);
  EXPECT_EQ(console.screen(), "");

  // The default result is a send that got through, which empties the queue and rearms the note.
  platform.datagram_result = {};
  platform.clock_s += 300;
  reporter.poll(platform, console);
  EXPECT_EQ(reporter.waiting(), 0u);
  // After a send that got through, the next failure is news again.
  platform.datagram_result = {DatagramStatus::Failed, "network is unreachable"};
  offer("Q2ABC");
  platform.clock_s += 300;
  reporter.poll(platform, console);
  EXPECT_EQ(console.row(1), "pskreporter: network is unreachable; 1 spot kept");
}

TEST_F(SpotReporterTest, ALookupWithoutAnswerKeepsTheSpotsAndTheEndSaysHowManyWereNotSent) {
  // NotYet differs from Failed: it gives no note and no five-minute pause, so the poll 5 s later
  // tries again. Only finish, after which there is no further try, reports the spots as lost.
  platform.datagram_result = {DatagramStatus::NotYet, ""};
  offer("Q1XYZ");
  offer("Q2ABC");
  platform.clock_s += 300;
  reporter.poll(platform, console);
  EXPECT_EQ(console.screen(), "");
  platform.clock_s += 5;
  reporter.poll(platform, console);  // not held back: the lookup may be in by now
  EXPECT_EQ(platform.datagrams().size(), 2u);
  reporter.finish(platform, console);
  EXPECT_EQ(console.row(1), "pskreporter: 2 spots not sent: 127.0.0.1 did not answer");
}

TEST_F(SpotReporterTest, AFullQueueDropsItsOldestWithOneNote) {
  // Five spots more than fit mean five drops, but the note appears once and is all there is on the
  // screen.
  for (std::size_t i = 0; i < kMostWaiting + 5; ++i) offer("Q" + std::to_string(i));
  EXPECT_EQ(reporter.waiting(), kMostWaiting);
  EXPECT_EQ(console.row(1), "pskreporter: 1000 spots waiting, the oldest dropped");
  EXPECT_EQ(console.screen(), console.row(1));
}

TEST(StartReporter, OnlyWithAnAddressAndACallsign) {
  struct Case {
    const char* settings_lines;
    bool started;
    const char* line;  // on the console
  };
  // Without an address the reporter stays silent. With one, a missing callsign or an unusable
  // address is explained. The callsign is turned to upper case, while the locator is shown as
  // typed, or as the default IO91WM if none is set.
  const Case cases[] = {
      {"mycall=Q9TST", false, ""},
      {"mycall=Q9TST\npskreporter=0", false, ""},
      {"mycall=q9tst/p\npskreporter=1", true,
       "pskreporter: spots of Q9TST/P at IO91WM to report.pskreporter.info:4739"},
      {"mycall=Q9TST\nmyqth=JO22dc\npskreporter=127.0.0.1:14739", true,
       "pskreporter: spots of Q9TST at JO22dc to 127.0.0.1:14739"},
      {"pskreporter=1", false, "pskreporter: mycall is not set; no spots are sent"},
      {"mycall=Q9TST\npskreporter=yes", false,
       "pskreporter: \"yes\" is not 0, 1 or host:port; no spots are sent"},
  };
  for (const Case& c : cases) {
    Settings settings = default_settings();
    // A case may hold several settings, one per line, applied in order over the defaults.
    for (const std::string& line : split_lines(c.settings_lines)) {
      apply_settings_line(settings, line);
    }
    MemoryConsole console;
    const auto reporter = start_reporter(settings, "wexa 2h5c", 1, console);
    EXPECT_EQ(reporter.has_value(), c.started) << c.settings_lines;
    EXPECT_EQ(console.screen(), c.line) << c.settings_lines;
  }
}

}  // namespace
}  // namespace wexa::spotting
