/*
 * Prints five constants, each through several conversions so that the digits can be compared by
 * eye with the reference in the heading. The Real10 value goes through StrOf, the double through
 * CrtPrintf, R8ToStr and FloatToStr. The last two write to the shared ResultBuf, so each result is
 * printed before the next call. Pi is then printed once more after ReloadPi.
 */
#include <cstdint>
#include <cstdio>

#include "converters/converters.h"
#include "driver/c_runtime.h"
#include "driver/report_halves.h"
#include "values/test_constants.h"
#include "r8tostr/r8tostr.h"
#include "strfmt/strfmt.h"

namespace floatbench {

namespace {

struct ConstantBlock {
  const char* heading;
  const char* format;
  const Real10* real10;
  const double* real8;
};

void PrintStr(const char* format, const Real10& value) { PutText(StrOf(value, format)); }

}  // namespace

void RunAccuracyHalf() {
  // The doubled backslashes put a backslash and a letter into the format handed to StrOf, not a
  // control character.
  const ConstantBlock blocks[] = {
      {"\r\nPI\t3.14159265358979323846 (there are many more digits...)\r\nStr$\t"_text,
       "%If\\ncrt\\t", &MyPI, &MyPI_R8},
      {"\r\n\nLog2(e)\t1.4426950408889634070\r\nStr$\t"_text, "%If\\ncrt\\t", &MyL2E, &MyL2E_R8},
      {"\r\n\nLg2(10)\t3.3219280948873623480\r\nStr$\t"_text, "%If\\ncrt\\t", &MyL2T, &MyL2T_R8},
      {"\r\n\nLg10(2)\t0.3010299956639811952\r\nStr$\t"_text, "%If\\ncrt\\t", &MyLG2, &MyLG2_R8},
      {"\r\n\nLge(2)\t0.6931471805599453094\r\nStr$\t"_text, "%Jf\\ncrt\\t", &MyLN2, &MyLN2_R8},
  };
  for (const ConstantBlock& block : blocks) {
    // Compares addresses, not values; only the first block gets the notes naming the converters.
    const bool isPi = block.real10 == &MyPI;
    PutText(block.heading);
    PrintStr(block.format, *block.real10);
    CrtPrintf("%.17f", *block.real8);
    if (isPi) PutText("\t  (CRT printf or sprintf)"_text);
    PutText("\r\nR8ToStr\t"_text);
    R8ToStr(*block.real8, ResultBuf);
    PutText(ResultBuf);
    PutText("\t  (velto)"_text);
    PutText("\r\nFloatTo\t"_text);
    FloatToStr(*block.real8, ResultBuf);
    PutText(ResultBuf);
    if (isPi) PutText("\t\t  (Tarvik lib FloatToStr)"_text);
  }
  PutText("\r\n\n"_text);
  ReloadPi();
  PutText("Testing float$/printf"_text);
  PutText("\r\nPI   \t3.1415926535897932384626433832795\r\nStr$\t"_text);
  PrintStr("%If\\ncrt\\t", MyPI);
  CrtPrintf("%.17f", MyPI_R8);
  PutText("\r\n\n"_text);
}

}  // namespace floatbench
