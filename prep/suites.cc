/*
 * Sorts the deposits by mask, cuts them into suites and averages the products of their values.
 * Suites hold row indexes, so the deposits must keep their order once FormSuites has run.
 * MeanProducts lets an overflow through as infinity, which CheckMeanProducts turns into a refusal.
 */
#include "prep/suites.h"

#include <cmath>
#include <utility>

#include "common/format.h"
#include "prep/data_file.h"

namespace prep {

void OrderDeposits(std::vector<Deposit>& rows) {
  int n = static_cast<int>(rows.size());
  bool exchanged = true;
  while (exchanged && n >= 2) {
    exchanged = false;
    for (int i = 1; i < n; ++i) {
      // The strict comparison never exchanges equal masks. Masks 3, 7, 5, 7 become 7, 5, 7, 3
      // after one pass and 7, 7, 5, 3 after two.
      if (rows[i - 1].mask < rows[i].mask) {
        std::swap(rows[i - 1], rows[i]);
        exchanged = true;
      }
    }
    // The smallest mask of the pass has sunk to the last place and needs no further comparison.
    --n;
  }
}

bool FormSuites(std::string_view name, const std::vector<Deposit>& rows, std::vector<Suite>& suites,
                std::string* err) {
  // Built apart, so a refusal leaves the caller's suites untouched.
  std::vector<Suite> formed;
  formed.push_back(Suite{0, 0, rows.empty() ? 0 : rows[0].mask, 0.0f});
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    if (rows[i].mask > rows[i + 1].mask) {
      // Tested before adding: the 19th suite still goes in, a 20th is refused.
      if (static_cast<int>(formed.size()) == kMaxSuites) {
        *err = std::string(name) + ": MORE THAN 19 SUITES";
        return false;
      }
      formed.push_back(Suite{static_cast<int>(i + 1), 0, rows[i + 1].mask, 0.0f});
    }
    // Runs for a suite just opened too, replacing its provisional last of 0.
    formed.back().last = static_cast<int>(i + 1);
  }
  const double nd = static_cast<double>(rows.size());
  for (Suite& s : formed) s.proportion = static_cast<float>(s.size() / nd);
  suites = std::move(formed);
  return true;
}

Matrix MeanProducts(const std::vector<Deposit>& rows, const Suite& suite) {
  Matrix m{};
  const double n = static_cast<double>(suite.size());
  for (int j = 0; j < kMaxVariables; ++j) {
    for (int k = 0; k < kMaxVariables; ++k) {
      // A float running sum over the rows in order, then the mean.
      float sum = 0.0f;
      for (int d = suite.first; d <= suite.last; ++d) {
        sum = static_cast<float>(sum + static_cast<double>(rows[d].value[k]) *
                                           static_cast<double>(rows[d].value[j]));
      }
      // The sum itself must fit a float: two squares of 2.25E38 overflow although their mean would
      // fit.
      m[j][k] = static_cast<float>(static_cast<double>(sum) / n);
    }
  }
  return m;
}

std::string LargestValueText(const std::vector<Deposit>& rows, const Suite& suite, int a, int b) {
  float largest = 0.0f;
  for (int d = suite.first; d <= suite.last; ++d) {
    for (int v : {a, b}) {
      // Magnitudes are compared but the signed value is kept, so -3E19 wins over 1000.
      if (std::fabs(rows[d].value[v]) > std::fabs(largest)) largest = rows[d].value[v];
    }
  }
  return common::PlainRealTrimmed(largest);
}

bool CheckMeanProducts(std::string_view name, const std::vector<Deposit>& rows,
                       const std::vector<Suite>& suites, const std::vector<Matrix>& products,
                       std::string* err) {
  for (std::size_t s = 0; s < suites.size(); ++s) {
    for (int j = 0; j < kMaxVariables; ++j) {
      for (int k = 0; k < kMaxVariables; ++k) {
        if (!std::isfinite(products[s][j][k])) {
          *err = TooLargeLine(name, LargestValueText(rows, suites[s], j, k));
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace prep
