// SPDX-License-Identifier: MIT
// The line a transfer leaves in the console's history, for each way it can end.
#include <gtest/gtest.h>

#include <string>

#include "monitor/core/transfer_summary.h"

namespace {

using namespace std::chrono_literals;

TransferReport Report(TransferOutcome outcome, std::size_t blocks, std::uint64_t bytes,
                      std::string words = {}) {
  TransferReport report;
  report.outcome = outcome;
  report.blocksAcknowledged = blocks;
  report.bytesAcknowledged = bytes;
  report.blocksTotal = 65;
  report.bytesTotal = 260000;
  report.elapsed = 12345ms;
  report.adapterWords = std::move(words);
  return report;
}

struct SummaryCase {
  const char* name;
  TransferReport report;
  std::string line;
};

const SummaryCase kSummaryCases[] = {
    {"Done", Report(TransferOutcome::Done, 65, 260000),
     "다운로드를 마쳤습니다: 65 / 65 블록, 260 000 / 260 000 바이트, 12.3 초"},
    {"Stopped", Report(TransferOutcome::Stopped, 12, 48000),
     "다운로드를 멈췄습니다: 12 / 65 블록, 48 000 / 260 000 바이트, 12.3 초"},
    {"NoAnswer", Report(TransferOutcome::NoAcknowledgement, 12, 48000),
     "다운로드 실패: 12 / 65 블록, 48 000 / 260 000 바이트, 12.3 초; 13번째 블록에 응답이 "
     "없습니다"},
    // The adapter's words on one line, its Korean decoded from the code page.
    {"NoAnswerWithWords",
     Report(TransferOutcome::NoAcknowledgement, 0, 0, "\r\nACK\r\n\xBF\xC0\xB7\xF9  x\r\n"),
     "다운로드 실패: 0 / 65 블록, 0 / 260 000 바이트, 12.3 초; 1번째 블록에 응답이 없습니다 "
     "(어댑터: \"ACK 오류 x\")"},
    {"ReadError", Report(TransferOutcome::ReadError, 3, 12000),
     "다운로드 실패: 3 / 65 블록, 12 000 / 260 000 바이트, 12.3 초; 4번째 블록을 파일에서 읽지 "
     "못했습니다"},
};

class TransferSummaryTest : public testing::TestWithParam<SummaryCase> {};

TEST_P(TransferSummaryTest, SaysHowItEnded) {
  EXPECT_EQ(TransferSummary(GetParam().report), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, TransferSummaryTest, testing::ValuesIn(kSummaryCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A translation may put the figures in another order; each goes where its number is, and
// a "%2" in the adapter's words stays as it was said.
TEST(TransferSummaryTranslationTest, FiguresGoByNumber) {
  const auto translate = [](const char* text) -> std::string {
    const std::string korean = text;
    if (korean.starts_with("다운로드 실패")) return "of %2 blocks %1 went (%5 s, %4/%3)";
    if (korean.find("응답이") != std::string::npos) return "; block %1 unanswered";
    return "; said %1";
  };
  EXPECT_EQ(
      TransferSummary(Report(TransferOutcome::NoAcknowledgement, 12, 48000, "50%2"), translate),
      "of 65 blocks 12 went (12.3 s, 260 000/48 000); block 13 unanswered; said 50%2");
}

TEST(GroupedDigitsTest, GroupsOfThreeFromTheRight) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0"}, {999, "999"}, {1000, "1 000"}, {48000, "48 000"}, {16777216, "16 777 216"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(GroupedDigits(value), text) << value;
}

}  // namespace
