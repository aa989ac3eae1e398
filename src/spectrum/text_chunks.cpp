#include "spectrum/text_chunks.hpp"

#include <algorithm>

namespace wexa::spectrum {
namespace {

// A chunk may grow to this many times the chunk size in search of a cut.
constexpr std::size_t kMostChunks = 8;

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

constexpr bool is_separator(char c) { return is_blank(c) || c == ',' || c == '\r' || c == '\n'; }

}  // namespace

std::size_t last_cut(std::span<const char> text) {
  for (std::size_t i = text.size(); i > 0; --i) {
    if (text[i - 1] == ',' || text[i - 1] == '\n') return i;
  }
  // A field character, blanks or tabs, a field character: cut before the second.
  for (std::size_t i = text.size(); i-- > 2;) {
    if (is_separator(text[i]) || !is_blank(text[i - 1])) continue;
    std::size_t before = i - 1;
    while (before > 0 && is_blank(text[before])) --before;
    if (!is_separator(text[before])) return i;
    i = before + 1;
  }
  return 0;
}

bool TextChunks::next(std::vector<char>& chunk) {
  chunk.assign(carry_.begin(), carry_.end());
  carry_.clear();
  // A chunk without a place to cut grows a few times before it is given up.
  const std::size_t step = std::max(chunk_bytes_, std::size_t{1});
  for (std::size_t size = std::max(step, chunk.size() + 1); size <= kMostChunks * step;
       size += step) {
    const std::size_t kept = chunk.size();
    // One more for the NUL that the chunk's reader puts behind the text.
    chunk.reserve(size + 1);
    chunk.resize(size);
    const std::size_t got = text_.read_raw(chunk.data() + kept, size - kept);
    chunk.resize(kept + got);
    if (got < size - kept) return !chunk.empty();  // the end of the text

    const std::size_t cut = last_cut(chunk);
    if (cut > 0) {
      carry_.assign(chunk.begin() + static_cast<std::ptrdiff_t>(cut), chunk.end());
      chunk.resize(cut);
      return true;
    }
  }
  text_.put_back(chunk);
  return false;
}

}  // namespace wexa::spectrum
