/*
 * Formats a spectrum as text and writes it in large blocks. write_spectrum puts out the ready-made
 * header, then walks the records in frequency order, fetching each from its transform position and
 * collecting the lines in a buffer. A failed write ends the loop, and the file is closed in either
 * case.
 */
#include "synth/spectrum_writer.hpp"

#include <charconv>
#include <cstdio>
#include <vector>

#include "io/file_handle.hpp"

namespace wexa::synth {
namespace {

constexpr std::size_t kWriteBlockChars = std::size_t{1} << 20;

char* append_float(char* out, float value) {
  // Seven digits need at most 13 characters, as in -1.234567e-38, so 20 are enough. No terminating
  // zero is written; callers go on from the returned pointer.
  return std::to_chars(out, out + 20, value, std::chars_format::general, 7).ptr;
}

}  // namespace

std::string_view line_end_text(LineEnd line_end) {
  return line_end == LineEnd::CrLf ? std::string_view("\r\n") : std::string_view("\n");
}

std::string header_text(std::int32_t date, std::int32_t time, float sr, float dec,
                        LineEnd line_end) {
  char text[96];
  char* out = std::to_chars(text, text + 16, date).ptr;
  *out++ = ' ';
  out = std::to_chars(out, out + 16, time).ptr;
  *out++ = ' ';
  // Without a precision, to_chars gives the shortest text that reads back as the same float, so
  // 12000.385f appears as 12000.385.
  out = std::to_chars(out, out + 20, sr).ptr;
  *out++ = ' ';
  out = std::to_chars(out, out + 20, dec).ptr;
  return std::string(text, out) + std::string(line_end_text(line_end));
}

char* append_bin_line(char* out, std::complex<float> bin, LineEnd line_end) {
  out = append_float(out, bin.real());
  *out++ = ' ';
  out = append_float(out, bin.imag());
  if (line_end == LineEnd::CrLf) *out++ = '\r';
  *out++ = '\n';
  return out;
}

WriteResult write_spectrum(const std::filesystem::path& file, std::string_view header,
                           const std::complex<float>* transform, const SpanLayout& layout,
                           float scale, LineEnd line_end) {
  FileHandle out = open_file(file, "wb");
  if (!out) return WriteResult::CannotWrite;
  bool ok = std::fwrite(header.data(), 1, header.size(), out.get()) == header.size();

  // The extra room holds the line that crosses the block size, since the fill level is tested
  // after a line is appended.
  std::vector<char> block(kWriteBlockChars + kMaxBinLineChars);
  char* const start = block.data();
  char* end = start;
  for (std::int64_t j = 0; j < layout.bins && ok; ++j) {
    // With 4 bins the records take the positions 2, 3, 0, 1, so the lowest frequency comes first.
    end = append_bin_line(end, transform[layout.position_of_record(j)] * scale, line_end);
    if (end - start >= static_cast<std::ptrdiff_t>(kWriteBlockChars)) {
      const auto count = static_cast<std::size_t>(end - start);
      ok = std::fwrite(start, 1, count, out.get()) == count;
      end = start;
    }
  }
  const auto count = static_cast<std::size_t>(end - start);
  ok = ok && std::fwrite(start, 1, count, out.get()) == count;
  // Buffered data may fail to reach the disk as late as the close, so its result counts.
  // close_file stands first so that it also runs after an earlier error.
  ok = close_file(out) && ok;
  return ok ? WriteResult::Written : WriteResult::CannotWrite;
}

}  // namespace wexa::synth
