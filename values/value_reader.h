// The reader of the values a person or a script hands the `convert` command. It keeps no
// state, allocates nothing and reads only the bytes it is given.
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/real10.h"
#include "values/value_type.h"

namespace floatbench {

// The parsed value; only the member of the type asked for is written.
struct Value {
  Real10 real10;
  double real8;
  float real4;
  int32_t int32;
  int64_t int64;
  uint64_t uint64;
};

// Longer value texts are refused, so that every text fits a fixed buffer.
inline constexpr std::size_t ValueTextMax = 4096;

// Reads text[0..length) (no terminator needed, any bytes allowed) as a value of the type and
// returns nullptr, or returns a static message saying why it is not one (value left alone).
//   Reals: a decimal number ([+-]digits[.digits][e[+-]digits], digits on at least one side of
//     the point), rounded to the nearest value of the type, refused when beyond its finite
//     range (magnitudes that round to infinity); "inf", "infinity" or "nan" in any case after
//     an optional sign ("NaN", "-nan", "INF", "+Infinity"; a NaN is the default quiet NaN, its
//     sign bit set by '-'); or the exact bit pattern "0x" and exactly 20 hex digits (REAL10:
//     sign and exponent, then the significand), 16 (REAL8) or 8 (REAL4).
//   Integers: decimal [+-]digits within the type's range, or "0x" and 1 to 8 (int32) or 1 to 16
//     (int64, uint64) hex digits, the two's-complement bits of the value.
const char* ParseValue(const char* text, std::size_t length, ValueType type, Value& value);

// Where the value's member of the type is: the operand a routine of that type takes.
constexpr const void* AddressOf(ValueType type, const Value& value) {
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

}  // namespace floatbench
