/*
 * Builds quantile tables by widening each observation into a kernel, summing the kernels into a
 * distribution and inverting that by bisection at the grid probabilities. The raw points are then
 * bent so that the table's trapezoid mean meets the observed one, which fixes the last point and
 * may call for a tail repair. RunEmpdist repeats this per suite and slot and stores the tables in
 * the shared state, stopping at an overflow.
 */
#include "prep/empdist.h"

#include <cmath>

#include "common/format.h"
#include "prep/data_file.h"
#include "prep/suites.h"

namespace prep {
namespace {

struct Kernel {
  float up = 0.0f;
  float dn = 0.0f;
};

// The factor t / d drops below 1.5 only for d above 40. A grade of 70 gives t = 80 and w =
// 1.142857, hence up = 80 and dn = 60.
Kernel MakeKernel(float d, bool grade) {
  float w = 1.5f;
  const float t = static_cast<float>(static_cast<double>(d) * static_cast<double>(0.6666667f) +
                                     static_cast<double>(33.333336f));
  float r = 1.5f;
  if (d > 0.0f) r = static_cast<float>(static_cast<double>(t) / static_cast<double>(d));
  if (grade && r < 1.5f) w = r;
  Kernel k;
  k.up = static_cast<float>(static_cast<double>(d) * static_cast<double>(w));
  k.dn = static_cast<float>((1.0 - (static_cast<double>(w) - 1.0)) * static_cast<double>(d));
  return k;
}

float Cdf(const std::vector<Kernel>& kernels, double n, float x) {
  float f = 0.0f;
  const double xd = x;
  for (const Kernel& k : kernels) {
    // Testing dn first keeps the division sound: reaching it needs dn < x <= up, so the width is
    // positive. A kernel with up at or below dn acts as a step.
    if (!(x > k.dn)) continue;
    if (x <= k.up) {
      f = static_cast<float>(f + (xd - k.dn) / ((static_cast<double>(k.up) - k.dn) * n));
    } else {
      f = static_cast<float>(f + 1.0 / n);
    }
  }
  return f;
}

// Built once per table, because the search evaluates the distribution 46 times for each of 25
// points.
std::vector<Kernel> Kernels(const std::vector<float>& values, bool grade) {
  std::vector<Kernel> kernels;
  kernels.reserve(values.size());
  for (float d : values) kernels.push_back(MakeKernel(d, grade));
  return kernels;
}

}  // namespace

float SmoothedCdf(const std::vector<float>& values, bool grade, float x) {
  return Cdf(Kernels(values, grade), static_cast<double>(values.size()), x);
}

EmpdistResult Empdist(const std::vector<float>& values, bool grade) {
  EmpdistResult result;
  QuantileTable& q = result.q;
  const float n = static_cast<float>(values.size());
  float sum = 0.0f;
  float vmax = 0.0f;
  float vmin = 1e11f;
  for (float d : values) {
    sum = static_cast<float>(static_cast<double>(sum) + d);
    if (d > vmax) vmax = d;
    if (d < vmin) vmin = d;
  }
  const float m = static_cast<float>(static_cast<double>(sum) / n);
  // Must precede the test for an absent variable, which a sum of minus infinity would otherwise
  // pass as.
  if (!std::isfinite(sum)) {
    result.overflow = true;
    return result;
  }
  if (!(m > 0.0f)) return result;  // an absent variable: 26 zeros

  const float upper = static_cast<float>(1.5 * vmax);
  if (!std::isfinite(upper)) {
    // The kernels and every midpoint would pass the range too.
    result.overflow = true;
    return result;
  }
  const float lower = static_cast<float>(0.5 * vmin);
  const std::vector<Kernel> kernels = Kernels(values, grade);
  const auto& grid = common::ProbabilityGrid();

  std::array<float, kGrid> x{};
  for (int p = 0; p < kGrid - 1; ++p) {
    const float target = grid[p];
    float b = upper;
    float a = lower;
    float mid = 0.0f;
    for (int k = 1;; ++k) {
      mid = static_cast<float>((static_cast<double>(b) + a) / 2.0);
      // The midpoint after the 46th halving is the result. An exact hit moves both ends to mid, so
      // later rounds repeat it: for a grade of 50, point 1 goes 50, 37.5, 31.25 and stays there.
      if (k > 46) break;
      const float f = Cdf(kernels, n, mid);
      if (f >= target) b = mid;
      if (f <= target) a = mid;
    }
    x[p] = mid;
  }

  // Mean adjustment: c is the table's mean so far, counting the later points
  // as if they equalled the current one.
  q[0] = x[0];
  float c = static_cast<float>(static_cast<double>(q[0]) / 50.0);
  for (int p = 2; p <= 25; ++p) {
    const double xp = x[p - 1];
    // The mean if this and all later points equalled xp: 26 - p points weigh 1/25 each and the
    // last weighs 1/50, which gives (26.5 - p) / 25.
    const float t = static_cast<float>((26.5 - p) * xp / 25.0 + c);
    if (m >= t) {
      q[p - 1] = x[p - 1];
    } else {
      // The level at which the remaining points would just meet the mean, raised if needed so the
      // table does not fall. The point moves 1 / (26 - p) of the way there: 1/24 at p = 2, all of
      // it at p = 25.
      float a = static_cast<float>((static_cast<double>(m) - c) / (26.5 - p) * 25.0);
      if (a < q[p - 2]) a = q[p - 2];
      const float u = static_cast<float>(1.0 / (26 - p));
      q[p - 1] = static_cast<float>((1.0 - u) * static_cast<double>(q[p - 2]) +
                                    static_cast<double>(u) * a);
    }
    c = static_cast<float>(c + static_cast<double>(q[p - 1]) / 25.0);
  }

  c = static_cast<float>(static_cast<double>(q[0]) / 50.0);
  for (int p = 2; p <= 25; ++p) c = static_cast<float>(c + static_cast<double>(q[p - 1]) / 25.0);
  // The last point weighs 1/50, so it takes the missing mean times 50, along with any rounding
  // error in c. For a single tonnage of 10, c is about 9.7 and the point about 15.
  q[25] = static_cast<float>((static_cast<double>(m) - c) * 50.0);

  if (!(q[25] > q[24])) {
    // This repair keeps the mean, as point 25 weighs twice as much as point 26: 10 and 8 become 9
    // and 10, and 2 * 10 + 8 equals 2 * 9 + 10.
    const float e = static_cast<float>(static_cast<double>(q[24]) - q[25]);
    q[25] = q[24];
    q[24] = static_cast<float>(q[24] - static_cast<double>(e) / 2.0);
    if (!(q[24] > q[23])) {
      result.tail_error = true;
      result.q24 = q[23];
      result.q25 = q[24];
    }
  }

  // Checked before the cap, which would hide an infinite grade as 99.999.
  for (float point : q) {
    if (!std::isfinite(point)) result.overflow = true;
  }
  if (grade) {
    for (float& point : q) {
      if (point > 100.0f) point = 99.999f;
    }
  }
  return result;
}

std::string EmpdistErrorLine(int suite, int slot, float q24, float q25) {
  std::string line = "EMPDIST ERROR: ";
  line += common::PlainInt(suite);
  common::NextZone(line);
  line += common::PlainInt(slot);
  common::NextZone(line);
  line += common::PlainReal(q24);
  line += common::PlainReal(q25);
  return line;
}

bool RunEmpdist(PrepState& state, std::string* err) {
  state.quantiles.assign(state.suites.size(), {});
  for (int s = 0; s < state.nsuite(); ++s) {
    const Suite& suite = state.suites[s];
    for (int v = 0; v < kMaxVariables; ++v) {
      std::vector<float> values;
      // Both bounds are inclusive row indexes, so a suite's deposits must lie next to each other
      // in state.deposits.
      for (int d = suite.first; d <= suite.last; ++d) values.push_back(state.deposits[d].value[v]);
      const EmpdistResult r = Empdist(values, v > 0);
      if (r.overflow) {
        *err = TooLargeLine(state.def.data_file, LargestValueText(state.deposits, suite, v, v));
        return false;
      }
      state.quantiles[s][v] = r.q;
      if (r.tail_error) state.messages.push_back(EmpdistErrorLine(s + 1, v + 1, r.q24, r.q25));
    }
  }
  return true;
}

}  // namespace prep
