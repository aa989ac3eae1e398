/*
 * Connects the spot queue to the platform's datagrams and the console's status row. start_reporter
 * turns the settings into a reporter or gives none; offer then fills the queue, poll sends when it
 * is due, and finish sends the rest without asking due. Both go through send_packets, which tells
 * the queue how each try ended. Two flags keep a lasting error or a full queue from rewriting the
 * row each time, and a packet that gets through resets both.
 */
#include "spotting/spot_reporter.hpp"

#include <utility>
#include <variant>

#include "format/ascii.hpp"
#include "spotting/reporter_address.hpp"

namespace wexa::spotting {
namespace {

constexpr std::string_view kPrefix = "pskreporter: ";
constexpr std::size_t kStatusWidth = 79;  // row 1, clear of the last column

std::string cut(std::string_view text) { return std::string(text.substr(0, kLongestTextBytes)); }

// On row 1, over all that stood there, and no longer than the row.
void show_status(Console& console, const std::string& text) {
  std::string line = std::string(kPrefix) + text;
  // Pads with blanks to wipe older text and also cuts: the prefix takes 13 columns, which leaves
  // 66 for the message.
  line.resize(kStatusWidth, ' ');
  console.put_cursor(1, 1);
  console.write(line);
  console.put_cursor(1, 1);
}

std::string spots_text(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " spot" : " spots");
}

}  // namespace

std::string network_callsign(std::string_view call) {
  std::string text = cut(call);
  for (char& c : text) c = ascii::to_upper(c);
  return text;
}

SpotReporter::SpotReporter(DatagramDestination to, Receiver receiver,
                           std::uint32_t observation_domain)
    : to_(std::move(to)), queue_(std::move(receiver), observation_domain) {}

void SpotReporter::offer(const Spot& spot, Platform& platform, Console& console) {
  if (queue_.offer(spot, platform.unix_time_s()) != Offered::QueuedOldestDropped) return;
  if (!drop_shown_) {
    show_status(console, spots_text(kMostWaiting) + " waiting, the oldest dropped");
  }
  drop_shown_ = true;
}

DatagramResult SpotReporter::send_packets(Platform& platform, Console& console, double patience_s) {
  // One time serves the whole batch, for the packet headers as well as for the retry time.
  const std::int64_t now_s = platform.unix_time_s();
  // Ends because each packet holds at least one spot and sent removes it before the next is built.
  while (const std::optional<Packet> packet = queue_.next_packet(now_s)) {
    DatagramResult result = platform.send_datagram(to_, packet->bytes, patience_s);
    // Not a failure: the queue's retry time stays as it was, so the next poll that finds it due
    // tries again with the same spots.
    if (result.status == DatagramStatus::NotYet) return result;
    if (result.status == DatagramStatus::Failed) {
      queue_.failed(now_s);
      if (!error_shown_) {
        show_status(console, result.error + "; " + spots_text(queue_.size()) + " kept");
      }
      error_shown_ = true;
      return result;
    }
    queue_.sent(*packet, now_s);
    error_shown_ = false;
    drop_shown_ = false;
  }
  return {};
}

void SpotReporter::poll(Platform& platform, Console& console) {
  // With no patience the call does not wait for a lookup, which would hold up the watch loop.
  if (queue_.due(platform.unix_time_s())) send_packets(platform, console, 0.0);
}

void SpotReporter::finish(Platform& platform, Console& console) {
  // Without this an empty queue would still be harmless, but nothing needs the platform here.
  if (queue_.size() == 0) return;
  const DatagramResult result = send_packets(platform, console, kFinalPatienceS);
  if (result.status == DatagramStatus::Sent) return;
  const std::string why =
      result.status == DatagramStatus::NotYet ? to_.host + " did not answer" : result.error;
  show_status(console, spots_text(queue_.size()) + " not sent: " + why);
}

std::optional<SpotReporter> start_reporter(const Settings& settings, std::string_view software,
                                           std::uint32_t observation_domain, Console& console) {
  const ReporterAddress address = parse_reporter_address(settings.pskreporter);
  if (std::holds_alternative<ReportingOff>(address)) return std::nullopt;
  if (std::holds_alternative<UnusableAddress>(address)) {
    console.write_line(std::string(kPrefix) + "\"" + settings.pskreporter +
                       "\" is not 0, 1 or host:port; no spots are sent");
    return std::nullopt;
  }
  if (settings.mycall.empty()) {
    console.write_line(std::string(kPrefix) + "mycall is not set; no spots are sent");
    return std::nullopt;
  }
  const DatagramDestination& to = std::get<DatagramDestination>(address);
  Receiver receiver{network_callsign(settings.mycall), cut(settings.myqth), cut(software),
                    cut(settings.antenna)};
  // Written before the return below, which moves `receiver` away.
  console.write_line(std::string(kPrefix) + "spots of " + receiver.callsign + " at " +
                     receiver.locator + " to " + to.host + ":" + to.port);
  return SpotReporter(to, std::move(receiver), observation_domain);
}

}  // namespace wexa::spotting
