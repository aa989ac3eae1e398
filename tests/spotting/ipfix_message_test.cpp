/*
 * Compares the output of encode_message, turned into hex, with IPFIX messages put together by
 * hand. The expected message is built from shared pieces in the order they are sent: header,
 * receiver template, sender template, receiver set, sender set. The last test checks that the size
 * functions predict the encoded length, padding included.
 */
#include "spotting/ipfix_message.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wexa::spotting {
namespace {

// Two digits per byte, high half first, so an offset into this text is twice the offset in the
// message.
std::string hex(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// A length byte and the ASCII of `text`, in hex.
std::string text_hex(const std::string& text) {
  // One length byte is enough only for texts below 255 bytes; longer ones take the form tested
  // further down.
  return hex({static_cast<std::uint8_t>(text.size())}) + hex({text.begin(), text.end()});
}

const Receiver kReceiver{"Q9TST", "JO22DC", "wexa 2h5c", "LOOP1"};
const std::vector<Spot> kTwoSpots{
    {"Q1XYZ", 137512, -24, 1600000100},
    {"Q2AB", 137600, 5, 1600000200},
};
const MessageHeader kHeader{1600000000, 7, 0x1234ABCD};

// A set top bit in a field's number means that a four-byte enterprise number follows, and the
// length FFFF means that each record states its own length.
const std::string kReceiverTemplate =
    "0003002C"
    "99920004"
    "0000"  // options template set, 44 bytes; 4 fields, no scope
    "8002FFFF0000768F"
    "8004FFFF0000768F"
    "8008FFFF0000768F"
    "8009FFFF0000768F"
    "0000";
// The last field has no top bit and so no enterprise number: 4 + 4 + 5 * 8 + 4 = 52 bytes.
const std::string kSenderTemplate =
    "00020034"
    "99930006"  // template set, 52 bytes; 6 fields
    "8001FFFF0000768F"
    "800500050000768F"
    "800600010000768F"
    "800AFFFF0000768F"
    "800B00010000768F"
    "00960004";
// 4 bytes of set header and 6 + 7 + 10 + 6 bytes of text make 33; three zero bytes fill up to 36,
// which is hex 24.
const std::string kReceiverSet = "99920024" + text_hex("Q9TST") + text_hex("JO22DC") +
                                 text_hex("wexa 2h5c") + text_hex("LOOP1") + "000000";
// The frequency takes five bytes, 137512 being hex 21928, and -24 is the single byte E8. The
// records take 23 and 22 bytes, with the set header 49, padded to 52.
const std::string kSenderSet =
    "99930034" +                                                                       //
    text_hex("Q1XYZ") + "0000021928" + "E8" + text_hex("OPERA") + "01" + "5F5E1064" +  //
    text_hex("Q2AB") + "0000021980" + "05" + text_hex("OPERA") + "01" + "5F5E10C8" + "000000";

TEST(IpfixMessage, OneReceiverAndTwoSendersWithTemplates) {
  const auto bytes = encode_message(kHeader, kReceiver, kTwoSpots, true);
  EXPECT_EQ(hex(bytes),
            "000A00C8"
            "5F5E1000"
            "00000007"
            "1234ABCD" +
                kReceiverTemplate + kSenderTemplate + kReceiverSet + kSenderSet);
  EXPECT_EQ(bytes.size(), 16u + 44 + 52 + 36 + 52);
}

TEST(IpfixMessage, WithoutTemplatesOnlyTheDataSetsFollowTheHeader) {
  const auto bytes = encode_message(kHeader, kReceiver, kTwoSpots, false);
  EXPECT_EQ(hex(bytes),
            "000A0068"
            "5F5E1000"
            "00000007"
            "1234ABCD" +
                kReceiverSet + kSenderSet);
}

TEST(IpfixMessage, WithoutAntennaTheReceiverTemplateHasThreeFields) {
  const Receiver receiver{"Q9TST", "JO22DC", "wexa 2h5c", ""};
  const auto bytes = encode_message(kHeader, receiver, kTwoSpots, true);
  // Skips the 16-byte header and takes the 36 bytes of the template set, one 8-byte field less
  // than with an antenna.
  EXPECT_EQ(hex(bytes).substr(32, 72),
            "00030024"
            "99920003"
            "0000"
            "8002FFFF0000768F"
            "8004FFFF0000768F"
            "8008FFFF0000768F"
            "0000");
}

TEST(IpfixMessage, TextsOf255BytesAndMoreTakeTheLongLength) {
  const Spot spot{std::string(300, 'Q'), 1, 0, 0};
  const auto bytes = encode_message(kHeader, kReceiver, {&spot, 1}, false);
  // Skips the header and the receiver set. The 8 digits skipped next are the sender set's own
  // header; then FF announces a two-byte length, hex 012C for 300.
  const std::string sender_set = hex(bytes).substr(2 * (16 + 36));
  EXPECT_EQ(sender_set.substr(8, 6), "FF012C");
}

TEST(IpfixMessage, PredictedSizeIsTheEncodedSize) {
  const Spot long_call{std::string(260, 'Q'), 1, 0, 0};
  const std::vector<std::vector<Spot>> spot_lists{{}, {kTwoSpots[0]}, kTwoSpots, {long_call}};
  for (const bool templates : {false, true}) {
    for (const auto& spots : spot_lists) {
      // The sum is without set header and padding; message_bytes has to add both.
      std::size_t sender_bytes = 0;
      for (const Spot& spot : spots) sender_bytes += sender_record_bytes(spot);
      const auto bytes = encode_message(kHeader, kReceiver, spots, templates);
      EXPECT_EQ(message_bytes(kReceiver, templates, sender_bytes), bytes.size());
      EXPECT_EQ(bytes.size() % 4, 0u);
    }
  }
}

}  // namespace
}  // namespace wexa::spotting
