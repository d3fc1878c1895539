// The seeded generator of verify's and compare's sets.
#include <gtest/gtest.h>

#include "values/splitmix64.h"

using namespace floatbench;

namespace {

TEST(SplitMix64, IsTheReferenceGenerator) {
  // The generator's published outputs for the seeds 0 and 1234567.
  SplitMix64Stream zero{0};
  EXPECT_EQ(zero.Next(), 0xE220A8397B1DCDAFu);
  EXPECT_EQ(zero.Next(), 0x6E789E6AA1B965F4u);
  EXPECT_EQ(zero.Next(), 0x06C45D188009454Fu);
  SplitMix64Stream seeded{1234567};
  EXPECT_EQ(seeded.Next(), 6457827717110365317u);
  EXPECT_EQ(seeded.Next(), 3203168211198807973u);
  EXPECT_EQ(seeded.Next(), 9817491932198370423u);
  // The function is the stream's first output from that state.
  static_assert(SplitMix64(1234567) == 6457827717110365317u);
}

}  // namespace
