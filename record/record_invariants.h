#pragma once
// The rules every assessment record keeps, whatever its format version,
// checked on the record as loaded (AreaRecord) before anything uses it. A
// record is input from others: what breaks a rule was not written by kestonb
// and is refused as damaged, never repaired or believed.
//
// The rules, in the order they are checked:
// - texts: at most 255 bytes (the longest answer taken), no CR, LF or NUL;
//   digests empty or 64 lower-case hex digits;
// - runs: model 1 to 99; quantiles not decreasing, each 0 to 499; p0 0 to 1;
//   seed_state and end_state 1 to 2147483646 (a seeded generator);
//   a count row for every count 0 to the last quantile, probabilities 0 to 1,
//   frequencies summing to the iteration count, total_deposits their sum of
//   count times frequency, draws the iteration count plus 11 per deposit (one
//   draw per iteration, eleven per deposit); amounts 0 or a value a results record holds (2^-126 up
//   to below 2^127);
// - the area's count rows: probabilities 0 to 1, frequencies summing to the
//   iteration count;
// - the state: generator 0 to 2147483646, last_model 0 to 99, and the
//   pending run not added yet (option 4 would add it a second time);
// - the totals: iteration by iteration and commodity by commodity, the sum of
//   the added runs' amounts in the order of their addition (run_id order),
//   added in 4-byte arithmetic from 0 as option 4 adds them, and nothing else.
// - each economic screening: its name (not empty, once), currency, program
//   version and time short printable texts; the scenario text's SHA-256 its
//   digest; the discount rate 0 to 1; index values positive, one per year;
//   prices positive, recovery and payable 0 to 1, charges 0 or more, units
//   and bases printable; unpriced codes 1 to 46 in order; price factors
//   finite and 0 or more; per factor, in order, one scope per run by run_id
//   for the record's first runs (runs made after the screening have none)
//   and one for the totals exactly when totals_sha256 is set; in every scope
//   economic, extrapolated and no-ore counts at most its deposits, NPV sums
//   finite and 0 and economic amounts 0 where no deposit is economic, a
//   run's deposits those of its count table, the current totals' deposits
//   the added runs', economic amounts at most the in-place amounts of the
//   run (or of the totals, when totals_sha256 is the record's current one)
//   up to the rounding of 4-byte sums (2^-22 of the amount per deposit).
//
// Probabilities may pass 1 by the few units in the last place that the
// rescaling of a fixed p0 leaves (quantiles 0, 1, 1 with p0 0 give
// 1.00000012), so their bound is 1.000001.

#include <string>
#include <string_view>

#include "record/area_record.h"

namespace record {

/// A text the record keeps: at most 255 bytes, no CR, LF or NUL.
bool IsRecordText(std::string_view text);

/// false with the first broken rule in `rule`, e.g. "resume_state.pending_run
/// 2 is added already".
bool CheckInvariants(const AreaRecord& record, std::string* rule);

}  // namespace record
