// Spots of a run over synthetic spectra: off, nothing reaches the platform;
// on, a collector on the loopback address receives IPFIX that a reader
// written from RFC 7011 accepts, with every detection once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "driver/startup.hpp"
#include "e2e/ipfix_reader.hpp"
#include "e2e/operator_folder.hpp"
#include "io/memory_console.hpp"
#include "support/fake_platform.hpp"
#include "support/udp_listener.hpp"

namespace wexa::e2e {
namespace {

const std::string kBins = "262144";
// Elements under this enterprise number are private to it. Enterprise 0 stands for the elements
// registered with IANA, where 150 is flowStartSeconds.
constexpr std::uint32_t kEnterprise = 30351;
constexpr ElementKey kSenderCallsign{kEnterprise, 1};
constexpr ElementKey kReceiverCallsign{kEnterprise, 2};
constexpr ElementKey kReceiverLocator{kEnterprise, 4};
constexpr ElementKey kFrequency{kEnterprise, 5};
constexpr ElementKey kSnr{kEnterprise, 6};
constexpr ElementKey kDecodingSoftware{kEnterprise, 8};
constexpr ElementKey kAntenna{kEnterprise, 9};
constexpr ElementKey kMode{kEnterprise, 10};
constexpr ElementKey kInformationSource{kEnterprise, 11};
constexpr ElementKey kFlowStartSeconds{0, 150};

class Spotting : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!programs_available()) GTEST_SKIP() << "opera-synth is not built";
  }
};

// Two files of the same run: two beacons in the first, one in the second.
void add_two_spectra(const OperatorFolder& station) {
  // The three beacons carry different calls, which lets the collector test match spots to rows by
  // call alone.
  station.synthesize("a.txt", {"--bins", kBins, "--seed", "31", "--beacon", "Q1XYZ,137530.3,-37,40",
                               "--beacon", "Q2ABC,137571.7,-37,90"});
  station.synthesize("b.txt", {"--bins", kBins, "--seed", "32", "--time", "124000", "--beacon",
                               "Q3DEF,137550.2,-36,60"});
}

// wexa's run in this process, on the fake platform: the datagrams it was handed.
std::vector<std::vector<std::uint8_t>> datagrams_of_run(const OperatorFolder& station) {
  // With `once` set, run_program returns by itself. The watch loop test leaves it unset and has to
  // press a key to end the run.
  CommandLine line;
  line.once = true;
  WorkFolder work;
  work.dir = station.folder().path();
  MemoryConsole console;
  testing::FakePlatform platform;
  run_program(line, work, console, platform);
  return platform.datagrams();
}

TEST_F(Spotting, OffByDefaultNothingReachesThePlatformsSocket) {
  const OperatorFolder station("mycall=Q9TST\n");
  add_two_spectra(station);
  EXPECT_TRUE(datagrams_of_run(station).empty());
  // Three rows show that there was something to report, so the silence above comes from the
  // missing pskreporter line and not from an empty run.
  ASSERT_EQ(station.detections().size(), 3u);

  // The same run with it on does reach the socket.
  const OperatorFolder on("mycall=Q9TST\npskreporter=127.0.0.1:9\n");
  add_two_spectra(on);
  EXPECT_FALSE(datagrams_of_run(on).empty());
}

TEST_F(Spotting, InTheWatchLoopSpotsGoOutOnceTheOldestHasWaitedFiveMinutes) {
  const OperatorFolder station(
      "mycall=Q9TST\npskreporter=127.0.0.1:9\nsleeptime=60\nsettletime=0\n");  // files whole
  add_two_spectra(station);
  WorkFolder work;
  work.dir = station.folder().path();
  MemoryConsole console;
  testing::FakePlatform platform;
  // Holds, for each datagram, how many waits had passed when it was handed over. At 60 s a wait,
  // five minutes are 300 / 60 = 5 waits, and a single entry means a single datagram.
  std::vector<std::size_t> waits_before_datagram;
  platform.on_call = [&](const testing::FakePlatform::Call& call) {
    if (call.kind == testing::FakePlatform::Call::Kind::Datagram) {
      waits_before_datagram.push_back(platform.waits().size());
      EXPECT_EQ(call.seconds, 0.0) << "the loop never waits for the network";
    }
    // This key press is what ends the loop. It comes at the eighth wait, beyond the expected
    // fifth, so a datagram sent late or a second time would still be recorded.
    if (platform.waits().size() == 8) console.press("q");
  };
  run_program(CommandLine{}, work, console, platform);
  // Both files come in the first pass; each pass waits 60 s.
  EXPECT_EQ(waits_before_datagram, std::vector<std::size_t>{5});
}

TEST_F(Spotting, ALoopbackCollectorReceivesEveryNewDetectionOnce) {
  // The collector must be listening before wexa starts, both because its port goes into the
  // settings and because a UDP datagram sent to a closed port is lost.
  testing::UdpListener collector;
  ASSERT_TRUE(collector.listening());
  // The call is given in lower case here and expected as Q9TST in the receiver record below.
  const OperatorFolder station(
      "mycall=q9tst\nantenna=50 m wire\npskreporter=127.0.0.1:" + collector.port() + "\n");
  add_two_spectra(station);
  ASSERT_EQ(station.run_wexa(), 0);
  // The datagrams went out before wexa ended; they wait in the socket.
  const auto datagrams = collector.receive(500);
  const auto rows = station.detections();
  ASSERT_EQ(rows.size(), 3u) << station.log();
  ASSERT_FALSE(datagrams.empty()) << station.log();

  // One reader takes all datagrams in order. IPFIX data sets can be decoded only with templates
  // received earlier, so a new reader for each datagram would lose them.
  IpfixReader reader;
  std::vector<DataRecord> senders;
  std::uint32_t records_before = 0;
  std::optional<std::uint32_t> domain;
  for (std::size_t i = 0; i < datagrams.size(); ++i) {
    const IpfixReader::Result read = reader.read(datagrams[i]);
    ASSERT_TRUE(read.message) << "datagram " << i << ": " << read.error;
    const IpfixMessage& message = *read.message;
    EXPECT_LT(datagrams[i].size(), 1400u);
    if (i == 0) {
      // In IPFIX, set 3 holds options templates and set 2 templates; ids from 256 up are data sets
      // that name their template. Both templates therefore precede the data that needs them.
      EXPECT_EQ(message.set_ids, (std::vector<std::uint16_t>{3, 2, 0x9992, 0x9993}));
    }
    // The sequence number counts the data records sent before this message, not the messages. If
    // the first datagram carried four records, the second must say 4.
    EXPECT_EQ(message.sequence, records_before);
    // The first datagram sets the domain and later ones must repeat it, since sequence numbers are
    // counted separately for each observation domain.
    if (domain) {
      EXPECT_EQ(message.observation_domain, *domain);
    }
    domain = message.observation_domain;
    records_before += static_cast<std::uint32_t>(message.records.size());
    for (const DataRecord& record : message.records) {
      // Only the receiver's own record has this element, so its presence separates the station's
      // description from the spots.
      if (record.values.count(kReceiverCallsign) != 0) {
        EXPECT_EQ(record.text(kReceiverCallsign), "Q9TST");
        EXPECT_EQ(record.text(kReceiverLocator), "JO22DC");
        EXPECT_EQ(record.text(kDecodingSoftware), "wexa 2h5c");
        EXPECT_EQ(record.text(kAntenna), "50 m wire");
      } else {
        senders.push_back(record);
      }
    }
  }

  // Equal counts, together with a match for every row below, rule out a missing spot as well as a
  // repeated one.
  ASSERT_EQ(senders.size(), rows.size());
  for (const Detection& row : rows) {
    const auto sender = std::find_if(senders.begin(), senders.end(), [&](const DataRecord& r) {
      return r.text(kSenderCallsign) == row.call;
    });
    ASSERT_NE(sender, senders.end()) << row.call;
    // The spot carries whole hertz: a row at 137571.7 Hz must arrive as 137572.
    EXPECT_EQ(sender->unsigned_value(kFrequency), std::llround(row.freq_hz)) << row.call;
    // The width is checked apart from the value, because a number near 137550 would fit in three
    // bytes and decode the same.
    EXPECT_EQ(sender->values.at(kFrequency).size(), 5u);
    // Read as signed, since a level below zero would otherwise come out as a huge positive number.
    // lrint takes exact halves to the even neighbour in the default rounding mode, so -36.5
    // becomes -36.
    EXPECT_EQ(sender->signed_value(kSnr), std::lrint(row.snr_db)) << row.call;
    EXPECT_EQ(sender->text(kMode), "OPERA");
    EXPECT_EQ(sender->unsigned_value(kInformationSource), 1u);
    EXPECT_EQ(static_cast<std::int64_t>(sender->unsigned_value(kFlowStartSeconds)), row.moment_s)
        << row.call;
  }
}

}  // namespace
}  // namespace wexa::e2e
