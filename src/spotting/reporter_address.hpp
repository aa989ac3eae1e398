#pragma once
// Where spots go, from the pskreporter setting:
//   0 (or empty)  nowhere: no socket is opened
//   1             report.pskreporter.info:4739, the spotting network
//   host:port     another collector: the network's test port
//                 (report.pskreporter.info:14739), 127.0.0.1:14739, [::1]:14739
#include <string_view>
#include <variant>

#include "io/platform.hpp"

namespace wexa::spotting {

inline constexpr std::string_view kNetworkHost = "report.pskreporter.info";
inline constexpr std::string_view kNetworkPort = "4739";

struct ReportingOff {};
struct UnusableAddress {};  // neither 0, 1 nor host:port with a port of 1 to 65535

using ReporterAddress = std::variant<ReportingOff, DatagramDestination, UnusableAddress>;

ReporterAddress parse_reporter_address(std::string_view setting);

}  // namespace wexa::spotting
