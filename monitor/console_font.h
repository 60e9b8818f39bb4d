// SPDX-License-Identifier: MIT
// The console's font: the desktop's fixed font when it really is fixed-pitch, else a
// monospace family that also draws Hangul. A console in a proportional font puts every
// character off its cell ("I SDN TA>").
#pragma once

#include <QFont>

// True when narrow and wide letters, digits and the space all take the same advance.
bool IsFixedPitch(const QFont& font);
QFont ConsoleFont(const QFont& preferred);
