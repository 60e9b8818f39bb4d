// SPDX-License-Identifier: MIT
// CConsoleScrollBar: the console's scroll bar, repainted only when its picture changes.
// While text streams in, the history grows by a line at a time but the thumb moves by a
// pixel only every few dozen lines; a plain QScrollBar repaints at every change of its
// values, and each repaint costs Qt's raster engine a hand-off to its thread pool.
#pragma once

#include <QRect>
#include <QScrollBar>

class CConsoleScrollBar : public QScrollBar {
 public:
  explicit CConsoleScrollBar(QWidget* parent = nullptr) : QScrollBar(Qt::Vertical, parent) {}

 protected:
  void sliderChange(SliderChange change) override;

 private:
  // What the bar shows: its thumb, and whether it stands at either end (the arrows' look).
  struct Look {
    QRect thumb;
    bool atMinimum = false;
    bool atMaximum = false;
    bool operator==(const Look&) const = default;
  };
  Look Current() const;

  Look shown;
  bool lookPending = false;
};
