/*
 * Checks the arithmetic behind a timing figure: the comb sort that orders samples, the two
 * statistics taken from sorted samples, and the division of a cycle difference by the loop count.
 * Sorting and statistics work on plain arrays, so those tests feed made-up samples with known
 * answers. The last step works through the globals CycleResult and LoopCount, which must be set
 * before FinishMeasurement runs. Two further tests look at what a measurement leaves behind in the
 * x87 unit and the process priority.
 */
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "measure/measure.h"
#include "measure/timing.h"
#include "tests/support/samples.h"

using namespace floatbench;

namespace {

TEST(CombSort, GapSequenceForAThousand) {
  const std::vector<uint32_t> expected = {768, 590, 453, 347, 266, 204, 156, 119, 91, 69,
                                          52,  39,  29,  21,  15,  11,  7,   4,   2,  1};
  std::vector<uint32_t> gaps;
  // The gap is stored after shrinking, so the list leaves out 1000 and ends with 1.
  for (uint32_t gap = 1000; gap != 1;) gaps.push_back(gap = CombSortGap(gap));
  EXPECT_EQ(gaps, expected);
  EXPECT_EQ(CombSortGap(1), 1u);
  EXPECT_EQ(CombSortGap(2), 1u);
}

TEST(CombSort, SortsLikeStdSort) {
  std::mt19937 random(7);
  for (uint32_t count : {0u, 1u, 2u, 3u, 10u, 999u, 1000u, 4097u}) {
    // A spread of 3 allows just seven values, so larger counts are full of duplicates; 1 << 30
    // makes duplicates rare.
    for (int spread : {3, 1 << 30}) {
      std::uniform_int_distribution<int32_t> value(-spread, spread);
      std::vector<int32_t> values(count);
      for (auto& v : values) v = value(random);
      std::vector<int32_t> expected = values;
      std::sort(expected.begin(), expected.end());
      CombSort(values.data(), count);
      EXPECT_EQ(values, expected) << count << " values within " << spread;
    }
  }
}

TEST(RobustFigure, CasesOfTheScan) {
  struct Case {
    const char* name;
    std::vector<int32_t> samples;
    int32_t figure;
    uint32_t accepted;
  };
  std::vector<int32_t> ramp(1000);
  for (int i = 0; i < 1000; ++i) ramp[i] = 999 - i;
  std::vector<int32_t> atThreshold = SamplesAccepting(5);
  atThreshold[500] = 126;  // T itself is accepted, T + 1 ends the scan
  atThreshold[501] = 127;
  std::vector<int32_t> wrapped(1000, 7);
  for (int i = 0; i < 11; ++i) wrapped[i] = -5 - i;  // b = -5: T wraps below b
  const Case cases[] = {
      {"1000 equal samples", std::vector<int32_t>(1000, 100), 100, 990},
      {"0..999", ramp, 11, 4},  // b = 10, T = 13: 10, 11, 12, 13
      {"a sample equal to T", atThreshold, (5 * 100 + 126) / 6, 6},
      {"n = 389", SamplesAccepting(389), 100, 389},
      {"n = 390", SamplesAccepting(390), 100, 390},
      {"n = 1", SamplesAccepting(1), 100, 1},
      {"the mean of two samples of 100", SamplesAccepting(2), 100, 2},
      {"wrapped threshold", wrapped, 0, 0},
  };
  for (const Case& c : cases) {
    // RobustFigure sorts the array it is given, so each const case is copied first.
    std::vector<int32_t> samples = c.samples;
    const RobustTiming timing = RobustFigure(samples.data(), static_cast<uint32_t>(samples.size()));
    EXPECT_EQ(timing.figure, c.figure) << c.name;
    EXPECT_EQ(timing.accepted, c.accepted) << c.name;
    EXPECT_TRUE(std::is_sorted(samples.begin(), samples.end())) << c.name;
  }
}

TEST(RobustFigure, LargeSamplesDoNotWrapTheSum) {
  std::vector<int32_t> samples(1000, 2000000000);  // 990 of them sum far past 2^32
  const RobustTiming timing = RobustFigure(samples.data(), 1000);
  EXPECT_EQ(timing.accepted, 990u);
  EXPECT_EQ(timing.figure, 2000000000);
}

TEST(MedianPastTheSmallest, LowerMiddleOfTheSamplesFromIndexTen) {
  std::vector<int32_t> ramp(1000);
  for (int i = 0; i < 1000; ++i) ramp[i] = i - 500;
  EXPECT_EQ(MedianPastTheSmallest(ramp.data(), 1000), 4);  // index 504 of 10 to 999
  EXPECT_EQ(MedianPastTheSmallest(ramp.data(), 13), -489);  // index 11 of 10 to 12
  // Ten samples leave none from index 10 on, and the result is then 0.
  EXPECT_EQ(MedianPastTheSmallest(ramp.data(), 10), 0);
}

// FinishMeasurement replaces the difference in CycleResult with the figure per loop, so the same
// global is input and output.
int64_t Finish(int64_t difference, int32_t loopCount) {
  CycleResult = difference;
  LoopCount = loopCount;
  FinishMeasurement();
  return CycleResult;
}

TEST(MeasureCycles, FigureRoundsToNearestEven) {
  // 25 / 50 = 0.5 goes to 0, while 75 / 50 = 1.5 and 125 / 50 = 2.5 both go to 2.
  EXPECT_EQ(Finish(25, 50), 0);
  EXPECT_EQ(Finish(75, 50), 2);
  EXPECT_EQ(Finish(125, 50), 2);
  EXPECT_EQ(Finish(-25, 50), 0);
  EXPECT_EQ(Finish(-75, 50), -2);
  EXPECT_EQ(Finish(5000000000000LL, 10000), 500000000);
}

TEST(MeasureCycles, LeavesTheX87EmptyUnderTheDefaultControlWord) {
  uint16_t controlWord = 0x0C7F;  // round toward zero, 24-bit precision
  asm volatile("fldcw %0\n\t" "fld1\n\t" "fld1\n\t" "fld1" : : "m"(controlWord));
  Finish(75, 50);
  // Matches the 28-byte protected-mode layout fnstenv stores: each 16-bit word sits in a 32-bit
  // slot, hence the pads.
  struct {
    uint16_t control, pad0, status, pad1, tags, pad2;
    uint32_t rest[4];
  } environment;
  asm volatile("fnstenv %0" : "=m"(environment));
  EXPECT_EQ(environment.control, 0x037F);
  // The tag word has two bits per register, and 11 means empty; the three fld1 values must be
  // gone.
  EXPECT_EQ(environment.tags, 0xFFFF);  // every register empty
}

TEST(MeasureCycles, PriorityIsNormalAfterwards) {
  MeasureCycles(10, [] {});
#ifdef _WIN32
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
#else
  // getpriority can return -1 as a valid priority, so only errno, cleared beforehand, tells an
  // error apart.
  errno = 0;
  EXPECT_EQ(getpriority(PRIO_PROCESS, 0), 0);
  EXPECT_EQ(errno, 0);
#endif
}

}  // namespace
