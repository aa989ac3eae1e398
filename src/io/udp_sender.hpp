#pragma once
// Datagrams to one destination without blocking: the host is looked up on a
// thread of its own, and the socket is non-blocking.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "io/platform.hpp"
#include "io/udp_socket.hpp"

namespace wexa {

class UdpSender {
 public:
  explicit UdpSender(DatagramDestination to);

  const DatagramDestination& destination() const { return to_; }
  DatagramResult send(std::span<const std::uint8_t> payload, double patience_s);

 private:
  struct PendingLookup;

  // The addresses, once the lookup has answered; an error text otherwise.
  DatagramResult await_addresses(double patience_s);
  DatagramResult send_to_addresses(std::span<const std::uint8_t> payload);

  DatagramDestination to_;
  std::shared_ptr<PendingLookup> lookup_;  // shared with the lookup thread
  std::vector<udp::Address> addresses_;
  std::size_t current_ = 0;  // the address that worked last
  udp::Socket socket_;
};

}  // namespace wexa
