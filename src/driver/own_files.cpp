/*
 * Decides whether a listed file is one the program itself uses. The names are compared first, and
 * only a match leads to the question on disk whether both paths reach the same file.
 */
#include "driver/own_files.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "format/ascii.hpp"
#include "page/page_writer.hpp"

namespace wexa {
namespace {

// The settings file is not in this table because the command line can name it; is_own_file tests
// it apart.
constexpr std::array kOwnFiles{kDoneList, kListing, kLocalCopy, kStore,     kCallList,
                               kDetected, kOutx,    kHistory,   kUploadLog, page::kPageFile};
constexpr std::string_view kPartSuffix = ".part";

bool same_name_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ascii::to_lower(x) == ascii::to_lower(y); });
}

// A path that cannot be looked up sets the error and yields false, so the file then does not count
// as an own one.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

// `name` is `own` or `own` + ".part", in any letter case.
bool names_own(std::string_view name, std::string_view own) {
  // With own "fft.txt", "FFT.TXT.part" has 12 = 7 + 5 characters and is cut to "FFT.TXT". The
  // length test comes first, so substr never starts past the end.
  if (name.size() == own.size() + kPartSuffix.size() &&
      same_name_ignoring_case(name.substr(own.size()), kPartSuffix)) {
    name = name.substr(0, own.size());
  }
  return same_name_ignoring_case(name, own);
}

}  // namespace

bool is_own_file(const std::string& name, const std::filesystem::path& source,
                 const WorkFolder& work, const std::filesystem::path& settings_file) {
  // The name alone says little: the same name may be a spectrum in another folder.
  for (const std::string_view own : kOwnFiles) {
    if (names_own(name, own) && same_file(source, work.file(name))) return true;
  }
  return !settings_file.empty() && names_own(name, settings_file.filename().string()) &&
         same_file(source, settings_file);
}

}  // namespace wexa
