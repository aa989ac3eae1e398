// Arbitrary text as a settings file and a call list (split at the first NUL
// byte): the settings reader, the home locator, the call list, the encoder
// and the pattern table.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "calls/call_list.hpp"
#include "calls/locator.hpp"
#include "calls/pattern_table.hpp"
#include "io/settings.hpp"
#include "io/text_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view settings_text = input.substr(0, split);
  const std::string_view calls_text =
      split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);

  wexa::Settings settings;
  for (const std::string& line : wexa::split_lines(settings_text)) {
    wexa::apply_settings_line(settings, line);
  }
  wexa::derive_settings(settings);

  const auto home = wexa::calls::home_position(settings.myqth);
  if (!home) (void)wexa::calls::home_locator_warning(settings.myqth);
  const wexa::calls::CallTable calls = wexa::calls::parse_call_list(calls_text, home).table;
  const auto patterns = wexa::calls::build_pattern_table(calls);
  if (const auto* table = std::get_if<wexa::calls::PatternTable>(&patterns)) {
    if (table->size() != calls.size()) __builtin_trap();
  }
  (void)wexa::calls::search_list_text(calls);
  return 0;
}
