// CUpDownButtons: a pair of arrow buttons that move a position within a range, for an
// edit that they are not bound to (the edit's text is set by whoever listens). The Up and
// Down keys move it too while it has the focus.
#pragma once

#include <QWidget>

class QToolButton;

class CUpDownButtons : public QWidget {
  Q_OBJECT

 public:
  explicit CUpDownButtons(QWidget* parent = nullptr);

  void SetRange(int minimum, int maximum);
  void SetPosition(int position);  // kept within the range; emits nothing
  int Position() const { return position; }
  // One step up (+1) or down (-1), as a click on an arrow does.
  void Step(int delta);

 signals:
  // The user moved it; `position` is already within the range.
  void moved(int position);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QToolButton* up;
  QToolButton* down;
  int minimum = 0;
  int maximum = 100;
  int position = 0;
};
