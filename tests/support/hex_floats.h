#pragma once
// The amounts of a record's array BLOB as SQLite's hex() gives it (two hex
// digits per byte, little-endian 4-byte reals), read by the tests' own
// decoder, for checks of what the record holds against sums worked out
// from other sources.

#include <string>
#include <vector>

namespace support {

/// The reals of `hex` (its length a multiple of 8); empty for text that is not
/// such hex.
std::vector<float> FloatsFromHex(const std::string& hex);

}  // namespace support
