#pragma once
// The spots waiting for the network and the rules for sending them:
// - a call heard again on the same frequency (within 1 Hz) less than 5 minutes
//   (of report time) after a spot of it is not spotted again;
// - the queue goes out once its oldest spot has waited 5 minutes (or at the
//   end of the run), in packets under 1400 bytes, oldest spots first;
// - the first three packets and then at least one an hour carry the templates;
// - after a failed send the spots stay and the next try waits 5 minutes;
// - at most 1000 spots wait; a further one pushes out the oldest.
// Time comes in as seconds since 1970; nothing here reads a clock.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

#include "spotting/ipfix_message.hpp"

namespace wexa::spotting {

inline constexpr std::int64_t kHoldS = 300;    // the oldest spot waits this long
inline constexpr std::int64_t kRepeatS = 300;  // one spot per call and frequency in this
inline constexpr std::int64_t kTemplatesEveryS = 3600;
inline constexpr std::uint32_t kPacketsWithTemplates = 3;  // the first packets of the run
inline constexpr std::size_t kPacketLimitBytes = 1400;     // every packet stays below
inline constexpr std::size_t kMostWaiting = 1000;
inline constexpr std::uint64_t kSameFrequencyHz = 1;

struct Packet {
  std::vector<std::uint8_t> bytes;
  std::size_t spots = 0;  // the oldest `spots` of the queue
  bool with_templates = false;
};

enum class Offered {
  Queued,
  Repeat,               // heard again too soon: not queued
  QueuedOldestDropped,  // queued; the queue was full, so its oldest spot is gone
};

class SpotQueue {
 public:
  SpotQueue(Receiver receiver, std::uint32_t observation_domain);

  Offered offer(const Spot& spot, std::int64_t now_s);

  // The oldest spot has waited long enough and no failed try holds sending back.
  bool due(std::int64_t now_s) const;
  std::size_t size() const { return waiting_.size(); }

  // The next packet to send, the oldest spots that fit; none when the queue is empty.
  std::optional<Packet> next_packet(std::int64_t now_s) const;
  // `packet` went out: its spots leave the queue, the sequence moves on.
  void sent(const Packet& packet, std::int64_t now_s);
  // A send failed: the spots stay, and the queue is not due again for kHoldS.
  void failed(std::int64_t now_s);

 private:
  struct Waiting {
    Spot spot;
    std::int64_t queued_s;
  };

  bool is_repeat(const Spot& spot) const;
  bool templates_due(std::int64_t now_s) const;

  Receiver receiver_;
  std::uint32_t observation_domain_;
  std::deque<Waiting> waiting_;
  std::deque<Spot> recent_;  // spots taken lately, for the repeat rule
  std::uint32_t sequence_ = 0;
  std::uint32_t packets_sent_ = 0;
  std::optional<std::int64_t> templates_sent_s_;
  std::int64_t retry_from_s_ = std::numeric_limits<std::int64_t>::min();
};

}  // namespace wexa::spotting
