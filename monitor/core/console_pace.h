// SPDX-License-Identifier: MIT
// When the console window takes the adapter's text in and draws it. A change after a
// quiet spell (a typed key's echo) is drawn at once; text that keeps streaming in is taken
// in and drawn once a frame, so a fast line costs frames, not one wake-up per chunk.
#pragma once

#include <chrono>
#include <cstddef>

namespace console_pace {

// Ten frames a second while text streams.
inline constexpr std::chrono::milliseconds kFrame{100};

// What the link's reader hands on at once from a line streaming at 115 200 bit/s or more;
// typed keys' echoes are far smaller.
inline constexpr std::size_t kStreamingBatch = 128;

// A batch taken in this large means text is streaming: the window holds back a frame
// before it looks again, instead of waking for each chunk.
constexpr bool IsStreamingBatch(std::size_t bytes) { return bytes >= kStreamingBatch; }

// How long a change `sinceLastFrame` after the last frame waits before it is drawn: zero
// for at once. A coarse timer may fire a little early; a tenth short still counts as a
// frame apart.
constexpr std::chrono::milliseconds FrameDelay(std::chrono::milliseconds sinceLastFrame) {
  return sinceLastFrame >= kFrame - kFrame / 10 ? std::chrono::milliseconds(0)
                                                : kFrame - sinceLastFrame;
}

}  // namespace console_pace
