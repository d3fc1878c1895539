// The five test constants, each as loaded from the x87 unit (REAL10) and rounded to nearest
// REAL8. Written once by LoadTestConstants; both halves of the report read them.
#pragma once
#include "common/real10.h"

namespace floatbench {

extern Real10 MyPI, MyL2E, MyL2T, MyLG2, MyLN2;
extern double MyPI_R8, MyL2E_R8, MyL2T_R8, MyLG2_R8, MyLN2_R8;

// Initialises the x87 unit to its default state (empty stack, round to nearest, 64-bit
// precision, exceptions masked), then loads and stores the five constants.
void LoadTestConstants();

// Loads pi again and stores it into MyPI_R8 and MyPI (the same values); the x87 stack is left
// as it was.
void ReloadPi();

}  // namespace floatbench
