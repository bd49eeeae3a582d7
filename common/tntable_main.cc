// Writes the shipped normal table TNTABLE.DAT to standard output: 101 rows of
// the standard normal distribution function at z = -3.00, -2.94, ..., 3.00
// (even steps of 0.06, which keep the lookups' walks from their estimated
// start row short), "p,z" with CR LF.
#include <cmath>
#include <cstdio>

int main() {
  for (int k = -50; k <= 50; ++k) {
    const double z = k * 0.06;
    const double p = 0.5 * std::erfc(-z / std::sqrt(2.0));
    std::printf("%.6f,%.4f\r\n", p, z == 0.0 ? 0.0 : z);
  }
  return 0;
}
