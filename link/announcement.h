// SPDX-License-Identifier: MIT
// The adapter's request for a firmware image: a console line, ended by LF, of 9 to 11
// characters before the LF (its CR counted) that begins with "Download" or "C_Download".
// The link alone applies the rule and tells the console; the console never looks again at
// what it shows, so text that reaches it any other way (after an acknowledgement) can
// never start a transfer.
#pragma once

#include <string_view>

enum class Announcement { None, Download, CDownload };

// `line`: the line's bytes before its LF.
Announcement AnnouncementOf(std::string_view line);
