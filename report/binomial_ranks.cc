#include "report/binomial_ranks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace report {
namespace {

constexpr int kTailInverse = 40;       // each tail holds at most 1/40
constexpr long double kClose = 1e-9L;  // relative; the sums are far better

// A natural number as 32-bit limbs, least significant first; only what the
// tail sums need: products and exact quotients by small numbers, sums and
// comparison.
using Natural = std::vector<std::uint32_t>;

void Trim(Natural& x) {
  while (!x.empty() && x.back() == 0) x.pop_back();
}

void MultiplySmall(Natural& x, std::uint32_t m) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : x) {
    const std::uint64_t t = std::uint64_t{limb} * m + carry;
    limb = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  if (carry != 0) x.push_back(static_cast<std::uint32_t>(carry));
  Trim(x);
}

void DivideSmall(Natural& x, std::uint32_t m) {
  std::uint64_t rest = 0;
  for (std::size_t i = x.size(); i-- > 0;) {
    const std::uint64_t cur = (rest << 32) | x[i];
    x[i] = static_cast<std::uint32_t>(cur / m);
    rest = cur % m;
  }
  Trim(x);
}

void Add(Natural& x, const Natural& y) {
  if (x.size() < y.size()) x.resize(y.size(), 0);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const std::uint64_t t = std::uint64_t{x[i]} + (i < y.size() ? y[i] : 0) + carry;
    x[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  if (carry != 0) x.push_back(static_cast<std::uint32_t>(carry));
}

int Compare(const Natural& x, const Natural& y) {
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  for (std::size_t i = x.size(); i-- > 0;) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

Natural Power(std::uint32_t base, int exponent) {
  Natural x{1};
  for (int i = 0; i < exponent; ++i) MultiplySmall(x, base);
  return x;
}

bool Valid(int n, int num, int den) { return n >= 1 && num > 0 && num < den && den <= 100000; }

// The probabilities P(B = i) that matter: the term at the mode from lgamma
// in long double, its neighbours by their ratio in double, out to where they
// fall below kNegligible (the terms fall away from the mode, so all beyond
// are smaller; together below n kNegligible, far under the tolerance).
constexpr double kNegligible = 1e-40;

struct Terms {
  int first = 0;          // the index of t[0]
  std::vector<double> t;  // P(B = first), P(B = first + 1), ...
  double At(int i) const {
    const int k = i - first;
    return k >= 0 && k < static_cast<int>(t.size()) ? t[static_cast<std::size_t>(k)] : 0.0;
  }
  int last() const { return first + static_cast<int>(t.size()) - 1; }
};

Terms MakeTerms(int n, int a, int d) {
  const double p = static_cast<double>(a) / d;
  const double q = static_cast<double>(d - a) / d;
  const int mode = std::min(n, static_cast<int>((static_cast<long long>(n) + 1) * a / d));
  const long double log_mode = std::lgamma(n + 1.0L) - std::lgamma(mode + 1.0L) -
                               std::lgamma(n - mode + 1.0L) + mode * std::log(p * 1.0L) +
                               (n - mode) * std::log(q * 1.0L);
  const double top = static_cast<double>(std::exp(log_mode));
  std::vector<double> below;
  double t = top;
  for (int i = mode; i > 0; --i) {
    t = t * (i * q) / ((n - i + 1) * p);  // P(B = i - 1)
    if (t < kNegligible) break;
    below.push_back(t);
  }
  Terms terms;
  terms.first = mode - static_cast<int>(below.size());
  terms.t.assign(below.rbegin(), below.rend());
  terms.t.push_back(top);
  t = top;
  for (int i = mode; i < n; ++i) {
    t = t * ((n - i) * p) / ((i + 1) * q);  // P(B = i + 1)
    if (t < kNegligible) break;
    terms.t.push_back(t);
  }
  return terms;
}

// Whether a tail whose long double sum is `sum` holds at most 1/40; close
// calls go to `exact`, the sign of the true tail minus 1/40.
template <typename Exact>
bool WithinTail(long double sum, Exact exact) {
  const long double limit = 1.0L / kTailInverse;
  if (sum < limit * (1.0L - kClose)) return true;
  if (sum > limit * (1.0L + kClose)) return false;
  return exact() <= 0;
}

}  // namespace

int CompareLowerTail(int n, int k, int num, int den, int inverse) {
  const int g = std::gcd(num, den);
  const auto a = static_cast<std::uint32_t>(num / g);
  const auto d = static_cast<std::uint32_t>(den / g);
  const std::uint32_t b = d - a;
  // term_i = C(n, i) a^i b^(n-i); term_{i+1} = term_i (n - i) a / ((i + 1) b),
  // an exact quotient.
  Natural term = Power(b, n);
  Natural sum;
  for (int i = 0; i <= k; ++i) {
    Add(sum, term);
    if (i == k) break;
    MultiplySmall(term, static_cast<std::uint32_t>(n - i) * a);
    DivideSmall(term, static_cast<std::uint32_t>(i + 1) * b);
  }
  MultiplySmall(sum, static_cast<std::uint32_t>(inverse));
  return Compare(sum, Power(d, n));
}

RankInterval ExactRanks(int n, int num, int den) {
  RankInterval r;
  if (!Valid(n, num, den)) return r;
  const int g = std::gcd(num, den);
  const int a = num / g;
  const int d = den / g;
  const Terms t = MakeTerms(n, a, d);

  // low: the number of k = 1..n whose P(B <= k - 1) is within the tail;
  // below the terms kept the tail is negligible.
  int low = std::min(t.first, n);
  long double sum = 0.0L;
  for (int i = t.first; i < n; ++i) {
    sum += t.At(i);
    if (!WithinTail(sum, [&] { return CompareLowerTail(n, i, a, d, kTailInverse); })) break;
    low = i + 1;
  }
  if (low > 0) r.low = low;

  // high: the smallest k whose P(B >= k) = P(B' <= n - k), B' ~ (n, 1 - p),
  // is within the tail; above the terms kept it is negligible.
  int high = t.last() < n ? t.last() + 1 : n + 1;
  sum = 0.0L;
  for (int k = std::min(n, t.last()); k >= 1; --k) {
    sum += t.At(k);
    if (!WithinTail(sum, [&] { return CompareLowerTail(n, n - k, d - a, d, kTailInverse); })) break;
    high = k;
  }
  if (high <= n) r.high = high;
  return r;
}

}  // namespace report
