#include "driver/watch_loop.hpp"

#include <algorithm>

#include "io/text_file.hpp"

namespace wexa {
namespace {

// True when `name` is a whole line of the done list, byte for byte.
bool is_done(const WorkFolder& work, const std::string& name) {
  const auto lines = read_lines(work.file(kDoneList));
  return std::find(lines.begin(), lines.end(), name) != lines.end();
}

void take_new_file(WatchContext& context, const std::string& name,
                   const std::function<void()>& process_file) {
  if (is_done(context.work, name)) return;
  // Recorded before the copy, so a file whose processing breaks off is not taken again.
  append_file(context.work.file(kDoneList), name + std::string(kLineEnd));
  context.run.currentfile = name;
  context.platform.copy_file(context.work.resolve(context.settings.sourcepath + name),
                             context.work.file(kLocalCopy));
  process_file();
  if (!context.settings.uploadcmd.empty()) context.platform.run_command(context.settings.uploadcmd);
  context.console.put_cursor(1, 1);
}

void run_pass(WatchContext& context, const std::function<void()>& process_file, WatchMode mode,
              const std::function<void()>& after_pass) {
  append_file(context.work.file(kDoneList), "");  // creates an empty done list when missing
  const auto listing = context.work.file(kListing);
  context.platform.list_folder(
      context.work.resolve(context.settings.sourcepath + context.settings.pattern), listing);
  context.console.put_cursor(1, 1);
  for (const std::string& name : read_lines(listing)) {
    if (context.run.quitflag) break;
    take_new_file(context, name, process_file);
  }
  if (mode == WatchMode::OnePass) {
    context.run.quitflag = true;
  } else if (!context.run.quitflag && context.settings.sleeptime > 0.0f) {
    context.platform.wait_seconds(context.settings.sleeptime);
  }
  if (after_pass) after_pass();
  // One key per pass, also when a stop is already requested.
  if (context.console.take_key() == "q") context.run.quitflag = true;
}

}  // namespace

void run_watch_loop(WatchContext context, const std::function<void()>& process_file, WatchMode mode,
                    const std::function<void()>& after_pass) {
  while (!context.run.quitflag) run_pass(context, process_file, mode, after_pass);
}

}  // namespace wexa
