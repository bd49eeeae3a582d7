#pragma once
// The preparation in memory, from the contents of the grade-tonnage data file
// to the finished tables: the data and suites, the mean products, EMPDIST,
// the correlations and factors. What is written comes after it
// (param_file.h), and only when nothing was refused.
//
// Refusals, in the order the steps meet them, each one line that names the
// data file or the parameter file first:
//   the data file's own (data_file.h), more than 19 suites (suites.h),
//   a mean product or a quantile table beyond the 4-byte range
//   ("<data file>: VALUE v IS TOO LARGE"), a tonnage point too wide for its
//   field (param_file.h). The tonnage fields are checked before the
//   conversions, which would only be wasted on a refused model.

#include <string>
#include <string_view>

#include "prep/correlations.h"
#include "prep/prep_state.h"

namespace prep {

/// Runs the preparation on `state` (normal table and definition already
/// filled) with `data` as the contents of state.def.data_file. The suite
/// lines go to `show`. A refusal stops it: false with the line in `err`.
bool Prepare(PrepState& state, std::string_view data, const ShowLine& show, std::string* err);

}  // namespace prep
