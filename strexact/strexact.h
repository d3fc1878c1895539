// StrExact: Str$'s interface, formats and layouts with every digit correctly rounded.
//
// StrExact(format, descriptor) takes what Str takes (the operands in ArgSlots, the descriptor,
// the same format texts) and evaluates the operands exactly as Str does, on the x87 unit under
// Str's working control word, so both convert the same value; it writes its text into ResultBuf
// between the format's literal texts, with Str's layout, and returns ResultBuf. It leaves
// ArgSlots, the control word and the caller's x87 registers as Str leaves them (see strfmt.h) and
// builds no table: its own is compiled in. What differs is the number:
//   - d = 1 .. 19 significant digits correctly rounded, ties to even, for every finite value, with
//     the exact decimal exponent: REAL10 over its whole range, denormals included, and the
//     pseudo-denormals as the x87 unit reads them (significand x 2^-16445). Str's layout for that
//     exponent: "123456.8", "0.001234500", "1.234500e-04", "3.645199531882474603e-4951"; a rounding
//     carry adds a digit, as Str's layout does ("1.0000000e+01", "100.00000", "0.10000000"), also
//     right below a power of ten and beyond Str's table, where Str's scaling writes d digits.
//   - integer mode: the digits of the magnitude truncated toward zero up to 18446744073709551615,
//     from 2^64 on the 19-digit text of "%Jf", as Str.
//   - zero: "0.0", and "-0.0" for negative zero (integer mode "0", "-0");
//   - infinities "1.#INF", "-1.#INF"; NaNs "1.#QNAN" or "1.#SNAN", with '-' when the sign bit is
//     set (a REAL8 or REAL4 signalling NaN arrives quiet: the x87 unit quiets it on loading);
//   - the REAL10 encodings the x87 unit refuses to compute with (a non-zero exponent field without
//     the integer bit: unnormals, pseudo-infinities, pseudo-NaNs): the unit loads them unchanged
//     but turns every operation on them into its negative quiet NaN, the indefinite, and so does
//     StrExact: "-1.#QNAN".
// The typed entries StrExactOf mirror Str's StrOf.
//
// For speed, one value of a type: StrExactReal10, StrExactReal8 and StrExactReal4 write the
// text that StrExact writes for that one operand, with the same formats, into ResultBuf, and
// return ResultBuf; they read the value's bits and use no floating-point instruction at all, so
// they leave the x87 unit as they find it (control word, registers, flags). A REAL8 or REAL4
// signalling NaN gives "1.#QNAN" all the same, as StrExact's x87 load quiets it.
//
// Its decimal core, for other callers: ExactDigits(value, d) gives, for d = 1 .. 19 and a finite
// non-zero value, the d significant digits of |value| rounded to nearest with ties to even, and
// the exact power of ten of the first one: digits = round(|value| x 10^(d - 1 - exponent)) with
// exponent = floor(log10 |value|), so 10^(d-1) <= digits <= 10^d, where 10^d means the rounding
// carried into the next power of ten (the value then rounds to 10^(exponent + 1)). Every finite
// REAL10 is taken, denormals and pseudo-denormals included; the encodings the x87 unit refuses
// must not be passed. These routines keep no state but ExactFallbackCount and may be called from
// anywhere; they use no floating-point instruction, no division instruction and no allocation.
#pragma once
#include <cstdint>

#include "common/real10.h"
#include "common/real4.h"
#include "common/real8.h"
#include <floatbench/strfmt.h>

namespace floatbench {

char* StrExact(const char* format, uint32_t descriptor);  // returns ResultBuf

inline char* StrExactOf(const Real10& value, const char* format = FormatPlain) {
  return CallOnList(StrExact, ListOf(value), format);
}
inline char* StrExactOf(const double& value, const char* format = FormatPlain) {
  return CallOnList(StrExact, ListOf(value), format);
}
inline char* StrExactOf(const float& value, const char* format = FormatPlain) {
  return CallOnList(StrExact, ListOf(value), format);
}
inline char* StrExactOf(int32_t value, const char* format = FormatPlain) {
  return CallOnList(StrExact, ListOf(value), format);
}
inline char* StrExactOf(const int64_t& value, const char* format = FormatPlain) {
  return CallOnList(StrExact, ListOf(value), format);
}

char* StrExactReal10(const Real10& value, const char* format = FormatPlain);
char* StrExactReal8(Real8 value, const char* format = FormatPlain);
char* StrExactReal4(Real4 value, const char* format = FormatPlain);

struct ExactDecimal {
  uint64_t digits;
  int exponent;
};

ExactDecimal ExactDigits(const Real10& value, int digits);
ExactDecimal ExactDigits(double value, int digits);
ExactDecimal ExactDigits(float value, int digits);
ExactDecimal ExactDigits(int64_t value, int digits);
ExactDecimal ExactDigits(int32_t value, int digits);

// How many conversions needed the exact big-integer fallback: those whose scaled value lies
// within about 2^-63 of a halfway point between two digit strings without being on it. Random
// inputs almost never do; the count only grows.
extern uint64_t ExactFallbackCount;

}  // namespace floatbench
