// The quick float reader against std::from_chars on arbitrary bytes: where
// the quick reader gives a value, it must be std::from_chars' value and end.
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "format/fast_float_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* first = reinterpret_cast<const char*>(data);
  const char* last = first + size;
  const auto fast = wexa::format::read_float_fast(first, last);
  if (!fast) return 0;
  float expected = 0.0f;
  const auto [end, error] = std::from_chars(first, last, expected);
  if (error != std::errc{} || end != fast->end ||
      std::bit_cast<std::uint32_t>(expected) != std::bit_cast<std::uint32_t>(fast->value)) {
    std::abort();
  }
  return 0;
}
