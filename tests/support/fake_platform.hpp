#pragma once
// A platform for tests: lists and copies for real (inside a test's temporary
// folder), records every command and wait instead of running it, never sleeps.
#include <functional>
#include <string>
#include <vector>

#include "io/native_platform.hpp"

namespace wexa::testing {

class FakePlatform : public Platform {
 public:
  struct Call {
    enum class Kind { List, Copy, Command, Wait };
    Kind kind;
    std::string text;      // the glob, the copied source, the command line
    double seconds = 0.0;  // for Wait
  };

  void list_folder(const std::filesystem::path& source_glob,
                   const std::filesystem::path& listing) override;
  void copy_file(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void run_command(const std::string& command_line) override;
  void wait_seconds(double seconds) override;

  const std::vector<Call>& calls() const { return calls_; }
  std::vector<std::string> commands() const;
  std::vector<double> waits() const;

  // Called after each recorded call, e.g. to change files or press keys.
  std::function<void(const Call&)> on_call;

 private:
  void record(Call call);

  NativePlatform native_;
  std::vector<Call> calls_;
};

}  // namespace wexa::testing
