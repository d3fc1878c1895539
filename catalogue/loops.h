// The timed operations of the catalogue's routines and the loops that time them, for the
// entries' file alone (catalogue/routines.cpp): each operation is one call on value `i` of the
// measured arrays, and each loop made of one is a MeasureCycles of its own, so that the call sits
// in the measured loop itself. Loop heads stand at 16 bytes (the library's -falign-loops=16),
// as in the report. Of internal linkage, as the one file that makes the loops sees them.
#pragma once
#include <array>
#include <cstdint>

#include "catalogue/catalogue.h"
#include "common/real8.h"
#include "converters/converters.h"
#include "measure/measure.h"
#include "peers/peers.h"
#include "r8tostr/r8tostr.h"
#include "strexact/strexact.h"
#include "strfmt/strfmt.h"
#include "strshortest/strshortest.h"
#include "values/measured_inputs.h"

namespace floatbench {

static_assert(CallsPerSample == InputCount, "a sample cycles once through the measured arrays");

namespace {

// Every converter but Str$ (which writes its ResultBuf) writes here.
char OutputBuf[peers::PeerTextMax];

// The index step alone (SampleIndexStep).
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
void SampleAtCount(const LoopInput& input, int32_t* samples, uint32_t count) {
  const int digits = input.digits;
  const char* const format = input.format;
  for (uint32_t k = 0; k < count; ++k)
    samples[k] = static_cast<int32_t>(
        MeasureCycles(CallsPerSample, [digits, format] { Operation(digits, format, NextInput()); }));
}

template <const char* (*Operation)(uint32_t)>
const char* FixedText(const LoopInput&, uint32_t i) {
  return Operation(i);
}

template <const char* (*Operation)(uint32_t)>
void SampleFixed(const LoopInput&, int32_t* samples, uint32_t count) {
  SampleRow<Operation>(samples, count);
}

template <CountOperation Operation>
const char* CountText(const LoopInput& input, uint32_t i) {
  return Operation(input.digits, input.format, i);
}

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

}  // namespace

}  // namespace floatbench
