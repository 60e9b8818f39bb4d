// SPDX-License-Identifier: MIT
// The adapter's console speaks the Korean code page (CP949): ASCII bytes stand alone, and
// a lead byte followed by a trail byte is one Korean character, drawn over two cells.
//
//   SplitCells()     a row of bytes as cells: single characters and pairs, in order
//   ToUtf8() / FromUtf8()   conversion for drawing and for typed text (iconv)
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ConsoleCell {
  std::size_t column;  // first cell it covers
  std::size_t width;   // 1, or 2 for a pair
  std::string_view bytes;
};

bool IsCp949Lead(unsigned char byte);
bool IsCp949Trail(unsigned char byte);

std::vector<ConsoleCell> SplitCells(std::string_view row);

// A byte sequence that is not valid CP949 (a lone lead byte) comes back as "?".
std::string Cp949ToUtf8(std::string_view bytes);
// Text the code page cannot hold is left out.
std::string Utf8ToCp949(std::string_view text);

// One step of a conversion, as iconv(3) makes it: (size_t)-1 with errno on a stop.
using ConvertStep =
    std::function<std::size_t(char** in, std::size_t* inLeft, char** out, std::size_t* outLeft)>;
// Runs `step` over the whole input; each sequence it stops at comes out as `replacement`.
std::string ConvertAll(const ConvertStep& step, std::string_view input,
                       std::string_view replacement);
