// The catalogue's entries: their conversions of one value and the kinds of row compare times
// them with.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "catalogue/loops.h"
#include "common/real10.h"
#include "converters/converters.h"
#include "peers/peers.h"
#include "r8tostr/r8tostr.h"
#include "strexact/strexact.h"
#include "strfmt/strfmt.h"
#include "strshortest/strshortest.h"

namespace floatbench {

namespace {

// Gathers the program's converters and the peer libraries' into two constant tables, published as
// the spans Routines and Peers. An entry's text function gets a value as an untyped pointer with a
// ValueType tag, casts it back and returns a static buffer, so a text has to be used or copied
// before the next call. An entry's kinds hold timed loops instantiated from catalogue/loops.h,
// which read the measured arrays instead of a caller's value. The functions at the end find a
// routine or a loop, build a row's format and name, and clear the buffers.
char RoutineText[23];      // R8ToStr's 23 bytes, the most the routines with a caller's buffer write
// Holds 16383 characters and the zero; PrintfOf returns nullptr for a longer text.
char PrintfText[1 << 14];  // the formats convert takes need less: 256 literal bytes, fields < 10^4

// Nothing checks the cast: the caller has to pick the T that the pointer really refers to. The
// reference is to the caller's own object, not a copy.
template <typename T>
const T& As(const void* value) {
  return *static_cast<const T*>(value);
}

// A routine of Str's interface on the value as its one operand.
const char* StrOn(char* (*routine)(const char*, uint32_t), ValueType type, const void* value, const char* format) {
  // Each case hands ListOf an operand of a different C++ type. Having no default label lets a
  // compiler that checks enum switches point here when ValueType gains a member.
  switch (type) {
    case ValueType::Real10: return CallOnList(routine, ListOf(As<Real10>(value)), format);
    case ValueType::Real8: return CallOnList(routine, ListOf(As<double>(value)), format);
    case ValueType::Real4: return CallOnList(routine, ListOf(As<float>(value)), format);
    case ValueType::Int32: return CallOnList(routine, ListOf(As<int32_t>(value)), format);
    case ValueType::Int64:
    case ValueType::UInt64: break;
  }
  // Both 64-bit types would be read as signed here, so a uint64 of 2^63 or more would turn
  // negative. StrTypes leaves out the UInt64 bit for the routines that come this way.
  return CallOnList(routine, ListOf(As<int64_t>(value)), format);
}

// Str and StrExact have the same signature, so StrOn serves both and only the function pointer
// differs.
const char* StrText(ValueType type, const void* value, const char* format) { return StrOn(Str, type, value, format); }

const char* StrExactText(ValueType type, const void* value, const char* format) {
  return StrOn(StrExact, type, value, format);
}

// The format is ignored, since the value itself decides how many digits are written.
const char* StrShortestText(ValueType type, const void* value, const char*) {
  switch (type) {
    case ValueType::Real10: return StrShortestReal10(As<Real10>(value));
    case ValueType::Real4: return StrShortestReal4(As<float>(value));
    default: break;  // it takes the reals only
  }
  // Every type but Real10 and Real4 ends here and is read as a double. An integer's bytes would be
  // misread, so the entry's mask is Reals.
  return StrShortestReal8(As<double>(value));
}

// The type is not looked at: the entry declares Real8 alone, and a caller has to ask Takes()
// first. The text lies in RoutineText, which FloatToStrText, DwtoaText and U64ToStrText overwrite
// too.
const char* R8ToStrText(ValueType, const void* value, const char*) {
  R8ToStr(As<double>(value), RoutineText);
  return RoutineText;
}

const char* FloatToStrText(ValueType, const void* value, const char*) {
  FloatToStr(As<double>(value), RoutineText);
  return RoutineText;
}

const char* DwtoaText(ValueType, const void* value, const char*) {
  dwtoa(As<int32_t>(value), RoutineText);
  return RoutineText;
}

// A uint64 has at most 20 decimal digits (18446744073709551615), so with the zero it needs 21 of
// RoutineText's 23 bytes.
const char* U64ToStrText(ValueType, const void* value, const char*) {
  U64ToStr(As<uint64_t>(value), RoutineText);
  return RoutineText;
}

// The format goes to snprintf as it is, so its conversion has to match the type: one with 'L' for
// a Real10, one without for a Real8 or Real4. A mismatch is undefined behaviour.
const char* PrintfOf(ValueType type, const void* value, const char* format) {
  long double real10 = 0;
  // Copies the bytes rather than converting, which relies on long double having the REAL10 layout
  // in its leading bytes and being no smaller than Real10.
  if (type == ValueType::Real10) std::memcpy(&real10, value, sizeof(Real10));
  // Widening a float to a double is exact, and a variadic call would promote it anyway. For a
  // Real10 the 0 is a filler, so that the pointer is not read as a double.
  const double real8 = type == ValueType::Real4 ? static_cast<double>(As<float>(value))
                       : type == ValueType::Real8 ? As<double>(value)
                                                  : 0;
  // Two calls are needed because a variadic argument is passed by its static type: a single
  // conditional expression over both values would make every argument a long double.
  const int length = type == ValueType::Real10 ? std::snprintf(PrintfText, sizeof PrintfText, format, real10)
                                               : std::snprintf(PrintfText, sizeof PrintfText, format, real8);
  // snprintf returns the length the whole text would have, or a negative number on failure. A
  // length of 16383 still fits with its zero; 16384 means the text was cut, and the result is
  // nullptr.
  return length >= 0 && static_cast<std::size_t>(length) < sizeof PrintfText ? PrintfText : nullptr;
}

// The text functions trust these masks: setting the bit of a type that a routine's function has no
// case for would get the value's bytes misread, not refused.
constexpr uint8_t Reals = TypeBit(ValueType::Real10) | TypeBit(ValueType::Real8) | TypeBit(ValueType::Real4);
constexpr uint8_t StrTypes = Reals | TypeBit(ValueType::Int32) | TypeBit(ValueType::Int64);
constexpr uint8_t Real8AndReal4 = TypeBit(ValueType::Real8) | TypeBit(ValueType::Real4);

// The kinds of row, each routine's in the order its rows stand in a group. A loop of its own
// for each count of compare's default groups (7, 15, 17, 18, 19 of REAL8 values; 18, 19 of
// REAL10 values; 6, 9 of REAL4 values); the REAL10 kinds of Str$ and StrExact also time the
// 7- and 15-digit REAL8 groups. Each group's snprintf row writes its digits in exponent
// notation ("%.6e" writes 7) and is the group's reference.
constexpr TimedKind StrKinds[] = {
    {.pattern = "Str$ \"%<f>f\" REAL10", .operand = ValueType::Real10, .widenedMax = 15,
     .any = AtCount<StrOnReal10At<Str>>(),
     .loops = StrReal10Loops<Str, 7, 15, 18, 19>},
    {.pattern = "Str$ \"%<f>f\" REAL8", .operand = ValueType::Real8, .any = AtCount<StrOnReal8At<Str>>(),
     .loops = StrReal8Loops<Str, 7, 15, 17, 18, 19>},
    {.pattern = "Str$ \"%<f>f\" REAL4", .operand = ValueType::Real4, .any = AtCount<StrOnReal4At<Str>>(),
     .loops = StrReal4Loops<Str, 6, 9>},
};

// The descriptor entry, then the typed fast entries, which decode the value from its bits.
constexpr TimedKind StrExactKinds[] = {
    {.pattern = "StrExact \"%<f>f\" REAL10", .operand = ValueType::Real10, .widenedMax = 15,
     .any = AtCount<StrOnReal10At<StrExact>>(), .loops = StrReal10Loops<StrExact, 7, 15, 18, 19>},
    {.pattern = "StrExact \"%<f>f\" REAL8", .operand = ValueType::Real8, .any = AtCount<StrOnReal8At<StrExact>>(),
     .loops = StrReal8Loops<StrExact, 7, 15, 17, 18, 19>},
    {.pattern = "StrExact fast \"%<f>f\" REAL10", .operand = ValueType::Real10, .widenedMax = 15,
     .any = AtCount<StrExactReal10At>(), .loops = StrExactReal10Loops<7, 15, 18, 19>},
    {.pattern = "StrExact fast \"%<f>f\" REAL8", .operand = ValueType::Real8, .any = AtCount<StrExactReal8At>(),
     .loops = StrExactReal8Loops<7, 15, 17, 18, 19>},
    {.pattern = "StrExact \"%<f>f\" REAL4", .operand = ValueType::Real4, .any = AtCount<StrOnReal4At<StrExact>>(),
     .loops = StrReal4Loops<StrExact, 6, 9>},
    {.pattern = "StrExact fast \"%<f>f\" REAL4", .operand = ValueType::Real4, .any = AtCount<StrExactReal4At>(),
     .loops = StrExactReal4Loops<6, 9>},
};

// These kinds have no `loops`, so LoopOf falls through to `any`. Their patterns carry no
// placeholder either: at the 0 digits of a shortest row, "<d-1>" would print as -1.
constexpr TimedKind StrShortestKinds[] = {
    {.pattern = "StrShortest REAL8", .operand = ValueType::Real8, .any = Fixed<StrShortestReal8Row>()},
    {.pattern = "StrShortest REAL10", .operand = ValueType::Real10, .any = Fixed<StrShortestReal10Row>()},
    {.pattern = "StrShortest REAL4", .operand = ValueType::Real4, .any = Fixed<StrShortestReal4Row>()},
};

// The loop's digits stay 0 although the routine writes 15. LoopOf finds no loop for 15 and returns
// `any`, which is right because R8ToStrRow takes no count.
constexpr TimedKind R8ToStrKinds[] = {{.pattern = "R8ToStr", .operand = ValueType::Real8, .any = Fixed<R8ToStrRow>()}};
constexpr TimedKind FloatToStrKinds[] = {
    {.pattern = "FloatToStr", .operand = ValueType::Real8, .any = Fixed<FloatToStrRow>()}};
constexpr TimedKind DwtoaKinds[] = {{.pattern = "dwtoa", .operand = ValueType::Int32, .any = Fixed<DwtoaRow>()}};

// The peers' kinds. snprintf, double-conversion's precision entry and abseil's StrCat (none has
// a float entry of its own) take the float widened to a double, exactly.
constexpr TimedKind SnprintfKinds[] = {
    {.pattern = "snprintf \"%.<d-1>e\"", .operand = ValueType::Real8, .reference = true,
     .any = AtCount<PeerOnReal8At<peers::SnprintfScientific>>(),
     .loops = Real8PeerLoops<peers::SnprintfScientific, 7, 15, 17, 18, 19>},
    {.pattern = "snprintf \"%.<d-1>Le\"", .operand = ValueType::Real10, .reference = true,
     .any = AtCount<PeerOnLongDoubleAt<peers::SnprintfScientific>>(),
     .loops = LongDoublePeerLoops<peers::SnprintfScientific, 18, 19>},
    {.pattern = "snprintf \"%.<d-1>e\" float", .operand = ValueType::Real4, .reference = true,
     .any = AtCount<PeerOnReal4At<peers::SnprintfScientific>>(),
     .loops = Real4PeerLoops<peers::SnprintfScientific, 6, 9>},
};
// The name shows the digits after the point, while the peer is passed the full count: the row of
// 17 digits is named "scientific 16" and calls the peer with 17.
constexpr TimedKind ToCharsScientificKinds[] = {
    {.pattern = "std::to_chars scientific <d-1>", .operand = ValueType::Real8,
     .any = AtCount<PeerOnReal8At<peers::ToCharsScientific>>(),
     .loops = Real8PeerLoops<peers::ToCharsScientific, 7, 15, 17, 18, 19>},
    {.pattern = "std::to_chars scientific <d-1> long double", .operand = ValueType::Real10,
     .any = AtCount<PeerOnLongDoubleAt<peers::ToCharsScientific>>(),
     .loops = LongDoublePeerLoops<peers::ToCharsScientific, 18, 19>},
    {.pattern = "std::to_chars scientific <d-1> float", .operand = ValueType::Real4,
     .any = AtCount<PeerOnReal4At<peers::ToCharsScientific>>(),
     .loops = Real4PeerLoops<peers::ToCharsScientific, 6, 9>},
};
#if FLOATBENCH_HAVE_FMT
// This table and its entry in PeerEntries stand under the same condition and have to stay so, or a
// build without the library would name a table that does not exist.
constexpr TimedKind FmtScientificKinds[] = {
    {.pattern = "{fmt} \"{:.<d-1>e}\"", .operand = ValueType::Real8,
     .any = AtCount<PeerOnReal8At<peers::FmtScientific>>(),
     .loops = Real8PeerLoops<peers::FmtScientific, 7, 15, 17, 18, 19>},
    {.pattern = "{fmt} \"{:.<d-1>e}\" long double", .operand = ValueType::Real10,
     .any = AtCount<PeerOnLongDoubleAt<peers::FmtScientific>>(),
     .loops = LongDoublePeerLoops<peers::FmtScientific, 18, 19>},
    {.pattern = "{fmt} \"{:.<d-1>e}\" float", .operand = ValueType::Real4,
     .any = AtCount<PeerOnReal4At<peers::FmtScientific>>(),
     .loops = Real4PeerLoops<peers::FmtScientific, 6, 9>},
};
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
// There is no REAL10 kind here, in step with the Real8AndReal4 mask of the entry. ToPrecision
// counts significant digits, so the name uses "<d>" and not "<d-1>".
constexpr TimedKind DoubleConversionPrecisionKinds[] = {
    {.pattern = "double-conversion ToPrecision(<d>)", .operand = ValueType::Real8,
     .any = AtCount<PeerOnReal8At<peers::DoubleConversionPrecision>>(),
     .loops = Real8PeerLoops<peers::DoubleConversionPrecision, 7, 15, 17, 18, 19>},
    {.pattern = "double-conversion ToPrecision(<d>) float", .operand = ValueType::Real4,
     .any = AtCount<PeerOnReal4At<peers::DoubleConversionPrecision>>(),
     .loops = Real4PeerLoops<peers::DoubleConversionPrecision, 6, 9>},
};
#endif
#if FLOATBENCH_HAVE_ABSL
constexpr TimedKind AbslScientificKinds[] = {
    {.pattern = "absl::SNPrintF \"%.<d-1>e\"", .operand = ValueType::Real8,
     .any = AtCount<PeerOnReal8At<peers::AbslScientific>>(),
     .loops = Real8PeerLoops<peers::AbslScientific, 7, 15, 17, 18, 19>},
    {.pattern = "absl::SNPrintF \"%.<d-1>Le\"", .operand = ValueType::Real10,
     .any = AtCount<PeerOnLongDoubleAt<peers::AbslScientific>>(),
     .loops = LongDoublePeerLoops<peers::AbslScientific, 18, 19>},
};
// ShortestPeer fits by signature alone, a double and a buffer; the count of 6 is stated in the
// PeerEntries entry.
constexpr TimedKind AbslSixDigitsKinds[] = {
    {.pattern = "absl::StrCat", .operand = ValueType::Real8, .any = Fixed<ShortestPeer<peers::AbslSixDigits>>()},
    {.pattern = "absl::StrCat float", .operand = ValueType::Real4,
     .any = Fixed<WidenedPeerOnReal4<peers::AbslSixDigits>>()},
};
#endif
// One peer name serves all three types: the function pointer type in each wrapper's template
// parameter selects the version to call.
constexpr TimedKind ToCharsShortestKinds[] = {
    {.pattern = "std::to_chars scientific shortest", .operand = ValueType::Real8,
     .any = Fixed<ShortestPeer<peers::ToCharsShortest>>()},
    {.pattern = "std::to_chars shortest long double", .operand = ValueType::Real10,
     .any = Fixed<LongDoubleShortestPeer<peers::ToCharsShortest>>()},
    {.pattern = "std::to_chars scientific shortest float", .operand = ValueType::Real4,
     .any = Fixed<ShortestPeerOnReal4<peers::ToCharsShortest>>()},
};
#if FLOATBENCH_HAVE_FMT
// The "{}" reaches the row's name unchanged, as NameRow replaces only "<f>", "<d>" and "<d-1>".
constexpr TimedKind FmtShortestKinds[] = {
    {.pattern = "{fmt} \"{}\"", .operand = ValueType::Real8, .any = Fixed<ShortestPeer<peers::FmtShortest>>()},
    {.pattern = "{fmt} \"{}\" long double", .operand = ValueType::Real10,
     .any = Fixed<LongDoubleShortestPeer<peers::FmtShortest>>()},
    {.pattern = "{fmt} \"{}\" float", .operand = ValueType::Real4,
     .any = Fixed<ShortestPeerOnReal4<peers::FmtShortest>>()},
};
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
// The float has to reach the peer as a float. The shortest text that tells 0.1f from its
// neighbouring floats is 0.1, but widened to a double it would need 0.10000000149011612.
constexpr TimedKind DoubleConversionShortestKinds[] = {
    {.pattern = "double-conversion ToShortest", .operand = ValueType::Real8,
     .any = Fixed<ShortestPeer<peers::DoubleConversionShortest>>()},
    {.pattern = "double-conversion ToShortestSingle", .operand = ValueType::Real4,
     .any = Fixed<ShortestPeerOnReal4<peers::DoubleConversionShortest>>()},
};
#endif
#if FLOATBENCH_HAVE_DRAGONBOX
constexpr TimedKind DragonboxKinds[] = {
    {.pattern = "Dragonbox to_chars", .operand = ValueType::Real8,
     .any = Fixed<ShortestPeer<peers::DragonboxShortest>>()},
    {.pattern = "Dragonbox to_chars float", .operand = ValueType::Real4,
     .any = Fixed<ShortestPeerOnReal4<peers::DragonboxShortest>>()},
};
#endif
constexpr TimedKind SnprintfIntegerKinds[] = {
    {.pattern = "snprintf \"%d\"", .operand = ValueType::Int32, .reference = true,
     .any = Fixed<IntegerPeer<peers::SnprintfInteger>>()},
};
constexpr TimedKind ToCharsIntegerKinds[] = {
    {.pattern = "std::to_chars int", .operand = ValueType::Int32, .any = Fixed<IntegerPeer<peers::ToCharsInteger>>()},
};

// The peers in the order their rows stand in a group.
constexpr Routine PeerEntries[] = {
    {nullptr, "snprintf", Reals, DigitsRule::TakesCount, 0, nullptr, SnprintfKinds},
    {nullptr, "std::to_chars scientific", Reals, DigitsRule::TakesCount, 0, nullptr, ToCharsScientificKinds},
#if FLOATBENCH_HAVE_FMT
    {nullptr, "{fmt}", Reals, DigitsRule::TakesCount, 0, nullptr, FmtScientificKinds},
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
    {nullptr, "double-conversion", Real8AndReal4, DigitsRule::TakesCount, 0, nullptr,
     DoubleConversionPrecisionKinds},
#endif
#if FLOATBENCH_HAVE_ABSL
    {nullptr, "absl::SNPrintF", TypeBit(ValueType::Real8) | TypeBit(ValueType::Real10), DigitsRule::TakesCount, 0,
     nullptr, AbslScientificKinds},
    {nullptr, "absl::StrCat", Real8AndReal4, DigitsRule::Count, 6, nullptr, AbslSixDigitsKinds},
#endif
    {nullptr, "std::to_chars", Reals, DigitsRule::Shortest, 0, nullptr, ToCharsShortestKinds},
#if FLOATBENCH_HAVE_FMT
    {nullptr, "{fmt}", Reals, DigitsRule::Shortest, 0, nullptr, FmtShortestKinds},
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
    {nullptr, "double-conversion", Real8AndReal4, DigitsRule::Shortest, 0, nullptr, DoubleConversionShortestKinds},
#endif
#if FLOATBENCH_HAVE_DRAGONBOX
    {nullptr, "Dragonbox to_chars", Real8AndReal4, DigitsRule::Shortest, 0, nullptr, DragonboxKinds},
#endif
    {nullptr, "snprintf", TypeBit(ValueType::Int32), DigitsRule::IntegerDigits, 0, nullptr, SnprintfIntegerKinds},
    {nullptr, "std::to_chars int", TypeBit(ValueType::Int32), DigitsRule::IntegerDigits, 0,
     nullptr, ToCharsIntegerKinds},
};

// The program's own routines; RoutineId names the first of them.
constexpr Routine RoutineEntries[] = {
    {"str", "Str$", StrTypes, DigitsRule::TakesCount, 0, StrText, StrKinds,
     "Str$ on an operand of the --type, with the --format"},
    {"strexact", "StrExact", StrTypes, DigitsRule::TakesCount, 0, StrExactText, StrExactKinds,
     "StrExact: the same operands, formats and layouts, every digit correctly\n"
     "              rounded (ties to even) and the exact decimal exponent"},
    {"strshortest", "StrShortest", Reals, DigitsRule::Shortest, 0, StrShortestText, StrShortestKinds,
     "StrShortest on a real of the --type: the fewest digits that read back as\n"
     "              the same value, the closest of those, in Str$'s layout"},
    {"r8tostr", "R8ToStr", TypeBit(ValueType::Real8), DigitsRule::Count, 15, R8ToStrText, R8ToStrKinds,
     "R8ToStr on a REAL8"},
    {"floattostr", "FloatToStr", TypeBit(ValueType::Real8), DigitsRule::Count, 7, FloatToStrText, FloatToStrKinds,
     "FloatToStr on a REAL8"},
    {"dwtoa", "dwtoa", TypeBit(ValueType::Int32), DigitsRule::IntegerDigits, 0, DwtoaText, DwtoaKinds,
     "dwtoa on an int32"},
    {"u64tostr", "U64ToStr", TypeBit(ValueType::UInt64), DigitsRule::IntegerDigits, 0, U64ToStrText, {},
     "U64ToStr on a uint64"},
    {"printf", "printf", Reals, DigitsRule::TakesCount, 0, PrintfOf, {},
     "the C runtime's printf with the --format (default \"%.17f\"): on a REAL8, or\n"
     "              on a REAL10 when the conversion has 'L'"},
};

static_assert(std::size(RoutineEntries) <= RoutinesMax);

// Comparing with a string_view compares the characters, where two const char* would compare
// addresses.
constexpr bool Named(RoutineId id, std::string_view name) {
  return RoutineEntries[static_cast<std::size_t>(id)].name == name;
}
// RoutineOf indexes Routines by the enum's value without a check, so an entry inserted or moved
// among these without the same change to RoutineId would silently give callers another routine.
static_assert(Named(RoutineId::Str, "str") && Named(RoutineId::StrExact, "strexact") &&
                  Named(RoutineId::StrShortest, "strshortest") && Named(RoutineId::R8ToStr, "r8tostr") &&
                  Named(RoutineId::FloatToStr, "floattostr") && Named(RoutineId::Dwtoa, "dwtoa") &&
                  Named(RoutineId::U64ToStr, "u64tostr") && Named(RoutineId::Printf, "printf"),
              "RoutineId names the first entries, in its order");

}  // namespace

// constinit demands initialisation at compile time, so static initialisers in other source files
// can already read the span. The extern declaration in the header gives the const object external
// linkage.
constinit const std::span<const Routine> Routines = RoutineEntries;

constinit const std::span<const Routine> Peers = PeerEntries;

void ClearRoutineTexts(std::size_t resultBytes) {
  // A resultBytes beyond the buffer is cut to its size, so a large number clears all of it.
  std::memset(ResultBuf, 0, resultBytes < sizeof ResultBuf ? resultBytes : sizeof ResultBuf);
  std::memset(RoutineText, 0, sizeof RoutineText);
  std::memset(OutputBuf, 0, sizeof OutputBuf);
}

// `samples` has to have room for `count` figures.
void SampleIndexStep(int32_t* samples, uint32_t count) { SampleRow<IndexOnly>(samples, count); }

LoopInput LoopInputOf(int digits) {
  // The empty braces zero the format, which leaves "" when digits is 0.
  LoopInput input{digits, {}};
  // 7 gives "%7f" and 15 gives "%Ff" ('A' + 5). Three characters and the zero fill format[4]
  // exactly, so the count has to stay a single letter.
  if (digits > 0) std::snprintf(input.format, sizeof input.format, "%%%cf", FormatLetter(digits));
  return input;
}

// Str$'s REAL10 kind has loops for 7, 15, 18 and 19, so 17 gets `any`, which reads the count from
// its LoopInput; the input passed to it therefore has to be made for the same digits. The
// reference may point into `kind` itself, which has to outlive it.
const Loop& LoopOf(const TimedKind& kind, int digits) {
  for (const Loop& loop : kind.loops)
    if (loop.digits == digits) return loop;
  return kind.any;
}

void NameRow(const char* pattern, int digits, char* name, std::size_t size) {
  std::string text;
  // At 15 digits, "%<f>f" becomes "%Ff" and "%.<d-1>e" becomes "%.14e". "<d>" and "<d-1>" differ
  // at their third character, so neither test can take the other's placeholder. Other characters
  // are copied one at a time.
  while (*pattern != '\0') {
    if (std::strncmp(pattern, "<f>", 3) == 0) {
      text += FormatLetter(digits);
      pattern += 3;
    } else if (std::strncmp(pattern, "<d-1>", 5) == 0) {
      text += std::to_string(digits - 1);
      pattern += 5;
    } else if (std::strncmp(pattern, "<d>", 3) == 0) {
      text += std::to_string(digits);
      pattern += 3;
    } else {
      text += *pattern++;
    }
  }
  // The name goes through "%s" because it may itself hold percent signs, as "%.14e" does, which
  // snprintf would take for conversions.
  std::snprintf(name, size, "%s", text.c_str());
}

// Searches Routines alone, since a peer's null name must not reach strcmp; `name` must not be null
// either. The match is exact, including case.
const Routine* FindRoutine(const char* name) {
  for (const Routine& routine : Routines)
    if (std::strcmp(routine.name, name) == 0) return &routine;
  return nullptr;
}

}  // namespace floatbench
