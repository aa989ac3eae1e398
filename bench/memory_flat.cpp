// Peak resident memory of one spectrum file's intake, conversion and store
// reads (one sequential pass, 30 block reads), for 2^18 and 2^24 bins, each
// in a child process of its own, on one thread and on all cores. Targets at
// 2^24 bins: at most 32 MiB on one thread and 64 MiB on all cores, and within
// 10 % of the figure at 2^18 bins on the same threads.
//
//   bench_memory_flat              prints one line per size and the verdict
//   bench_memory_flat --child D T  the measured work on D/fft.txt with threads=T
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "io/memory_console.hpp"
#include "spectrum/intake.hpp"
#include "spectrum/spectrum_store.hpp"
#include "spectrum/store_conversion.hpp"
#include "store_conversion_fixture.hpp"

#if defined(__linux__)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

struct ThreadCase {
  const char* threads;  // the setting
  double limit_mib;     // [MiB] at 2^24 bins
};
constexpr ThreadCase kThreadCases[] = {{"1", 32.0}, {"0", 64.0}};
constexpr double kFlatRatio = 1.10;  // 2^24 against 2^18 bins

int process_spectrum(const std::filesystem::path& dir, const char* threads) {
  using namespace wexa;
  using namespace wexa::spectrum;
  Settings settings = default_settings();
  settings.threads = static_cast<std::int16_t>(std::atoi(threads));
  const WorkFolder work{dir};
  MemoryConsole console;
  Intake intake = take_in_spectrum(settings, work, "spectrum.txt", console);
  if (intake.outcome != IntakeOutcome::Ready) return 2;
  convert_to_store(intake.text, work.file(kStore), settings, console);

  SpectrumStore store(work.file(kStore));
  double power = 0.0;
  for (std::int32_t k = 0; k < store.nrec(); ++k) {
    const Record record = store.next();
    power +=
        static_cast<double>(record.re) * record.re + static_cast<double>(record.im) * record.im;
  }
  std::array<float, kBlockFloats> block{};
  for (std::int32_t peak = 0; peak < 30; ++peak) {
    store.read_block(peak * (store.nrec() / 30) - kBlockRecords / 2, block);
    power += static_cast<double>(block[kBlockRecords]);
  }
  std::printf("  %d records, power %.6g\n", store.nrec(), power);
  return 0;
}

#if defined(__linux__)
// [MiB] peak resident memory of the child, or a negative value when it failed.
double child_peak_mib(const std::filesystem::path& dir, const char* threads) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string flag = "--child";
  std::string folder = dir.string();
  std::string thread_setting = threads;
  char* arguments[] = {self.data(), flag.data(), folder.data(), thread_setting.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environ) != 0) return -1.0;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return -1.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return process_spectrum(argv[2], argv[3]);
#if defined(__linux__)
  const int bin_bits[2] = {18, 24};
  double peak_mib[2][2] = {};  // [thread case][size]
  for (int size = 0; size < 2; ++size) {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("wexa-bench-memory-" + std::to_string(::getpid()) + "-" + std::to_string(bin_bits[size]));
    std::filesystem::create_directories(dir);
    wexa::bench::write_text_spectrum(dir / "fft.txt", std::int64_t{1} << bin_bits[size]);
    const auto text_mib =
        static_cast<double>(std::filesystem::file_size(dir / "fft.txt")) / 1048576.0;
    std::printf("2^%d bins, text %.0f MiB:\n", bin_bits[size], text_mib);
    for (int t = 0; t < 2; ++t) {
      std::fflush(stdout);
      peak_mib[t][size] = child_peak_mib(dir, kThreadCases[t].threads);
      std::printf("  threads=%s: peak resident memory %.1f MiB\n", kThreadCases[t].threads,
                  peak_mib[t][size]);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  bool ok = true;
  for (int t = 0; t < 2; ++t) {
    const double ratio = peak_mib[t][1] / peak_mib[t][0];
    const bool met = peak_mib[t][0] > 0.0 && peak_mib[t][1] > 0.0 &&
                     peak_mib[t][1] <= kThreadCases[t].limit_mib && ratio <= kFlatRatio;
    std::printf("threads=%s: 2^24 / 2^18 bins %.3f, %.1f MiB (targets: <= %.2f, <= %.0f MiB) %s\n",
                kThreadCases[t].threads, ratio, peak_mib[t][1], kFlatRatio,
                kThreadCases[t].limit_mib, met ? "ok" : "MISSED");
    ok = ok && met;
  }
  return ok ? 0 : 1;
#else
  std::printf("peak resident memory is measured on Linux only\n");
  return 0;
#endif
}
