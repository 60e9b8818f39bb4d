// SPDX-License-Identifier: MIT
// Tooltips of the data-communication windows: shown while the mouse rests on a control,
// up to 30 s, worded as every window's are (ui/tool_tip_text.h). A checkable frame's tip
// belongs to its check box alone: the controls inside the frame do not show it.
#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

#include "ui/tool_tip_text.h"

class QWidget;

void SetToolTips(std::initializer_list<std::pair<QWidget*, QString>> tips);
