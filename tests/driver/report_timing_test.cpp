// The report's figure of a sampled measurement: the robust figure through dwtoa, its mark, the
// label.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "converters/converters.h"
#include "driver/report_halves.h"
#include "measure/timing.h"
#include "tests/support/samples.h"
#include "tests/support/stdout_capture.h"

using namespace floatbench;

namespace {

std::string CaptureReport(std::vector<int32_t> samples) {
  StdoutCapture capture;
  ReportTiming("Str$('%7f', MyPI)"_text, samples.data(), static_cast<uint32_t>(samples.size()));
  return capture.Finish();
}

TEST(ReportTiming, PrintsFigureMarkTabAndLabel) {
  EXPECT_EQ(CaptureReport(std::vector<int32_t>(1000, 321)), "321\tStr$('%7f', MyPI)");
  EXPECT_EQ(CaptureReport(SamplesAccepting(389)), "100*\tStr$('%7f', MyPI)");
  EXPECT_EQ(CaptureReport(SamplesAccepting(390)), "100\tStr$('%7f', MyPI)");
  EXPECT_EQ(CaptureReport(SamplesAccepting(1)), "100*\tStr$('%7f', MyPI)");
}

// A virtual machine's calibration spread: more than ten samples below zero, so the threshold
// wraps and no sample is accepted. The median of samples 10 to 999 stands in, marked "~".
TEST(ReportTiming, NoAcceptedSampleShowsTheMedianMarked) {
  struct Case {
    const char* name;
    std::vector<int32_t> samples;
    const char* line;
  };
  std::vector<int32_t> spread(1000, 120);  // sorted: 20 of -40, 490 of 95 (index 504), 490 of 120
  for (int i = 0; i < 510; ++i) spread[i] = i < 20 ? -40 : 95;
  std::reverse(spread.begin(), spread.end());
  std::vector<int32_t> elevenBelowZero(1000, 90);
  for (int i = 0; i < 11; ++i) elevenBelowZero[i] = -1;
  const Case cases[] = {
      {"twenty samples of -40", spread, "95~\tStr$('%7f', MyPI)"},
      {"eleven samples of -1", elevenBelowZero, "90~\tStr$('%7f', MyPI)"},
      {"every sample -100", std::vector<int32_t>(1000, -100), "-100~\tStr$('%7f', MyPI)"},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> samples = c.samples;
    EXPECT_EQ(RobustFigure(samples.data(), 1000).accepted, 0u) << c.name;
    EXPECT_EQ(CaptureReport(c.samples), c.line) << c.name;
  }
}

TEST(CycleFigures, LowThirtyTwoBitsPrintThroughDwtoa) {
  struct Case {
    int64_t figure;
    const char* text;
  };
  const Case cases[] = {{-17, "-17"},
                        {int64_t{1} << 31, "-2147483648"},
                        {(int64_t{1} << 32) - 1, "-1"},
                        {(int64_t{1} << 32) + 5, "5"},
                        {2147483647, "2147483647"}};
  for (const Case& c : cases) {
    char text[12 + TextSlack];
    dwtoa(static_cast<int32_t>(c.figure), text);
    EXPECT_STREQ(text, c.text);
  }
}

}  // namespace
