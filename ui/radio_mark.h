// SPDX-License-Identifier: MIT
// MarkButton: marks or unmarks a check box or radio button to show a record. An
// auto-exclusive radio button refuses to be unmarked, so a value that no button of its
// group names would leave the last choice marked; the exclusivity is dropped while the mark
// is set and comes back after, so arrows and clicks still move within the group.
#pragma once

class QAbstractButton;

void MarkButton(QAbstractButton* button, bool marked);
