// SPDX-License-Identifier: MIT
// The console's code page: every byte pair the line can bring decodes without running past
// its input, and a converter that takes the input whole before it stops is not stepped past.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "monitor/core/cp949.h"

namespace {

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

TEST(Cp949Test, EveryLeadAndTrailPairDecodesToText) {
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0; trail <= 0xFF; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      for (const std::string& bytes : {pair, pair + "A", "A" + pair}) {
        const std::string text = Cp949ToUtf8(bytes);
        ASSERT_FALSE(text.empty()) << std::hex << lead << ' ' << trail;
        ASSERT_TRUE(IsUtf8(text)) << std::hex << lead << ' ' << trail;
      }
    }
  }
  EXPECT_EQ(Cp949ToUtf8("\xC7\xD1\xB1\xDB"), "한글");
  EXPECT_EQ(Cp949ToUtf8("a\xA2\xE8z"), "a?z");
  EXPECT_EQ(Cp949ToUtf8("ok\xB0"), "ok?");  // a lead byte with nothing after it
}

struct StepCase {
  const char* name;
  ConvertStep step;
  std::string expected;
};

// A converter that copies what it is given and then stops as `error` with the input taken.
ConvertStep TakesAllThenStops(int error) {
  return [error](char** in, std::size_t* inLeft, char** out, std::size_t* outLeft) {
    const std::size_t n = std::min(*inLeft, *outLeft);
    std::memcpy(*out, *in, n);
    *in += n;
    *inLeft -= n;
    *out += n;
    *outLeft -= n;
    errno = error;
    return static_cast<std::size_t>(-1);
  };
}

// A converter that stops at the first '!' without taking it.
std::size_t StopsAtBang(char** in, std::size_t* inLeft, char** out, std::size_t* outLeft) {
  while (*inLeft > 0 && *outLeft > 0) {
    if (**in == '!') {
      errno = EILSEQ;
      return static_cast<std::size_t>(-1);
    }
    *(*out)++ = *(*in)++;
    --*inLeft;
    --*outLeft;
  }
  if (*inLeft == 0) return 0;
  errno = E2BIG;
  return static_cast<std::size_t>(-1);
}

TEST(Cp949Test, ConversionNeverStepsPastItsInput) {
  const StepCase cases[] = {
      {"takes the input, then EILSEQ", TakesAllThenStops(EILSEQ), "abc?"},
      {"takes the input, then EINVAL", TakesAllThenStops(EINVAL), "abc?"},
      {"stops at a bad byte", StopsAtBang, "a?c"},
  };
  for (const StepCase& c : cases) {
    const std::string input = c.expected == "a?c" ? "a!c" : "abc";
    EXPECT_EQ(ConvertAll(c.step, input, "?"), c.expected) << c.name;
  }
  // Longer than the step's buffer: E2BIG goes on where it stopped.
  const std::string big(1000, 'x');
  EXPECT_EQ(ConvertAll(StopsAtBang, big + "!" + big, "?"), big + "?" + big);
}

}  // namespace
