// The `convert` command's calls of the routines.
#include "convert/routines.h"

#include <cstdio>
#include <cstring>

#include "converters/converters.h"
#include "convert/str_value.h"
#include "r8tostr/r8tostr.h"

namespace floatbench::convert {

namespace {

char RoutineText[23];  // R8ToStr's 23 bytes, the most the routines with a caller's buffer write
char PrintfText[1 << 14];  // the checked formats need less: 256 literal bytes, fields < 10^4

long double LongDoubleOf(const Real10& real10) {
  long double value = 0;
  std::memcpy(&value, &real10, sizeof real10);
  return value;
}

double PrintfDouble(ValueType type, const Value& value) {
  return type == ValueType::Real4 ? static_cast<double>(value.real4) : value.real8;
}

}  // namespace

const char* RunRoutine(const Row& row, ValueType type, const Value& value) {
  switch (row.routine) {
    case Routine::Str:
      return StrOfValue(Str, type, value, row.format);
    case Routine::StrExact:
      return StrOfValue(StrExact, type, value, row.format);
    case Routine::R8ToStr:
      R8ToStr(value.real8, RoutineText);
      return RoutineText;
    case Routine::FloatToStr:
      FloatToStr(value.real8, RoutineText);
      return RoutineText;
    case Routine::Dwtoa:
      dwtoa(value.int32, RoutineText);
      return RoutineText;
    case Routine::U64ToStr:
      U64ToStr(value.uint64, RoutineText);
      return RoutineText;
    default: {
      const int length =
          type == ValueType::Real10
              ? std::snprintf(PrintfText, sizeof PrintfText, row.format, LongDoubleOf(value.real10))
              : std::snprintf(PrintfText, sizeof PrintfText, row.format, PrintfDouble(type, value));
      return length >= 0 && static_cast<std::size_t>(length) < sizeof PrintfText ? PrintfText
                                                                                 : nullptr;
    }
  }
}

}  // namespace floatbench::convert
