/*
 * Reads and writes whole files as raw bytes and cuts or trims text in memory. Both kinds of write
 * go through one helper that differs only in the open mode and turns errno into an error code.
 * Files are opened in binary mode, so the line ends on disk are exactly those in the caller's
 * text.
 */
#include "io/text_file.hpp"

#include <cerrno>
#include <cstdio>

#include "io/file_handle.hpp"

namespace wexa {
namespace {

// A failing call may leave errno at 0; EIO then keeps the failure from reading as success.
std::error_code last_error() {
  return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

std::error_code put(const std::filesystem::path& file, std::string_view text, const char* mode) {
  errno = 0;
  FileHandle out = open_file(file, mode);
  if (!out) return last_error();
  // Cleared again, so that a value left behind by a successful open is not blamed on the write.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), out.get()) == text.size();
  const bool flushed = std::fflush(out.get()) == 0;
  // Taken before the close, which may overwrite errno.
  const std::error_code error = written && flushed ? std::error_code{} : last_error();
  if (!close_file(out) && !error) return last_error();
  return error;
}

}  // namespace

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    // CR LF ends one line, not two: in "a\r\nb" end is 1, start becomes 2, finds the LF and moves
    // on to 3.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::string read_file(const std::filesystem::path& file) {
  std::string text;
  const auto in = open_file(file, "rb");
  if (!in) return text;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) text.append(buffer, got);
  return text;
}

std::vector<std::string> read_lines(const std::filesystem::path& file) {
  return split_lines(read_file(file));
}

std::error_code write_file(const std::filesystem::path& file, std::string_view text) {
  return put(file, text, "wb");
}

std::error_code append_file(const std::filesystem::path& file, std::string_view text) {
  return put(file, text, "ab");
}

std::string write_failure_text(const std::filesystem::path& file, std::error_code error) {
  return "cannot write " + file.filename().string() + ": " + error.message();
}

std::string_view trim_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace wexa
