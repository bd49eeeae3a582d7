/*
 * Turns an area's summed simulation results into printout text, one page of lines per commodity.
 * BuildTotalsPrintout passes the title lines, the commodity sums and a page callback to
 * JoinCommodityPages; the callback runs TotalsCommodityPage, which sorts one column of the
 * iterations and prints picked positions, two means and sometimes a count table. The report holds
 * mostly references, so the data behind it must outlive the call.
 */
#include "assess/totals_report.h"

#include "assess/count_pairing.h"
#include "assess/model_printout.h"
#include "assess/positions.h"
#include "common/format.h"
#include "common/tables.h"

namespace assess {
namespace {

constexpr const char* kFormFeed = "\f";
// Index of the last count-table entry, which stands for this many deposits or more.
constexpr int kLastCount = kCounts - 1;

double Exact(float value) { return static_cast<double>(value); }

// The model printout's header page with its own second line.
std::vector<std::string> TitleLines(const AreaState& area) {
  std::vector<std::string> lines = ModelHeaderLines(area);
  // Overwrites index 1, so ModelHeaderLines must return at least two lines.
  lines[1] = "                         TOTAL OF ALL MODELS";
  return lines;
}

}  // namespace

std::vector<std::string> TotalsCommodityPage(const TotalsReport& report, int c) {
  const std::string name(common::CommodityName(c));
  const int n = static_cast<int>(report.iterations.size());
  std::vector<std::string> lines = {kFormFeed, "TOTAL OF ALL MODELS", "", ""};

  // The total runs in record order, before the sort.
  float total = 0.0f;
  // Float addition rounds at each step, so another order could change the printed digits; c counts
  // from 1, the array from 0.
  for (const Amounts& record : report.iterations)
    total = total + record[static_cast<std::size_t>(c) - 1];
  int first = 0;
  const std::vector<float> sorted = SortedColumn(report.iterations, c, first);
  const std::vector<std::string> block =
      SortedResultsBlock("SORTED TOTAL SIMULATION RESULTS FOR " + name,
                         "         UNCONDITIONAL                   CONDITIONAL",
                         "####  ##################.###  #####  ##################.###", sorted,
                         TotalsPositions(n, first));
  lines.insert(lines.end(), block.begin(), block.end());
  const float mean = static_cast<float>(Exact(total) / n);
  // SortedColumn sets first to the 1-based rank where the conditional values start: 40 iterations
  // with one positive give first = 40 and a divisor of 40 - 40 + 1 = 1.
  const float conditional_mean = static_cast<float>(Exact(total) / (n - first + 1));
  lines.push_back("       UNCONDITIONAL MEAN " + name + "         CONDITIONAL MEAN");
  lines.push_back(
      common::FormatPicture("            ############.###               ############.###",
                            {Exact(mean), Exact(conditional_mean)}));

  if (c == common::kTonnesCommodity && report.last_quantile != 0) {
    const int highest = HighestCount(report.area_freq);
    // Stops before kLastCount, whose row is printed below with N>=; a count below the highest gets
    // its row even when its frequency is 0.
    for (int count = 0; count <= highest && count < kLastCount; ++count) {
      lines.push_back("");
      lines.push_back(common::FormatPicture(
          "N= ###  FREQ(N)= ######## PROB(N)=#.#######",
          {double(count), double(report.area_freq[static_cast<std::size_t>(count)]),
           Exact(report.area_prob[static_cast<std::size_t>(count)])}));
    }
    if (highest == kLastCount) {
      lines.push_back("");
      lines.push_back(
          common::FormatPicture("N>=###  FREQ(N)= ######## PROB(N)=#.#######",
                                {double(kLastCount), double(report.area_freq[kLastCount]),
                                 Exact(report.area_prob[kLastCount])}));
    }
  }
  return lines;
}

std::string BuildTotalsPrintout(const TotalsReport& report,
                                const std::function<void(std::string_view)>& on_commodity) {
  return JoinCommodityPages(
      TitleLines(report.area), report.sums, [&](int c) { return TotalsCommodityPage(report, c); },
      on_commodity);
}

}  // namespace assess
