// UDP datagrams through Winsock.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>

#include "io/udp_socket.hpp"

namespace wexa::udp {
namespace {

// Winsock wants starting once per process before any other call; it is
// left running until the process ends.
bool winsock_started() {
  // A local static is initialised once even when the lookup thread and a sending thread arrive
  // together. A failed start is remembered too and not tried again.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

// Gives the system's message for a code; one without a message, say 12345, becomes "Winsock error
// 12345".
std::string error_text(int code) {
  char text[256] = {};
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(code), 0, text, sizeof(text), nullptr);
  std::string result(text, length);
  // System messages usually end in a full stop and a line break, which would spoil a text that is
  // placed inside a longer one.
  while (!result.empty() && (result.back() == '\r' || result.back() == '\n' ||
                             result.back() == '.' || result.back() == ' ')) {
    result.pop_back();
  }
  return result.empty() ? "Winsock error " + std::to_string(code) : result;
}

}  // namespace

bool socket_library_ready() { return winsock_started(); }

// Winsock's getaddrinfo returns Winsock error codes, so the same message lookup serves here.
std::string lookup_error_text(int status) { return error_text(status); }

Socket::~Socket() { close(); }

std::string Socket::open(int family) {
  close();
  if (!winsock_started()) return "Winsock did not start";
  const SOCKET handle = ::socket(family, SOCK_DGRAM, IPPROTO_UDP);
  if (handle == INVALID_SOCKET) return error_text(WSAGetLastError());
  u_long non_blocking = 1;
  if (::ioctlsocket(handle, FIONBIO, &non_blocking) != 0) {
    // Fetched before closesocket, which may replace the last error.
    const std::string error = error_text(WSAGetLastError());
    ::closesocket(handle);
    return error;
  }
  handle_ = static_cast<std::uintptr_t>(handle);
  open_ = true;
  return "";
}

void Socket::close() {
  // Tested through the flag, so a second close, as from the destructor, does nothing.
  if (open_) ::closesocket(static_cast<SOCKET>(handle_));
  open_ = false;
}

SendOutcome Socket::send_to(const Address& to, std::span<const std::uint8_t> payload) {
  const int sent =
      ::sendto(static_cast<SOCKET>(handle_), reinterpret_cast<const char*>(payload.data()),
               static_cast<int>(payload.size()), 0,
               reinterpret_cast<const sockaddr*>(to.storage.data()), static_cast<int>(to.length));
  if (sent == static_cast<int>(payload.size())) return {SendStatus::Sent, ""};
  // The socket stays open and usable after this; only other errors and short sends count as
  // failed.
  if (sent == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK)
    return {SendStatus::WouldBlock, ""};
  return {SendStatus::Failed,
          sent == SOCKET_ERROR ? error_text(WSAGetLastError()) : "datagram cut short"};
}

}  // namespace wexa::udp
