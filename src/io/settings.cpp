/*
 * Maps the text lines of a settings file onto the fields of Settings through one table of names
 * and member pointers. read_settings applies the lines in file order to a default record, so the
 * last of several lines with the same key wins, and then computes the derived fields. Applying a
 * line ignores what it does not recognise; settings_warnings reads the file separately to report
 * such lines, and shares the comment stripping and key lookup so that both judge a key alike.
 */
#include "io/settings.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <variant>

#include "format/ascii.hpp"
#include "io/file_handle.hpp"
#include "io/number_reader.hpp"
#include "io/text_file.hpp"
#include "io/work_folder.hpp"

namespace wexa {
namespace {

using Field = std::variant<std::int16_t Settings::*, float Settings::*, double Settings::*,
                           std::string Settings::*>;

// Ties a key to the member it sets; the type of the member pointer decides how the value is
// converted.
struct Key {
  std::string_view name;
  Field field;
};

// Names must be in lower case, because callers lower the key from the file before an exact
// comparison. A setting without an entry here cannot be set from the file and is reported as
// unknown.
constexpr std::array kKeys{
    Key{"verbose", &Settings::verbose},
    Key{"myqth", &Settings::myqth},
    Key{"sourcepath", &Settings::sourcepath},
    Key{"pattern", &Settings::pattern},
    Key{"opspeed", &Settings::opspeed},
    Key{"spotdelay", &Settings::spotdelay},
    Key{"timetol", &Settings::timetol},
    Key{"sleeptime", &Settings::sleeptime},
    Key{"settletime", &Settings::settletime},
    Key{"sr", &Settings::sr},
    Key{"dec", &Settings::dec},
    Key{"fc", &Settings::fc},
    Key{"ns1", &Settings::ns1},
    Key{"ns2", &Settings::ns2},
    Key{"thresholddbc", &Settings::thresholddbc},
    Key{"thresholddbi", &Settings::thresholddbi},
    Key{"thresholddbcor", &Settings::thresholddbcor},
    Key{"minpeakspacing", &Settings::minpeakspacing},
    Key{"npm", &Settings::npm},
    Key{"lorantol", &Settings::lorantol},
    Key{"lorangri", &Settings::lorangri},
    Key{"fignore", &Settings::fignore},
    Key{"ignoretol", &Settings::ignoretol},
    Key{"uploadcmd", &Settings::uploadcmd},
    Key{"outxpeak", &Settings::outxpeak},
    Key{"snroffsetdb", &Settings::snroffsetdb},
    Key{"reverseoutput", &Settings::reverseoutput},
    Key{"mycall", &Settings::mycall},
    Key{"pskreporter", &Settings::pskreporter},
    Key{"antenna", &Settings::antenna},
    Key{"page", &Settings::page},
    Key{"sensitive", &Settings::sensitive},
    Key{"sensk", &Settings::sensk},
    Key{"senspfa", &Settings::senspfa},
    Key{"threads", &Settings::threads},
};

// Kept out of kKeys because it raises a flag instead of storing a value, so both the parser and
// the warnings test for it separately.
constexpr std::string_view kEmptyDoneList = "emptydirdone";

// Text before the first ";", then before the first "'".
std::string_view strip_comment(std::string_view line) {
  // Without a match find gives npos and substr keeps the whole line. Quoting is not recognised, so
  // a text value cannot contain either character.
  line = line.substr(0, line.find(';'));
  return line.substr(0, line.find('\''));
}

void assign(Settings& settings, const Field& field, std::string_view value) {
  // The branch is chosen at compile time for each member type. A 16-bit field saturates, so
  // "npm=40000" stores 32767. The last branch takes whatever type is left, at present double; a
  // new alternative in Field needs its own branch if a plain number does not suit it.
  std::visit(
      [&](auto member) {
        using T = std::remove_reference_t<decltype(settings.*member)>;
        if constexpr (std::is_same_v<T, std::string>) {
          settings.*member = std::string(value);
        } else if constexpr (std::is_same_v<T, std::int16_t>) {
          settings.*member = to_int16(read_number(value));
        } else if constexpr (std::is_same_v<T, float>) {
          settings.*member = static_cast<float>(read_number(value));
        } else {
          settings.*member = read_number(value);
        }
      },
      field);
}

std::vector<std::int16_t> parse_lorangri(std::string_view text) {
  // Four digits in fields of five characters; the separator is never read.
  const auto entries = static_cast<std::size_t>(std::nearbyint((text.size() + 1) / 5.0));
  std::vector<std::int16_t> list;
  list.reserve(entries);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t start = 5 * i;
    const std::string_view field = start < text.size() ? text.substr(start, 4) : std::string_view{};
    list.push_back(to_int16(read_number(field)));
  }
  return list;
}

// The entry of the settings table whose key is `key`, byte for byte.
const Key* find_key(std::string_view key) {
  // The result points into the constant table, so it stays valid for the whole run; null means no
  // such key.
  const auto entry =
      std::find_if(kKeys.begin(), kKeys.end(), [&](const Key& k) { return k.name == key; });
  return entry == kKeys.end() ? nullptr : &*entry;
}

}  // namespace

unsigned thread_count(const Settings& settings) {
  // More threads than any machine has cores only cost memory and start-up time.
  constexpr unsigned kMostThreads = 256;
  // The sign is tested before the cast, since a negative value would become a huge unsigned one.
  if (settings.threads > 0) return std::min(static_cast<unsigned>(settings.threads), kMostThreads);
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1.
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
}

// Must run again after a change to sr, dec, opspeed, snroffsetdb or lorangri, as the derived
// fields do not follow by themselves.
void derive_settings(Settings& settings) {
  settings.df = settings.sr / settings.dec;
  constexpr float kBaseOffset = -68.8f;
  // At opspeed 32 the logarithm is 0 and the base offset stands; doubling it to 64 lowers the
  // result by about 3.01 dB, to -71.81 with snroffsetdb 0.
  settings.snroffset = static_cast<float>(static_cast<double>(kBaseOffset) + settings.snroffsetdb -
                                          10.0 * std::log10(settings.opspeed / 32.0));
  settings.lorangrilist = parse_lorangri(settings.lorangri);
}

Settings default_settings() {
  Settings settings;
  derive_settings(settings);
  return settings;
}

// Joining lets a name with a blank work unquoted: the arguments "my" and "station.ini" give "my
// station.ini".
std::string settings_file_name(const std::vector<std::string>& arguments) {
  std::string joined;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) joined.push_back(' ');
    joined += arguments[i];
  }
  return joined.empty() ? std::string(kSettingsFile) : joined;
}

// Leaves the derived fields untouched, so derive_settings has to follow the last line.
void apply_settings_line(Settings& settings, std::string_view line) {
  line = strip_comment(line);
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return;
  // Keys match whatever their case; values keep theirs (paths, URLs, keys).
  const std::string key = ascii::lowered(line.substr(0, equals));
  // Only the value is trimmed. The key keeps its blanks, so "npm =30" matches nothing here and
  // leaves the default in place.
  const std::string_view value = trim_blanks(line.substr(equals + 1));
  if (key == kEmptyDoneList) {
    // The text after "=" is not looked at: "emptydirdone=0" sets the flag too.
    settings.emptydirdone = true;
    return;
  }
  if (const Key* entry = find_key(key)) assign(settings, entry->field, value);
}

std::vector<std::string> settings_warnings(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  std::vector<std::string> warnings;
  // Tested first because read_lines gives no lines for a missing file, which would look like a
  // file without mistakes.
  if (!open_file(file, "rb")) {
    std::error_code error;
    // The overload taking an error code reports a failed check through it instead of throwing.
    warnings.push_back(name +
                       (std::filesystem::exists(file, error) ? ": cannot be read" : " not found") +
                       ": all settings are defaults");
    return warnings;
  }
  int number = 0;
  for (const std::string& raw : read_lines(file)) {
    // Counted before any line is skipped, so comments and lines without "=" keep the numbers in
    // step.
    ++number;
    const std::string_view line = strip_comment(raw);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view written = line.substr(0, equals);
    const std::string key = ascii::lowered(written);
    const std::string trimmed = ascii::lowered(trim_blanks(written));
    const auto known = [](std::string_view k) { return k == kEmptyDoneList || find_key(k); };
    if (known(key)) continue;
    const std::string where = name + " line " + std::to_string(number) + ": ";
    // The exact key has already failed, so a match now means that only the blanks are wrong.
    if (known(trimmed)) {
      warnings.push_back(where + "\"" + std::string(written) +
                         "\" is not a setting; no blanks before \"=\"");
    } else {
      warnings.push_back(where + "unknown setting \"" + std::string(written) + "\"");
    }
  }
  return warnings;
}

Settings read_settings(const std::filesystem::path& file) {
  Settings settings;
  for (const std::string& line : read_lines(file)) apply_settings_line(settings, line);
  derive_settings(settings);
  return settings;
}

}  // namespace wexa
