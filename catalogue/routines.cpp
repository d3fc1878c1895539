// The catalogue's entries and their conversions of one value.
#include <cstdio>
#include <cstring>

#include "catalogue/catalogue.h"
#include "common/real10.h"
#include "converters/converters.h"
#include "r8tostr/r8tostr.h"
#include "strexact/strexact.h"
#include "strfmt/strfmt.h"
#include "strshortest/strshortest.h"

namespace floatbench {

namespace {

char RoutineText[23];      // R8ToStr's 23 bytes, the most the routines with a caller's buffer write
char PrintfText[1 << 14];  // the formats convert takes need less: 256 literal bytes, fields < 10^4

template <typename T>
const T& As(const void* value) {
  return *static_cast<const T*>(value);
}

// A routine of Str's interface on the value as its one operand.
const char* StrOn(char* (*routine)(const char*, uint32_t), ValueType type, const void* value, const char* format) {
  switch (type) {
    case ValueType::Real10: return CallOnList(routine, ListOf(As<Real10>(value)), format);
    case ValueType::Real8: return CallOnList(routine, ListOf(As<double>(value)), format);
    case ValueType::Real4: return CallOnList(routine, ListOf(As<float>(value)), format);
    case ValueType::Int32: return CallOnList(routine, ListOf(As<int32_t>(value)), format);
    case ValueType::Int64:
    case ValueType::UInt64: break;
  }
  return CallOnList(routine, ListOf(As<int64_t>(value)), format);
}

const char* StrText(ValueType type, const void* value, const char* format) { return StrOn(Str, type, value, format); }

const char* StrExactText(ValueType type, const void* value, const char* format) {
  return StrOn(StrExact, type, value, format);
}

const char* StrShortestText(ValueType type, const void* value, const char*) {
  switch (type) {
    case ValueType::Real10: return StrShortestReal10(As<Real10>(value));
    case ValueType::Real4: return StrShortestReal4(As<float>(value));
    default: break;  // it takes the reals only
  }
  return StrShortestReal8(As<double>(value));
}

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

const char* U64ToStrText(ValueType, const void* value, const char*) {
  U64ToStr(As<uint64_t>(value), RoutineText);
  return RoutineText;
}

const char* PrintfOf(ValueType type, const void* value, const char* format) {
  long double real10 = 0;
  if (type == ValueType::Real10) std::memcpy(&real10, value, sizeof(Real10));
  const double real8 = type == ValueType::Real4 ? static_cast<double>(As<float>(value))
                       : type == ValueType::Real8 ? As<double>(value)
                                                  : 0;
  const int length = type == ValueType::Real10 ? std::snprintf(PrintfText, sizeof PrintfText, format, real10)
                                               : std::snprintf(PrintfText, sizeof PrintfText, format, real8);
  return length >= 0 && static_cast<std::size_t>(length) < sizeof PrintfText ? PrintfText : nullptr;
}

constexpr uint8_t Reals = TypeBit(ValueType::Real10) | TypeBit(ValueType::Real8) | TypeBit(ValueType::Real4);
constexpr uint8_t StrTypes = Reals | TypeBit(ValueType::Int32) | TypeBit(ValueType::Int64);

}  // namespace

const Routine Routines[static_cast<int>(RoutineId::Count)] = {
    {"str", "Str$", StrTypes, DigitsRule::TakesCount, 0, StrText},
    {"strexact", "StrExact", StrTypes, DigitsRule::TakesCount, 0, StrExactText},
    {"strshortest", "StrShortest", Reals, DigitsRule::Shortest, 0, StrShortestText},
    {"r8tostr", "R8ToStr", TypeBit(ValueType::Real8), DigitsRule::Count, 15, R8ToStrText},
    {"floattostr", "FloatToStr", TypeBit(ValueType::Real8), DigitsRule::Count, 7, FloatToStrText},
    {"dwtoa", "dwtoa", TypeBit(ValueType::Int32), DigitsRule::IntegerDigits, 0, DwtoaText},
    {"u64tostr", "U64ToStr", TypeBit(ValueType::UInt64), DigitsRule::IntegerDigits, 0, U64ToStrText},
    {"printf", "printf", Reals, DigitsRule::TakesCount, 0, PrintfOf},
};

void ClearRoutineTexts(std::size_t resultBytes) {
  std::memset(ResultBuf, 0, resultBytes < sizeof ResultBuf ? resultBytes : sizeof ResultBuf);
  std::memset(RoutineText, 0, sizeof RoutineText);
}

const Routine* FindRoutine(const char* name) {
  for (const Routine& routine : Routines)
    if (std::strcmp(routine.name, name) == 0) return &routine;
  return nullptr;
}

}  // namespace floatbench
