// The timed operations of `floatbench compare`, the kinds of row that time them, and the table
// of rows a run's groups make of those kinds. Loop heads stand at 16 bytes (the target's
// -falign-loops=16), as in the report.
#include "compare/rows.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "common/real8.h"
#include "compare/inputs.h"
#include "converters/converters.h"
#include "measure/measure.h"
#include "peers/peers.h"
#include "r8tostr/r8tostr.h"
#include "strexact/strexact.h"
#include "strfmt/strfmt.h"
#include "strshortest/strshortest.h"

namespace floatbench::compare {

static_assert(CallsPerSample == InputCount, "a sample cycles once through the input set");

namespace {

// Every converter but Str$ (which writes its ResultBuf) writes here.
char OutputBuf[peers::PeerTextMax];

// Apart from every other row's data, between inaccessible pages (see plugin/loader.h).
char* const PluginBuf = UncheckedTextBuffer();

// The call through a pointer is the plugin's own cost, as a shared library's function is
// called; the terminating zero is the cost of a text the other rows' callers can read. Called,
// not inlined, from its timed loop, as it always was, so that plugin rows keep their figures.
[[gnu::noinline]] const char* PluginRowText(const Row& row, uint32_t i) {
  const PluginCall& call = row.plugin;
  const std::size_t length = call.convert(call.operands + i * call.stride, call.digits, PluginBuf, PluginTextMax);
  PluginBuf[length < PluginTextMax ? length : PluginTextMax] = '\0';
  return PluginBuf;
}

const char* IndexOnly(uint32_t i) {
  const Real8 value = InputReal8[i];
  asm volatile("" : : "r"(value.bits));  // the value is loaded, as every row's call loads it
  return OutputBuf;
}

// Str$'s format letter for a count of significant digits: 1 to 9 as digits, 10 to 19 as A to J.
constexpr char FormatLetter(int digits) { return digits < 10 ? char('0' + digits) : char('A' + digits - 10); }

template <int Digits>
constexpr char FormatOf[] = {'%', FormatLetter(Digits), 'f', '\0'};

// Str or StrExact, which share their interface.
using StrRoutine = char* (*)(const char*, uint32_t);

// --- the operations at a count fixed when they are instantiated --------------------------------

template <StrRoutine Routine, int Digits>
const char* StrOnReal10(uint32_t i) {
  return CallOnList(Routine, ListOf(InputReal10[i]), FormatOf<Digits>);
}

template <StrRoutine Routine, int Digits>
const char* StrOnReal8(uint32_t i) {
  return CallOnList(Routine, ListOf(InputReal8[i]), FormatOf<Digits>);
}

// StrExact's typed entries, which decode the value from its bits.
template <int Digits>
const char* StrExactReal10Row(uint32_t i) {
  return StrExactReal10(InputReal10[i], FormatOf<Digits>);
}

template <int Digits>
const char* StrExactReal8Row(uint32_t i) {
  return StrExactReal8(InputReal8[i], FormatOf<Digits>);
}

template <StrRoutine Routine, int Digits>
const char* StrOnReal4(uint32_t i) {
  return CallOnList(Routine, ListOf(InputReal4[i]), FormatOf<Digits>);
}

template <int Digits>
const char* StrExactReal4Row(uint32_t i) {
  return StrExactReal4(InputReal4[i], FormatOf<Digits>);
}

const char* StrShortestReal10Row(uint32_t i) { return StrShortestReal10(InputReal10[i]); }
const char* StrShortestReal8Row(uint32_t i) { return StrShortestReal8(InputReal8[i]); }
const char* StrShortestReal4Row(uint32_t i) { return StrShortestReal4(InputReal4[i]); }

const char* R8ToStrRow(uint32_t i) {
  R8ToStr(InputReal8[i], OutputBuf);
  return OutputBuf;
}

const char* FloatToStrRow(uint32_t i) {
  FloatToStr(InputReal8[i], OutputBuf);
  return OutputBuf;
}

const char* DwtoaRow(uint32_t i) {
  dwtoa(InputInteger[i], OutputBuf);
  return OutputBuf;
}

using Real8Peer = char* (*)(double, int, char*);
using LongDoublePeer = char* (*)(const long double&, int, char*);
using Real4Peer = char* (*)(float, int, char*);

template <Real8Peer Peer, int Digits>
const char* PeerOnReal8(uint32_t i) {
  return Peer(InputReal8[i], Digits, OutputBuf);
}

template <LongDoublePeer Peer, int Digits>
const char* PeerOnLongDouble(uint32_t i) {
  return Peer(InputLongDouble[i], Digits, OutputBuf);
}

template <Real4Peer Peer, int Digits>
const char* PeerOnReal4(uint32_t i) {
  return Peer(InputReal4[i], Digits, OutputBuf);
}

// A peer of one REAL8 and a buffer: the shortest peers, and StrCat's six digits.
template <char* (*Peer)(double, char*)>
const char* ShortestPeer(uint32_t i) {
  return Peer(InputReal8[i], OutputBuf);
}

template <char* (*Peer)(const long double&, char*)>
const char* LongDoubleShortestPeer(uint32_t i) {
  return Peer(InputLongDouble[i], OutputBuf);
}

template <char* (*Peer)(float, char*)>
const char* ShortestPeerOnReal4(uint32_t i) {
  return Peer(InputReal4[i], OutputBuf);
}

// A peer of fixed digits with no float entry of its own, on the float widened, as its
// library's own float overload takes it.
template <char* (*Peer)(double, char*)>
const char* WidenedPeerOnReal4(uint32_t i) {
  return Peer(InputReal4[i], OutputBuf);
}

template <char* (*Peer)(int32_t, char*)>
const char* IntegerPeer(uint32_t i) {
  return Peer(InputInteger[i], OutputBuf);
}

// --- the operations that take the count from the row -------------------------------------------

using CountOperation = const char* (*)(int digits, const char* format, uint32_t index);

template <StrRoutine Routine>
const char* StrOnReal10At(int, const char* format, uint32_t i) {
  return CallOnList(Routine, ListOf(InputReal10[i]), format);
}

template <StrRoutine Routine>
const char* StrOnReal8At(int, const char* format, uint32_t i) {
  return CallOnList(Routine, ListOf(InputReal8[i]), format);
}

const char* StrExactReal10At(int, const char* format, uint32_t i) { return StrExactReal10(InputReal10[i], format); }

const char* StrExactReal8At(int, const char* format, uint32_t i) { return StrExactReal8(InputReal8[i], format); }

template <StrRoutine Routine>
const char* StrOnReal4At(int, const char* format, uint32_t i) {
  return CallOnList(Routine, ListOf(InputReal4[i]), format);
}

const char* StrExactReal4At(int, const char* format, uint32_t i) { return StrExactReal4(InputReal4[i], format); }

template <Real8Peer Peer>
const char* PeerOnReal8At(int digits, const char*, uint32_t i) {
  return Peer(InputReal8[i], digits, OutputBuf);
}

template <LongDoublePeer Peer>
const char* PeerOnLongDoubleAt(int digits, const char*, uint32_t i) {
  return Peer(InputLongDouble[i], digits, OutputBuf);
}

template <Real4Peer Peer>
const char* PeerOnReal4At(int digits, const char*, uint32_t i) {
  return Peer(InputReal4[i], digits, OutputBuf);
}

// --- the measured loops --------------------------------------------------------------------------

// One instantiation of MeasureCycles per operation, so that the call sits in the measured loop
// itself. Writes count figures of CallsPerSample calls each.
template <const char* (*Operation)(uint32_t)>
void SampleRow(int32_t* samples, uint32_t count) {
  for (uint32_t k = 0; k < count; ++k)
    samples[k] = static_cast<int32_t>(MeasureCycles(CallsPerSample, [] { Operation(NextInput()); }));
}

// A count without a loop of its own: the row's count and format are read once, before the
// timed loop, which passes them to every call.
template <CountOperation Operation>
void SampleAtCount(const Row& row, int32_t* samples, uint32_t count) {
  const int digits = row.digits;
  const char* const format = row.format;
  for (uint32_t k = 0; k < count; ++k)
    samples[k] = static_cast<int32_t>(
        MeasureCycles(CallsPerSample, [digits, format] { Operation(digits, format, NextInput()); }));
}

// A plugin's row: its call is read from the row on every call, as a caller of a shared library
// reads the function's address.
template <const char* (*Operation)(const Row&, uint32_t)>
void SampleRowCall(const Row& row, int32_t* samples, uint32_t count) {
  for (uint32_t k = 0; k < count; ++k)
    samples[k] = static_cast<int32_t>(MeasureCycles(CallsPerSample, [&row] { Operation(row, NextInput()); }));
}

template <const char* (*Operation)(uint32_t)>
const char* FixedText(const Row&, uint32_t i) {
  return Operation(i);
}

template <const char* (*Operation)(uint32_t)>
void SampleFixed(const Row&, int32_t* samples, uint32_t count) {
  SampleRow<Operation>(samples, count);
}

template <CountOperation Operation>
const char* CountText(const Row& row, uint32_t i) {
  return Operation(row.digits, row.format, i);
}

// A row's conversion and timed loop; `digits` the count a fixed loop is instantiated for.
struct Loop {
  int digits;
  const char* (*text)(const Row& row, uint32_t index);
  void (*sample)(const Row& row, int32_t* samples, uint32_t count);
};

template <const char* (*Operation)(uint32_t)>
constexpr Loop Fixed(int digits = 0) {
  return {digits, FixedText<Operation>, SampleFixed<Operation>};
}

template <CountOperation Operation>
constexpr Loop AtCount() {
  return {0, CountText<Operation>, SampleAtCount<Operation>};
}

// The fixed loops of the counts today's groups time (7, 15, 17, 18, 19 of REAL8 values; 18, 19
// of REAL10 values; 6, 9 of REAL4 values).
template <StrRoutine Routine, int... Counts>
constexpr std::array<Loop, sizeof...(Counts)> StrReal10Loops = {Fixed<StrOnReal10<Routine, Counts>>(Counts)...};
template <StrRoutine Routine, int... Counts>
constexpr std::array<Loop, sizeof...(Counts)> StrReal8Loops = {Fixed<StrOnReal8<Routine, Counts>>(Counts)...};
template <int... Counts>
constexpr std::array<Loop, sizeof...(Counts)> StrExactReal10Loops = {Fixed<StrExactReal10Row<Counts>>(Counts)...};
template <int... Counts>
constexpr std::array<Loop, sizeof...(Counts)> StrExactReal8Loops = {Fixed<StrExactReal8Row<Counts>>(Counts)...};
template <Real8Peer Peer, int... Counts>
constexpr std::array<Loop, sizeof...(Counts)> Real8PeerLoops = {Fixed<PeerOnReal8<Peer, Counts>>(Counts)...};
template <LongDoublePeer Peer, int... Counts>
constexpr std::array<Loop, sizeof...(Counts)> LongDoublePeerLoops = {Fixed<PeerOnLongDouble<Peer, Counts>>(Counts)...};
template <StrRoutine Routine, int... Counts>
constexpr std::array<Loop, sizeof...(Counts)> StrReal4Loops = {Fixed<StrOnReal4<Routine, Counts>>(Counts)...};
template <int... Counts>
constexpr std::array<Loop, sizeof...(Counts)> StrExactReal4Loops = {Fixed<StrExactReal4Row<Counts>>(Counts)...};
template <Real4Peer Peer, int... Counts>
constexpr std::array<Loop, sizeof...(Counts)> Real4PeerLoops = {Fixed<PeerOnReal4<Peer, Counts>>(Counts)...};

// --- the kinds of row ----------------------------------------------------------------------------

// A kind of row: its name, what it converts, the groups it joins, and its loops. It joins every
// group of its operand's values and kind of text (at its own count, when it has one). The REAL10
// kinds of Str$ and StrExact also join the REAL8 groups of up to `widenedMax` (15) digits, on
// the same values widened, as they always have: at more digits their place is the x87 groups,
// beside the peers that take a long double.
struct RowKind {
  // The rows' name: "<f>" stands for Str$'s format letter, "<d>" for the group's digits and
  // "<d-1>" for one less (the digits after the point of an exponent notation).
  const char* pattern;
  ValueType operand;
  floatbench_writes writes;
  int count = 0;       // the digits it always writes; 0 when it takes the group's count
  int widenedMax = 0;  // a REAL10 kind: the most digits of a REAL8 group it joins
  bool reference = false;
  const Routine* of = nullptr;  // the catalogue's routine; nullptr for a peer
  Loop any;                     // its loop; for a kind that takes a count, the one taking it at run time
  std::span<const Loop> loops = {};  // a kind that takes a count: its loops instantiated per count
};

constexpr ValueType Real8 = ValueType::Real8;
constexpr ValueType Real10 = ValueType::Real10;
constexpr ValueType Real4 = ValueType::Real4;
constexpr ValueType Int32 = ValueType::Int32;
constexpr floatbench_writes Digits = FLOATBENCH_SIGNIFICANT_DIGITS;
constexpr floatbench_writes Shortest = FLOATBENCH_SHORTEST;
constexpr floatbench_writes Integer = FLOATBENCH_INTEGER;
constexpr const Routine* StrOwn = &RoutineOf(RoutineId::Str);
constexpr const Routine* StrExactOwn = &RoutineOf(RoutineId::StrExact);

// In the order their rows stand in a group. Each group's snprintf row writes its digits in
// exponent notation ("%.6e" writes 7) and is the group's reference.
constexpr RowKind Kinds[] = {
    {.pattern = "Str$ \"%<f>f\" REAL10", .operand = Real10, .writes = Digits, .widenedMax = 15, .of = StrOwn,
     .any = AtCount<StrOnReal10At<Str>>(), .loops = StrReal10Loops<Str, 7, 15, 18, 19>},
    {.pattern = "Str$ \"%<f>f\" REAL8", .operand = Real8, .writes = Digits, .of = StrOwn,
     .any = AtCount<StrOnReal8At<Str>>(), .loops = StrReal8Loops<Str, 7, 15, 17, 18, 19>},
    {.pattern = "StrExact \"%<f>f\" REAL10", .operand = Real10, .writes = Digits, .widenedMax = 15, .of = StrExactOwn,
     .any = AtCount<StrOnReal10At<StrExact>>(), .loops = StrReal10Loops<StrExact, 7, 15, 18, 19>},
    {.pattern = "StrExact \"%<f>f\" REAL8", .operand = Real8, .writes = Digits, .of = StrExactOwn,
     .any = AtCount<StrOnReal8At<StrExact>>(), .loops = StrReal8Loops<StrExact, 7, 15, 17, 18, 19>},
    {.pattern = "StrExact fast \"%<f>f\" REAL10", .operand = Real10, .writes = Digits, .widenedMax = 15,
     .of = StrExactOwn, .any = AtCount<StrExactReal10At>(), .loops = StrExactReal10Loops<7, 15, 18, 19>},
    {.pattern = "StrExact fast \"%<f>f\" REAL8", .operand = Real8, .writes = Digits, .of = StrExactOwn,
     .any = AtCount<StrExactReal8At>(), .loops = StrExactReal8Loops<7, 15, 17, 18, 19>},
    {.pattern = "FloatToStr", .operand = Real8, .writes = Digits, .count = 7, .of = &RoutineOf(RoutineId::FloatToStr),
     .any = Fixed<FloatToStrRow>()},
    {.pattern = "R8ToStr", .operand = Real8, .writes = Digits, .count = 15, .of = &RoutineOf(RoutineId::R8ToStr),
     .any = Fixed<R8ToStrRow>()},
    {.pattern = "snprintf \"%.<d-1>e\"", .operand = Real8, .writes = Digits, .reference = true,
     .any = AtCount<PeerOnReal8At<peers::SnprintfScientific>>(),
     .loops = Real8PeerLoops<peers::SnprintfScientific, 7, 15, 17, 18, 19>},
    {.pattern = "std::to_chars scientific <d-1>", .operand = Real8, .writes = Digits,
     .any = AtCount<PeerOnReal8At<peers::ToCharsScientific>>(),
     .loops = Real8PeerLoops<peers::ToCharsScientific, 7, 15, 17, 18, 19>},
#if FLOATBENCH_HAVE_FMT
    {.pattern = "{fmt} \"{:.<d-1>e}\"", .operand = Real8, .writes = Digits,
     .any = AtCount<PeerOnReal8At<peers::FmtScientific>>(),
     .loops = Real8PeerLoops<peers::FmtScientific, 7, 15, 17, 18, 19>},
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
    {.pattern = "double-conversion ToPrecision(<d>)", .operand = Real8, .writes = Digits,
     .any = AtCount<PeerOnReal8At<peers::DoubleConversionPrecision>>(),
     .loops = Real8PeerLoops<peers::DoubleConversionPrecision, 7, 15, 17, 18, 19>},
#endif
#if FLOATBENCH_HAVE_ABSL
    {.pattern = "absl::SNPrintF \"%.<d-1>e\"", .operand = Real8, .writes = Digits,
     .any = AtCount<PeerOnReal8At<peers::AbslScientific>>(),
     .loops = Real8PeerLoops<peers::AbslScientific, 7, 15, 17, 18, 19>},
    {.pattern = "absl::StrCat", .operand = Real8, .writes = Digits, .count = 6,
     .any = Fixed<ShortestPeer<peers::AbslSixDigits>>()},
#endif

    {.pattern = "StrShortest REAL8", .operand = Real8, .writes = Shortest, .of = &RoutineOf(RoutineId::StrShortest),
     .any = Fixed<StrShortestReal8Row>()},
    {.pattern = "std::to_chars scientific shortest", .operand = Real8, .writes = Shortest,
     .any = Fixed<ShortestPeer<peers::ToCharsShortest>>()},
#if FLOATBENCH_HAVE_FMT
    {.pattern = "{fmt} \"{}\"", .operand = Real8, .writes = Shortest, .any = Fixed<ShortestPeer<peers::FmtShortest>>()},
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
    {.pattern = "double-conversion ToShortest", .operand = Real8, .writes = Shortest,
     .any = Fixed<ShortestPeer<peers::DoubleConversionShortest>>()},
#endif
#if FLOATBENCH_HAVE_DRAGONBOX
    {.pattern = "Dragonbox to_chars", .operand = Real8, .writes = Shortest,
     .any = Fixed<ShortestPeer<peers::DragonboxShortest>>()},
#endif

    {.pattern = "dwtoa", .operand = Int32, .writes = Integer, .of = &RoutineOf(RoutineId::Dwtoa), .any = Fixed<DwtoaRow>()},
    {.pattern = "snprintf \"%d\"", .operand = Int32, .writes = Integer, .reference = true,
     .any = Fixed<IntegerPeer<peers::SnprintfInteger>>()},
    {.pattern = "std::to_chars int", .operand = Int32, .writes = Integer, .any = Fixed<IntegerPeer<peers::ToCharsInteger>>()},

    {.pattern = "snprintf \"%.<d-1>Le\"", .operand = Real10, .writes = Digits, .reference = true,
     .any = AtCount<PeerOnLongDoubleAt<peers::SnprintfScientific>>(),
     .loops = LongDoublePeerLoops<peers::SnprintfScientific, 18, 19>},
    {.pattern = "std::to_chars scientific <d-1> long double", .operand = Real10, .writes = Digits,
     .any = AtCount<PeerOnLongDoubleAt<peers::ToCharsScientific>>(),
     .loops = LongDoublePeerLoops<peers::ToCharsScientific, 18, 19>},
#if FLOATBENCH_HAVE_FMT
    {.pattern = "{fmt} \"{:.<d-1>e}\" long double", .operand = Real10, .writes = Digits,
     .any = AtCount<PeerOnLongDoubleAt<peers::FmtScientific>>(), .loops = LongDoublePeerLoops<peers::FmtScientific, 18, 19>},
#endif
#if FLOATBENCH_HAVE_ABSL
    {.pattern = "absl::SNPrintF \"%.<d-1>Le\"", .operand = Real10, .writes = Digits,
     .any = AtCount<PeerOnLongDoubleAt<peers::AbslScientific>>(),
     .loops = LongDoublePeerLoops<peers::AbslScientific, 18, 19>},
#endif

    {.pattern = "StrShortest REAL10", .operand = Real10, .writes = Shortest, .of = &RoutineOf(RoutineId::StrShortest),
     .any = Fixed<StrShortestReal10Row>()},
    {.pattern = "std::to_chars shortest long double", .operand = Real10, .writes = Shortest,
     .any = Fixed<LongDoubleShortestPeer<peers::ToCharsShortest>>()},
#if FLOATBENCH_HAVE_FMT
    {.pattern = "{fmt} \"{}\" long double", .operand = Real10, .writes = Shortest,
     .any = Fixed<LongDoubleShortestPeer<peers::FmtShortest>>()},
#endif

    // snprintf, double-conversion's precision entry and abseil's StrCat (none has a float entry
    // of its own) take the float widened to a double, exactly.
    {.pattern = "Str$ \"%<f>f\" REAL4", .operand = Real4, .writes = Digits, .of = StrOwn,
     .any = AtCount<StrOnReal4At<Str>>(), .loops = StrReal4Loops<Str, 6, 9>},
    {.pattern = "StrExact \"%<f>f\" REAL4", .operand = Real4, .writes = Digits, .of = StrExactOwn,
     .any = AtCount<StrOnReal4At<StrExact>>(), .loops = StrReal4Loops<StrExact, 6, 9>},
    {.pattern = "StrExact fast \"%<f>f\" REAL4", .operand = Real4, .writes = Digits, .of = StrExactOwn,
     .any = AtCount<StrExactReal4At>(), .loops = StrExactReal4Loops<6, 9>},
    {.pattern = "snprintf \"%.<d-1>e\" float", .operand = Real4, .writes = Digits, .reference = true,
     .any = AtCount<PeerOnReal4At<peers::SnprintfScientific>>(),
     .loops = Real4PeerLoops<peers::SnprintfScientific, 6, 9>},
    {.pattern = "std::to_chars scientific <d-1> float", .operand = Real4, .writes = Digits,
     .any = AtCount<PeerOnReal4At<peers::ToCharsScientific>>(),
     .loops = Real4PeerLoops<peers::ToCharsScientific, 6, 9>},
#if FLOATBENCH_HAVE_FMT
    {.pattern = "{fmt} \"{:.<d-1>e}\" float", .operand = Real4, .writes = Digits,
     .any = AtCount<PeerOnReal4At<peers::FmtScientific>>(), .loops = Real4PeerLoops<peers::FmtScientific, 6, 9>},
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
    {.pattern = "double-conversion ToPrecision(<d>) float", .operand = Real4, .writes = Digits,
     .any = AtCount<PeerOnReal4At<peers::DoubleConversionPrecision>>(),
     .loops = Real4PeerLoops<peers::DoubleConversionPrecision, 6, 9>},
#endif
#if FLOATBENCH_HAVE_ABSL
    {.pattern = "absl::StrCat float", .operand = Real4, .writes = Digits, .count = 6,
     .any = Fixed<WidenedPeerOnReal4<peers::AbslSixDigits>>()},
#endif

    {.pattern = "StrShortest REAL4", .operand = Real4, .writes = Shortest, .of = &RoutineOf(RoutineId::StrShortest),
     .any = Fixed<StrShortestReal4Row>()},
    {.pattern = "std::to_chars scientific shortest float", .operand = Real4, .writes = Shortest,
     .any = Fixed<ShortestPeerOnReal4<peers::ToCharsShortest>>()},
#if FLOATBENCH_HAVE_FMT
    {.pattern = "{fmt} \"{}\" float", .operand = Real4, .writes = Shortest,
     .any = Fixed<ShortestPeerOnReal4<peers::FmtShortest>>()},
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
    {.pattern = "double-conversion ToShortestSingle", .operand = Real4, .writes = Shortest,
     .any = Fixed<ShortestPeerOnReal4<peers::DoubleConversionShortest>>()},
#endif
#if FLOATBENCH_HAVE_DRAGONBOX
    {.pattern = "Dragonbox to_chars float", .operand = Real4, .writes = Shortest,
     .any = Fixed<ShortestPeerOnReal4<peers::DragonboxShortest>>()},
#endif
};

constexpr bool Joins(const RowKind& kind, const GroupInfo& group) {
  if (kind.writes != group.writes || (kind.count != 0 && kind.count != group.digits)) return false;
  if (kind.operand == group.values) return true;
  return kind.operand == Real10 && group.values == Real8 && group.writes == Digits && group.digits <= kind.widenedMax;
}

// The kind's pattern with the group's digits put in.
void NameRow(const char* pattern, int digits, char (&name)[PluginRowNameSize]) {
  std::string text;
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
  std::snprintf(name, sizeof name, "%s", text.c_str());
}

// The most rows the kinds make: every count of each real type, the shortest and integer groups.
constexpr uint32_t MostBuiltInRows() {
  uint32_t rows = 0;
  for (const RowKind& kind : Kinds) {
    for (int digits = 1; digits <= GroupDigitsMax; ++digits)
      for (const ValueType values : {Real8, Real10, Real4})
        rows += (values != Real4 || digits <= Real4DigitsMax) && Joins(kind, GroupInfo{{}, values, Digits, digits});
    rows += Joins(kind, GroupInfo{{}, Real8, Shortest, 0}) + Joins(kind, GroupInfo{{}, Real10, Shortest, 0}) +
            Joins(kind, GroupInfo{{}, Real4, Shortest, 0}) +
            Joins(kind, GroupInfo{{}, Int32, Integer, 0});
  }
  return rows;
}
static_assert(MostBuiltInRows() <= BuiltInRowsMax);

Row RowOf(const RowKind& kind, Group group, const GroupInfo& info) {
  Row row{};
  NameRow(kind.pattern, info.digits, row.routine);
  row.group = group;
  row.operand = kind.operand;
  row.reference = kind.reference;
  row.writes = info.writes;
  row.digits = info.digits;
  if (info.digits > 0) std::snprintf(row.format, sizeof row.format, "%%%cf", FormatLetter(info.digits));
  Loop loop = kind.any;
  for (const Loop& fixed : kind.loops)
    if (fixed.digits == info.digits) loop = fixed;
  row.text = loop.text;
  row.sample = loop.sample;
  row.of = kind.of;
  return row;
}

}  // namespace

RowTable RowsOf(const GroupTable& groups) {
  RowTable table{{}, 0};
  for (uint32_t g = 0; g < groups.count; ++g)
    for (const RowKind& kind : Kinds)
      if (Joins(kind, groups[g])) table.rows[table.count++] = RowOf(kind, static_cast<Group>(g), groups[g]);
  return table;
}

const void* OperandAddress(ValueType operand, uint32_t index) {
  switch (operand) {
    case ValueType::Real8: return &InputReal8[index];
    case ValueType::Real10: return &InputReal10[index];
    case ValueType::Real4: return &InputReal4[index];
    case ValueType::Int32: break;
    default: break;  // no row of this command takes the others
  }
  return &InputInteger[index];
}

bool AddPluginRow(RowTable& table, const char* routine, Group group, const GroupInfo& info,
                  floatbench_convert_fn convert, int digits) {
  uint32_t pluginRows = 0;
  for (uint32_t r = 0; r < table.count; ++r) pluginRows += table.rows[r].plugin.convert != nullptr;
  if (pluginRows == PluginRowsMax) return false;
  const ValueType operand = info.values;
  const std::size_t stride = operand == ValueType::Real8    ? sizeof InputReal8[0]
                             : operand == ValueType::Real10 ? sizeof InputReal10[0]
                             : operand == ValueType::Real4  ? sizeof InputReal4[0]
                                                            : sizeof InputInteger[0];
  Row& row = table.rows[table.count++];
  row = Row{};
  std::snprintf(row.routine, sizeof row.routine, "%s", routine);
  row.group = group;
  row.operand = operand;
  row.writes = info.writes;
  row.digits = info.digits;
  row.text = PluginRowText;
  row.sample = SampleRowCall<PluginRowText>;
  row.plugin = {convert, digits, static_cast<const unsigned char*>(OperandAddress(operand, 0)), stride};
  return true;
}

void SampleIndexStep(int32_t* samples, uint32_t count) { SampleRow<IndexOnly>(samples, count); }

uint32_t ReferenceRow(const RowTable& table, Group group) {
  for (uint32_t row = 0; row < table.count; ++row)
    if (table.rows[row].group == group && table.rows[row].reference) return row;
  return table.count;
}

void ClearTexts() {
  std::memset(OutputBuf, 0, sizeof OutputBuf);
  std::memset(PluginBuf, 0, PluginTextMax + 1);
  std::memset(ResultBuf, 0, sizeof ResultBuf);
}

const char* MissingPeers() {
  // The libraries' names in the order their rows stand, joined as a sentence says them.
  static char notice[160];
  const char* missing[4];
  int count = 0;
  if (!FLOATBENCH_HAVE_FMT) missing[count++] = "{fmt}";
  if (!FLOATBENCH_HAVE_DOUBLE_CONVERSION) missing[count++] = "double-conversion";
  if (!FLOATBENCH_HAVE_DRAGONBOX) missing[count++] = "Dragonbox";
  if (!FLOATBENCH_HAVE_ABSL) missing[count++] = "abseil";
  if (count == 0) return nullptr;
  std::size_t length = 0;
  for (int i = 0; i < count; ++i) {
    const char* separator = i == 0 ? "" : i == count - 1 ? " and " : ", ";
    length += static_cast<std::size_t>(
        std::snprintf(notice + length, sizeof notice - length, "%s%s", separator, missing[i]));
  }
  std::snprintf(notice + length, sizeof notice - length, "%s",
                count == 1 ? " was not found at build time: its rows are left out"
                           : " were not found at build time: their rows are left out");
  return notice;
}

}  // namespace floatbench::compare
