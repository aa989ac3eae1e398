#pragma once
// What every benchmark program here reports: the console table, then the
// ratio of the fastest runs of two benchmarks measured in the same run (the
// fastest is the least disturbed by other work on the machine).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace wexa::bench {

struct RatioTarget {
  std::string measured;  // benchmark name of the numerator
  std::string baseline;  // benchmark name of the denominator
  double limit = 1.0;    // the ratio must stay at or below it
  bool strict = false;   // ... or strictly below it
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(RatioTarget target) : target_(std::move(target)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      auto& best = fastest_[run.run_name.function_name];
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      best = best == 0.0 ? seconds : std::min(best, seconds);
    }
  }

  // False when the target is missed.
  bool print_ratio() const {
    const auto measured = fastest_.find(target_.measured);
    const auto baseline = fastest_.find(target_.baseline);
    if (measured == fastest_.end() || baseline == fastest_.end()) return true;
    const double ratio = measured->second / baseline->second;
    const bool met = target_.strict ? ratio < target_.limit : ratio <= target_.limit;
    std::printf("%s / %s: %.3f (target %s %.2f) %s\n", target_.measured.c_str(),
                target_.baseline.c_str(), ratio, target_.strict ? "<" : "<=", target_.limit,
                met ? "ok" : "MISSED");
    return met;
  }

 private:
  RatioTarget target_;
  std::map<std::string, double> fastest_;  // [s] per iteration
};

// Google Benchmark's set-up with interleaved repetitions, so that a change of
// machine load hits both benchmarks alike.
inline void initialize_interleaved(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  static std::string interleave = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave.data());
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
}

// A fresh folder for one benchmark program's files, removed by run_and_report.
inline std::filesystem::path make_scratch_folder(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("wexa-bench-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

// Runs what is registered, prints the ratio, removes the scratch folder.
// The exit status: 0 when the target is met.
inline int run_and_report(RatioReporter& reporter, const std::filesystem::path& scratch) {
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const bool met = reporter.print_ratio();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return met ? 0 : 1;
}

}  // namespace wexa::bench
