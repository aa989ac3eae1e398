// Arbitrary format texts and values through the "#" fields and the plain
// conversions: any value, however extreme, gives text and nothing worse.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "format/field_format.hpp"
#include "format/number_text.hpp"
#include "format/time_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 16) return 0;
  double real = 0.0;
  std::int64_t integer = 0;
  std::memcpy(&real, data, 8);
  std::memcpy(&integer, data + 8, 8);
  float single = 0.0f;
  std::memcpy(&single, data, 4);
  const std::string_view format(reinterpret_cast<const char*>(data + 16), size - 16);

  (void)wexa::format::format_fields(format, {integer, real, single, real});
  for (int positions = 0; positions < 10; ++positions) {
    (void)wexa::format::layout_field(positions, positions % 5, positions % 2 == 0, real);
    (void)wexa::format::layout_field(positions, positions % 4, true, single);
  }
  (void)wexa::format::double_text(real);
  (void)wexa::format::float_text(single);
  (void)wexa::format::int_text(integer);
  (void)wexa::format::time_text(single);
  return 0;
}
