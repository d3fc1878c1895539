// The `convert` command's calls of the routines.
#include "convert/routines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "output/message.h"
#include "convert/output.h"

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

// The value's bits as convert reads them, for a message about a call on it.
const char* BitsText(ValueType type, const Value& value) {
  static char text[32];
  uint64_t bits = 0;
  switch (type) {
    case ValueType::Real10:
      std::snprintf(text, sizeof text, "0x%04X%016llX", value.real10.signExponent,
                    static_cast<unsigned long long>(value.real10.significand));
      return text;
    case ValueType::Real8: std::memcpy(&bits, &value.real8, sizeof value.real8); break;
    case ValueType::Real4: {
      uint32_t low;
      std::memcpy(&low, &value.real4, sizeof low);
      std::snprintf(text, sizeof text, "0x%08X", low);
      return text;
    }
    case ValueType::Int32: std::snprintf(text, sizeof text, "%d", value.int32); return text;
    case ValueType::Int64:
    case ValueType::UInt64: std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value.int64)); return text;
  }
  std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(bits));
  return text;
}

const void* OperandOf(ValueType type, const Value& value) {
  switch (type) {
    case ValueType::Real10: return &value.real10;
    case ValueType::Real8: return &value.real8;
    case ValueType::Real4: return &value.real4;
    case ValueType::Int32: return &value.int32;
    case ValueType::Int64: return &value.int64;
    case ValueType::UInt64: break;
  }
  return &value.uint64;
}

const char* RunPluginConverter(const Row& row, ValueType type, const Value& value) {
  static char text[PluginTextMax + 1];
  PluginMessage message{};
  if (CallConverter(*row.plugin, *row.converter, OperandOf(type, value), row.digits,
                    BitsText(type, value), text, PluginTextMax, message))
    return text;
  FlushOutput();
  BeginMessage("convert");
  std::fprintf(stderr, "%s\n", message.text);
  std::exit(1);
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
    case Routine::Plugin:
      return RunPluginConverter(row, type, value);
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
