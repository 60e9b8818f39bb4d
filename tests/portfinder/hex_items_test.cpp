// SPDX-License-Identifier: MIT
// The text of binary registry values: byte i from character 3*i.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "portfinder/hex_items.h"

namespace {

// One table row: the text given to ParseHexItems, how many bytes are asked for, and the bytes that
// must come back. name only labels the instantiated test.
struct HexCase {
  const char* name;
  const char* text;
  std::size_t count;
  std::vector<std::uint8_t> bytes;
};

class HexItemsTest : public ::testing::TestWithParam<HexCase> {};

// The failure message quotes the text, or prints "(null)" for the null row, because streaming a
// null char pointer is undefined.
TEST_P(HexItemsTest, ParsesItems) {
  const HexCase& c = GetParam();
  EXPECT_EQ(tirnash::ParseHexItems(c.text, c.count), c.bytes)
      << '"' << (c.text ? c.text : "(null)") << "\" count " << c.count;
}

// Worked case: "0A1B" with count 2 reads item 0 from character 0, which takes all four digits as
// 0x0A1B and keeps the low byte 0x1b. Item 1 starts at character 3, which is "B", giving 0x0b.
INSTANTIATE_TEST_SUITE_P(
    Table, HexItemsTest,
    ::testing::Values(
        HexCase{"SpaceSeparated", "0A 1B FF", 3, {0x0a, 0x1b, 0xff}},
        HexCase{"CommaSeparated", "0a,1b,ff", 3, {0x0a, 0x1b, 0xff}},
        HexCase{"EmptyText", "", 0, {}}, HexCase{"CountZero", "0A 1B FF", 0, {}},
        HexCase{"ThreeDigitsKeepLowByte", "1FF 02", 2, {0xff, 0x02}},
        HexCase{"LongNumberDoesNotOverflow", "123456789ABCDEF", 1, {0xef}},
        HexCase{"PrefixAccepted", "0x1 0X2", 2, {0x01, 0x02}},
        HexCase{"PrefixWithoutDigits", "0xG", 1, {0x00}},
        HexCase{"WhiteSpaceAndNonHex", " 7 zz 0A", 3, {0x07, 0x00, 0x0a}},
        HexCase{"NoSign", "-1", 1, {0x00}},
        HexCase{"HexSeparatorRunsItemsTogether", "0A1B", 2, {0x1b, 0x0b}},
        HexCase{"PastTheEndIsZero", "0A", 4, {0x0a, 0x00, 0x00, 0x00}},
        HexCase{"TrailingWhiteSpace", "0A ", 2, {0x0a, 0x00}},  // white space up to the NUL
        HexCase{"NullText", nullptr, 2, {0x00, 0x00}}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
