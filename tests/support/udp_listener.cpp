/*
 * Opens a datagram socket on the loopback address, lets the system choose the port and collects
 * what arrives. The constructor reports failure through listening() instead of throwing, so a test
 * can check it before using port(). receive then polls and reads in turn until a pause, an error
 * or the limit ends it.
 */
#include "support/udp_listener.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wexa::testing {

UdpListener::UdpListener(bool ipv6) {
  descriptor_ = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM, 0);
  if (descriptor_ < 0) return;
  // Large enough and aligned for either address family; zeroed, so the port asked for is 0.
  sockaddr_storage address{};
  socklen_t length = 0;
  if (ipv6) {
    auto& in6 = reinterpret_cast<sockaddr_in6&>(address);
    in6.sin6_family = AF_INET6;
    in6.sin6_addr = in6addr_loopback;
    length = sizeof(in6);
  } else {
    auto& in4 = reinterpret_cast<sockaddr_in&>(address);
    in4.sin_family = AF_INET;
    in4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof(in4);
  }
  // Port 0: the system picks a free one.
  if (::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(descriptor_);
    descriptor_ = -1;
    return;
  }
  port_ = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                     : reinterpret_cast<sockaddr_in&>(address).sin_port);
}

UdpListener::~UdpListener() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::vector<std::vector<std::uint8_t>> UdpListener::receive(int quiet_ms, int most) {
  std::vector<std::vector<std::uint8_t>> datagrams;
  while (listening() && static_cast<int>(datagrams.size()) < most) {
    pollfd ready{descriptor_, POLLIN, 0};
    // The wait starts afresh for each datagram, so a steady stream is bounded by `most` and not by
    // quiet_ms.
    if (::poll(&ready, 1, quiet_ms) <= 0) break;
    // More than the largest UDP payload, so nothing is cut off. An empty datagram has length 0 and
    // counts as received.
    std::vector<std::uint8_t> buffer(65536);
    const ssize_t length = ::recv(descriptor_, buffer.data(), buffer.size(), 0);
    if (length < 0) break;
    buffer.resize(static_cast<std::size_t>(length));
    datagrams.push_back(std::move(buffer));
  }
  return datagrams;
}

}  // namespace wexa::testing
