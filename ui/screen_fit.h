// SPDX-License-Identifier: MIT
// Windows on screens smaller than they were drawn for. A window keeps the size its layout
// gives it wherever that fits the available area of its screen (logical pixels, after
// scaling): nothing changes there. Where it does not fit, at each showing:
//
//   ScrollWhenTight(window, settings, buttons)
//       `settings` (widgets next to each other in one box layout, in `window`) sit in a
//       scroll area that takes their place and has exactly their size while the window
//       fits. When it does not, the area gets only the room the rest of the window leaves
//       and scrolls; `buttons` (a layout inside the settings, or none) moves out below the
//       area so that it stays in view. The focus moving into the area brings its widget
//       into view. Call once after setupUi; a window of several pages calls it per page.
//       The window's layout must fix its size (QLayout::SetFixedSize).
//   Inside(frame, area)
//       `frame` moved (and, where larger, cut) so that it lies within `area`: for windows
//       that place themselves (the main window, the start-up picture).
//   AvailableArea(window)
//       The available area of the screen that `window` opens on.
#pragma once

#include <QRect>
#include <vector>

class QLayout;
class QWidget;

void ScrollWhenTight(QWidget* window, const std::vector<QWidget*>& settings,
                     QLayout* buttons = nullptr);
QRect Inside(QRect frame, const QRect& area);
QRect AvailableArea(const QWidget* window);
