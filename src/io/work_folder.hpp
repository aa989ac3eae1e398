#pragma once
// The working folder and the fixed names of the files wexa keeps there.
#include <filesystem>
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

// Every working file is resolved against this folder: "." for the program,
// a temporary folder in tests.
struct WorkFolder {
  std::filesystem::path dir = ".";

  std::filesystem::path file(std::string_view name) const { return dir / name; }
  // A path from the settings (sourcepath + a name): relative ones are taken
  // from the working folder.
  std::filesystem::path resolve(std::string_view path) const { return dir / path; }
};

}  // namespace wexa
