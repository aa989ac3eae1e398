// The native platform's datagrams, to a listener on the loopback address.
#include <gtest/gtest.h>

#include "io/native_platform.hpp"
#include "support/udp_listener.hpp"

namespace wexa {
namespace {

TEST(NativeDatagrams, ReachAListenerOnTheLoopbackAddressInOrder) {
  for (const bool ipv6 : {false, true}) {
    testing::UdpListener listener(ipv6);
    if (!listener.listening()) {
      EXPECT_TRUE(ipv6) << "no IPv4 loopback";
      continue;  // a machine without IPv6
    }
    NativePlatform platform;
    const DatagramDestination to{ipv6 ? "::1" : "127.0.0.1", listener.port()};
    const std::vector<std::uint8_t> first{1, 2, 3}, second{4, 5};
    // Without patience the first try may find the lookup still running.
    DatagramResult result = platform.send_datagram(to, first, 0.0);
    if (result.status == DatagramStatus::NotYet) result = platform.send_datagram(to, first, 5.0);
    ASSERT_EQ(result.status, DatagramStatus::Sent) << result.error;
    EXPECT_EQ(platform.send_datagram(to, second, 0.0).status, DatagramStatus::Sent);
    EXPECT_EQ(listener.receive(2000, 2), (std::vector<std::vector<std::uint8_t>>{first, second}));
  }
}

TEST(NativeDatagrams, AHostThatCannotBeResolvedFailsWithItsName) {
  NativePlatform platform;
  // A numeric host with a service name the system does not know: the lookup
  // fails on the machine itself, nothing goes out.
  const DatagramResult result = platform.send_datagram({"127.0.0.1", "no-such-port"}, {}, 5.0);
  EXPECT_EQ(result.status, DatagramStatus::Failed);
  EXPECT_NE(result.error.find("cannot look up 127.0.0.1"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace wexa
