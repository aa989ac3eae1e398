// One pass of the folder-watch loop over a source folder whose files are all
// in the done list already: the cost of an idle station with a long history.
// Targets: at most 0.05 s of CPU per pass over 20,000 names and 0.25 s over
// 100,000 (linear in the number of names).
//
//   bench_watch_pass [benchmark options]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "driver/watch_loop.hpp"
#include "io/memory_console.hpp"
#include "io/native_platform.hpp"
#include "io/text_file.hpp"
#include "ratio_reporter.hpp"

namespace {

struct Size {
  int names;
  double target_cpu_s;  // [s] per pass
};
constexpr Size kSizes[] = {{20000, 0.05}, {100000, 0.25}};

// spectra/0000000.txt ... and a done list naming every one of them.
void make_station(const std::filesystem::path& dir, int names) {
  std::filesystem::create_directories(dir / "spectra");
  std::string done;
  for (int i = 0; i < names; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "0%07d.txt", i);
    wexa::write_file(dir / "spectra" / name, "");
    done += name;
    done += wexa::kLineEnd;
  }
  wexa::write_file(dir / "dirdone.txt", done);
}

void one_pass(benchmark::State& state, const std::filesystem::path& dir) {
  wexa::Settings settings = wexa::default_settings();
  settings.sourcepath = "spectra/";
  const wexa::WorkFolder work{dir};
  wexa::NativePlatform platform;
  int taken = 0;
  for (auto _ : state) {
    wexa::RunState run;
    wexa::MemoryConsole console;
    wexa::run_watch_loop(
        {settings, work, run, console, platform},
        [&] {
          ++taken;
          return std::string();
        },
        wexa::WatchMode::OnePass);
  }
  if (taken != 0) state.SkipWithError("a done file was taken");
}

// Keeps the CPU time per pass of each run for the verdict.
class PassReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        cpu_s[run.benchmark_name()] = run.GetAdjustedCPUTime() / 1e3;  // reported in ms
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> cpu_s;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const auto dir = wexa::bench::make_scratch_folder("watch-pass");
  for (const Size& size : kSizes) {
    const auto station = dir / std::to_string(size.names);
    make_station(station, size.names);
    benchmark::RegisterBenchmark(("pass/" + std::to_string(size.names)).c_str(),
                                 [station](benchmark::State& state) { one_pass(state, station); })
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime();
  }
  PassReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::remove_all(dir);

  bool met = true;
  for (const Size& size : kSizes) {
    const std::string name = "pass/" + std::to_string(size.names) + "/process_time";
    const auto found = reporter.cpu_s.find(name);
    if (found == reporter.cpu_s.end()) continue;
    const bool ok = found->second <= size.target_cpu_s;
    met = met && ok;
    std::printf("%d names: %.4f s CPU per pass (target %.2f s) %s\n", size.names, found->second,
                size.target_cpu_s, ok ? "met" : "MISSED");
  }
  return met ? 0 : 1;
}
