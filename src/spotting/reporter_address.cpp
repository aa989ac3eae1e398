/*
 * Turns the reporter setting into one of three results: reporting off, a host and port to send to,
 * or an unusable address. Only the syntax is judged here; no name is looked up.
 */
#include "spotting/reporter_address.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "format/ascii.hpp"

namespace wexa::spotting {
namespace {

// At most five digits get through, so the value fits an int and from_chars cannot fail; the range
// then refuses 0 and 65536.
bool usable_port(std::string_view port) {
  if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), ascii::is_digit)) {
    return false;
  }
  int value = 0;
  std::from_chars(port.data(), port.data() + port.size(), value);
  return value >= 1 && value <= 65535;
}

bool usable_host(std::string_view host) {
  return !host.empty() && std::none_of(host.begin(), host.end(), [](char c) {
    return c == ' ' || c == '\t' || c == ':' || c == '[' || c == ']';
  });
}

}  // namespace

ReporterAddress parse_reporter_address(std::string_view setting) {
  if (setting.empty() || setting == "0") return ReportingOff{};
  if (setting == "1")
    return DatagramDestination{std::string(kNetworkHost), std::string(kNetworkPort)};

  // The last colon splits, so "[a:b]:80" gives host "a:b" and port "80". Without brackets,
  // "a:b:80" leaves a colon in the host and usable_host refuses it.
  const std::size_t colon = setting.rfind(':');
  if (colon == std::string_view::npos) return UnusableAddress{};
  std::string_view host = setting.substr(0, colon);
  const std::string_view port = setting.substr(colon + 1);
  // An IPv6 address comes in brackets, its own colons inside.
  const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
  if (bracketed) host = host.substr(1, host.size() - 2);
  const bool host_ok =
      bracketed ? host.find_first_of("[] \t") == std::string_view::npos : usable_host(host);
  if (!host_ok || !usable_port(port)) return UnusableAddress{};
  return DatagramDestination{std::string(host), std::string(port)};
}

}  // namespace wexa::spotting
