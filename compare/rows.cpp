// The timed operations of `floatbench compare`, one measured loop for each, and the table of
// rows. Loop heads stand at 16 bytes (the target's -falign-loops=16), as in the report.
#include "compare/rows.h"

#include <cstdio>
#include <cstring>
#include <utility>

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

// Each operation begins with this: read the position, advance it, wrap. Every row pays it once
// per call; IndexOnly measures it alone.
inline uint32_t NextInput() {
  const uint32_t index = InputIndex;
  InputIndex = (index + 1) & (InputCount - 1);
  return index;
}

// Every converter but Str$ (which writes its ResultBuf) writes here.
char OutputBuf[peers::PeerTextMax];

// A plugin row's call, in the slot of its own measured loop.
struct PluginCall {
  floatbench_convert_fn convert;
  int digits;
  const unsigned char* operands;
  std::size_t stride;
};
PluginCall PluginCalls[PluginRowsMax];
uint32_t PluginRowCount = 0;
// Apart from every other row's data, between inaccessible pages (see plugin/loader.h).
char* const PluginBuf = UncheckedTextBuffer();

// The call through a pointer is the plugin's own cost, as a shared library's function is
// called; the terminating zero is the cost of a text the other rows' callers can read.
template <uint32_t Slot>
const char* PluginRowText(uint32_t i) {
  const PluginCall& call = PluginCalls[Slot];
  const std::size_t length = call.convert(call.operands + i * call.stride, call.digits, PluginBuf, PluginTextMax);
  PluginBuf[length < PluginTextMax ? length : PluginTextMax] = '\0';
  return PluginBuf;
}

const char* IndexOnly(uint32_t i) {
  const Real8 value = InputReal8[i];
  asm volatile("" : : "r"(value.bits));  // the value is loaded, as every row's call loads it
  return OutputBuf;
}

constexpr char Str6[] = "%6f";
constexpr char Str7[] = "%7f";
constexpr char Str9[] = "%9f";
constexpr char Str15[] = "%Ff";
constexpr char Str17[] = "%Hf";
constexpr char Str18[] = "%If";
constexpr char Str19[] = "%Jf";

// Str or StrExact, which share their interface.
using StrRoutine = char* (*)(const char*, uint32_t);

template <StrRoutine Routine, const char* Format>
const char* StrOnReal10(uint32_t i) {
  return CallOnList(Routine, ListOf(InputReal10[i]), Format);
}

template <StrRoutine Routine, const char* Format>
const char* StrOnReal8(uint32_t i) {
  return CallOnList(Routine, ListOf(InputReal8[i]), Format);
}

template <StrRoutine Routine, const char* Format>
const char* StrOnReal4(uint32_t i) {
  return CallOnList(Routine, ListOf(InputReal4[i]), Format);
}

// StrExact's typed entries, which decode the value from its bits.
template <const char* Format>
const char* StrExactReal10Row(uint32_t i) {
  return StrExactReal10(InputReal10[i], Format);
}

template <const char* Format>
const char* StrExactReal8Row(uint32_t i) {
  return StrExactReal8(InputReal8[i], Format);
}

template <const char* Format>
const char* StrExactReal4Row(uint32_t i) {
  return StrExactReal4(InputReal4[i], Format);
}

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

template <char* (*Peer)(double, int, char*), int Digits>
const char* PeerOnReal8(uint32_t i) {
  return Peer(InputReal8[i], Digits, OutputBuf);
}

template <char* (*Peer)(const long double&, int, char*), int Digits>
const char* PeerOnLongDouble(uint32_t i) {
  return Peer(InputLongDouble[i], Digits, OutputBuf);
}

template <char* (*Peer)(float, int, char*), int Digits>
const char* PeerOnReal4(uint32_t i) {
  return Peer(InputReal4[i], Digits, OutputBuf);
}

template <char* (*Peer)(double, char*)>
const char* ShortestPeer(uint32_t i) {
  return Peer(InputReal8[i], OutputBuf);
}

template <char* (*Peer)(float, char*)>
const char* ShortestPeerOnReal4(uint32_t i) {
  return Peer(InputReal4[i], OutputBuf);
}

// A peer of fixed digits that has no float entry, on the float widened, as its library's own
// float overload does.
template <char* (*Peer)(double, char*)>
const char* WidenedPeerOnReal4(uint32_t i) {
  return Peer(InputReal4[i], OutputBuf);
}

template <char* (*Peer)(int32_t, char*)>
const char* IntegerPeer(uint32_t i) {
  return Peer(InputInteger[i], OutputBuf);
}

// One instantiation of MeasureCycles per operation, so that the call sits in the measured loop
// itself. Writes count figures of CallsPerSample calls each.
template <const char* (*Operation)(uint32_t)>
void SampleRow(int32_t* samples, uint32_t count) {
  for (uint32_t k = 0; k < count; ++k)
    samples[k] = static_cast<int32_t>(MeasureCycles(CallsPerSample, [] { Operation(NextInput()); }));
}

template <const char* (*Operation)(uint32_t)>
constexpr Row MakeRow(const char* routine, Group group, ValueType operand, bool reference = false) {
  return Row{routine, group, operand, reference, Operation, SampleRow<Operation>};
}

// A row of one of the catalogue's routines.
template <const char* (*Operation)(uint32_t)>
constexpr Row OwnRow(RoutineId id, const char* routine, Group group, ValueType operand) {
  return Row{routine, group, operand, false, Operation, SampleRow<Operation>, &RoutineOf(id)};
}

template <uint32_t... Slots>
constexpr std::array<Row, PluginRowsMax> MakePluginSlots(std::integer_sequence<uint32_t, Slots...>) {
  return {Row{nullptr, Digits7, ValueType::Real8, false, PluginRowText<Slots>, SampleRow<PluginRowText<Slots>>}...};
}
constexpr std::array<Row, PluginRowsMax> PluginSlots =
    MakePluginSlots(std::make_integer_sequence<uint32_t, PluginRowsMax>());

constexpr ValueType Real8 = ValueType::Real8;
constexpr ValueType Real10 = ValueType::Real10;
constexpr ValueType Real4 = ValueType::Real4;
constexpr ValueType Int32 = ValueType::Int32;
constexpr bool Reference = true;
constexpr floatbench_writes Digits = FLOATBENCH_SIGNIFICANT_DIGITS;

}  // namespace

const GroupInfo Groups[GroupCount] = {
    {"7 digits", Real8, Digits, 7},
    {"15 digits", Real8, Digits, 15},
    {"17 digits", Real8, Digits, 17},
    {"18 digits", Real8, Digits, 18},
    {"19 digits", Real8, Digits, 19},
    {"shortest", Real8, FLOATBENCH_SHORTEST, 0},
    {"integers", Int32, FLOATBENCH_INTEGER, 0},
    {"18 digits, x87 extended", Real10, Digits, 18},
    {"19 digits, x87 extended", Real10, Digits, 19},
    {"6 digits, REAL4", Real4, Digits, 6},
    {"9 digits, REAL4", Real4, Digits, 9},
    {"shortest, REAL4", Real4, FLOATBENCH_SHORTEST, 0},
};

namespace {

// Each group's snprintf row writes its digits in exponent notation ("%.6e" writes 7).
constexpr Row BuiltInRows[] = {
    OwnRow<StrOnReal10<Str, Str7>>(RoutineId::Str, "Str$ \"%7f\" REAL10", Digits7, Real10),
    OwnRow<StrOnReal8<Str, Str7>>(RoutineId::Str, "Str$ \"%7f\" REAL8", Digits7, Real8),
    OwnRow<StrOnReal10<StrExact, Str7>>(RoutineId::StrExact, "StrExact \"%7f\" REAL10", Digits7, Real10),
    OwnRow<StrOnReal8<StrExact, Str7>>(RoutineId::StrExact, "StrExact \"%7f\" REAL8", Digits7, Real8),
    OwnRow<StrExactReal10Row<Str7>>(RoutineId::StrExact, "StrExact fast \"%7f\" REAL10", Digits7, Real10),
    OwnRow<StrExactReal8Row<Str7>>(RoutineId::StrExact, "StrExact fast \"%7f\" REAL8", Digits7, Real8),
    OwnRow<FloatToStrRow>(RoutineId::FloatToStr, "FloatToStr", Digits7, Real8),
    MakeRow<PeerOnReal8<peers::SnprintfScientific, 7>>("snprintf \"%.6e\"", Digits7, Real8, Reference),
    MakeRow<PeerOnReal8<peers::ToCharsScientific, 7>>("std::to_chars scientific 6", Digits7, Real8),
#if FLOATBENCH_HAVE_FMT
    MakeRow<PeerOnReal8<peers::FmtScientific, 7>>("{fmt} \"{:.6e}\"", Digits7, Real8),
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
    MakeRow<PeerOnReal8<peers::DoubleConversionPrecision, 7>>("double-conversion ToPrecision(7)", Digits7, Real8),
#endif
#if FLOATBENCH_HAVE_ABSL
    MakeRow<PeerOnReal8<peers::AbslScientific, 7>>("absl::SNPrintF \"%.6e\"", Digits7, Real8),
#endif

    OwnRow<StrOnReal10<Str, Str15>>(RoutineId::Str, "Str$ \"%Ff\" REAL10", Digits15, Real10),
    OwnRow<StrOnReal8<Str, Str15>>(RoutineId::Str, "Str$ \"%Ff\" REAL8", Digits15, Real8),
    OwnRow<StrOnReal10<StrExact, Str15>>(RoutineId::StrExact, "StrExact \"%Ff\" REAL10", Digits15, Real10),
    OwnRow<StrOnReal8<StrExact, Str15>>(RoutineId::StrExact, "StrExact \"%Ff\" REAL8", Digits15, Real8),
    OwnRow<StrExactReal10Row<Str15>>(RoutineId::StrExact, "StrExact fast \"%Ff\" REAL10", Digits15, Real10),
    OwnRow<StrExactReal8Row<Str15>>(RoutineId::StrExact, "StrExact fast \"%Ff\" REAL8", Digits15, Real8),
    OwnRow<R8ToStrRow>(RoutineId::R8ToStr, "R8ToStr", Digits15, Real8),
    MakeRow<PeerOnReal8<peers::SnprintfScientific, 15>>("snprintf \"%.14e\"", Digits15, Real8, Reference),
    MakeRow<PeerOnReal8<peers::ToCharsScientific, 15>>("std::to_chars scientific 14", Digits15, Real8),
#if FLOATBENCH_HAVE_FMT
    MakeRow<PeerOnReal8<peers::FmtScientific, 15>>("{fmt} \"{:.14e}\"", Digits15, Real8),
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
    MakeRow<PeerOnReal8<peers::DoubleConversionPrecision, 15>>("double-conversion ToPrecision(15)", Digits15, Real8),
#endif
#if FLOATBENCH_HAVE_ABSL
    MakeRow<PeerOnReal8<peers::AbslScientific, 15>>("absl::SNPrintF \"%.14e\"", Digits15, Real8),
#endif

    OwnRow<StrOnReal8<Str, Str17>>(RoutineId::Str, "Str$ \"%Hf\" REAL8", Digits17, Real8),
    OwnRow<StrOnReal8<StrExact, Str17>>(RoutineId::StrExact, "StrExact \"%Hf\" REAL8", Digits17, Real8),
    OwnRow<StrExactReal8Row<Str17>>(RoutineId::StrExact, "StrExact fast \"%Hf\" REAL8", Digits17, Real8),
    MakeRow<PeerOnReal8<peers::SnprintfScientific, 17>>("snprintf \"%.16e\"", Digits17, Real8, Reference),
    MakeRow<PeerOnReal8<peers::ToCharsScientific, 17>>("std::to_chars scientific 16", Digits17, Real8),
#if FLOATBENCH_HAVE_FMT
    MakeRow<PeerOnReal8<peers::FmtScientific, 17>>("{fmt} \"{:.16e}\"", Digits17, Real8),
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
    MakeRow<PeerOnReal8<peers::DoubleConversionPrecision, 17>>("double-conversion ToPrecision(17)", Digits17, Real8),
#endif
#if FLOATBENCH_HAVE_ABSL
    MakeRow<PeerOnReal8<peers::AbslScientific, 17>>("absl::SNPrintF \"%.16e\"", Digits17, Real8),
#endif

    OwnRow<StrOnReal8<Str, Str18>>(RoutineId::Str, "Str$ \"%If\" REAL8", Digits18, Real8),
    OwnRow<StrOnReal8<StrExact, Str18>>(RoutineId::StrExact, "StrExact \"%If\" REAL8", Digits18, Real8),
    OwnRow<StrExactReal8Row<Str18>>(RoutineId::StrExact, "StrExact fast \"%If\" REAL8", Digits18, Real8),
    MakeRow<PeerOnReal8<peers::SnprintfScientific, 18>>("snprintf \"%.17e\"", Digits18, Real8, Reference),
    MakeRow<PeerOnReal8<peers::ToCharsScientific, 18>>("std::to_chars scientific 17", Digits18, Real8),
#if FLOATBENCH_HAVE_FMT
    MakeRow<PeerOnReal8<peers::FmtScientific, 18>>("{fmt} \"{:.17e}\"", Digits18, Real8),
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
    MakeRow<PeerOnReal8<peers::DoubleConversionPrecision, 18>>("double-conversion ToPrecision(18)", Digits18, Real8),
#endif
#if FLOATBENCH_HAVE_ABSL
    MakeRow<PeerOnReal8<peers::AbslScientific, 18>>("absl::SNPrintF \"%.17e\"", Digits18, Real8),
#endif

    OwnRow<StrOnReal8<Str, Str19>>(RoutineId::Str, "Str$ \"%Jf\" REAL8", Digits19, Real8),
    OwnRow<StrOnReal8<StrExact, Str19>>(RoutineId::StrExact, "StrExact \"%Jf\" REAL8", Digits19, Real8),
    OwnRow<StrExactReal8Row<Str19>>(RoutineId::StrExact, "StrExact fast \"%Jf\" REAL8", Digits19, Real8),
    MakeRow<PeerOnReal8<peers::SnprintfScientific, 19>>("snprintf \"%.18e\"", Digits19, Real8, Reference),
    MakeRow<PeerOnReal8<peers::ToCharsScientific, 19>>("std::to_chars scientific 18", Digits19, Real8),
#if FLOATBENCH_HAVE_FMT
    MakeRow<PeerOnReal8<peers::FmtScientific, 19>>("{fmt} \"{:.18e}\"", Digits19, Real8),
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
    MakeRow<PeerOnReal8<peers::DoubleConversionPrecision, 19>>("double-conversion ToPrecision(19)", Digits19, Real8),
#endif
#if FLOATBENCH_HAVE_ABSL
    MakeRow<PeerOnReal8<peers::AbslScientific, 19>>("absl::SNPrintF \"%.18e\"", Digits19, Real8),
#endif

    OwnRow<StrShortestReal8Row>(RoutineId::StrShortest, "StrShortest REAL8", Shortest, Real8),
    MakeRow<ShortestPeer<peers::ToCharsShortest>>("std::to_chars scientific shortest", Shortest, Real8),
#if FLOATBENCH_HAVE_FMT
    MakeRow<ShortestPeer<peers::FmtShortest>>("{fmt} \"{}\"", Shortest, Real8),
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
    MakeRow<ShortestPeer<peers::DoubleConversionShortest>>("double-conversion ToShortest", Shortest, Real8),
#endif
#if FLOATBENCH_HAVE_DRAGONBOX
    MakeRow<ShortestPeer<peers::DragonboxShortest>>("Dragonbox to_chars", Shortest, Real8),
#endif

    OwnRow<DwtoaRow>(RoutineId::Dwtoa, "dwtoa", Integers, Int32),
    MakeRow<IntegerPeer<peers::SnprintfInteger>>("snprintf \"%d\"", Integers, Int32, Reference),
    MakeRow<IntegerPeer<peers::ToCharsInteger>>("std::to_chars int", Integers, Int32),

    OwnRow<StrOnReal10<Str, Str18>>(RoutineId::Str, "Str$ \"%If\" REAL10", Extended18, Real10),
    OwnRow<StrOnReal10<StrExact, Str18>>(RoutineId::StrExact, "StrExact \"%If\" REAL10", Extended18, Real10),
    OwnRow<StrExactReal10Row<Str18>>(RoutineId::StrExact, "StrExact fast \"%If\" REAL10", Extended18, Real10),
    MakeRow<PeerOnLongDouble<peers::SnprintfScientific, 18>>("snprintf \"%.17Le\"", Extended18, Real10, Reference),
    MakeRow<PeerOnLongDouble<peers::ToCharsScientific, 18>>("std::to_chars scientific 17 long double", Extended18, Real10),
#if FLOATBENCH_HAVE_FMT
    MakeRow<PeerOnLongDouble<peers::FmtScientific, 18>>("{fmt} \"{:.17e}\" long double", Extended18, Real10),
#endif
#if FLOATBENCH_HAVE_ABSL
    MakeRow<PeerOnLongDouble<peers::AbslScientific, 18>>("absl::SNPrintF \"%.17Le\"", Extended18, Real10),
#endif

    OwnRow<StrOnReal10<Str, Str19>>(RoutineId::Str, "Str$ \"%Jf\" REAL10", Extended19, Real10),
    OwnRow<StrOnReal10<StrExact, Str19>>(RoutineId::StrExact, "StrExact \"%Jf\" REAL10", Extended19, Real10),
    OwnRow<StrExactReal10Row<Str19>>(RoutineId::StrExact, "StrExact fast \"%Jf\" REAL10", Extended19, Real10),
    MakeRow<PeerOnLongDouble<peers::SnprintfScientific, 19>>("snprintf \"%.18Le\"", Extended19, Real10, Reference),
    MakeRow<PeerOnLongDouble<peers::ToCharsScientific, 19>>("std::to_chars scientific 18 long double", Extended19, Real10),
#if FLOATBENCH_HAVE_FMT
    MakeRow<PeerOnLongDouble<peers::FmtScientific, 19>>("{fmt} \"{:.18e}\" long double", Extended19, Real10),
#endif
#if FLOATBENCH_HAVE_ABSL
    MakeRow<PeerOnLongDouble<peers::AbslScientific, 19>>("absl::SNPrintF \"%.18Le\"", Extended19, Real10),
#endif

    // snprintf, double-conversion's precision entry and abseil's StrCat (none has a float entry
    // of its own) take the float widened to a double, exactly.
    OwnRow<StrOnReal4<Str, Str6>>(RoutineId::Str, "Str$ \"%6f\" REAL4", Real4Digits6, Real4),
    OwnRow<StrOnReal4<StrExact, Str6>>(RoutineId::StrExact, "StrExact \"%6f\" REAL4", Real4Digits6, Real4),
    OwnRow<StrExactReal4Row<Str6>>(RoutineId::StrExact, "StrExact fast \"%6f\" REAL4", Real4Digits6, Real4),
    MakeRow<PeerOnReal4<peers::SnprintfScientific, 6>>("snprintf \"%.5e\" float", Real4Digits6, Real4, Reference),
    MakeRow<PeerOnReal4<peers::ToCharsScientific, 6>>("std::to_chars scientific 5 float", Real4Digits6, Real4),
#if FLOATBENCH_HAVE_FMT
    MakeRow<PeerOnReal4<peers::FmtScientific, 6>>("{fmt} \"{:.5e}\" float", Real4Digits6, Real4),
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
    MakeRow<PeerOnReal4<peers::DoubleConversionPrecision, 6>>("double-conversion ToPrecision(6) float", Real4Digits6, Real4),
#endif
#if FLOATBENCH_HAVE_ABSL
    MakeRow<WidenedPeerOnReal4<peers::AbslSixDigits>>("absl::StrCat float", Real4Digits6, Real4),
#endif

    OwnRow<StrOnReal4<Str, Str9>>(RoutineId::Str, "Str$ \"%9f\" REAL4", Real4Digits9, Real4),
    OwnRow<StrOnReal4<StrExact, Str9>>(RoutineId::StrExact, "StrExact \"%9f\" REAL4", Real4Digits9, Real4),
    OwnRow<StrExactReal4Row<Str9>>(RoutineId::StrExact, "StrExact fast \"%9f\" REAL4", Real4Digits9, Real4),
    MakeRow<PeerOnReal4<peers::SnprintfScientific, 9>>("snprintf \"%.8e\" float", Real4Digits9, Real4, Reference),
    MakeRow<PeerOnReal4<peers::ToCharsScientific, 9>>("std::to_chars scientific 8 float", Real4Digits9, Real4),
#if FLOATBENCH_HAVE_FMT
    MakeRow<PeerOnReal4<peers::FmtScientific, 9>>("{fmt} \"{:.8e}\" float", Real4Digits9, Real4),
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
    MakeRow<PeerOnReal4<peers::DoubleConversionPrecision, 9>>("double-conversion ToPrecision(9) float", Real4Digits9, Real4),
#endif

    OwnRow<StrShortestReal4Row>(RoutineId::StrShortest, "StrShortest REAL4", Real4Shortest, Real4),
    MakeRow<ShortestPeerOnReal4<peers::ToCharsShortest>>("std::to_chars scientific shortest float", Real4Shortest, Real4),
#if FLOATBENCH_HAVE_FMT
    MakeRow<ShortestPeerOnReal4<peers::FmtShortest>>("{fmt} \"{}\" float", Real4Shortest, Real4),
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
    MakeRow<ShortestPeerOnReal4<peers::DoubleConversionShortest>>("double-conversion ToShortestSingle", Real4Shortest, Real4),
#endif
#if FLOATBENCH_HAVE_DRAGONBOX
    MakeRow<ShortestPeerOnReal4<peers::DragonboxShortest>>("Dragonbox to_chars float", Real4Shortest, Real4),
#endif
};
static_assert(sizeof BuiltInRows / sizeof BuiltInRows[0] <= BuiltInRowsMax);

}  // namespace

const uint32_t BuiltInRowCount = sizeof BuiltInRows / sizeof BuiltInRows[0];

RowTable RowsOfThisBuild() {
  RowTable table{{}, BuiltInRowCount};
  for (uint32_t row = 0; row < BuiltInRowCount; ++row) table.rows[row] = BuiltInRows[row];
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

bool AddPluginRow(RowTable& table, const char* routine, Group group, ValueType operand,
                  floatbench_convert_fn convert, int digits) {
  if (PluginRowCount == PluginRowsMax) return false;
  const std::size_t stride = operand == ValueType::Real8    ? sizeof InputReal8[0]
                             : operand == ValueType::Real10 ? sizeof InputReal10[0]
                             : operand == ValueType::Real4  ? sizeof InputReal4[0]
                                                            : sizeof InputInteger[0];
  PluginCalls[PluginRowCount] = {convert, digits, static_cast<const unsigned char*>(OperandAddress(operand, 0)), stride};
  Row row = PluginSlots[PluginRowCount++];
  row.routine = routine;
  row.group = group;
  row.operand = operand;
  table.rows[table.count++] = row;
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
