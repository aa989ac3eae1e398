#include "driver/watch_loop.hpp"

#include <algorithm>
#include <fstream>
#include <optional>
#include <unordered_set>
#include <vector>

#include "driver/done_list.hpp"
#include "driver/own_files.hpp"
#include "driver/settle_watch.hpp"
#include "driver/upload.hpp"
#include "io/file_stamp.hpp"
#include "io/quit_wait.hpp"
#include "io/text_file.hpp"
#include "spectrum/intake.hpp"

namespace wexa {
namespace {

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
        done_(c_.work.file(kDoneList)),
        settle_(std::max(0.0, static_cast<double>(c_.settings.settletime))) {}

  void run() {
    while (!c_.run.quitflag) run_pass();
  }

 private:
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

  bool settled(const std::string& name, const FileStamp& look) {
    return settle_.settled(name, look, c_.platform.clock_seconds());
  }

  Take unreadable(const std::string& name, std::error_code error) {
    settle_.forget(name);
    show_problem("cannot read " + shown_name(name) + ": " + error.message());
    return Take::Left;
  }

  Take not_recorded(const std::string& name, std::error_code error) {
    show_problem("cannot record " + shown_name(name) + " in " + std::string(kDoneList) + ": " +
                 error.message());
    return Take::Left;
  }

  // Copies the settled file to fft.txt; NotSettled when the copy is not the
  // whole of a file that stayed as it was.
  Take copy_whole(const std::string& name, const FileStamp& look) {
    const std::filesystem::path source = source_of(name);
    const CopyResult copy = c_.platform.copy_file(source, c_.work.file(kLocalCopy));
    if (copy.error) {
      if (!std::ifstream(source, std::ios::binary)) return unreadable(name, copy.error);
      settle_.forget(name);
      show_problem("cannot copy " + shown_name(name) + " to " + std::string(kLocalCopy) + ": " +
                   copy.error.message());
      return Take::Left;
    }
    std::error_code error;
    const std::optional<FileStamp> after = file_stamp(source, error);
    if (!after) return unreadable(name, error);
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
        settle_.forget(name);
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
      if (!look) return unreadable(name, error);
      if (!settled(name, *look)) return Take::NotSettled;  // it grew: it settles anew
      if (const Take copied = copy_whole(name, *look); copied != Take::Taken) return copied;
    }
    return Take::Taken;
  }

  Take take_if_settled(const std::string& name) {
    std::error_code error;
    const std::optional<FileStamp> look = file_stamp(source_of(name), error);
    if (!look) return unreadable(name, error);
    if (!settled(name, *look)) return Take::NotSettled;
    if (const Take copied = copy_whole(name, *look); copied != Take::Taken) return copied;
    if (const Take long_enough = wait_for_length(name); long_enough != Take::Taken) {
      return long_enough;
    }
    // Recorded before processing, so a file whose processing breaks off is not taken again.
    if (const std::error_code record_error = done_.record(name)) {
      return not_recorded(name, record_error);
    }
    settle_.forget(name);
    problem_.clear();
    c_.run.currentfile = name;
    if (const std::string fault = process_file_(); !fault.empty()) show_problem(fault);
    if (const std::string fault = upload(c_.settings, c_.work, c_.platform, name); !fault.empty()) {
      show_problem(fault);
    }
    c_.console.put_cursor(1, 1);
    return Take::Taken;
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

  // Files not settled at their first look get another look in the same pass,
  // after the others, once they may have settled, within `limit_s`.
  void settle_pending(std::vector<std::string>& pending, double limit_s) {
    const double deadline_s = c_.platform.clock_seconds() + limit_s;
    while (!pending.empty() && !c_.run.quitflag) {
      const auto earliest = std::min_element(pending.begin(), pending.end(),
                                             [&](const std::string& a, const std::string& b) {
                                               return settle_.due_s(a) < settle_.due_s(b);
                                             });
      const double due_s = settle_.due_s(*earliest);
      if (due_s > deadline_s) return;
      show_activity("waiting for " + shown_name(*earliest) + " to settle");
      if (wait_unless_quit(c_.platform, c_.console, due_s - c_.platform.clock_seconds())) {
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
      if (done_.contains(name) || is_own_file(name, source_of(name), c_.work, c_.settings_file)) {
        continue;
      }
      if (take_if_settled(name) == Take::NotSettled) pending.push_back(name);
    }
    const double settle_s = std::max(0.0, static_cast<double>(c_.settings.settletime));
    settle_pending(pending, mode_ == WatchMode::OnePass ? settle_s + kOnceSettleSeconds : settle_s);
    if (listed) settle_.keep_only(names);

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

  WatchContext c_;
  const FileStep& process_file_;
  const std::function<void()>& after_pass_;
  WatchMode mode_;
  DoneList done_;
  SettleWatch settle_;                      // files not yet settled
  std::unordered_set<std::string> warned_;  // names skipped with a warning
  std::uintmax_t bytes_ = 0;                // [bytes] of the last whole copy
  std::string problem_;                     // shown on row 1
  bool problem_of_pass_ = false;
};

}  // namespace

void run_watch_loop(WatchContext context, const FileStep& process_file, WatchMode mode,
                    const std::function<void()>& after_pass) {
  Watcher(context, process_file, mode, after_pass).run();
}

}  // namespace wexa
