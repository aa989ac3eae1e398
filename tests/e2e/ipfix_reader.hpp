#pragma once
// An IPFIX collector's reading of messages, written from RFC 7011 alone
// (not from wexa's encoder), to check what wexa sends:
//   message header (16 bytes), then sets: 2 templates, 3 options templates,
//   256 and up data records of the template with that id; set lengths
//   include their 4-byte header; a set ends in zero padding, up to 3 bytes;
//   variable-length fields are a length byte (255: a 16-bit length follows)
//   and the value.
// Templates are kept from message to message, per observation domain.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wexa::e2e {

// An information element: enterprise number (0 for IANA's) and element id.
using ElementKey = std::pair<std::uint32_t, std::uint16_t>;

struct DataRecord {
  std::uint16_t template_id = 0;
  std::map<ElementKey, std::vector<std::uint8_t>> values;

  std::string text(ElementKey key) const;
  std::uint64_t unsigned_value(ElementKey key) const;  // big-endian, any width up to 8
  std::int64_t signed_value(ElementKey key) const;
};

struct IpfixMessage {
  std::uint16_t version = 0;
  std::uint32_t export_time_s = 0;
  std::uint32_t sequence = 0;
  std::uint32_t observation_domain = 0;
  std::vector<std::uint16_t> set_ids;  // in message order
  std::vector<DataRecord> records;
};

class IpfixReader {
 public:
  // The message, or the first thing in it that breaks the protocol.
  struct Result {
    std::optional<IpfixMessage> message;
    std::string error;
  };
  Result read(const std::vector<std::uint8_t>& bytes);

 private:
  struct FieldSpecifier {
    ElementKey key;
    std::uint16_t length;  // 65535: variable
  };
  using Template = std::vector<FieldSpecifier>;
  std::map<std::pair<std::uint32_t, std::uint16_t>, Template> templates_;  // (domain, id)
};

}  // namespace wexa::e2e
