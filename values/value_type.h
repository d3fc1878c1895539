// The kind of value a routine takes: one enumeration for the whole program (the plugin
// interface's operand kinds map to it in plugin/loader.h, Str's descriptor kinds by the value's
// type in StrOf and ListOf).
#pragma once
#include <cstdint>

namespace floatbench {

enum class ValueType : uint8_t { Real10, Real8, Real4, Int32, Int64, UInt64 };

constexpr bool IsReal(ValueType type) {
  return type == ValueType::Real10 || type == ValueType::Real8 || type == ValueType::Real4;
}

// As the tables and files name it: "REAL10", "REAL8", "REAL4", "int32", "int64", "uint64".
constexpr const char* ValueTypeName(ValueType type) {
  constexpr const char* Names[] = {"REAL10", "REAL8", "REAL4", "int32", "int64", "uint64"};  // by ValueType
  return Names[static_cast<int>(type)];
}

}  // namespace floatbench
