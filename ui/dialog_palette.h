// SPDX-License-Identifier: MIT
// The program's dialogs: light grey with black text. A desktop theme may give labels, check
// boxes, radio buttons and group boxes a text colour of their own; a dark theme's light
// text would then sit unreadable on the grey, so every widget polished inside a dialog
// gets the black text too. The main window keeps the desktop's colours.
#pragma once

class QApplication;

// For the dialogs created from now on.
void UseGreyDialogs(QApplication& app);
