// SPDX-License-Identifier: MIT
// CPictureButton: a button of the main window's strip, drawn as its picture alone. It takes
// the focus by Tab (a click leaves the focus where it was), shows it with a black and white
// frame that stays visible on any picture and under any palette, and answers Enter as
// Space does: as a click.
#pragma once

#include <QPushButton>

class CPictureButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
