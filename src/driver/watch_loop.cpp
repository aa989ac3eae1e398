#include "driver/watch_loop.hpp"

#include <algorithm>
#include <array>
#include <ctime>
#include <fstream>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "driver/done_list.hpp"
#include "format/ascii.hpp"
#include "io/file_stamp.hpp"
#include "io/quit_wait.hpp"
#include "io/text_file.hpp"
#include "page/page_writer.hpp"
#include "spectrum/intake.hpp"

namespace wexa {
namespace {

// The files wexa writes or reads in the working folder, which are never
// spectra even when the source folder is the working folder; their copies in
// the making end in ".part".
constexpr std::array kOwnFiles{kDoneList, kListing, kLocalCopy, kStore,     kCallList,
                               kDetected, kOutx,    kHistory,   kUploadLog, page::kPageFile};
constexpr std::string_view kPartSuffix = ".part";

bool same_name_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ascii::to_lower(x) == ascii::to_lower(y); });
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

// "2026-12-24 03:40:00 UTC", for upload.log.
std::string utc_text(std::int64_t unix_s) {
  const auto now = static_cast<std::time_t>(unix_s);
  char text[32] = "";
  if (const std::tm* utc = std::gmtime(&now))
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", utc);
  return text;
}

// A name for row 1: line breaks shown as "?".
std::string shown_name(std::string name) {
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, '?');
  return name;
}

enum class Take {
  Taken,       // recorded and processed
  NotSettled,  // looked at again later
  Left,        // not taken on this pass (a fault, shown on row 1)
  Stopped,     // "q" during a wait; left unrecorded
};

class Watcher {
 public:
  Watcher(WatchContext context, const FileStep& process_file, WatchMode mode,
          const std::function<void()>& after_pass)
      : c_(context),
        process_file_(process_file),
        after_pass_(after_pass),
        mode_(mode),
        done_(c_.work.file(kDoneList)) {}

  void run() {
    while (!c_.run.quitflag) run_pass();
  }

 private:
  struct Observation {
    FileStamp look;
    double since_s = 0.0;  // [s] platform clock since which the look is unchanged
  };

  // Row 1: a fault stays there until the next file is processed, or for a
  // fault of the pass itself until a pass goes without it.
  void show_problem(const std::string& text, bool of_the_pass = false) {
    c_.console.write_status(text);
    problem_ = text;
    problem_of_pass_ = of_the_pass;
  }
  void show_activity(const std::string& text) {
    if (problem_.empty()) c_.console.write_status(text);
  }

  std::filesystem::path source_of(const std::string& name) const {
    return c_.work.resolve(c_.settings.sourcepath + name);
  }

  bool is_own_file(const std::string& name) const {
    const std::filesystem::path source = source_of(name);
    for (const std::string_view own : kOwnFiles) {
      const bool part =
          name.size() == own.size() + kPartSuffix.size() &&
          same_name_ignoring_case(std::string_view(name).substr(own.size()), kPartSuffix);
      if (same_name_ignoring_case(std::string_view(name).substr(0, part ? own.size() : name.size()),
                                  own) &&
          same_file(source, c_.work.file(name))) {
        return true;
      }
    }
    return !c_.settings_file.empty() &&
           same_name_ignoring_case(name, c_.settings_file.filename().string()) &&
           same_file(source, c_.settings_file);
  }

  // Written by the spectrum program still? Unchanged for settletime seconds.
  bool settled(const std::string& name, const FileStamp& look) {
    const double now = c_.platform.clock_seconds();
    auto [it, fresh] = observations_.try_emplace(name, Observation{look, now});
    if (!fresh && !(it->second.look == look)) it->second = Observation{look, now};
    return now - it->second.since_s >= static_cast<double>(c_.settings.settletime);
  }

  void forget(const std::string& name) { observations_.erase(name); }

  void show_unreadable(const std::string& name, std::error_code error) {
    forget(name);
    show_problem("cannot read " + shown_name(name) + ": " + error.message());
  }

  // Copies the settled file to fft.txt; NotSettled when the copy is not the
  // whole of a file that stayed as it was.
  Take copy_whole(const std::string& name, const FileStamp& look) {
    const std::filesystem::path source = source_of(name);
    const CopyResult copy = c_.platform.copy_file(source, c_.work.file(kLocalCopy));
    if (copy.error) {
      if (std::ifstream(source, std::ios::binary)) {
        forget(name);
        show_problem("cannot copy " + shown_name(name) + " to " + std::string(kLocalCopy) + ": " +
                     copy.error.message());
      } else {
        show_unreadable(name, copy.error);
      }
      return Take::Left;
    }
    std::error_code error;
    const std::optional<FileStamp> after = file_stamp(source, error);
    if (!after) {
      show_unreadable(name, error);
      return Take::Left;
    }
    if (copy.bytes != look.bytes || !(*after == look)) {
      settled(name, *after);  // changed while copying: it settles anew
      return Take::NotSettled;
    }
    bytes_ = copy.bytes;
    return Take::Taken;
  }

  // A spectrum too short to use may get its bins later: copy again after a
  // visible wait, a bounded number of times.
  Take wait_for_length(const std::string& name) {
    for (int tries = 0; bytes_ < spectrum::kMinCopyBytes; ++tries) {
      if (tries == spectrum::kCopyTries) {
        if (const std::error_code error = done_.record(name)) return not_recorded(name, error);
        forget(name);
        show_problem("gave up waiting for " + shown_name(name) + ": copy stays shorter than " +
                     std::to_string(spectrum::kMinCopyBytes) + " bytes");
        return Take::Left;
      }
      show_activity("copy of " + shown_name(name) + " is " + std::to_string(bytes_) +
                    " bytes, waiting");
      if (wait_unless_quit(c_.platform, c_.console, spectrum::kCopyWaitSeconds)) {
        c_.run.quitflag = true;
        return Take::Stopped;
      }
      std::error_code error;
      const std::optional<FileStamp> look = file_stamp(source_of(name), error);
      if (!look) {
        show_unreadable(name, error);
        return Take::Left;
      }
      if (!settled(name, *look)) return Take::NotSettled;  // it grew: it settles anew
      if (const Take copied = copy_whole(name, *look); copied != Take::Taken) return copied;
    }
    return Take::Taken;
  }

  Take not_recorded(const std::string& name, std::error_code error) {
    show_problem("cannot record " + shown_name(name) + " in " + std::string(kDoneList) + ": " +
                 error.message());
    return Take::Left;
  }

  Take take_if_settled(const std::string& name) {
    std::error_code error;
    const std::optional<FileStamp> look = file_stamp(source_of(name), error);
    if (!look) {
      show_unreadable(name, error);
      return Take::Left;
    }
    if (!settled(name, *look)) return Take::NotSettled;
    if (const Take copied = copy_whole(name, *look); copied != Take::Taken) return copied;
    if (const Take long_enough = wait_for_length(name); long_enough != Take::Taken) {
      return long_enough;
    }
    // Recorded before processing, so a file whose processing breaks off is not taken again.
    if (const std::error_code record_error = done_.record(name))
      return not_recorded(name, record_error);
    forget(name);
    problem_.clear();
    c_.run.currentfile = name;
    if (const std::string fault = process_file_(); !fault.empty()) show_problem(fault);
    upload(name);
    c_.console.put_cursor(1, 1);
    return Take::Taken;
  }

  void upload(const std::string& name) {
    const std::string& command = c_.settings.uploadcmd;
    if (command.empty()) return;
    const std::filesystem::path log = c_.work.file(kUploadLog);
    append_file(log,
                "=== " + name + " " + utc_text(c_.platform.unix_time_s()) + std::string(kLineEnd));
    const CommandResult result = c_.platform.run_command(command, log);
    if (result.failure.empty() && result.exit_status == 0) return;
    const std::string what = !result.failure.empty()
                                 ? result.failure
                                 : "exit status " + std::to_string(result.exit_status);
    append_file(log, "=== upload command: " + what + std::string(kLineEnd));
    show_problem("upload after " + shown_name(name) + ": " + what + " (see " +
                 std::string(kUploadLog) + ")");
  }

  // The listing; false when it could not be made.
  bool list(std::vector<std::string>& names) {
    if (const std::error_code error = done_.create_if_missing()) {
      show_problem("cannot write " + std::string(kDoneList) + ": " + error.message(), true);
      return false;
    }
    const auto listing = c_.work.file(kListing);
    const ListingResult result = c_.platform.list_folder(
        c_.work.resolve(c_.settings.sourcepath + c_.settings.pattern), listing);
    if (result.error) {
      show_problem(write_failure_text(listing, result.error), true);
      return false;
    }
    if (problem_of_pass_) {
      problem_.clear();
      problem_of_pass_ = false;
    }
    for (const std::string& name : result.skipped) {
      if (warned_.insert(name).second) {
        show_problem("skipped " + shown_name(name) + ": a file name with a line break");
      }
    }
    names = read_lines(listing);
    return true;
  }

  // Files not settled at their first look get another look in the same pass
  // once they may have settled, within `limit_s` of the first wait.
  void settle_pending(std::vector<std::string>& pending, double limit_s) {
    const double settle_s = static_cast<double>(c_.settings.settletime);
    const double deadline = c_.platform.clock_seconds() + limit_s;
    while (!pending.empty() && !c_.run.quitflag) {
      const auto earliest = std::min_element(
          pending.begin(), pending.end(), [&](const std::string& a, const std::string& b) {
            return observations_[a].since_s < observations_[b].since_s;
          });
      const double due = observations_[*earliest].since_s + settle_s;
      if (due > deadline) return;
      show_activity("waiting for " + shown_name(*earliest) + " to settle");
      if (wait_unless_quit(c_.platform, c_.console, due - c_.platform.clock_seconds())) {
        c_.run.quitflag = true;
        return;
      }
      std::vector<std::string> still;
      for (const std::string& name : pending) {
        if (c_.run.quitflag) break;
        if (take_if_settled(name) == Take::NotSettled) still.push_back(name);
      }
      pending = std::move(still);
    }
  }

  void run_pass() {
    std::vector<std::string> names;
    const bool listed = list(names);
    c_.console.put_cursor(1, 1);
    std::vector<std::string> pending;
    for (const std::string& name : names) {
      if (c_.run.quitflag) break;
      if (is_own_file(name) || done_.contains(name)) continue;
      if (take_if_settled(name) == Take::NotSettled) pending.push_back(name);
    }
    const double settle_s = std::max(0.0, static_cast<double>(c_.settings.settletime));
    settle_pending(pending, mode_ == WatchMode::OnePass ? settle_s + kOnceSettleSeconds : settle_s);
    if (listed) forget_unlisted(names);

    if (mode_ == WatchMode::OnePass) {
      c_.run.quitflag = true;
    } else if (!c_.run.quitflag) {
      show_activity("waiting for new files in " + c_.settings.sourcepath + " (q quits)");
      if (c_.settings.sleeptime > 0.0f) c_.platform.wait_seconds(c_.settings.sleeptime);
    }
    if (after_pass_) after_pass_();
    // One key per pass, also when a stop is already requested.
    if (c_.console.take_key() == "q") c_.run.quitflag = true;
  }

  void forget_unlisted(const std::vector<std::string>& names) {
    if (observations_.empty()) return;
    const std::unordered_set<std::string> listed(names.begin(), names.end());
    std::erase_if(observations_, [&](const auto& entry) { return !listed.contains(entry.first); });
  }

  WatchContext c_;
  const FileStep& process_file_;
  const std::function<void()>& after_pass_;
  WatchMode mode_;
  DoneList done_;
  std::unordered_map<std::string, Observation> observations_;  // files not yet settled
  std::unordered_set<std::string> warned_;                     // names skipped with a warning
  std::uintmax_t bytes_ = 0;                                   // [bytes] of the last whole copy
  std::string problem_;                                        // shown on row 1
  bool problem_of_pass_ = false;
};

}  // namespace

void run_watch_loop(WatchContext context, const FileStep& process_file, WatchMode mode,
                    const std::function<void()>& after_pass) {
  Watcher(context, process_file, mode, after_pass).run();
}

}  // namespace wexa
