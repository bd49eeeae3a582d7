#pragma once
// Ordering the kept deposits by presence mask and cutting them into suites,
// and the suites' mean products.
//
// The order is that of a bubble sort, largest mask first, moving whole rows:
// rows with equal masks keep their file order. A suite is a maximal run of
// equal masks; suite s's proportion is its deposit count over all kept.
// A mean product is a kept 4-byte real: one that overflows (values of about
// 2E19 and more) cannot be prepared.

#include <string>
#include <string_view>
#include <vector>

#include "prep/prep_state.h"

namespace prep {

/// Bubble sort by descending mask, passes shrinking by one while a pass
/// exchanged something.
void OrderDeposits(std::vector<Deposit>& rows);

/// Cuts ordered rows into suites with their proportions. false with
/// "<name>: MORE THAN 19 SUITES" (name: the data file) in `err` when there
/// are more.
bool FormSuites(std::string_view name, const std::vector<Deposit>& rows, std::vector<Suite>& suites,
                std::string* err);

/// M[j][k] = (sum over the suite's rows of value(k) * value(j)) / rows.
Matrix MeanProducts(const std::vector<Deposit>& rows, const Suite& suite);

/// The value of largest magnitude in slots `a` and `b` of the suite's rows,
/// in plain form without its sign blank and trailing blank ("3E+38").
std::string LargestValueText(const std::vector<Deposit>& rows, const Suite& suite, int a, int b);

/// A mean product that passed the 4-byte range is refused: false with
/// "<name>: VALUE v IS TOO LARGE" (name: the data file) in `err`, v the
/// largest value of the two slots in that suite. true when all are finite.
bool CheckMeanProducts(std::string_view name, const std::vector<Deposit>& rows,
                       const std::vector<Suite>& suites, const std::vector<Matrix>& products,
                       std::string* err);

}  // namespace prep
