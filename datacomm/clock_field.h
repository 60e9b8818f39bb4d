// SPDX-License-Identifier: MIT
// CClockField: keeps a label showing the computer's clock ("2026 03 05, 07:08") while
// its window is open, refreshed every second. The adapter's clock is never read.
#pragma once

#include <QObject>
#include <QTimer>

class QLabel;

class CClockField : public QObject {
  Q_OBJECT

 public:
  CClockField(QLabel* label, QObject* parent);
  void Start();
  void Stop();

 private:
  void Refresh();

  QLabel* label;
  QTimer timer;
};
