// Writes the shipped normal table TNTABLE.DAT to standard output: 101 rows of
// the standard normal distribution function at z = -3.00, -2.94, ..., 3.00
// (even steps of 0.06, which keep the lookups' walks from their estimated
// start row short), "p,z" with CR LF.
#include <charconv>
#include <cmath>
#include <iostream>
#include <string>

namespace {

// Fixed form with `decimals` places, never the locale's decimal comma.
std::string Fixed(double value, int decimals) {
  char buf[64];
  const auto written =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  return std::string(buf, written.ptr);
}

}  // namespace

int main() {
  for (int k = -50; k <= 50; ++k) {
    const double z = k * 0.06;
    const double p = 0.5 * std::erfc(-z / std::sqrt(2.0));
    std::cout << Fixed(p, 6) << ',' << Fixed(z == 0.0 ? 0.0 : z, 4) << "\r\n";
  }
  return 0;
}
