/*
 * Takes a file's size and modification time from a single stat call, which follows a symbolic link
 * to its target.
 */
#include <sys/stat.h>

#include <cerrno>

#include "io/file_stamp.hpp"

namespace wexa {

std::optional<FileStamp> file_stamp(const std::filesystem::path& file, std::error_code& error) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) {
    error = std::error_code(errno, std::generic_category());
    return std::nullopt;
  }
  error.clear();
#if defined(__APPLE__)
  const timespec& modified = status.st_mtimespec;
#else
  const timespec& modified = status.st_mtim;
#endif
  // Seconds are widened to 64 bits before scaling: 2 s and 5 ns give 2000000005.
  return FileStamp{static_cast<std::uintmax_t>(status.st_size),
                   static_cast<std::int64_t>(modified.tv_sec) * 1000000000 + modified.tv_nsec};
}

}  // namespace wexa
