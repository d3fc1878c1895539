/*
 * Gives the input arrays and counters shared across the program their single definition.
 */
#include "values/measured_inputs.h"

namespace floatbench {

double InputReal8[InputCount];
Real10 InputReal10[InputCount];
long double InputLongDouble[InputCount];
float InputReal4[InputCount];
int32_t InputInteger[InputCount];
uint32_t InputDistinct;
// Zero before any code runs, being static.
uint32_t InputIndex;

}  // namespace floatbench
