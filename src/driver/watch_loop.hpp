#pragma once
// The folder-watch loop: list the source folder; take every name not yet in
// the done list once the file has settled (copy it to fft.txt whole, record
// it, process it, upload); wait; poll one key; until "q".
#include <filesystem>
#include <functional>

#include "driver/run_state.hpp"
#include "io/console.hpp"
#include "io/platform.hpp"
#include "io/settings.hpp"
#include "io/work_folder.hpp"

namespace wexa {

inline constexpr double kOnceSettleSeconds = 60.0;  // [s] --once waits at most settletime + this

struct WatchContext {
  const Settings& settings;
  const WorkFolder& work;
  RunState& run;
  Console& console;
  Platform& platform;
  std::filesystem::path settings_file = {};  // never taken as a spectrum
};

enum class WatchMode {
  UntilQuit,  // passes until "q"
  OnePass,    // every new file of one pass, then end as if "q" had been pressed
};

// `process_file` handles run.currentfile, freshly copied to fft.txt, and
// returns the fault to show on row 1 ("" when none); `after_pass`, when
// given, runs after each pass's wait, before its key poll.
using FileStep = std::function<std::string()>;
void run_watch_loop(WatchContext context, const FileStep& process_file, WatchMode mode,
                    const std::function<void()>& after_pass = {});

}  // namespace wexa
