#pragma once
// Copying a file so that the target only ever holds a whole copy.
#include <filesystem>

#include "io/platform.hpp"

namespace wexa {

// Copies `from` to `to`. The copy is written beside the target and renamed
// over it; it is written into the blocks of the old target where there is
// one, because freeing a large file and taking its blocks again can cost
// more than the copy itself. A source that cannot be opened leaves `to` as it
// was; a copy that fails once begun leaves no `to` at all, never a part of
// one. Every failure keeps its own reason (a full disk shows as such).
CopyResult copy_whole(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace wexa
