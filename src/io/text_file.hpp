#pragma once
// Text files as wexa reads and writes them: a line read ends at CR, LF or
// CR LF; a line written ends with CR LF. A file that cannot be opened reads
// as empty; one that cannot be written is not written.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace wexa {

inline constexpr std::string_view kLineEnd = "\r\n";

// Splits text into lines; a last line without a line end counts, an empty
// text has no lines.
std::vector<std::string> split_lines(std::string_view text);

std::string read_file(const std::filesystem::path& file);
std::vector<std::string> read_lines(const std::filesystem::path& file);

// Creates or truncates `file` and writes `text`.
void write_file(const std::filesystem::path& file, std::string_view text);
// Appends `text` to `file`, creating it when missing.
void append_file(const std::filesystem::path& file, std::string_view text);

// Removes blanks (the space character only) at both ends.
std::string_view trim_blanks(std::string_view text);

}  // namespace wexa
