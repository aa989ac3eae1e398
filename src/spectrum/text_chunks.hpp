#pragma once
// The text of a spectrum cut into chunks that can each be read on their own
// (field syntax in spectrum_text.hpp). A chunk ends right after a comma or a
// line feed, or, on a line without either, where a field starts after blanks
// or tabs that follow a field:
//
//   1.5 -2.5\r\n|3 4\r\n       after a line feed
//   1.5,|-2.5,,|3              after a comma, empty fields included
//   1.5 -2.5  |3 4             before a field that follows blanks
//
// At each such place the reader has just finished a separator and starts a
// new field, whether it reads the whole text or only the chunk behind the
// cut, so the fields of the chunks in order are the fields of the text.
#include <cstddef>
#include <span>
#include <vector>

#include "spectrum/spectrum_text.hpp"

namespace wexa::spectrum {

// The last place in `text` where it can be cut as above; 0 when there is none.
std::size_t last_cut(std::span<const char> text);

class TextChunks {
 public:
  // Takes the unread rest of `text` in chunks of about `chunk_bytes` [bytes].
  TextChunks(SpectrumText& text, std::size_t chunk_bytes)
      : text_(text), chunk_bytes_(chunk_bytes) {}

  // Puts the next chunk into `chunk`, reusing its memory; false once the
  // text is used up, or when eight chunk sizes of text hold no place to cut:
  // then the rest stays unread in the text.
  bool next(std::vector<char>& chunk);

 private:
  SpectrumText& text_;
  std::size_t chunk_bytes_;
  std::vector<char> carry_;  // what followed the last cut
};

}  // namespace wexa::spectrum
