// The routines of the program, each named once: what a person types for it (convert's ROUTINE,
// verify's --routine), what the tables show, the kinds of value it takes, the digits it writes,
// and its conversion of one value. convert runs them, verify judges them, and compare's rows
// name the routine each times. A plugin's converter joins the commands through its own rule
// (plugin/loader.h: DoesTheJob).
#pragma once
#include <cstddef>
#include <cstdint>

#include "values/value_type.h"

namespace floatbench {

// What a routine writes: `count` significant digits of its own, the count it is given, the
// fewest that read back as the same value, or all of an integer's.
enum class DigitsRule : uint8_t { Count, TakesCount, Shortest, IntegerDigits };

constexpr uint8_t TypeBit(ValueType type) { return uint8_t(1u << static_cast<unsigned>(type)); }

struct Routine {
  const char* name;     // on the command line
  const char* display;  // in the tables
  uint8_t types;        // a TypeBit per kind of value it takes
  DigitsRule digits;
  int count;            // DigitsRule::Count: its digits
  // Its text of one value of a type it takes, in a buffer of its own that the next call
  // overwrites: Str$ and StrExact with the format (Str's), printf with the format (printf's, a
  // REAL4 widened to a REAL8; nullptr when the text does not fit the buffer), the others with
  // none.
  const char* (*text)(ValueType type, const void* value, const char* format);

  bool Takes(ValueType type) const { return (types & TypeBit(type)) != 0; }
};

// The routines, by RoutineId; a new routine is one entry in catalogue/routines.cpp.
enum class RoutineId : uint8_t { Str, StrExact, StrShortest, R8ToStr, FloatToStr, Dwtoa, U64ToStr, Printf, Count };
extern const Routine Routines[static_cast<int>(RoutineId::Count)];

constexpr const Routine& RoutineOf(RoutineId id) { return Routines[static_cast<int>(id)]; }

// The routine of that command-line name, or nullptr.
const Routine* FindRoutine(const char* name);

// Sets the buffers the routines but printf write their texts into (Str's ResultBuf up to
// `resultBytes`, the others' whole) to zeros, so that a text read after a call never shows
// bytes of an earlier one.
void ClearRoutineTexts(std::size_t resultBytes);

}  // namespace floatbench
