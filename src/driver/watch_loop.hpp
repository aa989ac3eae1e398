#pragma once
// The folder-watch loop: list the source folder, take every name not yet in
// the done list (record it, copy it to fft.txt, process it, upload), wait,
// poll one key; until "q".
#include <functional>

#include "driver/run_state.hpp"
#include "io/console.hpp"
#include "io/platform.hpp"
#include "io/settings.hpp"
#include "io/work_folder.hpp"

namespace wexa {

struct WatchContext {
  const Settings& settings;
  const WorkFolder& work;
  RunState& run;
  Console& console;
  Platform& platform;
};

enum class WatchMode {
  UntilQuit,  // passes until "q"
  OnePass,    // every new file of one pass, then end as if "q" had been pressed
};

// `process_file` handles run.currentfile, freshly copied to fft.txt;
// `after_pass`, when given, runs after each pass's wait, before its key poll.
void run_watch_loop(WatchContext context, const std::function<void()>& process_file, WatchMode mode,
                    const std::function<void()>& after_pass = {});

}  // namespace wexa
