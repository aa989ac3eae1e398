/*
 * Remembers for each file its last look and since when it has had it; a changed look starts the
 * wait anew.
 */
#include "driver/settle_watch.hpp"

#include <unordered_set>

namespace wexa {

bool SettleWatch::settled(const std::string& name, const FileStamp& look, double now_s) {
  auto [it, fresh] = seen_.try_emplace(name, Seen{look, now_s});
  // With a settle time of 10, a look that changes at 104 is unsettled at 113 and settled at 114.
  if (!fresh && !(it->second.look == look)) it->second = Seen{look, now_s};
  return now_s - it->second.since_s >= settle_s_;
}

double SettleWatch::due_s(const std::string& name) const {
  const auto it = seen_.find(name);
  return it == seen_.end() ? 0.0 : it->second.since_s + settle_s_;
}

void SettleWatch::keep_only(const std::vector<std::string>& listed) {
  if (seen_.empty()) return;
  const std::unordered_set<std::string> names(listed.begin(), listed.end());
  std::erase_if(seen_, [&](const auto& entry) { return !names.contains(entry.first); });
}

}  // namespace wexa
