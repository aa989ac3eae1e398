#pragma once
// A UDP socket on the loopback address for tests: bound to a free port,
// it takes what arrives and gives up after a bounded wait.
#include <cstdint>
#include <string>
#include <vector>

namespace wexa::testing {

class UdpListener {
 public:
  // `ipv6`: on ::1 instead of 127.0.0.1.
  explicit UdpListener(bool ipv6 = false);
  ~UdpListener();
  UdpListener(const UdpListener&) = delete;
  UdpListener& operator=(const UdpListener&) = delete;

  bool listening() const { return descriptor_ >= 0; }
  std::string port() const { return std::to_string(port_); }

  // The datagrams that arrive until `quiet_ms` pass without one (at most `most` of them).
  std::vector<std::vector<std::uint8_t>> receive(int quiet_ms, int most = 1000);

 private:
  int descriptor_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace wexa::testing
