#pragma once
// EMPDIST: the quantile table of one variable of one suite.
//
// Every observed value d is spread over a kernel interval [dn, up]: for the
// tonnage and for grades up to 40, 0.5 d to 1.5 d; for a grade above 40 the
// widening factor w = (d * 0.6666667 + 33.333336) / d, so the interval stays
// inside 0..100. The smoothed distribution F(x) adds, per deposit, nothing
// below dn, a linear share inside the kernel and 1/n above up.
// Points 1-25 come from 46 bisection steps each between 0.5 * min and
// 1.5 * max; a running mean keeps the table's trapezoid mean from passing the
// observed mean; point 26 makes the means equal; a tail that would fall is
// repaired (and reported when it cannot be); grades above 100 are capped at
// 99.999. A kept quantity that passes the 4-byte range (the sum, the search
// bound or a point, before the cap) marks the table as overflowed: the
// preparation refuses it rather than write infinities.
//
// Every kept quantity is a float; each formula is carried in double and
// rounded once when stored.

#include <optional>
#include <vector>

#include "prep/prep_state.h"

namespace prep {

/// The result of one table: the 26 points and, when the tail could not be
/// made increasing, the points 24 and 25 for the "EMPDIST ERROR: " line.
struct EmpdistResult {
  QuantileTable q{};
  bool tail_error = false;
  float q24 = 0.0f;
  float q25 = 0.0f;
  bool overflow = false;
};

/// Builds the table of `values` (the suite's values of one slot, in row
/// order); `grade` is true for slots 2 to 10.
EmpdistResult Empdist(const std::vector<float>& values, bool grade);

/// The smoothed cumulative distribution at `x` (exposed for tests).
float SmoothedCdf(const std::vector<float>& values, bool grade, float x);

/// "EMPDIST ERROR: " with suite and slot (1-based) each followed by the next
/// print zone, then the two points in plain form.
std::string EmpdistErrorLine(int suite, int slot, float q24, float q25);

/// Runs EMPDIST over every suite and all 10 slots of `state`, filling
/// state.quantiles and adding the error lines to state.messages. Stops at the
/// first table that overflows: false with its refusal in `err`, "<data
/// file>: VALUE v IS TOO LARGE" with v the value of largest magnitude of that
/// slot in the suite; true when every table is finite.
bool RunEmpdist(PrepState& state, std::string* err);

}  // namespace prep
