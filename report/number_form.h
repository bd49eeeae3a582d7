#pragma once
// Number texts of the reports, all independent of the locale.
//
// The data formats (JSON, CSV) carry exact values: a stored 4-byte amount as
// the shortest decimal that reads back to the same float, a computed value as
// the shortest decimal that reads back to the same double (std::to_chars
// without a precision; "1e+06" where that is shorter than "1000000").
// The text and HTML reports show rounded values for reading.

#include <string>

namespace report {

/// Shortest round-trip decimal of a float: "0.1", "1e+06", "1234567".
std::string ShortestFloat(float value);

/// Shortest round-trip decimal of a double: "0.95", "0.10000000149011612".
std::string ShortestDouble(double value);

/// `digits` significant digits, fixed or exponent form whichever the value
/// needs (printf's %g): "1.235e+06", "123.5", "0.5", "0".
std::string Significant(double value, int digits);

/// The exponent form with `decimals` digits after the point:
/// Scientific(-104300, 3) is "-1.043e+05", Scientific(0, 3) "0.000e+00".
std::string Scientific(double value, int decimals);

/// `decimals` digits after the point: Fixed(0.25, 4) is "0.2500".
std::string Fixed(double value, int decimals);

/// Four significant digits for reading, written out in full with the
/// thousands separated by `separator` ("1 235 000", "12.35", "0.001235");
/// the exponent form "1.235e+15" from 10^15 up and below 10^-4.
std::string Readable(double value, const std::string& separator);

}  // namespace report
