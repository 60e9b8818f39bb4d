// SPDX-License-Identifier: MIT
// The block format's checks against worked values, and the Korean code page's cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/core/cp949.h"
#include "monitor/core/firmware_block.h"
#include "monitor/core/firmware_transfer.h"

namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct CheckCase {
  const char* name;
  std::string data;
  std::string download;  // check bytes on the wire
  std::string cDownload;
};

class CheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckTest, WireBytes) {
  const CheckCase& c = GetParam();
  EXPECT_EQ(BlockCheck(FirmwareVariant::Download, Bytes(c.data)), c.download);
  EXPECT_EQ(BlockCheck(FirmwareVariant::CDownload, Bytes(c.data)), c.cDownload);
}

const CheckCase kChecks[] = {
    {"Abc", "abc", "\x26", "\x62\x91"},
    {"Digits", "123456789", std::string(1, '\xDD'), "\x29\x9F"},
    {"Empty", "", std::string(1, '\0'), "\x47\x0F"},
};

INSTANTIATE_TEST_SUITE_P(Firmware, CheckTest, ::testing::ValuesIn(kChecks),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(FirmwareBlock, SumKeepsTheLowEightBits) {
  EXPECT_EQ(FirmwareSum(Bytes(std::string(2, '\xFF'))), 0xFE);
  EXPECT_EQ(FirmwareSum(Bytes(std::string(4000, '\x01'))), 4000 & 0xFF);
}

TEST(FirmwareBlock, LengthLowByteFirstAndBlockCount) {
  EXPECT_EQ(BlockLength(4000), std::string("\xA0\x0F"));
  EXPECT_EQ(BlockLength(0), std::string(2, '\0'));
  EXPECT_EQ(BlockCount(0), 1u);
  EXPECT_EQ(BlockCount(3999), 1u);
  EXPECT_EQ(BlockCount(4000), 2u);
  EXPECT_EQ(BlockCount(4001), 2u);
}

TEST(FirmwareBlock, RemainTextEndsInSixSpaces) {
  EXPECT_EQ(RemainText(4001), "remain 4001 Byte      ");
  EXPECT_EQ(RemainText(0), "remain 0 Byte      ");
}

TEST(Cp949, PairsTakeTwoCellsAndLoneBytesOne) {
  // 가 is B0 A1; a lone lead byte at the end of a row stays one cell.
  const std::vector<ConsoleCell> cells = SplitCells("a\xB0\xA1z\xB0");
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[1].column, 1u);
  EXPECT_EQ(cells[1].width, 2u);
  EXPECT_EQ(cells[2].column, 3u);
  EXPECT_EQ(cells[3].width, 1u);
  EXPECT_EQ(Cp949ToUtf8("\xB0\xA1"), "가");
  EXPECT_EQ(Cp949ToUtf8("a\xB0"), "a?");
  EXPECT_EQ(Utf8ToCp949("가a"),
            "\xB0\xA1"
            "a");
}

// The one pair that crashed the system's converter, alone, inside a line and after a
// byte that is skipped first.
TEST(Cp949, ThePairThatCrashedTheConverterShowsAsAQuestionMark) {
  EXPECT_EQ(Cp949ToUtf8("\xA2\xE8"), "?");
  EXPECT_EQ(Cp949ToUtf8("\x07\xA2\xE8z"), "\x07?z");
  EXPECT_EQ(Cp949ToUtf8("\xC9\xA2\xE8\xB0\xA1"), "??가");
}

}  // namespace
