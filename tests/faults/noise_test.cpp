// SPDX-License-Identifier: MIT
// A line that delivers megabytes of noise and never the word that ends the reply. What an
// unfinished reply keeps stays bounded, the reader's cost grows with the noise's length
// (not its square), and the word still completes the reply once it comes.
#include <time.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "link/comm_link.h"
#include "settings/port_settings.h"
#include "tests/link/far_end.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using linktest::FarEnd;
using linktest::RecordingOwner;

// Printable noise without the words any receive mode ends on.
std::string Noise(std::size_t size) {
  static const std::string kAlphabet = "abcdfghijlmnpqstuvwxyz0123456789 ,;:#$%&*()-+=\r\n";
  std::string text(size, ' ');
  std::uint32_t x = 2463534242u;
  for (char& c : text) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = kAlphabet[x % kAlphabet.size()];
  }
  return text;
}

std::chrono::nanoseconds ThreadCpuTime() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

struct NoiseCase {
  const char* name;
  std::int32_t mode;
  std::size_t megabytes;
  std::size_t keptAtMost;  // what the unfinished reply may hold
};

void PrintTo(const NoiseCase& c, std::ostream* out) { *out << c.name; }

class NoiseTest : public testsupport::IsolatedTest,
                  public testing::WithParamInterface<NoiseCase> {};

TEST_P(NoiseTest, KeepsLittleCostsLittleAndStillCompletes) {
  const NoiseCase& c = GetParam();
  FarEnd far;
  ASSERT_TRUE(far.IsOpen());
  folders.LinkPort("COM1", far.SlavePath());
  RecordingOwner owner;
  owner.dataCommKind = OwnerKind::DataCommAodi;
  CCommLink link;
  link.SetOwner(&owner);
  link.Configure(1, 115200);
  ASSERT_EQ(link.Open(), 1);
  link.SetReceiveMode(c.mode);

  const std::string noise = Noise(c.megabytes << 20);
  const auto cpuBefore = linktest::ProcessCpuTime();
  std::chrono::nanoseconds senderCpu{};
  std::thread sender([&] {
    const auto start = ThreadCpuTime();
    far.Send(noise);
    senderCpu = ThreadCpuTime() - start;
  });
  sender.join();
  ASSERT_TRUE(linktest::WaitUntil([&] { return link.HandledBytes() >= noise.size(); }, 60000ms));
  const auto readerCpu = linktest::ProcessCpuTime() - cpuBefore - senderCpu;

  EXPECT_LE(link.PendingReply().size(), c.keptAtMost);
  // Linear work is tens of milliseconds per megabyte even under a sanitizer; searching
  // all that was kept on every chunk costs seconds.
  EXPECT_LT(readerCpu, 400ms * c.megabytes);
  std::printf("[ figures  ] %s: %zu MB handled with %lld ms of CPU, %zu bytes kept\n", c.name,
              c.megabytes,
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(readerCpu).count()),
              link.PendingReply().size());

  ASSERT_TRUE(far.Send("\r\nOK\r\n"));
  switch (c.mode) {
    case kModeDataCommWrite:
      EXPECT_TRUE(owner.Of(OwnerKind::DataCommAodi).done.Wait(3000ms));
      EXPECT_LE(owner.Of(OwnerKind::DataCommAodi).reply.size(), c.keptAtMost + 6);
      break;
    case kModeDataCommReadOut: {
      // The buffer is the reader's until it has handled every byte sent.
      ASSERT_TRUE(linktest::WaitUntil([&] { return link.HandledBytes() >= noise.size() + 6; }));
      // As before: the first bytes that fit, so verification refuses the text.
      const ReceiveBuffer& buffer = owner.Of(OwnerKind::DataCommAodi).readOut;
      EXPECT_EQ(std::string(buffer.data()), noise.substr(0, 3999));
      break;
    }
    case kModeAodiQuery:
      ASSERT_TRUE(far.Send("OK\r\n"));
      EXPECT_TRUE(linktest::WaitUntil([&] { return link.AodiAnswer() == 1; }));
      break;
  }
  link.Close();
}

INSTANTIATE_TEST_SUITE_P(Modes, NoiseTest,
                         testing::Values(NoiseCase{"Write1MB", kModeDataCommWrite, 1, 4000},
                                         NoiseCase{"Write4MB", kModeDataCommWrite, 4, 4000},
                                         NoiseCase{"ReadOut1MB", kModeDataCommReadOut, 1, 4000 + 4},
                                         NoiseCase{"ReadOut4MB", kModeDataCommReadOut, 4, 4000 + 4},
                                         NoiseCase{"AodiQuery4MB", kModeAodiQuery, 4, 4}),
                         [](const testing::TestParamInfo<NoiseCase>& param) {
                           return param.param.name;
                         });

}  // namespace
