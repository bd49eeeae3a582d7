#include "report/binomial_ranks.h"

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

// The probabilities P(B = i), i = 0..n, in long double: the term at the mode
// from lgamma, the others by the ratio of neighbours, so that none is lost
// to underflow before it is too small to matter.
std::vector<long double> Terms(int n, int a, int d) {
  const long double p = static_cast<long double>(a) / d;
  const long double q = static_cast<long double>(d - a) / d;
  const int mode = std::min(n, static_cast<int>((static_cast<long long>(n) + 1) * a / d));
  std::vector<long double> t(static_cast<std::size_t>(n) + 1, 0.0L);
  const long double log_mode = std::lgamma(n + 1.0L) - std::lgamma(mode + 1.0L) -
                               std::lgamma(n - mode + 1.0L) + mode * std::log(p) +
                               (n - mode) * std::log(q);
  t[static_cast<std::size_t>(mode)] = std::exp(log_mode);
  for (int i = mode; i > 0; --i) {
    const auto at = static_cast<std::size_t>(i);
    t[at - 1] = t[at] * (i * q) / ((n - i + 1) * p);
  }
  for (int i = mode; i < n; ++i) {
    const auto at = static_cast<std::size_t>(i);
    t[at + 1] = t[at] * ((n - i) * p) / ((i + 1) * q);
  }
  return t;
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
  const std::vector<long double> t = Terms(n, a, d);

  // low: the number of k = 1..n whose P(B <= k - 1) is within the tail.
  long double sum = 0.0L;
  int low = 0;
  for (int i = 0; i < n; ++i) {
    sum += t[static_cast<std::size_t>(i)];
    if (!WithinTail(sum, [&] { return CompareLowerTail(n, i, a, d, kTailInverse); })) break;
    low = i + 1;
  }
  if (low > 0) r.low = low;

  // high: the smallest k whose P(B >= k) = P(B' <= n - k), B' ~ (n, 1 - p),
  // is within the tail.
  sum = 0.0L;
  int high = n + 1;
  for (int k = n; k >= 1; --k) {
    sum += t[static_cast<std::size_t>(k)];
    if (!WithinTail(sum, [&] { return CompareLowerTail(n, n - k, d - a, d, kTailInverse); })) break;
    high = k;
  }
  if (high <= n) r.high = high;
  return r;
}

}  // namespace report
