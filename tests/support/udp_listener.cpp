#include "support/udp_listener.hpp"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "io/udp_socket.hpp"

namespace wexa::testing {
namespace {

#ifdef _WIN32
using Handle = SOCKET;
constexpr Handle kNoHandle = INVALID_SOCKET;
void close_handle(Handle handle) { ::closesocket(handle); }
int wait_readable(Handle handle, int timeout_ms) {
  WSAPOLLFD ready{handle, POLLRDNORM, 0};
  return ::WSAPoll(&ready, 1, timeout_ms);
}
#else
using Handle = int;
constexpr Handle kNoHandle = -1;
void close_handle(Handle handle) { ::close(handle); }
int wait_readable(Handle handle, int timeout_ms) {
  pollfd ready{handle, POLLIN, 0};
  return ::poll(&ready, 1, timeout_ms);
}
#endif

}  // namespace

UdpListener::UdpListener(bool ipv6) {
  if (!udp::socket_library_ready()) return;  // Winsock wants starting first
  const Handle handle = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM, 0);
  if (handle == kNoHandle) return;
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
  if (::bind(handle, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close_handle(handle);
    return;
  }
  port_ = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                     : reinterpret_cast<sockaddr_in&>(address).sin_port);
  handle_ = static_cast<std::uintptr_t>(handle);
  open_ = true;
}

UdpListener::~UdpListener() {
  if (open_) close_handle(static_cast<Handle>(handle_));
}

std::vector<std::vector<std::uint8_t>> UdpListener::receive(int quiet_ms, int most) {
  std::vector<std::vector<std::uint8_t>> datagrams;
  const auto handle = static_cast<Handle>(handle_);
  while (listening() && static_cast<int>(datagrams.size()) < most) {
    if (wait_readable(handle, quiet_ms) <= 0) break;
    std::vector<std::uint8_t> buffer(65536);
    const auto length =
        ::recv(handle, reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()), 0);
    if (length < 0) break;
    buffer.resize(static_cast<std::size_t>(length));
    datagrams.push_back(std::move(buffer));
  }
  return datagrams;
}

}  // namespace wexa::testing
