/*
 * Each platform call does its work or takes a preset answer, then passes through record, which
 * appends it to one shared list and runs the test's hook. The hook therefore runs before the
 * caller gets its answer. The filters at the end pick commands, waits and datagrams out of that
 * list in call order.
 */
#include "support/fake_platform.hpp"

namespace wexa::testing {

void FakePlatform::record(Call call) {
  // Stored before the hook runs, so the hook finds the call in calls() too. Its reference points
  // into the vector, and a hook that calls the platform again may move the entries.
  calls_.push_back(call);
  if (on_call) on_call(calls_.back());
}

ListingResult FakePlatform::list_folder(const std::filesystem::path& source_glob,
                                        const std::filesystem::path& listing) {
  ListingResult result = native_.list_folder(source_glob, listing);
  record({Call::Kind::List, source_glob.string()});
  return result;
}

CopyResult FakePlatform::copy_file(const std::filesystem::path& from,
                                   const std::filesystem::path& to) {
  const CopyResult result = copy ? copy(from, to) : native_.copy_file(from, to);
  record({Call::Kind::Copy, from.string()});
  return result;
}

CommandResult FakePlatform::run_command(const std::string& command_line,
                                        const std::filesystem::path& output_log) {
  command_logs.push_back(output_log);
  // The answer is copied after the hook, so a hook can still set command_result for this very
  // command.
  record({Call::Kind::Command, command_line});
  return command_result;
}

void FakePlatform::wait_seconds(double seconds) {
  // Zero and negative waits are recorded but move no clock. A wait of 2.7 adds 2.7 to clock_s_ and
  // 2 to clock_s.
  if (seconds > 0.0) {
    clock_s_ += seconds;
    clock_s += static_cast<std::int64_t>(seconds);
  }
  record({Call::Kind::Wait, "", seconds});
}

DatagramResult FakePlatform::send_datagram(const DatagramDestination& to,
                                           std::span<const std::uint8_t> payload,
                                           double patience_s) {
  // The bytes are copied because the span does not own them.
  record({Call::Kind::Datagram, to.host + ":" + to.port, patience_s,
          std::vector<std::uint8_t>(payload.begin(), payload.end())});
  return datagram_result;
}

std::vector<std::string> FakePlatform::commands() const {
  std::vector<std::string> result;
  for (const auto& call : calls_) {
    if (call.kind == Call::Kind::Command) result.push_back(call.text);
  }
  return result;
}

std::vector<double> FakePlatform::waits() const {
  std::vector<double> result;
  for (const auto& call : calls_) {
    if (call.kind == Call::Kind::Wait) result.push_back(call.seconds);
  }
  return result;
}

std::vector<std::vector<std::uint8_t>> FakePlatform::datagrams() const {
  std::vector<std::vector<std::uint8_t>> result;
  for (const auto& call : calls_) {
    if (call.kind == Call::Kind::Datagram) result.push_back(call.payload);
  }
  return result;
}

}  // namespace wexa::testing
