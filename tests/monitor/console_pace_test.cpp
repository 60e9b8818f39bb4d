// SPDX-License-Identifier: MIT
// The console's pacing: an echo after a quiet spell is drawn at once, streaming text once
// a frame; only a streaming batch makes the window hold back.
#include <gtest/gtest.h>

#include "monitor/core/console_pace.h"

namespace {

using std::chrono::milliseconds;

TEST(ConsolePace, FrameDelayDrawsAfterAQuietSpellAtOnceAndOtherwiseWaitsTheFrameOut) {
  const struct {
    milliseconds since;
    milliseconds delay;
  } cases[] = {
      {milliseconds(0), milliseconds(100)},  // just drawn: the rest of the frame
      {milliseconds(40), milliseconds(60)},
      {milliseconds(89), milliseconds(11)},
      {milliseconds(90), milliseconds(0)},  // a tenth early is a frame apart
      {milliseconds(100), milliseconds(0)},
      {milliseconds(5000), milliseconds(0)},  // a typed key after a pause
  };
  for (const auto& c : cases)
    EXPECT_EQ(console_pace::FrameDelay(c.since), c.delay) << c.since.count();
}

TEST(ConsolePace, OnlyAStreamingBatchHoldsTheWindowBack) {
  EXPECT_FALSE(console_pace::IsStreamingBatch(0));
  EXPECT_FALSE(console_pace::IsStreamingBatch(1));  // one echoed key
  EXPECT_FALSE(console_pace::IsStreamingBatch(127));
  EXPECT_TRUE(console_pace::IsStreamingBatch(128));
  EXPECT_TRUE(console_pace::IsStreamingBatch(460));  // 20 ms of a 230 400 bit/s line
}

}  // namespace
