// Str$: the system's own real-to-text formatter, its operand list, its result buffer and its
// table of powers of ten.
//
// Str(format, descriptor) evaluates the operands waiting in ArgSlots into one x87 extended
// value, converts it to decimal text placed between the format's literal texts in ResultBuf
// and returns ResultBuf. State it touches: ArgSlots (every consumed slot set back to zero, so
// all six are zero after each call), ResultBuf (rewritten from its first byte), PowerTable
// (built on the first call, read afterwards), the x87 unit:
//   - it works under the caller's control word with bits 8, 9 and 10 set (64-bit precision;
//     round to nearest and round down become round down, round up and round toward zero
//     become round toward zero) and puts the caller's word back before it returns;
//   - it frees ST(6) and ST(7), so a caller holding seven values loses the deepest, and uses
//     at most two registers besides (two also for the table build); every value it pushes it
//     pops, whatever the list; the status word's exception flags stay as the work leaves them.
// All texts below are for a caller in round to nearest (or round down).
//
// Operands. Slot k holds operand k, the list ends at the first zero slot (at most five
// operands). Six descriptor bits per operand, operand k at bits 6k..6k+5: bits 0-2 operator,
// bits 3-5 kind, bit 5 also the negate bit.
//   kinds: 0 int32 in the slot itself, 1 REAL4, 2 REAL8, 3 REAL10, 6 int64 (never negated) at
//          the address in the slot; 4, 5, 7 load nothing and negate the result so far.
//   operators on a loaded operand: 1 add, 2 subtract, 3 multiply, 4 divide (result so far on
//          the left); 0, 5, 6, 7 combine nothing: the operand's value replaces the result so
//          far (it is the value on top, and the one converted). Operand 0's operator is not
//          read, the operator of a load-nothing kind neither: the list never reaches into the
//          caller's registers. An empty list, or one that starts with a load-nothing kind,
//          converts zero. Arithmetic is x87 extended under the working control word.
//
// Format: FormatPlain (7 digits, no literal text), FormatInteger (integer mode, no literal
// text) or a zero-terminated text: leading text, '%', then 'i' (integer mode) or an optional
// count character ('1'..'9' = 1..9, ':'..'@' = 3..9, 'A'..'J' = 10..19; default 7) and one
// conversion character that is skipped, then the trailing text. In both literal texts
// backslash-n becomes "\r\n" and backslash-t a tab; nothing else is special. A format without
// '%' is its leading text followed by the seven-digit number; a format that ends right after
// '%' or after the count character is the leading text and the number (with that count).
// Str reads nothing past the format's terminating zero. A leading text is written as far as it
// leaves room for the longest number text (NumberTextMax) and the zero, a trailing text as far
// as ResultBuf holds it with its zero; what does not fit is left out (StrFormatFits tells).
//
// Number texts (d = digit count):
//   - zero of either sign, NaNs and the encodings the x87 unit rejects: "0.0", integer mode "0";
//   - infinities: "1.#INF" or "-1.#INF", also in integer mode;
//   - otherwise an optional '-' and d significant digits, rounded half up after scaling by a
//     power from PowerTable: e = 1..d-1 gives fixed digits with the point after e + 1 of them
//     ("123456.8", and "1234568.0" when no digit follows the point); e = -1..-3 gives "0." and
//     -1-e zeros before the digits ("0.001234500"); any other e gives one digit, the point, the
//     rest (a lone digit is followed by "0") and "e+05"/"e-12"/"e+123"/"e-4951" unless e = 0.
//     A rounding carry adds a digit: "100.00000", "1.0000000e+01"; in the "0." layout 0.1 and
//     0.01 keep it ("0.10000000", "0.010000000") and 1 becomes "1.0000000".
//     When the exponent estimate is one too high, the scaling is redone one power higher, so
//     the text has its d true digits (the REAL8 nearest to 99.99999999999999 with "%If" gives
//     "99.9999999999999858", the REAL8 nearest to 9.999999999999999e22 "9.99999999999999916e+22").
//     Values beyond the table's range (any finite REAL10, denormals included) are scaled in several
//     steps by the table's end entries: up to about 2e-17 relative error at the ends of the
//     REAL10 range, so the 17th to 19th digits there may be off; a carry there keeps d digits
//     (the REAL10 nearest to 1e4000 gives "1.000000e+4000").
//     The 19-digit case keeps the digits that reach 2^63 ("%Jf" of 9.5: "9.500000000000000001",
//     the excess being the table entry's).
//   - integer mode: an optional '-' and the digits of the magnitude truncated toward zero ("-0"
//     for -0.5), up to 18446744073709551615; from 2^64 on the text of format "%Jf".
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/real10.h"
#include "common/text_slack.h"

namespace floatbench {

inline constexpr std::size_t ResultBufSize = 324;
extern char ResultBuf[ResultBufSize + TextSlack];  // printed with PutText, hence the slack

inline constexpr int ArgSlotCount = 6;
extern uintptr_t ArgSlots[ArgSlotCount];  // kind 0 reads the low 32 bits as int32_t


// The longest number text Str writes: '-', 20 digits, '.', "e-4951".
inline constexpr std::size_t NumberTextMax = 28;

char* Str(const char* format, uint32_t descriptor);  // returns ResultBuf

inline const char* const FormatPlain = nullptr;                             // format value 0
inline const char* const FormatInteger = reinterpret_cast<const char*>(1);  // format value 1

// Operand kinds of the descriptor (bits 3-5 of each operand's six); OneOperand is the
// descriptor of a list of one operand of that kind.
enum StrOperandKind : uint32_t {
  StrInt32 = 0,
  StrReal4 = 1,
  StrReal8 = 2,
  StrReal10 = 3,
  StrInt64 = 6,
};
constexpr uint32_t OneOperand(StrOperandKind kind) { return kind << 3; }

// A list of one operand: what ArgSlots[0] holds (the value itself for an int32, the address of
// the value, which the caller keeps alive for the call, for the others) and the descriptor.
struct OneOperandList {
  uintptr_t slot;
  uint32_t descriptor;
};
inline OneOperandList ListOf(const Real10& value) {
  return {reinterpret_cast<uintptr_t>(&value), OneOperand(StrReal10)};
}
inline OneOperandList ListOf(const double& value) {
  return {reinterpret_cast<uintptr_t>(&value), OneOperand(StrReal8)};
}
inline OneOperandList ListOf(const float& value) {
  return {reinterpret_cast<uintptr_t>(&value), OneOperand(StrReal4)};
}
inline OneOperandList ListOf(int32_t value) { return {static_cast<uint32_t>(value), OneOperand(StrInt32)}; }
inline OneOperandList ListOf(const int64_t& value) {
  return {reinterpret_cast<uintptr_t>(&value), OneOperand(StrInt64)};
}

// A routine of Str's interface (Str, StrExact) on a list of one operand.
inline char* CallOnList(char* (*routine)(const char*, uint32_t), OneOperandList list,
                        const char* format) {
  ArgSlots[0] = list.slot;
  return routine(format, list.descriptor);
}

// Typed entries: Str on one value, which the caller keeps alive for the call. Each fills
// ArgSlots[0] and the descriptor itself and compiles to the same two steps a hand-built call
// takes, so a timed loop around them times Str alone.
inline char* StrOf(const Real10& value, const char* format = FormatPlain) {
  return CallOnList(Str, ListOf(value), format);
}
inline char* StrOf(const double& value, const char* format = FormatPlain) {
  return CallOnList(Str, ListOf(value), format);
}
inline char* StrOf(const float& value, const char* format = FormatPlain) {
  return CallOnList(Str, ListOf(value), format);
}
inline char* StrOf(int32_t value, const char* format = FormatPlain) {
  return CallOnList(Str, ListOf(value), format);
}
inline char* StrOf(const int64_t& value, const char* format = FormatPlain) {
  return CallOnList(Str, ListOf(value), format);
}

// Where the format's specifier has the conversion character that Str skips unread: 'f' in
// "%7f", '.' in "%.3f" (whose "3f" is then trailing text). nullptr for the formats 0 and 1,
// integer mode, a format without '%' and one that ends right after '%' or the count.
const char* StrConversionCharacter(const char* format);

// True when Str can write its whole text for this format within ResultBuf for every value
// (the `convert` command rejects a format before converting when this is false): the two
// literal texts, expanded, leave room for NumberTextMax characters and the zero.
bool StrFormatFits(const char* format);

}  // namespace floatbench
