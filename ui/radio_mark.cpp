// SPDX-License-Identifier: MIT
#include "ui/radio_mark.h"

#include <QAbstractButton>

void MarkButton(QAbstractButton* button, bool marked) {
  // Saved so that the button gets back its own setting, whether it was exclusive or not.
  const bool exclusive = button->autoExclusive();
  button->setAutoExclusive(false);
  button->setChecked(marked);
  button->setAutoExclusive(exclusive);
}
