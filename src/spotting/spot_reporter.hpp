#pragma once
// Spots to the network over the run: queued as detections are first made,
// sent through the platform when the queue is due and at the end of the run.
// Sending never stops or holds up the watch loop: a lookup or socket error is
// shown once on row 1 and the spots wait for the next try.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "io/console.hpp"
#include "io/platform.hpp"
#include "io/settings.hpp"
#include "spotting/ipfix_message.hpp"
#include "spotting/spot_queue.hpp"

namespace wexa::spotting {

// How long the last send of a run may wait for the host's lookup.
inline constexpr double kFinalPatienceS = 5.0;
// Texts longer than this are cut, so that a receiver and a spot always fit a packet.
inline constexpr std::size_t kLongestTextBytes = 254;

class SpotReporter {
 public:
  SpotReporter(DatagramDestination to, Receiver receiver, std::uint32_t observation_domain);

  void offer(const Spot& spot, Platform& platform, Console& console);
  // Sends what is due.
  void poll(Platform& platform, Console& console);
  // Sends all that is left.
  void finish(Platform& platform, Console& console);

  std::size_t waiting() const { return queue_.size(); }

 private:
  // Sends packets until the queue is empty (Sent) or a send does not get through.
  DatagramResult send_packets(Platform& platform, Console& console, double patience_s);

  DatagramDestination to_;
  SpotQueue queue_;
  bool error_shown_ = false;  // until a send gets through again
  bool drop_shown_ = false;
};

// The reporter the settings ask for, with its start-up line on the console;
// none when pskreporter is off or the settings do not allow it (a line says why).
std::optional<SpotReporter> start_reporter(const Settings& settings, std::string_view software,
                                           std::uint32_t observation_domain, Console& console);

// A spot's callsign as the network expects it: upper case, at most kLongestTextBytes.
std::string network_callsign(std::string_view call);

}  // namespace wexa::spotting
