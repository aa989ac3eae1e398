/*
 * Takes a file's size and last write time from a single attribute query and joins the two 32-bit
 * halves of each.
 */
#include <windows.h>

#include "io/file_stamp.hpp"

namespace wexa {

std::optional<FileStamp> file_stamp(const std::filesystem::path& file, std::error_code& error) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) {
    error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
    return std::nullopt;
  }
  error.clear();
  // The high half is widened first, because a 32-bit value cannot be shifted by 32: high 1, low 5
  // gives 4294967301.
  const auto join = [](DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | static_cast<std::uint64_t>(low);
  };
  // FILETIME counts 100 ns steps.
  return FileStamp{
      join(data.nFileSizeHigh, data.nFileSizeLow),
      static_cast<std::int64_t>(
          join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime) * 100)};
}

}  // namespace wexa
