// The report's figure of a sampled measurement: the robust figure through dwtoa, its mark, the
// label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "converters/converters.h"
#include "driver/report_halves.h"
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
  std::vector<int32_t> wrapped(1000, -100);
  EXPECT_EQ(CaptureReport(wrapped), "0\tStr$('%7f', MyPI)");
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
