#pragma once
// A file's length and modification time from one call to the system: what
// tells whether a file changed between two looks.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

namespace wexa {

struct FileStamp {
  std::uintmax_t bytes = 0;
  std::int64_t modified_ns = 0;  // [ns] since the system's file-time origin
  bool operator==(const FileStamp&) const = default;
};

// The stamp of `file`; empty with `error` set when it cannot be looked at.
std::optional<FileStamp> file_stamp(const std::filesystem::path& file, std::error_code& error);

}  // namespace wexa
