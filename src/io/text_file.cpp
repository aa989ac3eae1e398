#include "io/text_file.hpp"

#include <cstdio>

#include "io/file_handle.hpp"

namespace wexa {
namespace {

void put(const std::filesystem::path& file, std::string_view text, const char* mode) {
  const auto out = open_file(file, mode);
  if (out && !text.empty()) std::fwrite(text.data(), 1, text.size(), out.get());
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

void write_file(const std::filesystem::path& file, std::string_view text) { put(file, text, "wb"); }

void append_file(const std::filesystem::path& file, std::string_view text) {
  put(file, text, "ab");
}

std::string_view trim_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace wexa
