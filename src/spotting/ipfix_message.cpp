/*
 * Builds one complete message as a byte vector, and computes its size without building it.
 * encode_message sends the header, the optional template sets, the receiver set and, when there
 * are spots, the sender set through one Writer, which fills lengths in afterwards. message_bytes
 * adds up the same parts with the same padding, so a change to a record or to the padding has to
 * be made on both sides.
 */
#include "spotting/ipfix_message.hpp"

namespace wexa::spotting {
namespace {

constexpr std::uint16_t kVersion = 10;
constexpr std::uint16_t kTemplateSetId = 2;
constexpr std::uint16_t kOptionsTemplateSetId = 3;
constexpr std::uint16_t kVariableLength = 0xFFFF;
constexpr std::uint16_t kEnterpriseBit = 0x8000;
constexpr std::uint16_t kFlowStartSeconds = 150;
constexpr std::size_t kHeaderBytes = 16;
constexpr std::size_t kSetHeaderBytes = 4;
constexpr std::size_t kFrequencyBytes = 5;
constexpr std::size_t kLongTextFrom = 255;  // texts this long take the three-byte length

struct Field {
  std::uint16_t id;
  std::uint16_t length;  // kVariableLength or bytes
  bool enterprise;
};

// antennaInformation stays last so that receiver_fields can drop it by taking the first three. The
// order is also that of the text calls in encode_message.
constexpr Field kReceiverFields[] = {
    {2, kVariableLength, true},  // receiverCallsign
    {4, kVariableLength, true},  // receiverLocator
    {8, kVariableLength, true},  // decodingSoftware
    {9, kVariableLength, true},  // antennaInformation, only with an antenna
};
// Order and widths must match the writes in the spot loop of encode_message, since records carry
// no field ids of their own.
constexpr Field kSenderFields[] = {
    {1, kVariableLength, true},   // senderCallsign
    {5, kFrequencyBytes, true},   // frequency
    {6, 1, true},                 // sNR
    {10, kVariableLength, true},  // mode
    {11, 1, true},                // informationSource
    {kFlowStartSeconds, 4, false},
};

std::span<const Field> receiver_fields(const Receiver& receiver) {
  const std::span<const Field> all(kReceiverFields);
  return receiver.antenna.empty() ? all.first(3) : all;
}

std::size_t padded(std::size_t bytes) { return (bytes + 3) / 4 * 4; }

// Length prefix plus text, as Writer::text emits it: 5 characters take 6 bytes, 254 take 255, 255
// take 258.
std::size_t text_bytes(std::string_view text) {
  return (text.size() < kLongTextFrom ? 1 : 3) + text.size();
}

// Must agree with write_template: four receiver fields give 4 + 4 + 2 + 32 = 42 bytes, padded to
// 44.
std::size_t template_set_bytes(std::span<const Field> fields, bool options) {
  std::size_t bytes = kSetHeaderBytes + 4 + (options ? 2 : 0);
  for (const Field& field : fields) bytes += field.enterprise ? 8 : 4;
  return padded(bytes);
}

std::size_t receiver_record_bytes(const Receiver& receiver) {
  std::size_t bytes =
      text_bytes(receiver.callsign) + text_bytes(receiver.locator) + text_bytes(receiver.software);
  if (!receiver.antenna.empty()) bytes += text_bytes(receiver.antenna);
  return bytes;
}

class Writer {
 public:
  void u8(std::uint8_t value) { bytes_.push_back(value); }
  void u16(std::uint16_t value) { big_endian(value, 2); }
  void u32(std::uint32_t value) { big_endian(value, 4); }
  // Emits the low `count` bytes, highest first, and drops whatever lies above them: 137512 in 5
  // bytes becomes 00 00 02 19 28.
  void big_endian(std::uint64_t value, std::size_t count) {
    for (std::size_t i = count; i-- > 0;) u8(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void text(std::string_view text) {
    if (text.size() < kLongTextFrom) {
      u8(static_cast<std::uint8_t>(text.size()));
    } else {
      // 255 marks that a u16 length follows, so a text of exactly 255 bytes already needs this
      // form.
      u8(0xFF);
      u16(static_cast<std::uint16_t>(text.size()));
    }
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }

  // A set is opened with its id and a length filled in when it is closed.
  void open_set(std::uint16_t id) {
    // One start is remembered, so a set must be closed before the next is opened.
    set_start_ = bytes_.size();
    u16(id);
    u16(0);
  }
  void close_set() {
    while ((bytes_.size() - set_start_) % 4 != 0) u8(0);
    // Runs after the padding, so the stored length includes the zeros.
    patch_u16(set_start_ + 2, bytes_.size() - set_start_);
  }
  // Overwrites two bytes already written. Only the low 16 bits of `value` are kept, so sets and
  // messages must stay below 65536 bytes.
  void patch_u16(std::size_t at, std::size_t value) {
    bytes_[at] = static_cast<std::uint8_t>(value >> 8);
    bytes_[at + 1] = static_cast<std::uint8_t>(value);
  }

  std::size_t size() const { return bytes_.size(); }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t set_start_ = 0;
};

void write_template(Writer& out, std::uint16_t template_id, std::span<const Field> fields,
                    bool options) {
  out.open_set(options ? kOptionsTemplateSetId : kTemplateSetId);
  out.u16(template_id);
  out.u16(static_cast<std::uint16_t>(fields.size()));
  if (options) out.u16(0);  // scope field count, as the network lays it out
  for (const Field& field : fields) {
    // The top bit announces the enterprise number written below: id 2 goes out as 8002, while 150
    // stays 0096 with nothing behind its length.
    out.u16(field.enterprise ? static_cast<std::uint16_t>(field.id | kEnterpriseBit) : field.id);
    out.u16(field.length);
    if (field.enterprise) out.u32(kEnterpriseNumber);
  }
  out.close_set();
}

}  // namespace

std::size_t sender_record_bytes(const Spot& spot) {
  return text_bytes(spot.callsign) + kFrequencyBytes + 1 + text_bytes(kMode) + 1 + 4;
}

std::size_t message_bytes(const Receiver& receiver, bool with_templates, std::size_t sender_bytes) {
  std::size_t bytes = kHeaderBytes + padded(kSetHeaderBytes + receiver_record_bytes(receiver));
  if (with_templates) {
    bytes += template_set_bytes(receiver_fields(receiver), true) +
             template_set_bytes(kSenderFields, false);
  }
  // A sender record is never empty, so 0 bytes means no spots, the case in which encode_message
  // leaves the set out.
  if (sender_bytes > 0) bytes += padded(kSetHeaderBytes + sender_bytes);
  return bytes;
}

std::vector<std::uint8_t> encode_message(const MessageHeader& header, const Receiver& receiver,
                                         std::span<const Spot> spots, bool with_templates) {
  Writer out;
  out.u16(kVersion);
  out.u16(0);  // the length, filled in at the end
  out.u32(header.export_time_s);
  out.u32(header.sequence);
  out.u32(header.observation_domain);

  if (with_templates) {
    write_template(out, kReceiverTemplateId, receiver_fields(receiver), true);
    write_template(out, kSenderTemplateId, kSenderFields, false);
  }

  out.open_set(kReceiverTemplateId);
  out.text(receiver.callsign);
  out.text(receiver.locator);
  out.text(receiver.software);
  if (!receiver.antenna.empty()) out.text(receiver.antenna);
  out.close_set();

  if (!spots.empty()) {
    out.open_set(kSenderTemplateId);
    for (const Spot& spot : spots) {
      out.text(spot.callsign);
      out.big_endian(spot.frequency_hz, kFrequencyBytes);
      // The cast keeps the two's complement bits: -24 goes out as E8.
      out.u8(static_cast<std::uint8_t>(spot.snr_db));
      out.text(kMode);
      out.u8(kInformationSource);
      out.u32(spot.flow_start_s);
    }
    out.close_set();
  }

  out.patch_u16(2, out.size());
  return out.take();
}

}  // namespace wexa::spotting
