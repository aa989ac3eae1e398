#include "support/fake_platform.hpp"

namespace wexa::testing {

void FakePlatform::record(Call call) {
  calls_.push_back(call);
  if (on_call) on_call(calls_.back());
}

void FakePlatform::list_folder(const std::filesystem::path& source_glob,
                               const std::filesystem::path& listing) {
  native_.list_folder(source_glob, listing);
  record({Call::Kind::List, source_glob.string()});
}

void FakePlatform::copy_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  native_.copy_file(from, to);
  record({Call::Kind::Copy, from.string()});
}

void FakePlatform::run_command(const std::string& command_line) {
  record({Call::Kind::Command, command_line});
}

void FakePlatform::wait_seconds(double seconds) { record({Call::Kind::Wait, "", seconds}); }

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

}  // namespace wexa::testing
