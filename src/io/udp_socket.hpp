#pragma once
// The little of BSD sockets / Winsock that sending UDP datagrams needs, the
// same on every system; udp_socket_posix.cpp and udp_socket_win32.cpp hold
// the two sides.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The addresses of a getaddrinfo list (the same struct on both systems),
// those of `ipv4_family` first.
template <typename AddrInfo>
Lookup addresses_of(const AddrInfo* found, int ipv4_family) {
  Lookup lookup;
  for (const AddrInfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_addrlen > sizeof(Address::storage)) continue;
    Address address;
    std::memcpy(address.storage.data(), entry->ai_addr, entry->ai_addrlen);
    address.length = entry->ai_addrlen;
    address.family = entry->ai_family;
    lookup.addresses.push_back(address);
  }
  std::stable_partition(lookup.addresses.begin(), lookup.addresses.end(),
                        [&](const Address& address) { return address.family == ipv4_family; });
  if (lookup.addresses.empty()) lookup.error = "no usable address";
  return lookup;
}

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
