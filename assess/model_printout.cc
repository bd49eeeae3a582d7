/*
 * Builds the text of a model's results printout in memory from a finished ModelReport.
 * BuildModelPrintout makes the deposit-count rows once and gives JoinCommodityPages a page
 * function that reuses them for each reported commodity. A page sorts that commodity's amounts
 * over the iterations, picks values at the report positions and formats them with fixed pictures.
 * The report is only read, which lets pages be built on several threads at once.
 */
#include "assess/model_printout.h"

#include "assess/positions.h"
#include "assess/sort.h"
#include "common/format.h"
#include "common/tables.h"

namespace assess {
namespace {

constexpr const char* kFormFeed = "\f";

// Widening a float to double loses nothing, so a quotient formed from it is computed in double and
// rounded to float once.
double Exact(float value) { return static_cast<double>(value); }

}  // namespace

std::string EstimateLine(const RunSettings& run) {
  std::string line = "EMPIRICAL (";
  for (int k = 0; k < run.num_quantiles; ++k) {
    // PlainInt brings its own blanks, so 1, 2, 4, 6, 9 give "( 1 , 2 , 4  6  9 )", with two blanks
    // where no comma stands.
    line += common::PlainInt(run.quantiles[static_cast<std::size_t>(k)]);
    // A comma after the first two quantiles only: the classic printout's own
    // form, kept verbatim because printout files and their readers rely on it.
    if (k < 2) line += ",";
  }
  line += ")";
  return line;
}

std::vector<std::string> ModelHeaderLines(const AreaState& area) {
  return {"                        KESTON SIMULATION RESULTS",
          "",
          "                       (EXPRESSED IN METRIC TONS)",
          "",
          "",
          "",
          "                        REQUESTED BY: " + area.requester,
          "",
          "",
          "",
          "                        ASSESSMENT AREA: " + area.area_name,
          "",
          "",
          "",
          "                        REQUEST DATE: " + area.request_date};
}

// Commodities count from 1 and the slots of a record from 0, hence c - 1. For the amounts 0, 10,
// 0, 30 the sorted column is 0, 0, 10, 30 and first_positive is 3.
std::vector<float> SortedColumn(const std::vector<Amounts>& iterations, int c,
                                int& first_positive) {
  std::vector<float> values;
  values.reserve(iterations.size());
  for (const Amounts& record : iterations)
    values.push_back(record[static_cast<std::size_t>(c) - 1]);
  SortAscending(values);
  const int n = static_cast<int>(values.size());
  // Starting from n keeps n - first_positive + 1, the divisor of the conditional mean, at 1 rather
  // than 0 when no value is positive.
  first_positive = n;
  for (int j = 0; j < n; ++j) {
    if (values[static_cast<std::size_t>(j)] > 0.0f) {
      first_positive = j + 1;
      break;
    }
  }
  return values;
}

std::vector<std::string> CountTableLines(const ModelReport& report) {
  std::vector<std::string> lines;
  const int last = report.run.last_quantile();
  if (last == 0) return lines;
  // j is the slot counted from 1 and j - 1 the deposit count it stands for, so a last quantile of
  // 2 gives rows for 0, 1 and 2.
  for (int j = 1; j <= last + 1; ++j) {
    lines.push_back("");
    lines.push_back(
        common::FormatPicture("N= ###  FREQ(N)= ######## PROB(N)=#.#######",
                              {double(j - 1), double(report.freq[static_cast<std::size_t>(j) - 1]),
                               Exact(report.prob[static_cast<std::size_t>(j) - 1])}));
  }
  return lines;
}

std::vector<std::string> ModelCommodityPage(const ModelReport& report, int c,
                                            const std::vector<std::string>& counts) {
  const std::string name(common::CommodityName(c));
  const int n = static_cast<int>(report.iterations.size());
  std::vector<std::string> lines = {kFormFeed, std::string(report.title), EstimateLine(report.run)};
  // This asks whether p0 was fixed, not whether it differs from 0: a fixed p0 of 0 still prints
  // its line.
  if (report.run.p0) {
    lines.push_back(common::FormatPicture("THE PROBABILITY OF ZERO DEPOSITS WAS SET TO  #.####",
                                          {Exact(*report.run.p0)}));
  }
  lines.insert(lines.end(), {"", ""});

  int first = 0;
  const std::vector<float> sorted = SortedColumn(report.iterations, c, first);
  const std::vector<std::string> block = SortedResultsBlock(
      "SORTED SIMULATION RESULTS FOR " + name, "      UNCONDITIONAL          CONDITIONAL",
      "####  ##############.#####  ####  ##############.#####", sorted, ModelPositions(n, first));
  lines.insert(lines.end(), block.begin(), block.end());

  const float sum = report.sums[static_cast<std::size_t>(c) - 1];
  // The conditional mean divides by the number of positive values. With sum 40, n 4 and first 3
  // the means are 40 / 4 = 10 and 40 / (4 - 3 + 1) = 20. The sum comes from the report and is not
  // added up again here.
  const float mean = static_cast<float>(Exact(sum) / n);
  const float conditional_mean = static_cast<float>(Exact(sum) / (n - first + 1));
  lines.push_back("            EXPECTED MEAN " + name);
  lines.push_back(common::FormatPicture("      ############.#####   ############.#####",
                                        {Exact(mean), Exact(conditional_mean)}));

  lines.insert(lines.end(), counts.begin(), counts.end());
  const float mean_deposits = static_cast<float>(Exact(report.total_deposits) / n);
  lines.push_back("");
  lines.push_back(
      common::FormatPicture("MEAN NUMBER OF DEPOSITS=#######.###", {Exact(mean_deposits)}));
  return lines;
}

std::vector<std::string> SortedResultsBlock(std::string title, std::string columns,
                                            const char* picture, const std::vector<float>& sorted,
                                            const PositionTables& pos) {
  std::vector<std::string> lines = {std::move(title), "", "           ORDER OF OCCURENCE", "",
                                    std::move(columns)};
  // Positions count from 1 and must lie within the sorted column; they are not checked here.
  auto at = [&](std::int16_t position) {
    return Exact(sorted[static_cast<std::size_t>(position) - 1]);
  };
  for (int row = 0; row < kReportRows; ++row) {
    const std::int16_t u = pos.unconditional[static_cast<std::size_t>(row)];
    const std::int16_t k = pos.conditional[static_cast<std::size_t>(row)];
    lines.push_back(common::FormatPicture(picture, {double(u), at(u), double(k), at(k)}));
  }
  return lines;
}

std::string JoinCommodityPages(std::vector<std::string> header, const Amounts& sums,
                               const std::function<std::vector<std::string>(int)>& page,
                               const std::function<void(std::string_view)>& on_commodity) {
  std::vector<int> reported;
  for (int c = 1; c <= common::kCommodities; ++c) {
    // The test is on the model sum alone, so a commodity with sum 0 gets neither a page nor a
    // console line.
    if (sums[static_cast<std::size_t>(c) - 1] != 0.0f) reported.push_back(c);
  }
  // The pages do not depend on each other: they are built in parallel and
  // joined in commodity order; the console lines keep that order too.
  for (int c : reported) {
    // The callback runs on the calling thread before the parallel loop, so it needs no locking; an
    // empty function is allowed.
    if (on_commodity) on_commodity(common::CommodityName(c));
  }
  // The slots exist before the loop starts and each turn fills its own, so no lock is needed and
  // the order of finishing does not matter. page itself must bear being called from several
  // threads at once.
  std::vector<std::vector<std::string>> pages(reported.size());
  const int count = static_cast<int>(reported.size());
#ifdef _OPENMP
#pragma omp parallel for schedule(dynamic, 1)
#endif
  for (int i = 0; i < count; ++i) {
    pages[static_cast<std::size_t>(i)] = page(reported[static_cast<std::size_t>(i)]);
  }
  // With no reported commodity this adds nothing, and the text is the header and one form-feed
  // line.
  for (const auto& p : pages) header.insert(header.end(), p.begin(), p.end());
  header.push_back(kFormFeed);
  return common::JoinLines(header);
}

std::string BuildModelPrintout(const ModelReport& report,
                               const std::function<void(std::string_view)>& on_commodity) {
  // The page function refers to counts without copying it; that holds because JoinCommodityPages
  // returns after the last page is built.
  const std::vector<std::string> counts = CountTableLines(report);
  return JoinCommodityPages(
      ModelHeaderLines(report.area), report.sums,
      [&](int c) { return ModelCommodityPage(report, c, counts); }, on_commodity);
}

}  // namespace assess
