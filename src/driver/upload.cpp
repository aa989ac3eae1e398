/*
 * Frames each run of the configured command with marker lines in the log and condenses a bad
 * outcome into one line of text for the caller.
 */
#include "driver/upload.hpp"

#include <ctime>

#include "io/text_file.hpp"

namespace wexa {
namespace {

// "2026-12-24 03:40:00 UTC"
std::string utc_text(std::int64_t unix_s) {
  const auto time = static_cast<std::time_t>(unix_s);
  char text[32] = "";
  // gmtime gives null for a time whose year it cannot represent; the text then stays empty.
  if (const std::tm* utc = std::gmtime(&time)) {
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", utc);
  }
  return text;
}

}  // namespace

std::string upload(const Settings& settings, const WorkFolder& work, Platform& platform,
                   const std::string& name) {
  if (settings.uploadcmd.empty()) return {};
  const std::filesystem::path log = work.file(kUploadLog);
  append_file(log, "=== " + name + " " + utc_text(platform.unix_time_s()) + std::string(kLineEnd));
  const CommandResult result = platform.run_command(settings.uploadcmd, log);
  if (result.failure.empty() && result.exit_status == 0) return {};
  // The failure text takes precedence; the exit status is used only when that is empty, so status
  // 3 gives "exit status 3".
  const std::string what = !result.failure.empty()
                               ? result.failure
                               : "exit status " + std::to_string(result.exit_status);
  append_file(log, "=== upload command: " + what + std::string(kLineEnd));
  return "upload after " + name + ": " + what + " (see " + std::string(kUploadLog) + ")";
}

}  // namespace wexa
