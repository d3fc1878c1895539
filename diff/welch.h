// Welch's t-test: whether two sets of figures have the same mean, without taking their spreads
// to be equal.
#pragma once
#include <cstddef>

namespace floatbench::diff {

struct WelchTest {
  double t;        // (mean of b - mean of a) over the standard error of that difference
  double freedom;  // the Welch-Satterthwaite degrees of freedom
  double p;        // two-sided
};

// The test of a (size na) against b (size nb), each of at least 2 figures. When both sets
// have no spread at all, t is 0 and p 1 for equal means, and t infinite and p 0 otherwise.
WelchTest Welch(const double* a, std::size_t na, const double* b, std::size_t nb);

}  // namespace floatbench::diff
