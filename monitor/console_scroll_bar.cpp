// SPDX-License-Identifier: MIT
#include "monitor/console_scroll_bar.h"

#include <QStyle>
#include <QStyleOptionSlider>

// Decided once the values have settled: following the text sets the range, then the
// position, and the look between the two (the thumb a line short of the end) is never shown.
void CConsoleScrollBar::sliderChange(SliderChange change) {
  if (change == SliderOrientationChange) {
    shown = Current();
    QScrollBar::sliderChange(change);
    return;
  }
  if (lookPending) return;
  lookPending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        lookPending = false;
        const Look now = Current();
        if (now == shown) return;
        shown = now;
        update();
      },
      Qt::QueuedConnection);
}

CConsoleScrollBar::Look CConsoleScrollBar::Current() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
          sliderPosition() == minimum(), sliderPosition() == maximum()};
}
