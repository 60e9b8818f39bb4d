// SPDX-License-Identifier: MIT
#include "link/announcement.h"

Announcement AnnouncementOf(std::string_view line) {
  // The length bound comes first: "Download" alone is 8 characters and gives None, while
  // "Download\r" is 9.
  if (line.size() < 9 || line.size() > 11) return Announcement::None;
  if (line.starts_with("C_Download")) return Announcement::CDownload;
  if (line.starts_with("Download")) return Announcement::Download;
  return Announcement::None;
}
