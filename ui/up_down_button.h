// SPDX-License-Identifier: MIT
// CUpDownButton: a pair of small arrow buttons that step a number within a range, not
// attached to any edit box: the window copies between the two itself. positionChanged
// comes only from the user (clicks, held down they repeat; Up and Down keys while it has
// the focus); setPosition is silent. The settings windows share it.
#pragma once

#include <QWidget>

class QToolButton;

class CUpDownButton : public QWidget {
  Q_OBJECT

 public:
  explicit CUpDownButton(QWidget* parent = nullptr);

  void setRange(int minimum, int maximum);
  void setPosition(int position);
  // As a click on an arrow (delta 1 up, -1 down): emits positionChanged when it moved.
  void stepBy(int delta);
  int position() const { return current; }
  int minimum() const { return low; }
  int maximum() const { return high; }

  QToolButton* upButton() const { return up; }
  QToolButton* downButton() const { return down; }

 signals:
  void positionChanged(int position);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QToolButton* up;
  QToolButton* down;
  int low = 0;
  int high = 100;
  int current = 0;
};
