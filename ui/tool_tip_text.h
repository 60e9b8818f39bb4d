// SPDX-License-Identifier: MIT
// How every window words a tooltip: a text whose lines fit in 350 pixels stays plain, so
// its tip is as wide as the text; a longer one is wrapped at 350 pixels. Spaces are kept
// and "\n" breaks the line either way.
#pragma once

#include <QString>

QString ToolTipText(const QString& text);
// The text a tooltip shows, without the markup that wraps it.
QString ToolTipPlainText(const QString& toolTip);
