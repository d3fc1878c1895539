// The input sets of `floatbench compare`: each a fixed array of values, the same for every row,
// that the measured loops cycle through.
#pragma once
#include <cstdint>
#include <string>

#include "common/real10.h"
#include "values/measured_inputs.h"
#include "values/value_type.h"

namespace floatbench::compare {

enum InputSet : uint8_t {
  PiInputs,
  RandomInputs,
  MagnitudeInputs,
  DecimalInputs,
  ExtendedInputs,
  TieInputs,      // drawn per group: exact decimal ties of its digit count
  NearTieInputs,  // drawn per group: the neighbours of halfway points of its digit count
  FileInputs,     // --inputs FILE
  InputSetCount
};
inline constexpr uint32_t BuiltInSetCount = FileInputs;  // what --inputs all measures

// Which groups a set feeds: `real8` the REAL8 groups, whose REAL10 rows take the REAL10 array
// (there the same values widened exactly, or for pi the x87 unit's own pi, as in the report);
// `real10` the x87 groups; `integers` the integer group; `real4` the REAL4 groups, on REAL4
// values of the set's own. A set drawn `perGroup` has values of its own for each group that
// writes a count of digits (LoadGroupInputs), none for the others.
struct InputSetInfo {
  const char* name;         // what --inputs takes; the file's path for FileInputs
  const char* description;  // one line for the table and the files
  bool real8, real10, integers, real4;
  bool perGroup = false;
};

// Whether the set feeds the groups of `values` (for a set drawn per group: the groups of its
// types, of which FeedsGroup says which).
constexpr bool Feeds(const InputSetInfo& set, ValueType values) {
  switch (values) {
    case ValueType::Real8: return set.real8;
    case ValueType::Real10: return set.real10;
    case ValueType::Real4: return set.real4;
    case ValueType::Int32: return set.integers;
    default: break;  // no row of this command takes the others
  }
  return false;
}

// The built-in sets; FileInputs as the last ReadInputFile made it.
const InputSetInfo& SetInfo(InputSet set);

// Fills the measured arrays (values/measured_inputs.h) with the set (the built-in ones seeded:
// the same on every run and machine) and sets the position to the first value. Not for a set
// drawn per group.
void LoadInputSet(InputSet set);

// Whether the set feeds a group of `values` whose texts have `digits` significant digits (0 for
// the shortest and the integer texts).
bool FeedsGroup(InputSet set, ValueType values, int digits);

// For a set drawn per group that feeds the group: fills the arrays with the group's values
// (seeded), a REAL8 group's in the REAL8 array and widened in the REAL10 one, as the other sets
// fill them, a REAL10 or REAL4 group's in its own array (the others zeros), and sets the position
// to the first value.
void LoadGroupInputs(InputSet set, ValueType values, int digits);

// The line on the values a set drawn per group gives the group, for its table and files.
std::string GroupInputsDescription(InputSet set, ValueType values, int digits);

// Reads FILE for FileInputs: one value per line (LF or CR LF), in convert's value syntax, of
// the type (what --type takes: Real8, Real10, Real4 or Int32); at most InputCount values,
// finite, and for REAL10 encodings the x87 unit takes.
// False, after a message on standard error naming the file, the line and what is wrong, when
// it cannot be read or a line is no such value.
bool ReadInputFile(const char* path, ValueType type);

}  // namespace floatbench::compare
