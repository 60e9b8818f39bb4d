// SPDX-License-Identifier: MIT
// DigitsValidator: holds a number edit to its digits, so that a pasted "010-1234-5678" or
// "02 123 4567" keeps every digit instead of being refused whole. Typed characters are
// filtered earlier (the page's key filter); this catches what arrives in one piece. A change
// that would leave more digits than the limit is refused, and the edit keeps its text.
#pragma once

#include <QValidator>

class DigitsValidator final : public QValidator {
 public:
  // At most `limit` digits; the edit's own length limit must not be lower, or a paste is
  // cut before its separators are taken out.
  DigitsValidator(int limit, QObject* parent) : QValidator(parent), maxDigits(limit) {}

  State validate(QString& input, int& position) const override;

 private:
  int maxDigits;
};
