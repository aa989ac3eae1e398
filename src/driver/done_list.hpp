#pragma once
// The done list "dirdone.txt": one bare file name per line, appended to,
// kept across runs; other programs may edit it at any time.
//
// The names are held in a hash set that is read again whenever the file's
// size or modification time changed, so a pass over N listed names costs
// O(N) and an edit still takes effect for the next name looked up.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_set>

#include "io/file_stamp.hpp"

namespace wexa {

class DoneList {
 public:
  explicit DoneList(std::filesystem::path file) : file_(std::move(file)) {}

  // True when `name` is a whole line of the file, byte for byte.
  bool contains(const std::string& name);
  // Appends `name` and a line end; the error when it did not reach the disk.
  std::error_code record(const std::string& name) const;
  // Creates an empty done list when there is none.
  std::error_code create_if_missing() const;

 private:
  void refresh();

  std::filesystem::path file_;
  std::optional<FileStamp> stamp_;  // of the content in names_; empty: not read yet or unreadable
  std::unordered_set<std::string> names_;
};

}  // namespace wexa
