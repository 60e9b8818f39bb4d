// SPDX-License-Identifier: MIT
#include "monitor/core/transfer_summary.h"

#include <cstdio>

#include "monitor/core/cp949.h"

namespace {

struct OutcomeWords {
  const char* head;
  const char* why;  // for a failure: what went wrong with the block (after its number)
};

constexpr OutcomeWords WordsFor(TransferOutcome outcome) {
  switch (outcome) {
    case TransferOutcome::Done: return {"다운로드를 마쳤습니다", nullptr};
    case TransferOutcome::Stopped: return {"다운로드를 멈췄습니다", nullptr};
    case TransferOutcome::NoAcknowledgement: return {"다운로드 실패", "블록에 응답이 없습니다"};
    case TransferOutcome::ReadError: return {"다운로드 실패", "블록을 파일에서 읽지 못했습니다"};
  }
  return {"다운로드 실패", "블록에 응답이 없습니다"};
}

// The adapter's words (decoded) on one line: control bytes go, runs of space become one.
std::string OneLine(const std::string& words) {
  std::string line;
  for (const char c : words) {
    const auto byte = static_cast<unsigned char>(c);
    const bool blank = byte <= 0x20 || byte == 0x7F;
    if (blank) {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string Seconds(std::chrono::milliseconds elapsed) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(elapsed.count()) / 1000.0);
  return text;
}

}  // namespace

std::string GroupedDigits(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return grouped;
}

std::string TransferSummary(const TransferReport& report) {
  const OutcomeWords words = WordsFor(report.outcome);
  std::string line = std::string(words.head) + ": " + std::to_string(report.blocksAcknowledged) +
                     " / " + std::to_string(report.blocksTotal) + " 블록, " +
                     GroupedDigits(report.bytesAcknowledged) + " / " +
                     GroupedDigits(report.bytesTotal) + " 바이트, " + Seconds(report.elapsed) +
                     " 초";
  if (words.why != nullptr) {
    line += "; " + std::to_string(report.blocksAcknowledged + 1) + "번째 " + words.why;
    const std::string said = OneLine(Cp949ToUtf8(report.adapterWords));
    if (!said.empty()) line += " (어댑터: \"" + said + "\")";
  }
  return line;
}
