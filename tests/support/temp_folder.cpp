/*
 * Creates a randomly named folder, reads and writes files in it byte for byte, and deletes it with
 * everything inside on destruction.
 */
#include "support/temp_folder.hpp"

#include <fstream>
#include <random>
#include <sstream>

namespace wexa::testing {

TempFolder::TempFolder() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const auto base = std::filesystem::temp_directory_path();
  // create_directory returns false when the name is taken, so another number is drawn; other
  // errors throw.
  do {
    path_ = base / ("wexa-test-" + std::to_string(random()));
  } while (!std::filesystem::create_directory(path_));
}

TempFolder::~TempFolder() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::write(std::string_view name, std::string_view content) const {
  const auto target = file(name);
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string TempFolder::read(std::string_view name) const {
  // A missing file and an empty one both give ""; exists() tells them apart.
  std::ifstream in(file(name), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace wexa::testing
