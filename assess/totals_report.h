#pragma once
// The area totals printout "<short>.PRT": a title block, then per commodity
// whose sum over the new totals is not 0 (in commodity order) a page: the
// form-feed line, "TOTAL OF ALL MODELS", two empty lines, the column heads, 23
// rows of sorted totals at the totals positions (amounts to three decimals),
// the two means, and on the "TONNES" page, when the latest run's last
// quantile is not 0, the area's deposit-count table up to its highest count
// (a last "N>=" row for 499 or more). One more form-feed line ends the file.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "assess/results_file.h"
#include "assess/state.h"

namespace assess {

struct TotalsReport {
  const AreaState& area;
  int last_quantile;    ///< of the latest model run
  const Amounts& sums;  ///< commodity sums of the addition just made
  const std::array<std::int16_t, kCounts>& area_freq;
  const std::array<float, kCounts>& area_prob;
  /// Each iteration's totals as the totals file holds them.
  const std::vector<Amounts>& iterations;
};

/// The lines of commodity `c`'s page, from its form-feed line on.
std::vector<std::string> TotalsCommodityPage(const TotalsReport& report, int c);

/// The whole printout as file bytes; `on_commodity` gets each reported
/// commodity's name, in commodity order, before the pages are built.
std::string BuildTotalsPrintout(const TotalsReport& report,
                                const std::function<void(std::string_view)>& on_commodity);

}  // namespace assess
