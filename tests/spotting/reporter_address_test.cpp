/*
 * Checks how the address setting is parsed into one of three results: reporting off, a
 * destination, or an unusable address.
 */
#include "spotting/reporter_address.hpp"

#include <gtest/gtest.h>

namespace wexa::spotting {
namespace {

TEST(ReporterAddress, OffTheNetworkOrHostAndPort) {
  struct Case {
    const char* setting;
    const char* host;  // nullptr: off; "" unusable
    const char* port;
  };
  // Ports 1 to 65535 are the range: 65535 passes, 0 and 65536 do not. A numeric IPv6 host needs
  // brackets, which are dropped from the result, because its own colons could not be told from the
  // one before the port.
  const Case cases[] = {
      {"0", nullptr, ""},
      {"", nullptr, ""},
      {"1", "report.pskreporter.info", "4739"},
      {"report.pskreporter.info:14739", "report.pskreporter.info", "14739"},
      {"127.0.0.1:14739", "127.0.0.1", "14739"},
      {"[::1]:65535", "::1", "65535"},
      {"2", "", ""},
      {"localhost", "", ""},
      {"localhost:", "", ""},
      {":4739", "", ""},
      {"localhost:0", "", ""},
      {"localhost:65536", "", ""},
      {"localhost:47x9", "", ""},
      {"::1:4739", "", ""},
      {"my host:4739", "", ""},
      {"[]:4739", "", ""},
  };
  for (const Case& c : cases) {
    const ReporterAddress address = parse_reporter_address(c.setting);
    // The null check has to come before *c.host, and the ASSERT below before std::get, which
    // throws on another alternative.
    if (c.host == nullptr) {
      EXPECT_TRUE(std::holds_alternative<ReportingOff>(address)) << c.setting;
    } else if (*c.host == '\0') {
      EXPECT_TRUE(std::holds_alternative<UnusableAddress>(address)) << c.setting;
    } else {
      ASSERT_TRUE(std::holds_alternative<DatagramDestination>(address)) << c.setting;
      EXPECT_EQ(std::get<DatagramDestination>(address), (DatagramDestination{c.host, c.port}))
          << c.setting;
    }
  }
}

}  // namespace
}  // namespace wexa::spotting
