#pragma once
// Copying a file so that the target only ever holds a whole copy.
#include <filesystem>

namespace wexa {

// Copies `from` to `to`. The copy is written beside the target and renamed
// over it; it is written into the blocks of the old target where there is
// one, because freeing a large file and taking its blocks again can cost
// more than the copy itself. An unreadable source leaves `to` as it was; a
// copy that fails once begun leaves no `to` at all, never a part of one.
// True when `to` holds a whole copy.
bool copy_whole(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace wexa
