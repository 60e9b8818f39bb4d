// SPDX-License-Identifier: MIT
#include "monitor/core/transfer_summary.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "monitor/core/cp949.h"
#include "platform/translatable.h"

namespace {

// The figures go in by number: %1 / %2 blocks, %3 / %4 bytes, %5 seconds; the failed
// block is %1 of its reason, the adapter's words %1 of theirs.
struct OutcomeWords {
  const char* line;
  const char* why;  // for a failure: what went wrong with the block
};

// Picks the pattern for the outcome. Only the two failure outcomes carry a second pattern, which
// names the block that went wrong.
constexpr OutcomeWords WordsFor(TransferOutcome outcome) {
  constexpr const char* kFailed =
      QUORVEL_TEXT("core", "다운로드 실패: %1 / %2 블록, %3 / %4 바이트, %5 초");
  switch (outcome) {
    case TransferOutcome::Done:
      return {QUORVEL_TEXT("core", "다운로드를 마쳤습니다: %1 / %2 블록, %3 / %4 바이트, %5 초"),
              nullptr};
    case TransferOutcome::Stopped:
      return {QUORVEL_TEXT("core", "다운로드를 멈췄습니다: %1 / %2 블록, %3 / %4 바이트, %5 초"),
              nullptr};
    case TransferOutcome::NoAcknowledgement:
      return {kFailed, QUORVEL_TEXT("core", "; %1번째 블록에 응답이 없습니다")};
    case TransferOutcome::ReadError:
      return {kFailed, QUORVEL_TEXT("core", "; %1번째 블록을 파일에서 읽지 못했습니다")};
  }
  // A value outside the listed outcomes gets the failure wording and no reason.
  return {kFailed, nullptr};
}

constexpr const char* kAdapterSaid = QUORVEL_TEXT("core", " (어댑터: \"%1\")");

// %1..%9 of `pattern` replaced in one pass, so that a figure or a word holding "%2" stays.
std::string Filled(std::string_view pattern, const std::vector<std::string>& values) {
  std::string filled;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A % followed by 1 to 9 maps to index 0 to 8; anything else yields values.size(), and the
    // character is copied as is. So with {"3","10"}, "%1 / %2" gives "3 / 10", while %0, a
    // trailing %, or %3 with two values stays literal.
    const std::size_t number = pattern[i] == '%' && i + 1 < pattern.size() &&
                                       pattern[i + 1] >= '1' && pattern[i + 1] <= '9'
                                   ? static_cast<std::size_t>(pattern[i + 1] - '1')
                                   : values.size();
    if (number < values.size()) {
      filled += values[number];
      // Skips the digit; the inserted value is never scanned again.
      ++i;
    } else {
      filled += pattern[i];
    }
  }
  return filled;
}

// The adapter's words (decoded) on one line: control bytes go, runs of space become one.
std::string OneLine(const std::string& words) {
  std::string line;
  for (const char c : words) {
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes, space and DEL all count as blanks. Bytes from 0x80 up, the UTF-8 of the
    // decoded text, are kept.
    const bool blank = byte <= 0x20 || byte == 0x7F;
    if (blank) {
      // A run of blanks becomes one space, and none is put at the start: "  OK\r\n  done\n" gives
      // "OK done" once the trailing space is removed below.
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
  // Tenths of a second: 1234 ms gives "1.2".
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(elapsed.count()) / 1000.0);
  return text;
}

}  // namespace

std::string GroupedDigits(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes before each digit whose count of digits still to come is a multiple of three:
    // 1234567 gives "1 234 567", and values under 1000 get no space.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return grouped;
}

std::string TransferSummary(const TransferReport& report, const SummaryTranslation& translate) {
  // With no translation, the marked text is used as it is.
  const auto words = [&](const char* text) { return translate ? translate(text) : text; };
  const OutcomeWords outcome = WordsFor(report.outcome);
  std::string line =
      Filled(words(outcome.line),
             {std::to_string(report.blocksAcknowledged), std::to_string(report.blocksTotal),
              GroupedDigits(report.bytesAcknowledged), GroupedDigits(report.bytesTotal),
              Seconds(report.elapsed)});
  if (outcome.why != nullptr) {
    // The failing block is the one after the last acknowledged, counted from 1: with 4
    // acknowledged, the reason names block 5.
    line += Filled(words(outcome.why), {std::to_string(report.blocksAcknowledged + 1)});
    const std::string said = OneLine(Cp949ToUtf8(report.adapterWords));
    // The adapter's words are added only when something is left after decoding and cleaning.
    if (!said.empty()) line += Filled(words(kAdapterSaid), {said});
  }
  return line;
}
