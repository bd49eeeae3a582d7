#include "prep/correlations.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/format.h"
#include "common/interrupt.h"
#include "prep/cholesky.h"
#include "prep/normal_score.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace prep {
namespace {

// One conversion in the classic order (suites, then slot k, then slot j):
// R(k, j) of suite s from t = M(k, j), A = Q(., k), B = Q(., j).
struct Pair {
  int suite = 0;
  int k = 0;
  int j = 0;
  bool needed() const { return j < k; }
};

std::vector<Pair> PairsInOrder(const PrepState& state, std::vector<Presence>& presence) {
  std::vector<Pair> pairs;
  presence.clear();
  for (int s = 0; s < state.nsuite(); ++s) {
    presence.push_back(PresentSlots(state.quantiles[s]));
    const Presence& present = presence.back();
    for (int k = 0; k < kMaxVariables; ++k) {
      for (int j = 0; j < kMaxVariables; ++j) {
        if (j != k && present[k] && present[j]) pairs.push_back(Pair{s, k, j});
      }
    }
  }
  return pairs;
}

std::string Whole(int n) { return std::to_string(n); }

class Resolver {
 public:
  Resolver(const PrepState& state, const Converter& converter, const std::vector<Pair>& pairs)
      : state_(state),
        converter_(converter),
        pairs_(pairs),
        result_(pairs.size()),
        computed_(pairs.size(), 0),
        value_(pairs.size()),
        no_fit_(pairs.size(), 0) {}

  void Compute(std::size_t n) {
    const Pair& pair = pairs_[n];
    const auto& tables = state_.quantiles[pair.suite];
    result_[n] = converter_.Convert(state_.mean_products[pair.suite][pair.k][pair.j],
                                    tables[pair.k], tables[pair.j]);
    computed_[n] = 1;
  }

  // The value of conversion n: its own result, or for no fit the value of the
  // conversion before it (computing skipped ones as the chain reaches them).
  float Value(std::size_t n) {
    // Walk back to the nearest conversion with a known value or a fit.
    std::size_t m = n;
    float value = 0.0f;
    std::vector<std::size_t> chain;
    for (;;) {
      if (value_[m]) {
        value = *value_[m];
        break;
      }
      if (!computed_[m]) Compute(m);
      if (result_[m]) {
        value = *result_[m];
        value_[m] = value;
        break;
      }
      no_fit_[m] = 1;
      chain.push_back(m);
      if (m == 0) break;  // 0 before the first conversion
      --m;
    }
    for (std::size_t c : chain) value_[c] = value;
    return value;
  }

  bool no_fit(std::size_t n) const { return no_fit_[n] != 0; }

 private:
  const PrepState& state_;
  const Converter& converter_;
  const std::vector<Pair>& pairs_;
  std::vector<std::optional<float>> result_;
  std::vector<char> computed_;
  std::vector<std::optional<float>> value_;
  std::vector<char> no_fit_;
};

}  // namespace

ConversionCount CountConversions(const PrepState& state) {
  std::vector<Presence> presence;
  const std::vector<Pair> pairs = PairsInOrder(state, presence);
  ConversionCount count;
  count.rules = static_cast<int>(pairs.size());
  count.computed = static_cast<int>(
      std::count_if(pairs.begin(), pairs.end(), [](const Pair& p) { return p.needed(); }));
  return count;
}

void CorrelateSuites(PrepState& state, const ShowLine& show) {
  std::vector<Presence> presence;
  const std::vector<Pair> pairs = PairsInOrder(state, presence);
  const Converter converter(state.normal);
  Resolver resolver(state, converter, pairs);
  const int nsuite = state.nsuite();

  std::vector<std::size_t> tasks;
  std::vector<int> pending(static_cast<std::size_t>(nsuite), 0);
  std::vector<std::size_t> suite_begin(static_cast<std::size_t>(nsuite) + 1, pairs.size());
  for (std::size_t n = pairs.size(); n-- > 0;) suite_begin[pairs[n].suite] = n;
  for (int s = nsuite - 1; s >= 0; --s) {
    if (suite_begin[s] > suite_begin[s + 1]) suite_begin[s] = suite_begin[s + 1];
  }
  for (std::size_t n = 0; n < pairs.size(); ++n) {
    if (pairs[n].needed()) {
      tasks.push_back(n);
      ++pending[pairs[n].suite];
    }
  }

  // Screen lines go out suite by suite as soon as a suite and all before it
  // are done, so the order is the one-thread order.
  int next_suite = 0;
  auto report_ready = [&]() {
    while (next_suite < nsuite && pending[next_suite] == 0) {
      const int s = next_suite;
      for (std::size_t n = suite_begin[s]; n < suite_begin[s + 1]; ++n) {
        if (pairs[n].needed()) resolver.Value(n);
      }
      for (std::size_t n = suite_begin[s]; n < suite_begin[s + 1]; ++n) {
        if (resolver.no_fit(n)) {
          show("NO FIT FOR SUITE " + Whole(s + 1) + ", VARIABLES " + Whole(pairs[n].k + 1) +
               " AND " + Whole(pairs[n].j + 1));
        }
      }
      ++next_suite;
      if (next_suite < nsuite) {
        show("SUITE " + common::PlainInt(next_suite + 1) + " OUT OF " + common::PlainInt(nsuite));
      }
    }
  };

  if (nsuite > 0) show("SUITE " + common::PlainInt(1) + " OUT OF " + common::PlainInt(nsuite));
  report_ready();
  const long count = static_cast<long>(tasks.size());
#ifdef _OPENMP
#pragma omp parallel for schedule(dynamic, 1)
#endif
  for (long i = 0; i < count; ++i) {
    // A signal: the fits left are skipped, and the run ends after the loop
    // (nothing may leave a parallel loop by an exception).
    if (common::PendingSignal() != 0) continue;
    const std::size_t n = tasks[static_cast<std::size_t>(i)];
    resolver.Compute(n);
#ifdef _OPENMP
#pragma omp critical(prep_report)
#endif
    {
      --pending[pairs[n].suite];
      report_ready();
    }
  }

  common::SafePoint();
  state.factors.assign(static_cast<std::size_t>(nsuite), Matrix{});
  for (int s = 0; s < nsuite; ++s) {
    Matrix r{};
    for (int k = 0; k < kMaxVariables; ++k) r[k][k] = 1.0f;
    for (std::size_t n = suite_begin[s]; n < suite_begin[s + 1]; ++n) {
      if (pairs[n].needed()) r[pairs[n].k][pairs[n].j] = resolver.Value(n);
    }
    const int inconsistent = FactorWithRepair(r, presence[s], state.factors[s]);
    for (int i = 0; i < inconsistent; ++i) state.messages.push_back("INCONSISTENT CORRELATIONS");
  }
}

}  // namespace prep
