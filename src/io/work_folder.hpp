#pragma once
// The working folder and the fixed names of the files wexa keeps there.
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace wexa {

inline constexpr std::string_view kSettingsFile = "wexa.ini";
inline constexpr std::string_view kDoneList = "dirdone.txt";
inline constexpr std::string_view kListing = "dirw.txt";
inline constexpr std::string_view kLocalCopy = "fft.txt";
inline constexpr std::string_view kStore = "fft.dat";
inline constexpr std::string_view kCallList = "callsloc.txt";
inline constexpr std::string_view kDetected = "detected.txt";
inline constexpr std::string_view kOutx = "outx.txt";
inline constexpr std::string_view kHistory = "history.txt";
inline constexpr std::string_view kUploadLog = "upload.log";

// A path from UTF-8 text (settings, listings, the command line). On Windows the
// C++ library would take narrow text byte by byte as Latin-1; text that is not
// UTF-8 still gets that reading rather than an exception.
inline std::filesystem::path utf8_path(std::string_view text) {
#ifdef _WIN32
  try {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
  } catch (const std::exception&) {
  }
#endif
  return std::filesystem::path(text);
}

// Every working file is resolved against this folder: "." for the program,
// a temporary folder in tests.
struct WorkFolder {
  std::filesystem::path dir = ".";

  std::filesystem::path file(std::string_view name) const { return dir / utf8_path(name); }
  // A path from the settings (sourcepath + a name): relative ones are taken
  // from the working folder.
  std::filesystem::path resolve(std::string_view path) const { return dir / utf8_path(path); }
};

}  // namespace wexa
