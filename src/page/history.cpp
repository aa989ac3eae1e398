/*
 * Fetches the newest entries of a growing text file without reading all of it. Chunks are read
 * backwards from the end and joined until they hold enough line ends; the text is then split and
 * walked from its last line to its first, each line being cut at a fixed column.
 */
#include "page/history.hpp"

#include <algorithm>
#include <fstream>

#include "io/text_file.hpp"

namespace wexa::page {
namespace {

constexpr std::streamoff kChunkBytes = 64 * 1024;

std::size_t line_ends(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

HistoryEntry parse_history_line(std::string_view line) {
  HistoryEntry entry;
  entry.row = std::string(line.substr(0, kHistoryRowWidth));
  // The extra 1 skips the blank. A line of 77 characters ends with that blank and gives an empty
  // file name.
  if (line.size() > kHistoryRowWidth) entry.file = std::string(line.substr(kHistoryRowWidth + 1));
  return entry;
}

std::vector<HistoryEntry> read_history_tail(const std::filesystem::path& file, std::size_t count) {
  std::ifstream in(file, std::ios::binary);
  if (!in || count == 0) return {};
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};

  // Chunks from the end until one line end more than needed has been seen.
  std::string tail;
  std::streamoff start = size;
  // For a count of 2 it reads until 3 line ends are seen: the third from the end closes the line
  // before the oldest one wanted.
  while (start > 0 && line_ends(tail) <= count) {
    const std::streamoff length = std::min(kChunkBytes, start);
    start -= length;
    std::string chunk(static_cast<std::size_t>(length), '\0');
    in.seekg(start);
    in.read(chunk.data(), length);
    chunk.resize(static_cast<std::size_t>(in.gcount()));
    tail.insert(0, chunk);
    if (!in) break;
  }
  std::vector<std::string> lines = split_lines(tail);
  // A line cut by the first chunk's edge is not shown.
  if (start > 0 && !lines.empty()) lines.erase(lines.begin());
  std::vector<HistoryEntry> entries;
  for (auto it = lines.rbegin(); it != lines.rend() && entries.size() < count; ++it) {
    if (!it->empty()) entries.push_back(parse_history_line(*it));
  }
  return entries;
}

}  // namespace wexa::page
