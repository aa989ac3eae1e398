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

// Creates or truncates `file` and writes `text`; the error when it could
// not be opened, written or closed (a full disk shows at the close).
std::error_code write_file(const std::filesystem::path& file, std::string_view text);
// Appends `text` to `file`, creating it when missing; the error as above.
std::error_code append_file(const std::filesystem::path& file, std::string_view text);

// "NAME: reason" for a failed write of `file`, as row 1 shows it.
std::string write_failure_text(const std::filesystem::path& file, std::error_code error);

// Removes blanks (the space character only) at both ends.
std::string_view trim_blanks(std::string_view text);

}  // namespace wexa
