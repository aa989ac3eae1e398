// UDP datagrams through BSD sockets.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/udp_socket.hpp"

namespace wexa::udp {

bool socket_library_ready() { return true; }

std::string lookup_error_text(int status) { return gai_strerror(status); }

Socket::~Socket() { close(); }

std::string Socket::open(int family) {
  // Drops a socket held from before, so a failure below leaves the object closed.
  close();
  const int descriptor = ::socket(family, SOCK_DGRAM, 0);
  if (descriptor < 0) return std::strerror(errno);
  // The present flags are read first, so that setting O_NONBLOCK keeps the others.
  const int flags = ::fcntl(descriptor, F_GETFL, 0);
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) < 0) {
    // The text is made before the close, which may change errno.
    const std::string error = std::strerror(errno);
    ::close(descriptor);
    return error;
  }
  handle_ = static_cast<std::uintptr_t>(descriptor);
  open_ = true;
  return "";
}

void Socket::close() {
  // The flag decides, not the handle: 0 is a valid descriptor as well as the initial value.
  if (open_) ::close(static_cast<int>(handle_));
  open_ = false;
}

SendOutcome Socket::send_to(const Address& to, std::span<const std::uint8_t> payload) {
  const ssize_t sent = ::sendto(static_cast<int>(handle_), payload.data(), payload.size(), 0,
                                reinterpret_cast<const sockaddr*>(to.storage.data()),
                                static_cast<socklen_t>(to.length));
  if (sent == static_cast<ssize_t>(payload.size())) return {SendStatus::Sent, ""};
  // The datagram was not taken but the socket is still good, so the caller can keep it and try
  // again later. POSIX lets the two codes differ.
  if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return {SendStatus::WouldBlock, ""};
  return {SendStatus::Failed, sent < 0 ? std::string(std::strerror(errno)) : "datagram cut short"};
}

}  // namespace wexa::udp
