// Name lookup for UDP through getaddrinfo, the same call on both systems.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif

#include <algorithm>
#include <cstring>

#include "io/udp_socket.hpp"

namespace wexa::udp {

Lookup look_up(const std::string& host, const std::string& port) {
  if (!socket_library_ready()) return {{}, "the socket library did not start"};
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const int status = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
  if (status != 0) return {{}, lookup_error_text(status)};

  Lookup lookup;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_addrlen > sizeof(Address::storage)) continue;
    Address address;
    std::memcpy(address.storage.data(), entry->ai_addr, entry->ai_addrlen);
    address.length = entry->ai_addrlen;
    address.family = entry->ai_family;
    lookup.addresses.push_back(address);
  }
  freeaddrinfo(found);
  // IPv4 first: a host without an IPv6 route still reaches the collector at once.
  std::stable_partition(lookup.addresses.begin(), lookup.addresses.end(),
                        [](const Address& address) { return address.family == AF_INET; });
  if (lookup.addresses.empty()) lookup.error = "no usable address";
  return lookup;
}

}  // namespace wexa::udp
