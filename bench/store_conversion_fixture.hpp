#pragma once
// Generated text spectra for the store benchmarks, in the layout the spectrum
// program writes:
//   20140101 93000 0 0\r\n
//   -1.234567e-04 5.678901e-05\r\n      re im of one bin per line, 7 digits
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "io/memory_console.hpp"
#include "io/settings.hpp"
#include "spectrum/spectrum_text.hpp"
#include "spectrum/store_conversion.hpp"

namespace wexa::bench {

// Noise of about 1e-4 with the occasional strong line, from a fixed seed.
inline void write_text_spectrum(const std::filesystem::path& file, std::int64_t bins) {
  std::FILE* out = std::fopen(file.string().c_str(), "wb");
  if (out == nullptr) return;
  std::vector<char> buffer(1 << 20);
  std::size_t used = 0;
  auto put = [&](const char* text, std::size_t size) {
    if (used + size > buffer.size()) {
      std::fwrite(buffer.data(), 1, used, out);
      used = 0;
    }
    for (std::size_t i = 0; i < size; ++i) buffer[used++] = text[i];
  };
  const std::string header = "20140101 93000 0 0\r\n";
  put(header.data(), header.size());
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  auto next_value = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const double unit = static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
    return static_cast<float>(unit * ((state & 0xFFFF) == 0 ? 1e-1 : 2e-4));
  };
  char field[32];
  for (std::int64_t bin = 0; bin < bins; ++bin) {
    for (const char* separator : {" ", "\r\n"}) {
      const auto end =
          std::to_chars(field, field + sizeof field, next_value(), std::chars_format::scientific, 6)
              .ptr;
      put(field, static_cast<std::size_t>(end - field));
      put(separator, separator[1] == '\0' ? 1 : 2);
    }
  }
  std::fwrite(buffer.data(), 1, used, out);
  std::fclose(out);
}

inline constexpr std::size_t kBareParseBufferBytes = 1 << 20;

inline bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
}

// The baseline of the conversion: the same 1 MiB reads and std::from_chars on
// every field, the values summed so that nothing is optimised away.
inline double bare_parse(const std::filesystem::path& file) {
  std::FILE* in = std::fopen(file.string().c_str(), "rb");
  if (in == nullptr) return 0.0;
  std::vector<char> buffer(kBareParseBufferBytes);
  std::size_t pos = 0;
  std::size_t end = 0;
  bool eof = false;
  double sum = 0.0;
  for (;;) {
    if (end - pos <= spectrum::SpectrumText::kMaxFieldChars && !eof) {
      std::memmove(buffer.data(), buffer.data() + pos, end - pos);
      end -= pos;
      pos = 0;
      const std::size_t got = std::fread(buffer.data() + end, 1, buffer.size() - end, in);
      eof = got < buffer.size() - end;
      end += got;
    }
    while (pos < end && is_separator(buffer[pos])) ++pos;
    if (pos == end) {
      if (eof) break;
      continue;
    }
    float value = 0.0f;
    const char* first = buffer.data() + pos;
    const auto result = std::from_chars(first, buffer.data() + end, value);
    sum += static_cast<double>(value);
    pos = result.ptr == first ? pos + 1 : static_cast<std::size_t>(result.ptr - buffer.data());
  }
  std::fclose(in);
  return sum;
}

// The whole conversion as wexa runs it: header skipped, records written, on
// `threads` threads (0: all cores).
inline std::int64_t convert_text(const std::filesystem::path& text_file,
                                 const std::filesystem::path& store, std::int16_t threads = 0) {
  spectrum::SpectrumText text(text_file);
  text.next_int32();
  text.next_int32();
  text.next_float();
  text.next_float();
  MemoryConsole console;
  Settings settings = default_settings();
  settings.threads = threads;
  return spectrum::convert_to_store(text, store, settings, console).records;
}

// The baseline of the stage benchmarks: "conversion", `text_file` (of `bins`
// bins) converted into a scratch store in `dir` on one thread, five repetitions.
inline void register_conversion(const std::filesystem::path& text_file,
                                const std::filesystem::path& dir, std::int64_t bins) {
  benchmark::RegisterBenchmark("conversion",
                               [text_file, dir, bins](benchmark::State& state) {
                                 for (auto _ : state) {
                                   if (convert_text(text_file, dir / "converted.dat", 1) != bins) {
                                     state.SkipWithError("wrong record count");
                                   }
                                 }
                               })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5);
}

}  // namespace wexa::bench
