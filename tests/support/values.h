// Test values by their bits: bit casts between reals and integers, and REAL10 values from the
// C library's long double, whose first ten bytes are the REAL10.
#pragma once
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/real10.h"

inline uint64_t BitsOf(double value) { return std::bit_cast<uint64_t>(value); }
inline double FromBits(uint64_t bits) { return std::bit_cast<double>(bits); }

inline floatbench::Real10 Real10Of(long double value) {
  floatbench::Real10 real;
  std::memcpy(&real, &value, sizeof real);
  return real;
}

// The REAL10 nearest to a decimal, by the C library's correctly rounded conversion (no
// arithmetic of the compiler's).
inline floatbench::Real10 NearestReal10(const char* decimal) {
  return Real10Of(std::strtold(decimal, nullptr));
}
