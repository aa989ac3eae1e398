#pragma once
// The one reader of decimal numbers in text: the longest prefix of the form
//
//   [+|-] digits [. digits] [E|e|D|d [+|-] digits]     "1.5D-3", "-.25e+04", "5."
//
// with at least one mantissa digit; an exponent without digits is not part of
// it ("1e" reads as 1). Values too large for the type read as +-infinity, too
// small ones as +-0. No such prefix reads as 0 with length 0.
#include <cstddef>
#include <string_view>

namespace wexa::format {

template <typename Real>
struct NumberPrefix {
  Real value{0};
  std::size_t length = 0;  // [chars] of the text that the number takes
};

template <typename Real>
NumberPrefix<Real> read_number_prefix(std::string_view text);

extern template NumberPrefix<float> read_number_prefix<float>(std::string_view);
extern template NumberPrefix<double> read_number_prefix<double>(std::string_view);

}  // namespace wexa::format
