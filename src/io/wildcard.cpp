#include "io/wildcard.hpp"

#include <algorithm>

#include "format/ascii.hpp"

namespace wexa {
namespace {

bool match_from(std::string_view name, std::string_view pattern) {
  // Iterative glob with backtracking to the last "*": linear in practice.
  std::size_t n = 0, p = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '?' && name[n] == '.') {
      ++p;  // "?" takes no dot: before one it matches nothing
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || ascii::to_upper(pattern[p]) == ascii::to_upper(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  // At the end of the name "*" and "?" match nothing.
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) ++p;
  return p == pattern.size();
}

}  // namespace

bool wildcard_match(std::string_view name, std::string_view pattern) {
  if (match_from(name, pattern)) return true;
  // "*.*" and "x*.*" also take names without a dot, as the command interpreter does.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return match_from(name, pattern.substr(0, pattern.size() - 2));
  }
  return false;
}

void sort_listing(std::vector<std::string>& names) {
  const auto folded_less = [](std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(ascii::to_upper(x)) <
             static_cast<unsigned char>(ascii::to_upper(y));
    });
  };
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    if (folded_less(a, b)) return true;
    if (folded_less(b, a)) return false;
    return a < b;  // names that differ only in case: a fixed order all the same
  });
}

}  // namespace wexa
