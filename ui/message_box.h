// SPDX-License-Identifier: MIT
// Every message box of the program is shown here, so that they all look alike and an
// automated run (tests, QUORVEL_TEST_LOG) can see each real box on screen and answer it.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

// Shows a modal box; returns the button that closed it. A parent that is not visible
// (the main window during start-up) is not used, so the box is centred on the screen.
// Non-empty `details` go behind the box's "Show Details..." button. `defaultButton` is the
// one Enter presses (the style's choice when NoButton).
QMessageBox::StandardButton ShowMessageBox(
    QWidget* parent, const QString& caption, const QString& text, QMessageBox::Icon icon,
    QMessageBox::StandardButtons buttons, const QString& details = {},
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Opens a box without a local event loop and returns at once: window-modal over
// `parent` (the same rule for a parent not on screen), deleted when closed. `closed` runs
// once, when the box is answered or destroyed with its parent. For boxes that must never
// hold a wait of the user-interface thread inside their own loop.
QMessageBox* OpenMessageBox(QWidget* parent, const QString& caption, const QString& text,
                            QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                            std::function<void()> closed);

// Called with each box once it is on screen (and, for ShowMessageBox, its event loop
// runs); it may press one of the box's buttons. An empty function removes the observer.
// The button that Escape would press: No, Cancel or OK, whichever the box has.
QAbstractButton* EscapeChoice(QMessageBox& box);

using MessageBoxObserver = std::function<void(QMessageBox& box)>;
void SetMessageBoxObserver(MessageBoxObserver observer);
