// SPDX-License-Identifier: MIT
// ShowFocusFromOpening: a window that opens with the focus on its first setting draws
// that focus from the start of every opening, as after a Tab, so a keyboard user sees
// where Space and the arrows go. Qt draws focus only once the keyboard has moved it, and
// forgets the cue when the window hides. Call it once, when the window is made.
#pragma once

class QWidget;

void ShowFocusFromOpening(QWidget* window);
