/*
 * Carries out file listing, copying, outside commands, waiting, clocks and datagrams on the real
 * system. Copying and commands are handed to their own helpers, while the listing is built here:
 * names are filtered, sorted and written out in one go. The only state used between calls is the
 * datagram sender.
 */
#include "io/native_platform.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "io/file_copy.hpp"
#include "io/text_file.hpp"
#include "io/udp_sender.hpp"
#include "io/wildcard.hpp"
#include "io/work_folder.hpp"

namespace wexa {
namespace {

#ifdef _WIN32
constexpr std::string_view kSeparators = "/\\:";
#else
constexpr std::string_view kSeparators = "/";
#endif

// The longest wait we pass on: anything longer overflows the clock.
constexpr double kLongestWaitSeconds = 1e7;

}  // namespace

NativePlatform::NativePlatform() = default;
// UdpSender is a complete type here, as deleting the one held by udp_ requires.
NativePlatform::~NativePlatform() = default;

ListingResult NativePlatform::list_folder(const std::filesystem::path& source_glob,
                                          const std::filesystem::path& listing) {
  // The folder part ends at the last separator, as the command interpreter splits it.
  const std::string glob = source_glob.string();
  const std::size_t split = glob.find_last_of(kSeparators);
  const std::string folder = split == std::string::npos ? "." : glob.substr(0, split + 1);
  const std::string given = split == std::string::npos ? glob : glob.substr(split + 1);
  // A bare folder lists all of it.
  const std::string_view pattern = given.empty() ? std::string_view("*") : std::string_view(given);

  ListingResult result;
  std::vector<std::string> names;
  std::error_code error;
  // With the error-code forms a folder that cannot be opened does not throw: the loop is not
  // entered and the listing is written without names.
  for (std::filesystem::directory_iterator it(utf8_path(folder), error), end; !error && it != end;
       it.increment(error)) {
    std::error_code status_error;
    // An entry whose status cannot be read counts as not regular and is passed over.
    if (!it->is_regular_file(status_error)) continue;
    std::string name;
    try {
      name = it->path().filename().string();
    } catch (const std::exception&) {
      continue;  // a name that is not valid UTF-16 (Windows)
    }
    if (!wildcard_match(name, pattern)) continue;
    // One name a line: a line break in a name would split it into two.
    if (name.find_first_of("\r\n") != std::string::npos) {
      result.skipped.push_back(std::move(name));
    } else {
      names.push_back(std::move(name));
    }
  }
  // Directory iteration has no specified order, so the names are sorted before they are written.
  sort_listing(names);

  std::string text;
  for (const auto& name : names) {
    text += name;
    text += kLineEnd;
  }
  result.error = write_file(listing, text);
  return result;
}

CopyResult NativePlatform::copy_file(const std::filesystem::path& from,
                                     const std::filesystem::path& to) {
  return copy_whole(from, to);
}

CommandResult NativePlatform::run_command(const std::string& command_line,
                                          const std::filesystem::path& output_log) {
  // Flushes every open output stream, so that text still buffered here lands before anything the
  // command writes.
  std::fflush(nullptr);
  return run_shell_command(command_line, output_log);
}

void NativePlatform::wait_seconds(double seconds) {
  // Written as a negation so that NaN returns at once too, like zero and negative waits.
  if (!(seconds > 0.0)) return;
  std::this_thread::sleep_for(
      std::chrono::duration<double>(std::min(seconds, kLongestWaitSeconds)));
}

double NativePlatform::clock_seconds() {
  // The steady clock has an arbitrary origin and ignores changes to the system time, so only
  // differences between two readings mean anything.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::int64_t NativePlatform::unix_time_s() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

DatagramResult NativePlatform::send_datagram(const DatagramDestination& to,
                                             std::span<const std::uint8_t> payload,
                                             double patience_s) {
  // The sender is reused while the destination stays the same; for a new one, the replacement is
  // built before the old sender is destroyed.
  if (!udp_ || udp_->destination() != to) udp_ = std::make_unique<UdpSender>(to);
  return udp_->send(payload, patience_s);
}

}  // namespace wexa
