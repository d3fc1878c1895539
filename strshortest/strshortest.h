// StrShortest: the shortest correctly rounded text of a REAL10, REAL8 or REAL4.
//
// StrShortestReal10(value), StrShortestReal8(value) and StrShortestReal4(value) write into
// ResultBuf, from its first byte, the fewest significant decimal digits that read back as the
// same value of that type (read with rounding to nearest, ties to even), and of those the closest
// to the value (ties to the even digit), followed by a zero byte, and return ResultBuf. The
// digits stand in Str$'s layout for their count d and the exponent e of the first digit:
// "123.0" and "1234.5678" (0 < e < d), "0.001" and "0.1" (e = -3 .. -1), otherwise one digit, the
// point, the rest (a lone digit followed by "0") and "e+05"/"e-4927" unless e = 0: "1.5",
// "1.0e+23", "5.0e-324". A REAL10 may need 20 or 21 digits (1.10169395793497080013e-4927); the
// layout rules hold for those counts as for the others. Everything else has StrExact's texts:
// "0.0", "-0.0", "1.#INF", "1.#QNAN", "1.#SNAN" (a REAL8 or REAL4 NaN is quiet, as the x87 load
// makes it), and "-1.#QNAN" for the REAL10 encodings the x87 unit refuses. No floating-point
// instruction, no division instruction, no allocation; the x87 unit is left as it is.
#pragma once
#include <cstddef>

#include "common/real10.h"
#include "common/real4.h"
#include "common/real8.h"

namespace floatbench {

// The longest text: '-', 21 digits, '.', "e-4951" (without the zero byte).
inline constexpr std::size_t ShortestTextMax = 29;

char* StrShortestReal10(const Real10& value);
char* StrShortestReal8(Real8 value);
char* StrShortestReal4(Real4 value);

}  // namespace floatbench
