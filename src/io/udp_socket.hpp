#pragma once
// The little of BSD sockets / Winsock that sending UDP datagrams needs, the
// same on every system: udp_lookup.cpp looks names up through getaddrinfo,
// which both have; udp_socket_posix.cpp and udp_socket_win32.cpp hold the rest.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wexa::udp {

// One resolved address: the bytes of a sockaddr of its family.
struct Address {
  std::array<std::byte, 128> storage{};
  std::size_t length = 0;
  int family = 0;
};

struct Lookup {
  std::vector<Address> addresses;  // IPv4 first
  std::string error;               // when there is none
};

// Looks `host` up (blocking, so called away from the watch loop).
Lookup look_up(const std::string& host, const std::string& port);

// What the two systems' sides provide to the lookup: whether the socket
// library is ready (Winsock needs starting), and the words of a getaddrinfo status.
bool socket_library_ready();
std::string lookup_error_text(int status);

enum class SendStatus { Sent, WouldBlock, Failed };

struct SendOutcome {
  SendStatus status = SendStatus::Sent;
  std::string error;  // with Failed
};

// A non-blocking UDP socket, closed when it goes.
class Socket {
 public:
  Socket() = default;
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Opens a socket of `family`; an error text, empty on success.
  std::string open(int family);
  bool is_open() const { return open_; }
  void close();
  SendOutcome send_to(const Address& to, std::span<const std::uint8_t> payload);

 private:
  std::uintptr_t handle_ = 0;  // a file descriptor or a SOCKET
  bool open_ = false;
};

}  // namespace wexa::udp
