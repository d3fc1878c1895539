// Str$ and StrExact on a value as the convert command reads it.
#pragma once
#include "values/value_reader.h"
#include "strexact/strexact.h"
#include "strfmt/strfmt.h"

namespace floatbench::convert {

// Whether Str and StrExact take an operand of the type (every type but UInt64).
constexpr bool StrTakes(ValueType type) { return type != ValueType::UInt64; }

// A routine of Str's interface (Str, StrExact) with the value as its one operand; the type
// must be one StrTakes.
inline char* StrOfValue(char* (*routine)(const char*, uint32_t), ValueType type, const Value& value,
                        const char* format) {
  switch (type) {
    case ValueType::Real10: return CallOnList(routine, ListOf(value.real10), format);
    case ValueType::Real8: return CallOnList(routine, ListOf(value.real8), format);
    case ValueType::Real4: return CallOnList(routine, ListOf(value.real4), format);
    case ValueType::Int32: return CallOnList(routine, ListOf(value.int32), format);
    case ValueType::Int64:
    case ValueType::UInt64: break;
  }
  return CallOnList(routine, ListOf(value.int64), format);
}

}  // namespace floatbench::convert
