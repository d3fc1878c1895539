// The bytes every printed text stays readable for after its terminating zero: the console's
// TextLength reads four-byte groups, so a buffer that is printed (Str's ResultBuf among them)
// is declared this much longer than its longest text.
#pragma once
#include <cstddef>

namespace floatbench {

inline constexpr std::size_t TextSlack = 3;

}  // namespace floatbench
