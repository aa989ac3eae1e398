/*
 * Turns the bytes of one datagram into header fields, set ids and data records, or into a text
 * naming the first rule they break. The message is walked set by set, and each set's content is
 * read through a cursor that ends where the set ends, so no field can run into the next set.
 * Template sets fill a map that outlives the call, and data sets are cut into fields by it, so a
 * template has to reach the same reader before its data. Overruns are thrown by the cursor and
 * caught in read, which returns them as errors.
 */
#include "e2e/ipfix_reader.hpp"

#include <cstddef>
#include <stdexcept>

namespace wexa::e2e {
namespace {

// A marker, not a size: taken as a byte count it would ask for 65535 bytes per value.
constexpr std::uint16_t kVariable = 65535;

// Reads big-endian numbers from a byte range; throws at its end.
class Cursor {
 public:
  // Holds a reference, so the bytes must outlive the cursor. `end` is exclusive and must not lie
  // before `begin`, since left() subtracts unsigned numbers.
  Cursor(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end)
      : bytes_(bytes), at_(begin), end_(end) {}

  std::size_t left() const { return end_ - at_; }
  // Fewer than 4 bytes, all zero: the padding that aligns the next set.
  bool only_padding_left() const {
    // Three zero bytes count as padding, four do not. An exhausted range counts too.
    if (left() >= 4) return false;
    for (std::size_t i = at_; i < end_; ++i) {
      if (bytes_[i] != 0) return false;
    }
    return true;
  }
  std::size_t at() const { return at_; }
  // The bytes 0x01 0x2C give 1 * 256 + 44 = 300. Widths above 8 would push the first bytes out of
  // the value.
  std::uint64_t number(std::size_t width) {
    need(width);
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = value << 8 | bytes_[at_++];
    return value;
  }
  std::vector<std::uint8_t> take(std::size_t count) {
    need(count);
    std::vector<std::uint8_t> value(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                                    bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + count));
    at_ += count;
    return value;
  }

 private:
  void need(std::size_t count) const {
    // Comparing with what is left, instead of adding to the position, cannot overflow. It runs
    // before the position moves.
    if (count > left()) throw std::runtime_error("runs past its set or message");
  }
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_;
  std::size_t end_;
};

}  // namespace

std::string DataRecord::text(ElementKey key) const {
  const auto found = values.find(key);
  return found == values.end() ? "" : std::string(found->second.begin(), found->second.end());
}

// An absent element gives 0, the same as a zero that was sent; look into `values` to tell them
// apart.
std::uint64_t DataRecord::unsigned_value(ElementKey key) const {
  const auto found = values.find(key);
  std::uint64_t value = 0;
  if (found != values.end()) {
    for (const std::uint8_t byte : found->second) value = value << 8 | byte;
  }
  return value;
}

std::int64_t DataRecord::signed_value(ElementKey key) const {
  const auto found = values.find(key);
  // An empty value must leave here, because bits - 1 below would wrap around and make the shift
  // invalid.
  if (found == values.end() || found->second.empty()) return 0;
  const std::size_t bits = 8 * found->second.size();
  const std::uint64_t raw = unsigned_value(key);
  // Extends the sign of short values: the byte 0xFF is 255 with its top bit set, so 255 - 256 =
  // -1. Eight bytes skip this, as a shift by 64 is undefined, and the plain cast already gives the
  // sign.
  if (bits < 64 && (raw >> (bits - 1)) != 0) {
    return static_cast<std::int64_t>(raw) - (std::int64_t{1} << bits);
  }
  return static_cast<std::int64_t>(raw);
}

IpfixReader::Result IpfixReader::read(const std::vector<std::uint8_t>& bytes) {
  try {
    Cursor header(bytes, 0, bytes.size());
    IpfixMessage message;
    message.version = static_cast<std::uint16_t>(header.number(2));
    const std::size_t length = header.number(2);
    message.export_time_s = static_cast<std::uint32_t>(header.number(4));
    message.sequence = static_cast<std::uint32_t>(header.number(4));
    message.observation_domain = static_cast<std::uint32_t>(header.number(4));
    if (message.version != 10) return {std::nullopt, "version is not 10"};
    // From here on bytes.size() is also the end of the message.
    if (length != bytes.size()) return {std::nullopt, "length is not the datagram's"};

    std::size_t set_start = header.at();
    while (set_start < bytes.size()) {
      Cursor set_header(bytes, set_start, bytes.size());
      const auto set_id = static_cast<std::uint16_t>(set_header.number(2));
      const std::size_t set_length = set_header.number(2);
      // A length of 0 would leave set_start where it is and loop forever; 1 to 3 would end the set
      // inside its own header.
      if (set_length < 4 || set_start + set_length > bytes.size()) {
        return {std::nullopt, "set " + std::to_string(set_id) + " has a wrong length"};
      }
      message.set_ids.push_back(set_id);
      Cursor set(bytes, set_header.at(), set_start + set_length);

      if (set_id == 2 || set_id == 3) {
        // Template records until only padding (shorter than a record header) is left.
        while (set.left() >= 4) {
          const auto template_id = static_cast<std::uint16_t>(set.number(2));
          const std::size_t field_count = set.number(2);
          // The id doubles as the set id of the data, and only ids from 256 up reach the data
          // branch.
          if (template_id < 256) return {std::nullopt, "template id below 256"};
          if (set_id == 3) {
            const std::size_t scope_count = set.number(2);
            // The scope count is only checked. Scope fields are then stored like the others, in
            // order.
            if (scope_count > field_count) return {std::nullopt, "more scope fields than fields"};
          }
          Template fields;
          for (std::size_t i = 0; i < field_count; ++i) {
            const auto id = static_cast<std::uint16_t>(set.number(2));
            const auto field_length = static_cast<std::uint16_t>(set.number(2));
            // The top bit says that a 4-byte enterprise number follows: 0x8005 is element 5 of
            // that enterprise. Leaving those bytes unread would shift every later field.
            const std::uint32_t enterprise =
                (id & 0x8000) != 0 ? static_cast<std::uint32_t>(set.number(4)) : 0;
            fields.push_back({{enterprise, static_cast<std::uint16_t>(id & 0x7FFF)}, field_length});
          }
          // Replaces an earlier template with this id, and stays in place even if a later set
          // makes the message fail.
          templates_[{message.observation_domain, template_id}] = fields;
        }
      } else if (set_id >= 256) {
        const auto found = templates_.find({message.observation_domain, set_id});
        if (found == templates_.end()) return {std::nullopt, "data set without its template"};
        const Template& fields = found->second;
        // A variable field counts 1, its length byte: lengths 4, variable and 2 give 7. A sum of 0
        // must not enter the loop below, which would never use up a byte.
        std::size_t smallest = 0;
        for (const FieldSpecifier& field : fields)
          smallest += field.length == kVariable ? 1 : field.length;
        // Strictly, padding is shorter than the smallest record; a set of
        // variable-length texts (3 bytes at the least) is still padded to 4.
        while (set.left() >= smallest && smallest > 0 && !set.only_padding_left()) {
          DataRecord record;
          record.template_id = set_id;
          for (const FieldSpecifier& field : fields) {
            std::size_t value_length = field.length;
            if (field.length == kVariable) {
              value_length = set.number(1);
              // A first byte of 5 means 5 bytes of value; 255, 0x01, 0x2C means 300.
              if (value_length == 255) value_length = set.number(2);
            }
            record.values[field.key] = set.take(value_length);
          }
          message.records.push_back(std::move(record));
        }
      } else {
        return {std::nullopt, "set id " + std::to_string(set_id) + " is reserved"};
      }
      for (const std::uint8_t padding : set.take(set.left())) {
        if (padding != 0) return {std::nullopt, "padding is not zero"};
      }
      // Moves on by the declared length, which is where the set's cursor ended.
      set_start += set_length;
    }
    return {std::move(message), ""};
  } catch (const std::runtime_error& error) {
    return {std::nullopt, error.what()};
  }
}

}  // namespace wexa::e2e
