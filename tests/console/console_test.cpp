/*
 * Checks the console routines at their edges: text lengths over alignments and byte values, the
 * bytes PutText sends and their order beside printf, and WaitKey on an input that is no terminal.
 * The output tests redirect standard output through a capture and compare what Finish returns.
 */
#include "console/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "tests/support/stdout_capture.h"

using namespace floatbench;

namespace {

TEST(TextLength, EveryLengthAtEveryAlignment) {
  // At offset 3 and length 8 the terminator is at index 11, which still leaves TextSlack bytes
  // after it.
  alignas(16) char storage[4 + 8 + 1 + TextSlack];
  for (size_t alignment = 0; alignment < 4; ++alignment) {
    for (size_t length = 0; length <= 8; ++length) {
      // A non-zero filler leaves the terminator as the only zero set here.
      std::memset(storage, 0x55, sizeof storage);
      char* text = storage + alignment;
      std::memset(text, 'a', length);
      text[length] = '\0';
      EXPECT_EQ(TextLength(text), length) << "alignment " << alignment;
    }
  }
}

// Word-wise zero searches that subtract 1 from each byte can borrow past a zero and flag a
// following 0x01 too; the first zero must win.
TEST(TextLength, ZeroFollowedByOneIsFoundAtTheZero) {
  for (size_t at = 0; at < 4; ++at) {
    alignas(4) char text[8 + TextSlack] = {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'};
    text[at] = '\0';
    text[at + 1] = '\x01';
    EXPECT_EQ(TextLength(text), at);
  }
}

TEST(TextLength, HighBytesAreOrdinary) {
  // The space after \x7f ends the hex escape, which would otherwise take in the b.
  const char* texts[] = {"\x80"_text, "\xff\xff\xff\xff\xff"_text, "a\x80\xff\x81\x7f b"_text};
  const uint32_t lengths[] = {1, 5, 7};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TextLength(texts[i]), lengths[i]);
}

TEST(TextLength, LongTextsCrossTheUnrolledPass) {
  alignas(16) char text[80 + TextSlack] = {};
  for (size_t length = 0; length < 80; ++length) {
    std::memset(text, 'x', length);
    // Lengths grow by one, so memset has already overwritten the previous terminator.
    text[length] = '\0';
    EXPECT_EQ(TextLength(text + 0), length);
  }
}

TEST(PutText, WritesTheClosingLineAsThirteenBytes) {
  StdoutCapture capture;
  // 2 + 10 + 1 bytes: the line ends in a bare \r.
  const uint32_t written = PutText("\r\n--- ok ---\r"_text);
  EXPECT_EQ(written, 13u);
  EXPECT_EQ(capture.Finish(), "\r\n--- ok ---\r");
}

TEST(PutText, EmptyTextWritesNothingAndReturnsZero) {
  StdoutCapture capture;
  EXPECT_EQ(PutText(""_text), 0u);
  EXPECT_EQ(capture.Finish(), "");
}

// printf text may still wait in stdio's buffer when PutText is called, yet must come out before
// it.
TEST(PutText, PrintfOutputComesFirst) {
  StdoutCapture capture;
  std::printf("%.3f", 1.5);
  PutText("|"_text);
  std::printf("x");
  PutText("|"_text);
  EXPECT_EQ(capture.Finish(), "1.500|x|");
}

TEST(WaitKey, ReturnsAtOnceWithoutReadingWhenInputIsNoTerminal) {
  const int saved = dup(STDIN_FILENO);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "k", 1), 1);
  dup2(ends[0], STDIN_FILENO);
  WaitKey();  // the write end stays open: a wait would never end
  // The pipe stays readable through ends[0] after standard input is put back.
  dup2(saved, STDIN_FILENO);
  close(saved);
  char key = 0;
  EXPECT_EQ(read(ends[0], &key, 1), 1);
  EXPECT_EQ(key, 'k');  // still there: WaitKey read nothing
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
