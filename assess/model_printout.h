#pragma once
// The model results printout "<short>.<model>": a header page of 15 lines,
// then per commodity with a non-zero model sum (in commodity order) a page:
// the form-feed line, the title, the estimate line, the fixed p0 line when p0
// >= 0, two empty lines, the column heads, 23 rows of sorted values at the
// report positions (unconditional and conditional), the two expected means,
// the deposit-count table when the last quantile is not 0, and the mean number
// of deposits. One more form-feed line ends the file. Lines end with CR LF.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "assess/positions.h"
#include "assess/results_file.h"
#include "assess/state.h"
#include "engine/deposit_count.h"

namespace assess {

struct ModelReport {
  const AreaState& area;
  const RunSettings& run;
  std::string_view title;
  const Amounts& sums;                            ///< model sums per commodity
  const std::array<std::int16_t, kCounts>& freq;  ///< model deposit-count frequencies
  const engine::CountProbabilities& prob;         ///< model deposit-count probabilities
  float total_deposits;
  /// Each iteration's amounts as read back from the scratch file.
  const std::vector<Amounts>& iterations;
};

/// "EMPIRICAL ( 1 , 3 , 8 )": commas after the first two quantiles only.
std::string EstimateLine(const RunSettings& run);

/// The 15 lines of the header page (the totals printout's too, but for its
/// second line).
std::vector<std::string> ModelHeaderLines(const AreaState& area);

/// The deposit-count table of a page (an empty line before each row); none
/// when the last quantile is 0.
std::vector<std::string> CountTableLines(const ModelReport& report);

/// The lines of commodity `c`'s page, from its form-feed line on, with the
/// deposit-count table `counts` (CountTableLines) already built.
std::vector<std::string> ModelCommodityPage(const ModelReport& report, int c,
                                            const std::vector<std::string>& counts);

/// The whole printout as file bytes; `on_commodity` is called with each
/// reported commodity's name, in commodity order, before the pages are built.
std::string BuildModelPrintout(const ModelReport& report,
                               const std::function<void(std::string_view)>& on_commodity);

/// `header`, then one page per commodity whose sum is not 0 (built in
/// parallel, joined in commodity order), then a closing form-feed line, as CR LF
/// text. `on_commodity` hears each reported commodity's name first, in order.
std::string JoinCommodityPages(std::vector<std::string> header, const Amounts& sums,
                               const std::function<std::vector<std::string>(int)>& page,
                               const std::function<void(std::string_view)>& on_commodity);

/// The amounts of commodity `c` over all iterations, sorted ascending, and the
/// position (from 1) of the first value above 0 (the count when none is).
std::vector<float> SortedColumn(const std::vector<Amounts>& iterations, int c, int& first_positive);

/// The sorted-results block of a commodity page, for both printouts: `title`,
/// an empty line, the order heading, an empty line, `columns`, then one row of
/// `picture` per report position: unconditional position and value,
/// conditional position and value.
std::vector<std::string> SortedResultsBlock(std::string title, std::string columns,
                                            const char* picture, const std::vector<float>& sorted,
                                            const PositionTables& pos);

}  // namespace assess
