#pragma once
// One message to the spotting network: IPFIX version 10 over UDP, with the
// network's own information elements (private enterprise number 30351).
//
// Message (every number big-endian):
//   header   version 10 [u16], message length [u16, bytes], export time [u32, s since 1970],
//            sequence [u32, data records sent before this message], observation domain [u32]
//   set 3    options template 0x9992: field count, scope field count 0, then per field
//            "8002 FFFF 0000768F" (enterprise bit + element id, length FFFF = variable,
//            enterprise number): receiverCallsign 2, receiverLocator 4, decodingSoftware 8
//            [, antennaInformation 9]; padded with zeros to a multiple of 4
//   set 2    template 0x9993, 6 fields: senderCallsign 1 [variable], frequency 5 [5 bytes, Hz],
//            sNR 6 [1 byte, signed dB], mode 10 [variable], informationSource 11 [1 byte],
//            flowStartSeconds (standard element 150) [4 bytes, s since 1970]
//   set 0x9992  the receiver record, padded to 4
//   set 0x9993  one sender record per spot, padded to 4
// The two template sets are carried only when asked for. A variable-length
// text is a length byte and its bytes (from 255 bytes on: 255, a u16 length).
//
//   000A 0068 5F5E1000 00000007 1234ABCD              header: 104 bytes, 7 records before
//   9992 0024 05 "Q9TST" 06 "JO22DC" 09 "wexa 2h5c" 05 "LOOP1" 000000
//   9993 0034 05 "Q1XYZ" 0000021928 E8 05 "OPERA" 01 5F5E1064  (137512 Hz, -24 dB)
//             04 "Q2AB" 0000021980 05 05 "OPERA" 01 5F5E10C8 000000
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wexa::spotting {

inline constexpr std::uint16_t kReceiverTemplateId = 0x9992;
inline constexpr std::uint16_t kSenderTemplateId = 0x9993;
inline constexpr std::uint32_t kEnterpriseNumber = 30351;
inline constexpr std::string_view kMode = "OPERA";
inline constexpr std::uint8_t kInformationSource = 1;  // an automatic spot

struct Receiver {
  std::string callsign;
  std::string locator;
  std::string software;  // "wexa 2h5c"
  std::string antenna;   // empty: the receiver template leaves the field out
};

struct Spot {
  std::string callsign;
  std::uint64_t frequency_hz = 0;  // below 2^40
  std::int8_t snr_db = 0;
  std::uint32_t flow_start_s = 0;  // report time, s since 1970 UTC
};

struct MessageHeader {
  std::uint32_t export_time_s = 0;  // s since 1970 UTC
  std::uint32_t sequence = 0;       // data records of the stream sent before this message
  std::uint32_t observation_domain = 0;
};

// The whole message, header to padding.
std::vector<std::uint8_t> encode_message(const MessageHeader& header, const Receiver& receiver,
                                         std::span<const Spot> spots, bool with_templates);

// Bytes of one spot's sender record (unpadded).
std::size_t sender_record_bytes(const Spot& spot);

// Bytes of a message whose sender records take `sender_bytes` (unpadded) together:
// the same as encode_message(...).size().
std::size_t message_bytes(const Receiver& receiver, bool with_templates, std::size_t sender_bytes);

}  // namespace wexa::spotting
