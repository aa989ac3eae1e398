#include "io/file_copy.hpp"

#include <cstdint>
#include <cstdio>
#include <system_error>
#include <vector>

#include "io/file_handle.hpp"

namespace wexa {
namespace {

constexpr std::size_t kCopyBufferBytes = 1 << 20;

// Opens `file` for overwriting in place, creating it when missing.
FileHandle open_for_overwrite(const std::filesystem::path& file) {
  FileHandle opened = open_file(file, "r+b");
  if (!opened) opened = open_file(file, "wb");
  return opened;
}

// [bytes] copied, or -1 when a read or a write failed.
std::int64_t copy_contents(std::FILE* in, std::FILE* out) {
  std::vector<char> buffer(kCopyBufferBytes);
  std::int64_t copied = 0;
  for (;;) {
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
    if (got > 0 && std::fwrite(buffer.data(), 1, got, out) != got) return -1;
    copied += static_cast<std::int64_t>(got);
    if (got < buffer.size()) return std::ferror(in) ? -1 : copied;
  }
}

}  // namespace

bool copy_whole(const std::filesystem::path& from, const std::filesystem::path& to) {
  FileHandle in = open_file(from, "rb");
  if (!in) return false;

  std::filesystem::path partial = to;
  partial += ".part";
  std::error_code error;
  // The old copy lends its blocks to the new one.
  std::filesystem::rename(to, partial, error);
  FileHandle out = open_for_overwrite(partial);
  bool whole = false;
  if (out) {
    const std::int64_t copied = copy_contents(in.get(), out.get());
    const bool closed = close_file(out);
    if (copied >= 0 && closed) {
      std::filesystem::resize_file(partial, static_cast<std::uintmax_t>(copied), error);
      if (!error) std::filesystem::rename(partial, to, error);
      whole = !error;
    }
  }
  if (!whole) std::filesystem::remove(partial, error);
  return whole;
}

}  // namespace wexa
