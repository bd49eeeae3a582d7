#pragma once
// Ordering the kept deposits by presence mask and cutting them into suites,
// and the suites' mean products.
//
// The order is that of a bubble sort, largest mask first, moving whole rows:
// rows with equal masks keep their file order. A suite is a maximal run of
// equal masks; suite s's proportion is its deposit count over all kept.

#include <string>
#include <string_view>
#include <vector>

#include "prep/prep_state.h"

namespace prep {

/// Bubble sort by descending mask, passes shrinking by one while a pass
/// exchanged something.
void OrderDeposits(std::vector<Deposit>& rows);

/// Cuts ordered rows into suites with their proportions. false with
/// "<name>: MORE THAN 19 SUITES" (name: the data file) when there are more.
bool FormSuites(std::string_view name, const std::vector<Deposit>& rows, std::vector<Suite>& suites,
                std::string& error);

/// M[j][k] = (sum over the suite's rows of value(k) * value(j)) / rows.
Matrix MeanProducts(const std::vector<Deposit>& rows, const Suite& suite);

}  // namespace prep
