// SPDX-License-Identifier: MIT
// The one rule that tells a firmware request: its bounds and its two words, line by line.
#include <gtest/gtest.h>

#include <string_view>

#include "link/announcement.h"

namespace {

struct Row {
  std::string_view line;  // before its LF
  Announcement expected;
};

TEST(AnnouncementTest, LinesOfNineToElevenThatBeginWithTheWord) {
  const Row rows[] = {
      {"Download\r", Announcement::Download},     // 9, the shortest
      {"Download12\r", Announcement::Download},   // 11, the longest
      {"Download123\r", Announcement::None},      // 12
      {"Download", Announcement::None},           // 8: the word alone, no CR
      {"C_Download\r", Announcement::CDownload},  // 11
      {"C_Download", Announcement::CDownload},    // 10, no CR
      {"C_Download1\r", Announcement::None},      // 12
      {"xDownload\r", Announcement::None},        // the word not at the start
      {"Uploading\r", Announcement::None},        // 9, another word
      {"", Announcement::None},
  };
  for (const Row& row : rows) EXPECT_EQ(AnnouncementOf(row.line), row.expected) << row.line;
}

}  // namespace
