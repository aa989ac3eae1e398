/*
 * Sends datagrams to one host, looking its name up on a detached thread and keeping the addresses
 * for later sends. A send without addresses first starts or polls the lookup and reaches the
 * socket only once that has answered. The two threads share nothing but the lookup state, which
 * its mutex guards. When every address has failed the list is emptied, so the next send looks the
 * name up again.
 */
#include "io/udp_sender.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace wexa {

// Held by shared pointer on both sides, so it outlives a sender destroyed before the answer
// arrives.
struct UdpSender::PendingLookup {
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  udp::Lookup result;
};

UdpSender::UdpSender(DatagramDestination to) : to_(std::move(to)) {}

DatagramResult UdpSender::await_addresses(double patience_s) {
  if (!lookup_) {
    // Detached: a lookup that hangs must not hold up the end of the program.
    lookup_ = std::make_shared<PendingLookup>();
    // Host and port are copied in: the thread must not touch the sender, which may be gone by
    // then.
    std::thread([pending = lookup_, host = to_.host, port = to_.port] {
      udp::Lookup result = udp::look_up(host, port);
      const std::lock_guard lock(pending->mutex);
      pending->result = std::move(result);
      pending->done = true;
      pending->answered.notify_all();
    }).detach();
  }
  std::unique_lock lock(lookup_->mutex);
  // With a patience of 0 this only polls; the lookup goes on and a later call picks up its answer.
  if (patience_s > 0.0) {
    lookup_->answered.wait_for(lock, std::chrono::duration<double>(patience_s),
                               [&] { return lookup_->done; });
  }
  if (!lookup_->done) return {DatagramStatus::NotYet, ""};
  udp::Lookup result = std::move(lookup_->result);
  // Unlocked before the reset, which may destroy the mutex.
  lock.unlock();
  lookup_.reset();  // a failed lookup is tried afresh next time
  if (result.addresses.empty()) {
    return {DatagramStatus::Failed, "cannot look up " + to_.host + ": " + result.error};
  }
  addresses_ = std::move(result.addresses);
  current_ = 0;
  // Sent means here that addresses are ready; no datagram has left yet.
  return {DatagramStatus::Sent, ""};
}

DatagramResult UdpSender::send_to_addresses(std::span<const std::uint8_t> payload) {
  // From the address that worked last through the others; all failing sends
  // the next datagram back to a fresh lookup.
  std::string error;
  for (std::size_t tried = 0; tried < addresses_.size(); ++tried) {
    const udp::Address& address = addresses_[current_];
    if (!socket_.is_open()) error = socket_.open(address.family);
    if (socket_.is_open()) {
      udp::SendOutcome outcome = socket_.send_to(address, payload);
      if (outcome.status == udp::SendStatus::Sent) return {DatagramStatus::Sent, ""};
      if (outcome.status == udp::SendStatus::WouldBlock) return {DatagramStatus::NotYet, ""};
      error = std::move(outcome.error);
    }
    // The next address may be of another family and needs a socket of its own.
    socket_.close();
    current_ = (current_ + 1) % addresses_.size();
  }
  addresses_.clear();
  return {DatagramStatus::Failed, "cannot send to " + to_.host + ": " + error};
}

DatagramResult UdpSender::send(std::span<const std::uint8_t> payload, double patience_s) {
  if (addresses_.empty()) {
    DatagramResult lookup = await_addresses(patience_s);
    if (lookup.status != DatagramStatus::Sent) return lookup;
  }
  return send_to_addresses(payload);
}

}  // namespace wexa
