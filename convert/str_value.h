// Str$ on a value as the convert command reads it.
#pragma once
#include "convert/value_reader.h"
#include "strfmt/strfmt.h"

namespace floatbench::convert {

// Whether Str takes an operand of the type (every type but UInt64).
constexpr bool StrTakes(ValueType type) { return type != ValueType::UInt64; }

// Str with the value as its one operand; the type must be one StrTakes.
inline char* StrOfValue(ValueType type, const Value& value, const char* format) {
  switch (type) {
    case ValueType::Real10: return StrOf(value.real10, format);
    case ValueType::Real8: return StrOf(value.real8, format);
    case ValueType::Real4: return StrOf(value.real4, format);
    case ValueType::Int32: return StrOf(value.int32, format);
    case ValueType::Int64:
    case ValueType::UInt64: break;
  }
  return StrOf(value.int64, format);
}

}  // namespace floatbench::convert
