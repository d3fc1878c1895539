// Welch's t-test, with the t distribution of Boost.Math.
#include "diff/welch.h"

#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <limits>

namespace floatbench::diff {

namespace {

struct Moments {
  double mean, variance;  // the variance of the sample (n - 1 in the denominator)
};

// Needs n of at least 2, since the variance divides by n - 1. For 10, 12, 14 the mean is 12, the
// squares sum to 8 and the variance is 4.
Moments Of(const double* x, std::size_t n) {
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += x[i];
  const double mean = sum / double(n);
  double squares = 0;
  for (std::size_t i = 0; i < n; ++i) squares += (x[i] - mean) * (x[i] - mean);
  return {mean, squares / double(n - 1)};
}

}  // namespace

WelchTest Welch(const double* a, std::size_t na, const double* b, std::size_t nb) {
  const Moments ma = Of(a, na), mb = Of(b, nb);
  const double sa = ma.variance / double(na), sb = mb.variance / double(nb);
  const double squared = sa + sb;
  // Without any spread the divisions below would be by zero. The infinite t takes its sign from
  // b's mean less a's.
  if (squared == 0) {
    if (ma.mean == mb.mean) return {0, double(na + nb - 2), 1};
    return {std::copysign(std::numeric_limits<double>::infinity(), mb.mean - ma.mean), double(na + nb - 2), 0};
  }
  const double t = (mb.mean - ma.mean) / std::sqrt(squared);
  const double freedom = squared * squared / (sa * sa / double(na - 1) + sb * sb / double(nb - 1));
  // The complement gives the upper tail directly, which keeps small values that 1 - cdf would
  // round away; doubling it makes the test two-sided.
  const double p = 2 * boost::math::cdf(boost::math::complement(boost::math::students_t(freedom), std::fabs(t)));
  return {t, freedom, p};
}

}  // namespace floatbench::diff
