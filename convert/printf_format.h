// The check of the printf format that the `convert` command hands to the C runtime: only
// formats that convert one real, with bounded fields, get through. Keeps no state.
#pragma once
#include <cstddef>

namespace floatbench::convert {

// Longer printf formats are refused; with the width and precision limits this bounds the text.
inline constexpr std::size_t PrintfFormatMax = 256;
inline constexpr int PrintfFieldDigitsMax = 4;  // width and precision below 10000

// Checks a printf format before the C runtime sees it: literal text and "%%" around exactly one
// conversion '%' [flags "-+ #0"] [width digits] ['.' [precision digits]] ['L'] and one of
// "fFeEgGaA". Returns nullptr and sets longDouble (the conversion has 'L', so takes a long
// double; otherwise a double), or returns a static message saying what is wrong.
const char* CheckPrintfFormat(const char* format, bool& longDouble);

}  // namespace floatbench::convert
