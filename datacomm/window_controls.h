// SPDX-License-Identifier: MIT
// Small pieces both data-communication windows show the same way: the three
// idle-disconnect radio buttons and a condition frame whose slider stays usable when
// the rest of the frame is off.
#pragma once

#include <QRadioButton>
#include <array>
#include <functional>

class QGroupBox;
class QSlider;

using IdleTimeRadios = std::array<QRadioButton*, 3>;  // 10, 20, 30 min

// `chosen` gets 1, 2 or 3 when the user picks a button.
void ConnectIdleTimeRadios(const IdleTimeRadios& radios, const std::function<void(int)>& chosen);
// Checks button `checked` (1..3; 0 checks none) and enables the three.
void ShowIdleTime(const IdleTimeRadios& radios, int checked, bool enabled);
// Everything in the frame but its slider follows `enabled`, its title included; the
// slider is left as it is.
void ShowConditionFrame(QGroupBox* frame, QSlider* slider, bool enabled);
