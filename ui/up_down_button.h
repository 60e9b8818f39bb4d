// SPDX-License-Identifier: MIT
// CUpDownButton: a pair of small arrow buttons that step a number within a range, not
// attached to any edit box: the window copies between the two itself. positionChanged
// comes only from the user (clicks; Up and Down keys while it has the focus); setPosition
// is silent. The settings windows share it.
//
// Held down, an arrow (mouse or key) repeats with growing steps, so that a wide range is
// crossed in seconds; one press is one step. The focus, when it has it, is drawn.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QToolButton;

// The step of a held arrow after `heldMs` milliseconds of holding: 1, then 10, 100, 1000.
int HeldStep(qint64 heldMs);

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
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // One repeat of a held arrow: a step of HeldStep's size, landing on its multiples.
  void StepHeld(int direction);

  QToolButton* up;
  QToolButton* down;
  int low = 0;
  int high = 100;
  int current = 0;
  QElapsedTimer held;  // since the arrow now held went down
};
