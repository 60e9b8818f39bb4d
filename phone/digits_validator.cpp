// SPDX-License-Identifier: MIT
#include "phone/digits_validator.h"

QValidator::State DigitsValidator::validate(QString& input, int& position) const {
  QString digits;
  int newPosition = 0;
  for (int i = 0; i < input.size(); ++i) {
    const QChar c = input[i];
    if (c < u'0' || c > u'9') continue;
    digits += c;
    if (i < position) ++newPosition;
  }
  // Refused whole: cutting the text to the limit would drop digits the user never touched.
  if (digits.size() > maxDigits) return Invalid;
  input = digits;
  position = newPosition;
  return Acceptable;
}
