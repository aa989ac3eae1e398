#include "io/file_copy.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "io/file_handle.hpp"

namespace wexa {
namespace {

constexpr std::size_t kCopyBufferBytes = 1 << 20;

std::error_code errno_or_io_error() {
  return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

// Opens `file` for overwriting in place, creating it when missing.
FileHandle open_for_overwrite(const std::filesystem::path& file) {
  FileHandle opened = open_file(file, "r+b");
  if (!opened) opened = open_file(file, "wb");
  return opened;
}

// Streams `in` into `out` from their starts.
CopyResult copy_contents(std::FILE* in, std::FILE* out) {
  CopyResult result;
  std::vector<char> buffer(kCopyBufferBytes);
  for (;;) {
    errno = 0;
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
    if (got == 0) {
      if (std::ferror(in)) result.error = errno_or_io_error();
      return result;
    }
    errno = 0;
    if (std::fwrite(buffer.data(), 1, got, out) != got) {
      result.error = errno_or_io_error();
      return result;
    }
    result.bytes += got;
  }
}

// Copies the open `in` into `partial`, reusing its blocks, and cuts it to length.
CopyResult copy_in_place(std::FILE* in, const std::filesystem::path& partial) {
  errno = 0;
  FileHandle out = open_for_overwrite(partial);
  if (!out) return {errno_or_io_error(), 0};
  CopyResult result = copy_contents(in, out.get());
  errno = 0;
  if (!close_file(out) && !result.error) result.error = errno_or_io_error();
  if (!result.error) std::filesystem::resize_file(partial, result.bytes, result.error);
  return result;
}

}  // namespace

CopyResult copy_whole(const std::filesystem::path& from, const std::filesystem::path& to) {
  errno = 0;
  FileHandle in = open_file(from, "rb");
  if (!in) return {errno_or_io_error(), 0};

  std::filesystem::path partial = to;
  partial += ".part";
  std::error_code ignored;
  // The old copy lends its blocks to the new one.
  std::filesystem::rename(to, partial, ignored);
  CopyResult result = copy_in_place(in.get(), partial);
  if (!result.error) std::filesystem::rename(partial, to, result.error);
  if (result.error) {
    std::filesystem::remove(partial, ignored);
    result.bytes = 0;
  }
  return result;
}

}  // namespace wexa
