// Peak resident memory of one spectrum file's intake, conversion and store
// reads (one sequential pass, 30 block reads), for 2^18 and 2^24 bins, each
// in a child process of its own. Targets: at most 32 MiB at 2^24 bins, and
// within 4 MiB of the figure at 2^18 bins.
//
//   bench_memory_flat            prints one line per size and the verdict
//   bench_memory_flat --child D  the measured work on D/fft.txt (used by the above)
#include <array>
#include <cstdio>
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

constexpr double kLimitMiB = 32.0;
constexpr double kFlatMiB = 4.0;

int process_spectrum(const std::filesystem::path& dir) {
  using namespace wexa;
  using namespace wexa::spectrum;
  const Settings settings = default_settings();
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
double child_peak_mib(const std::filesystem::path& dir) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string flag = "--child";
  std::string folder = dir.string();
  char* arguments[] = {self.data(), flag.data(), folder.data(), nullptr};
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
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return process_spectrum(argv[2]);
#if defined(__linux__)
  double peak_mib[2] = {};
  const int bin_bits[2] = {18, 24};
  for (int size = 0; size < 2; ++size) {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("wexa-bench-memory-" + std::to_string(::getpid()) + "-" + std::to_string(bin_bits[size]));
    std::filesystem::create_directories(dir);
    wexa::bench::write_text_spectrum(dir / "fft.txt", std::int64_t{1} << bin_bits[size]);
    const auto text_mib =
        static_cast<double>(std::filesystem::file_size(dir / "fft.txt")) / 1048576.0;
    std::printf("2^%d bins, text %.0f MiB:\n", bin_bits[size], text_mib);
    std::fflush(stdout);
    peak_mib[size] = child_peak_mib(dir);
    std::printf("  peak resident memory %.1f MiB\n", peak_mib[size]);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  const double growth = peak_mib[1] - peak_mib[0];
  const bool ok =
      peak_mib[0] > 0.0 && peak_mib[1] > 0.0 && peak_mib[1] <= kLimitMiB && growth <= kFlatMiB;
  std::printf(
      "2^24 / 2^18 bins: %.3f, difference %.1f MiB (targets: <= %.0f MiB, <= %.0f MiB) %s\n",
      peak_mib[1] / peak_mib[0], growth, kLimitMiB, kFlatMiB, ok ? "ok" : "MISSED");
  return ok ? 0 : 1;
#else
  std::printf("peak resident memory is measured on Linux only\n");
  return 0;
#endif
}
