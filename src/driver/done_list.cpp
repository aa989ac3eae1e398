/*
 * Answers whether a name is in the done list from a set in memory, reloaded when the file's stamp
 * differs.
 */
#include "driver/done_list.hpp"

#include "io/text_file.hpp"

namespace wexa {

void DoneList::refresh() {
  std::error_code error;
  // The stamp is taken before the lines are read, so an edit made in between leaves an older stamp
  // and the next lookup reads again.
  const std::optional<FileStamp> now = file_stamp(file_, error);
  if (!now) {
    // Unreadable reads as empty.
    stamp_.reset();
    names_.clear();
    return;
  }
  if (stamp_ == now) return;
  names_.clear();
  for (std::string& line : read_lines(file_)) names_.insert(std::move(line));
  stamp_ = now;
}

bool DoneList::contains(const std::string& name) {
  refresh();
  return names_.contains(name);
}

std::error_code DoneList::record(const std::string& name) const {
  return append_file(file_, name + std::string(kLineEnd));
}

std::error_code DoneList::create_if_missing() const { return append_file(file_, ""); }

}  // namespace wexa
