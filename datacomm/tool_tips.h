// SPDX-License-Identifier: MIT
// Tooltips of the data-communication windows: shown while the mouse rests on a control,
// up to 30 s, wrapped at 350 pixels; a "\n" in a text breaks the line.
#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

class QWidget;

void SetToolTips(std::initializer_list<std::pair<QWidget*, const char*>> tips);
// The text a tooltip shows, without the markup that wraps it.
QString ToolTipPlainText(const QString& toolTip);
