// SPDX-License-Identifier: MIT
// ShowFocusFromOpening: a window that opens with the focus on its first setting draws
// that focus from the start, as after a Tab, so a keyboard user sees where Space and the
// arrows go. Qt draws focus only once the keyboard has moved it, and forgets a cue set
// before the window is active.
#pragma once

class QWidget;

void ShowFocusFromOpening(QWidget* window);
