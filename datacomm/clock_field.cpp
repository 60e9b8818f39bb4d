// SPDX-License-Identifier: MIT
#include "datacomm/clock_field.h"

#include <QLabel>

#include "datacomm/core/data_comm_commands.h"

// The timer fires Refresh once a second. The label is written through this pointer on every tick,
// so it must outlive this object.
CClockField::CClockField(QLabel* shownIn, QObject* parent) : QObject(parent), label(shownIn) {
  timer.setInterval(1000);
  connect(&timer, &QTimer::timeout, this, &CClockField::Refresh);
}

// Refreshes first so the label is right at once, not a second later.
void CClockField::Start() {
  Refresh();
  timer.start();
}

void CClockField::Stop() { timer.stop(); }

void CClockField::Refresh() {
  label->setText(QString::fromStdString(FormatClockText(LocalTimeNow())));
}
