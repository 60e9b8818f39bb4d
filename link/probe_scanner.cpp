// SPDX-License-Identifier: MIT
#include "link/probe_scanner.h"

#include <algorithm>
#include <iterator>

namespace {

using namespace std::string_view_literals;

constexpr auto kName = "MRNIX"sv;
constexpr auto kOk = "OK"sv;
constexpr auto kPrompt = "COMMAND>"sv;
// A word split between chunks has at most this many bytes in the earlier one.
constexpr std::size_t kOverlap = std::max({kName.size(), kOk.size(), kPrompt.size()}) - 1;

// ASCII letters only: in UTF-8 every byte of a multi-byte character is >= 0x80, so those
// characters pass unchanged.
char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool Contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

}  // namespace

bool ProbeScanner::Feed(std::string_view chunk) {
  window_.assign(tail_);
  window_.reserve(tail_.size() + chunk.size());
  std::transform(chunk.begin(), chunk.end(), std::back_inserter(window_), ToUpperAscii);

  sawName_ = sawName_ || Contains(window_, kName);
  sawOk_ = sawOk_ || Contains(window_, kOk);
  if ((sawName_ && sawOk_) || Contains(window_, kPrompt)) {
    Clear();
    return true;
  }
  tail_.assign(window_, window_.size() - std::min(window_.size(), kOverlap));
  return false;
}

void ProbeScanner::Clear() {
  tail_.clear();
  sawName_ = false;
  sawOk_ = false;
}
