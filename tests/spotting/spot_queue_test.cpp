/*
 * Drives SpotQueue with times passed in by hand, so no test waits or sends. A spot goes in through
 * offer, due tells when to send, next_packet builds a packet from the waiting spots, and sent or
 * failed reports how it went. Spots leave the queue only with sent, or when a full queue drops its
 * oldest. Two clocks matter: the time of the offer governs the waiting, the spot's own report time
 * governs what counts as a repeat.
 */
#include "spotting/spot_queue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wexa::spotting {
namespace {

const Receiver kReceiver{"Q9TST", "JO22DC", "wexa 2h5c", ""};
constexpr std::int64_t kStart = 1'800'000'000;

// `report_s` is the time in the report itself, independent of the time at which the spot is
// offered.
Spot spot(std::string call, std::uint64_t hz, std::int64_t report_s) {
  return {std::move(call), hz, -20, static_cast<std::uint32_t>(report_s)};
}

// Reads four bytes in network order, highest first.
std::uint32_t u32_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// Sends every packet of the queue; what went out.
std::vector<Packet> drain(SpotQueue& queue, std::int64_t now_s) {
  std::vector<Packet> packets;
  while (auto packet = queue.next_packet(now_s)) {
    // Must come before the next call of next_packet, which would otherwise build the same spots
    // again and keep the loop going for ever. It also needs the packet before it is moved away.
    queue.sent(*packet, now_s);
    packets.push_back(std::move(*packet));
  }
  return packets;
}

TEST(SpotQueue, WaitsFiveMinutesFromTheOldestSpotThenSendsAllTogether) {
  SpotQueue queue(kReceiver, 1);
  EXPECT_FALSE(queue.due(kStart));
  EXPECT_FALSE(queue.next_packet(kStart));
  // The report is 900 s old but the wait starts with the offer, so nothing is due before kStart +
  // 300. The second spot, offered 200 s later, does not put that off.
  queue.offer(spot("Q1XYZ", 137512, kStart - 900), kStart);
  queue.offer(spot("Q2ABC", 137530, kStart - 600), kStart + 200);
  EXPECT_FALSE(queue.due(kStart + 299));
  EXPECT_TRUE(queue.due(kStart + 300));
  const auto packets = drain(queue, kStart + 300);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].spots, 2u);
  EXPECT_EQ(queue.size(), 0u);
  EXPECT_FALSE(queue.due(kStart + 1000));
}

TEST(SpotQueue, ACallOnTheSameFrequencyIsSpottedOnceInFiveMinutesOfReportTime) {
  struct Case {
    const char* what;
    Spot again;
    Offered expected;
  };
  const std::int64_t t = kStart - 3600;
  const Case cases[] = {
      {"same call, frequency and time", spot("Q1XYZ", 137512, t), Offered::Repeat},
      {"299 s later", spot("Q1XYZ", 137512, t + 299), Offered::Repeat},
      {"299 s earlier, 1 Hz up", spot("Q1XYZ", 137513, t - 299), Offered::Repeat},
      {"300 s later", spot("Q1XYZ", 137512, t + 300), Offered::Queued},
      {"2 Hz away", spot("Q1XYZ", 137514, t + 10), Offered::Queued},
      {"another call", spot("Q2ABC", 137512, t), Offered::Queued},
  };
  for (const Case& c : cases) {
    SpotQueue queue(kReceiver, 1);
    EXPECT_EQ(queue.offer(spot("Q1XYZ", 137512, t), kStart), Offered::Queued);
    drain(queue, kStart + 400);  // the rule outlives sending
    // The offers lie 500 s apart, yet a report 299 s from the first is still a repeat: only report
    // times are compared. The frequency may differ by 1 Hz, but not by 2.
    EXPECT_EQ(queue.offer(c.again, kStart + 500), c.expected) << c.what;
  }
}

TEST(SpotQueue, ManySpotsSplitBelow1400BytesWithTemplatesInTheFirstThreeAndSequenceOfRecords) {
  SpotQueue queue(kReceiver, 0xCAFE);
  constexpr int kSpots = 200;
  for (int i = 0; i < kSpots; ++i) {
    // Each call is different, so none of the 200 spots is refused as a repeat on the shared
    // frequency.
    queue.offer(spot("Q" + std::to_string(i) + "AB", 137500, kStart - 900), kStart);
  }
  const auto packets = drain(queue, kStart + 300);
  ASSERT_GT(packets.size(), 3u);
  std::size_t spots = 0;
  for (std::size_t i = 0; i < packets.size(); ++i) {
    const auto& bytes = packets[i].bytes;
    EXPECT_LT(bytes.size(), kPacketLimitBytes) << i;
    EXPECT_EQ(packets[i].with_templates, i < 3) << i;
    // The sequence number counts data records: the spots sent so far plus one receiver record for
    // each earlier packet. If packet 0 held 50 spots, packet 1 would carry 51.
    EXPECT_EQ(u32_at(bytes, 8), spots + i) << "records sent before packet " << i;
    EXPECT_EQ(u32_at(bytes, 12), 0xCAFEu);
    spots += packets[i].spots;
  }
  EXPECT_EQ(spots, std::size_t{kSpots});
  // A packet is full: one more spot (and its padding) would have crossed the limit.
  const std::size_t one_more = sender_record_bytes(spot("Q199AB", 137500, 0));
  // Padding to a multiple of four adds at most 3 bytes. Q199AB is as long as the longest call
  // here, so one_more is an upper bound for the spot that did not fit.
  EXPECT_GE(packets[0].bytes.size() + one_more + 3, kPacketLimitBytes);
}

TEST(SpotQueue, TemplatesComeBackAfterAnHour) {
  SpotQueue queue(kReceiver, 1);
  std::int64_t now = kStart;
  std::vector<bool> with_templates;
  for (int i = 0; i < 5; ++i, now += 1200) {  // a packet every 20 minutes
    // Reports 1200 s apart keep the same call from being a repeat, and an offer 300 s before `now`
    // is just due at `now`.
    queue.offer(spot("Q1XYZ", 137500, now), now - 300);
    for (const Packet& packet : drain(queue, now)) with_templates.push_back(packet.with_templates);
  }
  // The first three packets (0, 20, 40 min) carry them; 60 and 80 min are within the hour.
  EXPECT_EQ(with_templates, (std::vector<bool>{true, true, true, false, false}));
  queue.offer(spot("Q1XYZ", 137500, now), now - 300);
  EXPECT_TRUE(queue.next_packet(now)->with_templates);  // 100 min: an hour after 40 min
}

TEST(SpotQueue, AFailedSendKeepsTheSpotsAndWaitsFiveMinutes) {
  SpotQueue queue(kReceiver, 1);
  queue.offer(spot("Q1XYZ", 137512, kStart), kStart);
  const auto first = queue.next_packet(kStart + 300);
  // The spot's own five minutes are over, but the failure starts a new wait, up to kStart + 600.
  queue.failed(kStart + 300);
  EXPECT_EQ(queue.size(), 1u);
  EXPECT_FALSE(queue.due(kStart + 599));
  EXPECT_TRUE(queue.due(kStart + 600));
  // next_packet does not look at the wait after a failure; it is up to the caller to ask due
  // first.
  const auto again = queue.next_packet(kStart + 300);
  EXPECT_EQ(again->bytes, first->bytes);  // same sequence number, templates still due
}

TEST(SpotQueue, AtMost1000SpotsWaitAndTheOldestMakesRoom) {
  SpotQueue queue(kReceiver, 1);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(queue.offer(spot("Q" + std::to_string(i), 137500, kStart), kStart), Offered::Queued);
  }
  // The new spot is taken and Q0, the oldest, goes, so the size stays at 1000.
  EXPECT_EQ(queue.offer(spot("Q1000", 137500, kStart), kStart), Offered::QueuedOldestDropped);
  EXPECT_EQ(queue.size(), 1000u);
  const auto packets = drain(queue, kStart + 300);
  // The sum below adds 16 bytes of header, 36 of receiver template (three fields, as there is no
  // antenna), 52 of sender template and 28 of receiver set. The last 5 are the sender set's header
  // and the length byte of the call.
  const auto& first = packets.front().bytes;
  // The first sender record follows the header, the templates and the receiver set.
  const std::string first_call(first.begin() + 16 + 36 + 52 + 28 + 5,
                               first.begin() + 16 + 36 + 52 + 28 + 5 + 2);
  EXPECT_EQ(first_call, "Q1");
}

}  // namespace
}  // namespace wexa::spotting
