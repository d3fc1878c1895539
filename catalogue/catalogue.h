// The routines of the program, each named once: what a person types for it (convert's ROUTINE,
// verify's --routine), what the tables show, the kinds of value it takes, the digits it writes,
// its conversion of one value, and the kinds of row compare times it with. convert runs them,
// verify judges them, compare makes its rows of their kinds and the microbenchmarks time the
// kinds' conversions. The peers, the other libraries' routines, are entries too, with no
// command-line name. A plugin's converter joins the commands through its own rule (plugin/loader.h:
// DoesTheJob).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "values/value_type.h"

namespace floatbench {

// What a routine writes: `count` significant digits of its own, the count it is given, the
// fewest that read back as the same value, or all of an integer's.
enum class DigitsRule : uint8_t { Count, TakesCount, Shortest, IntegerDigits };

constexpr uint8_t TypeBit(ValueType type) { return uint8_t(1u << static_cast<unsigned>(type)); }

// Each sample of a timed loop covers the measured arrays (values/measured_inputs.h) once,
// wherever the index stands, so that every sample of a row costs the same mix of values. It
// also spreads the counter's serialisation (a trap to the hypervisor here, some 2000 ticks give
// or take hundreds) over enough calls that it does not swamp a routine of 20 ticks.
inline constexpr int32_t CallsPerSample = 1024;

// What a row hands its loop: its group's count of digits and Str$'s format for them ("%7f",
// "%Af"); 0 and "" for the shortest and integer texts.
struct LoopInput {
  int digits;
  char format[4];
};

// A row's conversion and timed loop.
struct Loop {
  int digits;  // the count a loop made for one count is made for; 0 for one that takes the input's
  // Converts value `index` of the measured arrays and returns where the text is (the routine's
  // own buffer); the timed loop makes the same call.
  const char* (*text)(const LoopInput& input, uint32_t index);
  // Takes `count` samples: each the counter ticks of CallsPerSample calls on the measured arrays.
  void (*sample)(const LoopInput& input, int32_t* samples, uint32_t count);
};

// A kind of row compare times a routine with: it joins every group of its operand's values
// whose texts are the routine's kind of digits (at the routine's count, for DigitsRule::Count).
// A REAL10 kind of Str$ and StrExact also joins the REAL8 groups of up to `widenedMax` digits,
// on the same values widened: at more digits their place is the x87 groups, beside the peers
// that take a long double.
struct TimedKind {
  // The rows' name: "<f>" stands for Str$'s format letter, "<d>" for the group's digits and
  // "<d-1>" for one less (the digits after the point of an exponent notation).
  const char* pattern;
  ValueType operand;
  int widenedMax = 0;
  bool reference = false;  // the group's ratios are taken against its row (snprintf's)
  Loop any;                // its loop; for a count, the one taking it at run time
  std::span<const Loop> loops = {};  // for a count: the loops made for the counts compare's default groups have
};

struct Routine {
  const char* name;     // on the command line; nullptr for a peer
  const char* display;  // in the tables: its rows' names begin with it
  uint8_t types;        // a TypeBit per kind of value it takes
  DigitsRule digits;
  int count;            // DigitsRule::Count: its digits
  // Its text of one value of a type it takes, in a buffer of its own that the next call
  // overwrites: Str$ and StrExact with the format (Str's), printf with the format (printf's, a
  // REAL4 widened to a REAL8; nullptr when the text does not fit the buffer), the others with
  // none. nullptr for a peer: only its rows convert with it.
  const char* (*text)(ValueType type, const void* value, const char* format);
  // The kinds of row compare times it with, in the order their rows stand in a group; none
  // for a routine compare does not time (U64ToStr, whose values no group has; printf, whose
  // calls are the snprintf peer's).
  std::span<const TimedKind> kinds = {};
  // What convert's --help says of it after its name (a continued line begins with the column
  // of the text, 14 spaces); nullptr for a peer.
  const char* summary = nullptr;

  bool Takes(ValueType type) const { return (types & TypeBit(type)) != 0; }
};

// The program's own routines, in the order convert's `all` lists them; a new routine is one
// entry in catalogue/routines.cpp. RoutineId names the first of them, in its order: those the
// commands ask for by name.
enum class RoutineId : uint8_t { Str, StrExact, StrShortest, R8ToStr, FloatToStr, Dwtoa, U64ToStr, Printf };
extern const std::span<const Routine> Routines;
inline constexpr std::size_t RoutinesMax = 16;  // the most there may be: convert's rows of `all`

inline const Routine& RoutineOf(RoutineId id) { return Routines[static_cast<std::size_t>(id)]; }

// The peers, those the build found (FLOATBENCH_HAVE_*), in the order their rows stand in a
// group after ours; a new one is one entry in catalogue/routines.cpp.
extern const std::span<const Routine> Peers;

constexpr bool IsPeer(const Routine& routine) { return routine.name == nullptr; }

// The routine of that command-line name, or nullptr.
const Routine* FindRoutine(const char* name);

// Sets the buffers the routines but printf write their texts into, their own and their loops'
// (Str's ResultBuf up to `resultBytes`, the others' whole), to zeros, so that a text read after
// a call never shows bytes of an earlier one.
void ClearRoutineTexts(std::size_t resultBytes);

// The index step alone, which every loop pays once per call, sampled as a loop samples.
void SampleIndexStep(int32_t* samples, uint32_t count);

// What a row of `digits` (0: the shortest and integer texts) hands its kind's loop.
LoopInput LoopInputOf(int digits);

// The kind's loop for a row of `digits`: the one made for that count, or the one taking it at
// run time.
const Loop& LoopOf(const TimedKind& kind, int digits);

// A row's name: the kind's pattern with the digits put in, cut to `size` bytes with the zero.
void NameRow(const char* pattern, int digits, char* name, std::size_t size);

}  // namespace floatbench
