// SPDX-License-Identifier: MIT
// ProbeScanner: recognises the answer to detection's probe in a stream of received chunks.
//
// The answer is the adapter's name "MRNIX" and "OK", each anywhere and in any order, or
// the console prompt "COMMAND>", all in any case. Only the new bytes of each chunk are
// upper-cased and searched, together with the last few bytes before them so that a word
// split between chunks is still found; what came earlier survives as two flags. So the
// state stays a few bytes however long the line talks, and each byte is searched once
// (the few kept bytes twice).
// The state lives until Clear(): text of one candidate counts together with the next's.
#pragma once

#include <string>
#include <string_view>

class ProbeScanner {
 public:
  // True when this chunk completes the answer; the scanner then starts afresh.
  bool Feed(std::string_view chunk);
  void Clear();
  // The upper-cased bytes kept for a word that the next chunk may complete.
  const std::string& Kept() const { return tail_; }

 private:
  std::string tail_;
  std::string window_;  // reused between chunks: no allocation per chunk
  bool sawName_ = false;
  bool sawOk_ = false;
};
