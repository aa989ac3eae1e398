/*
 * Holds accepted spots until they are sent, and builds packets from the front of the queue. offer
 * drops repeats and bounds the queue. due tells when a batch may start, next_packet builds a
 * packet without changing anything, and the caller then reports sent or failed. Only sent takes
 * spots out for good delivery, so after a failure the same spots are packed again.
 */
#include "spotting/spot_queue.hpp"

#include <utility>

namespace wexa::spotting {
namespace {

std::int64_t distance(std::int64_t a, std::int64_t b) { return a > b ? a - b : b - a; }

// Taking the smaller from the larger keeps the unsigned result from wrapping: 7 and 8 give 1, not
// 2^64 - 1.
std::uint64_t distance(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; }

}  // namespace

SpotQueue::SpotQueue(Receiver receiver, std::uint32_t observation_domain)
    : receiver_(std::move(receiver)), observation_domain_(observation_domain) {}

bool SpotQueue::is_repeat(const Spot& spot) const {
  for (const Spot& taken : recent_) {
    if (taken.callsign == spot.callsign &&
        distance(taken.frequency_hz, spot.frequency_hz) <= kSameFrequencyHz &&
        distance(std::int64_t{taken.flow_start_s}, std::int64_t{spot.flow_start_s}) < kRepeatS) {
      return true;
    }
  }
  return false;
}

Offered SpotQueue::offer(const Spot& spot, std::int64_t now_s) {
  if (is_repeat(spot)) return Offered::Repeat;
  // Only accepted spots are remembered, so repeats do not stretch the 300 s window. Sending does
  // not clear this list.
  recent_.push_back(spot);
  if (recent_.size() > kMostWaiting) recent_.pop_front();

  Offered result = Offered::Queued;
  if (waiting_.size() >= kMostWaiting) {
    waiting_.pop_front();
    result = Offered::QueuedOldestDropped;
  }
  waiting_.push_back({spot, now_s});
  return result;
}

bool SpotQueue::due(std::int64_t now_s) const {
  // Spots join at the back, so the front one has waited longest: queued at 1000, it is due from
  // 1300.
  return !waiting_.empty() && now_s - waiting_.front().queued_s >= kHoldS && now_s >= retry_from_s_;
}

bool SpotQueue::templates_due(std::int64_t now_s) const {
  return packets_sent_ < kPacketsWithTemplates || !templates_sent_s_ ||
         now_s - *templates_sent_s_ >= kTemplatesEveryS;
}

std::optional<Packet> SpotQueue::next_packet(std::int64_t now_s) const {
  if (waiting_.empty()) return std::nullopt;
  Packet packet;
  packet.with_templates = templates_due(now_s);

  // At least one spot goes, so the queue always drains.
  std::vector<Spot> spots;
  std::size_t sender_bytes = 0;
  for (const Waiting& waiting : waiting_) {
    const std::size_t more = sender_record_bytes(waiting.spot);
    if (!spots.empty() &&
        message_bytes(receiver_, packet.with_templates, sender_bytes + more) >= kPacketLimitBytes) {
      break;
    }
    spots.push_back(waiting.spot);
    sender_bytes += more;
  }

  const MessageHeader header{static_cast<std::uint32_t>(now_s), sequence_, observation_domain_};
  packet.bytes = encode_message(header, receiver_, spots, packet.with_templates);
  packet.spots = spots.size();
  return packet;
}

// `packet` must come from the latest next_packet with no offer in between, because spots are
// removed by count from the front. With 3 spots the sequence moves on by 4.
void SpotQueue::sent(const Packet& packet, std::int64_t now_s) {
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(packet.spots));
  // The sequence counts data records: the receiver's and one per spot.
  sequence_ += static_cast<std::uint32_t>(1 + packet.spots);
  ++packets_sent_;
  if (packet.with_templates) templates_sent_s_ = now_s;
}

void SpotQueue::failed(std::int64_t now_s) { retry_from_s_ = now_s + kHoldS; }

}  // namespace wexa::spotting
