#pragma once
// The digest a region keeps of each member's totals. For an area it is
// resume_state.totals_sha256, the digest of its classic totals file. A region
// has no totals file: its digest is the SHA-256 of its totals arrays in
// commodity-code order, each as the code in 4 little-endian bytes followed by
// the array's BLOB as the record keeps it (n little-endian 4-byte reals).
// People's tools can compute it from totals_amount alone, e.g. in Python:
//   sha256(b"".join(code.to_bytes(4, "little") + amounts
//                   for code, amounts in rows ordered by commodity))

#include <string>
#include <vector>

#include "record/area_record.h"

namespace record {

/// Lower-case hex SHA-256 of `totals` as above.
std::string RegionTotalsDigest(const std::vector<CommodityAmounts>& totals);

}  // namespace record
