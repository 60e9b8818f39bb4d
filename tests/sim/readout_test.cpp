// SPDX-License-Identifier: MIT
// The adapter's settings model on its own: checksum, value checks, read-out text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sim/adapter_commands.h"
#include "sim/crc16_x25.h"
#include "sim/settings_table.h"
#include "sim/sim_adapter.h"

namespace {

// Bit by bit, to check the table-driven one against.
unsigned BitwiseX25(const std::string& text) {
  // The reference CRC works bit by bit. It starts at 0xFFFF and XORs each byte into the low bits.
  // Over eight shifts it XORs in 0x8408 whenever the bit shifted out was 1. At the end it
  // complements the result, so the empty string gives 0xFFFF ^ 0xFFFF = 0.
  unsigned crc = 0xFFFF;
  for (unsigned char c : text) {
    crc ^= c;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
  }
  return crc ^ 0xFFFF;
}

// Splitting on whitespace drops the \r\n between read-out lines, so each setting line and each
// checksum becomes one token; a line with an empty value such as "AT#ICFA=" is still one token.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::istringstream in(text);
  for (std::string t; in >> t;) tokens.push_back(t);
  return tokens;
}

TEST(SimCrc, CheckValueAndAgreesWithBitwise) {
  EXPECT_EQ(sim::Crc16X25("123456789"), 0x906E);
  EXPECT_EQ(sim::Crc16X25(""), 0x0000);
  // The three-byte string is built with an explicit length so that its embedded zero byte is kept.
  for (const std::string& line :
       std::vector<std::string>{"AT$HFML=0", "AT$ATHP=050030", "AT#ICFA=", "AT%AB3=0512345678",
                                std::string("\xff\x00\x80", 3)}) {
    EXPECT_EQ(sim::Crc16X25(line), BitwiseX25(line)) << line;
  }
  // Each single byte reaches a different entry of the table: all 256 are checked.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string line(1, static_cast<char>(byte));
    EXPECT_EQ(sim::Crc16X25(line), BitwiseX25(line)) << "byte " << byte;
  }
}

struct ValueCase {
  const char* key;
  std::string value;
  bool accepted;
  std::string stored;  // as the adapter keeps it, when accepted
};

TEST(SimSettings, ChecksValuesByKey) {
  // The stored column shows that an accepted value can be normalised: "0180" for AT$MLSCTM is kept
  // as "180", while AT$ATHP keeps the leading zero of "050030". The rejected values cover a wrong
  // length, a non-digit, a value past its maximum, an empty value where digits are needed, a sign
  // and a leading blank.
  const ValueCase cases[] = {
      {"AT$ATHP", "050030", true, "050030"},
      {"AT$MLTHP", "100000", true, "100000"},
      {"AT$BTHP", "50030", false, ""},
      {"AT$BTHP", "101000", false, ""},
      {"AT$ATHP", "05003x", false, ""},
      {"AT$DISC", "3", true, "3"},
      {"AT$DISC", "4", false, ""},
      {"AT$DISC", "", false, ""},
      {"AT$DISC", "-1", false, ""},
      {"AT$DISC", " 1", false, ""},
      {"AT$SCTM", "32000", true, "32000"},
      {"AT$SCTM", "32001", false, ""},
      {"AT$MLSCTM", "0180", true, "180"},
      {"AT$AOND", "60", true, "60"},
      {"AT$BCLD", "61", false, ""},
      {"AT$Z", "1", true, "1"},
      {"AT$HFML", "2", false, ""},
      {"AT$MLTPF", "one", false, ""},
      {"AT#P", "1", true, "1"},
      {"AT#P", "2", false, ""},
      {"AT#ICFA", "", true, ""},
      {"AT#ICFB", "0212345678", true, "0212345678"},
      {"AT#ICFA", "02-123", false, ""},
      {"AT#ZA", std::string(31, '7'), true, std::string(31, '7')},
      {"AT#ZA", std::string(32, '7'), false, ""},
      {"AT#ICFNA", "30", true, "30"},
      {"AT#ICFNB", "31", false, ""},
      {"AT#AA", "2", true, "2"},
      {"AT#AB", "3", false, ""},
      {"AT#EODA", "2", true, "2"},
      {"AT%AB9", "0512345678", true, "0512345678"},
      {"AT%SA0", "", true, ""},
      {"AT%SA0", "Empty", false, ""},
  };
  for (const auto& c : cases) {
    const sim::KnownSetting* setting = sim::FindSetting(c.key);
    ASSERT_NE(setting, nullptr) << c.key;
    auto checked = sim::CheckValue(*setting, c.value);
    EXPECT_EQ(checked.has_value(), c.accepted) << c.key << "=" << c.value;
    // The stored text is compared only when both sides accept, so a wrong acceptance is reported
    // once and not again as a value mismatch.
    if (checked && c.accepted) {
      EXPECT_EQ(*checked, c.stored) << c.key << "=" << c.value;
    }
  }
  // Keys for a port C, a list index of 10 and an unlisted key all find nothing.
  for (const char* unknown : {"AT$FOO", "AT#ICFC", "AT%AA10", "AT%AC0", "AT#PC"}) {
    EXPECT_EQ(sim::FindSetting(unknown), nullptr) << unknown;
  }
}

TEST(SimSettings, FactoryValues) {
  sim::SettingsStore store;
  const std::pair<const char*, const char*> expected[] = {
      {"AT$ATHP", "050050"}, {"AT$BTHP", "050050"}, {"AT$MLTHP", "050050"}, {"AT$DISC", "0"},
      {"AT$SCTM", "0"},      {"AT$HFML", "0"},      {"AT#P", "0"},          {"AT#GA", "1"},
      {"AT#OB", "1"},        {"AT#WA", "1"},        {"AT#SPB", "1"},        {"AT#PA", "0"},
      {"AT#ICFA", ""},       {"AT#ZB", ""},         {"AT%AA0", ""},         {"AT%SB9", ""},
      {"AT#EODA", "0"},      {"AT#AB", "0"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(store.Get(key), value) << key;
  // Data communication, the law and two ports of 39 keys each.
  EXPECT_EQ(store.All().size(), 15u + 1u + 2u * 39u);
}

// Every setting line is followed by its checksum; the law precedes the per-port
// priority keys that begin with the same text; the whole fits the program's 4000-byte
// buffer, NUL included, even with every number at its longest.
TEST(SimSettings, ReadOutFormatAndSize) {
  sim::AdapterCommands commands;
  // Every digit setting is filled with kMaxDigits nines and each setting whose maximum is 32000
  // gets that value, which gives the longest read-out the values allow.
  for (const auto& setting : sim::KnownSettings()) {
    if (setting.kind == sim::ValueKind::Digits)
      commands.Settings().Put(setting.key, std::string(sim::kMaxDigits, '9'));
    if (setting.max == 32000) commands.Settings().Put(setting.key, "32000");
  }
  sim::Options options;
  const std::string text = *commands.Handle("AT$OUTCUR", options);
  EXPECT_LT(text.size(), 4000u);
  // rfind from position 0 can only match at the start, so this is a prefix check on the echoed
  // command.
  EXPECT_EQ(text.rfind("AT$OUTCUR\r\n", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 4), "OK\r\n");
  // The leading \n anchors each search to a line start, so "AT#P=" cannot match inside another
  // line.
  EXPECT_LT(text.find("\nAT#P="), text.find("\nAT#PA="));
  EXPECT_LT(text.find("\nAT#P="), text.find("\nAT#PB="));

  auto tokens = Tokens(text);
  ASSERT_GE(tokens.size(), 3u);
  EXPECT_EQ(tokens.front(), "AT$OUTCUR");
  EXPECT_EQ(tokens.back(), "OK");
  std::size_t pairs = 0;
  // Token 0 is the echo and the last token is OK. Between them the tokens come in pairs: a
  // KEY=value line at odd index i and its checksum at i + 1.
  for (std::size_t i = 1; i + 1 < tokens.size(); i += 2, ++pairs) {
    const bool number =
        sim::FindSetting(tokens[i].substr(0, tokens[i].find('=')))->kind == sim::ValueKind::Digits;
    // A digit line is at most the eight characters of "AT#ICFA=" plus kMaxDigits; any other line
    // is at most 31 characters.
    EXPECT_LE(tokens[i].size(), number ? 8u + sim::kMaxDigits : 31u) << tokens[i];  // "AT#ICFA="
    // The checksum is the decimal text of the CRC of the line exactly as printed, without its line
    // end.
    EXPECT_EQ(std::to_string(BitwiseX25(tokens[i])), tokens[i + 1]) << tokens[i];
  }
  EXPECT_EQ(pairs, sim::KnownSettings().size());

  // With the echo off, the first token is the first setting line. wrongChecksum adds one to each
  // checksum, and & 0xFFFF wraps 65535 to 0 as a 16-bit value would.
  options.echoReadOut = false;
  options.wrongChecksum = true;
  tokens = Tokens(*commands.Handle("at$outcur", options));
  EXPECT_EQ(tokens.front(), "AT$Z=0");
  EXPECT_EQ(tokens[1], std::to_string((BitwiseX25("AT$Z=0") + 1) & 0xFFFF));

  // An older firmware's read-out without some keys: the rest pairs up as before.
  options = {};
  options.omittedFromReadOut = {"AT$Z", "AT$MLSCTM"};
  const std::string older = *commands.Handle("AT$OUTCUR", options);
  EXPECT_EQ(older.find("AT$Z="), std::string::npos);
  EXPECT_EQ(older.find("AT$MLSCTM="), std::string::npos);
  EXPECT_NE(older.find("\nAT$SCTM="), std::string::npos);
  // There are two tokens for the echo and OK, and two for each setting line left once the two
  // omitted keys are removed.
  EXPECT_EQ(Tokens(older).size(), 2 + 2 * (sim::KnownSettings().size() - 2));
}

TEST(SimCommands, KeyIsTextBeforeEqualsUpperCased) {
  // The key stops before the first '='. With no '=' the key is the whole text, upper-cased, and a
  // trailing '=' with an empty value is dropped.
  EXPECT_EQ(sim::CommandKey("AT$ATHP=050050"), "AT$ATHP");
  EXPECT_EQ(sim::CommandKey("atw"), "ATW");
  EXPECT_EQ(sim::CommandKey("AT%AB7="), "AT%AB7");
}

}  // namespace
