#pragma once
// Which listed files the spectrum program may still be writing: a file counts
// as settled once its length and modification time stayed the same for the
// settle time, measured on the platform's steady clock.
#include <string>
#include <unordered_map>
#include <vector>

#include "io/file_stamp.hpp"

namespace wexa {

class SettleWatch {
 public:
  explicit SettleWatch(double settle_s) : settle_s_(settle_s) {}

  // Notes how `name` looks at `now_s`; true when it has looked so for the
  // settle time. A settle time of 0 or less settles every file at once.
  bool settled(const std::string& name, const FileStamp& look, double now_s);
  // [s] when `name` may first be settled, on the same clock.
  double due_s(const std::string& name) const;
  // Forgets a file that was taken or failed.
  void forget(const std::string& name) { seen_.erase(name); }
  // Forgets the files that are no longer listed.
  void keep_only(const std::vector<std::string>& listed);

 private:
  struct Seen {
    FileStamp look;
    double since_s = 0.0;  // [s] since when it looks so
  };
  double settle_s_;
  std::unordered_map<std::string, Seen> seen_;
};

}  // namespace wexa
