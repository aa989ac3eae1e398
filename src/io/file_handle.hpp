#pragma once
// The one owning handle of a C stream: closed when it goes out of scope.
#include <cstdio>
#include <filesystem>
#include <memory>

namespace wexa {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// `file` opened with fopen's `mode` ("rb", "wb", "ab"); empty when it cannot be.
inline FileHandle open_file(const std::filesystem::path& file, const char* mode) {
  return FileHandle(std::fopen(file.string().c_str(), mode));
}

// Closes `handle` and tells whether the close (and so the last write) succeeded.
inline bool close_file(FileHandle& handle) {
  return handle == nullptr || std::fclose(handle.release()) == 0;
}

}  // namespace wexa
