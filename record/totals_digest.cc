/*
 * Strings the columns together in the order given, without sorting them, and hashes the result
 * once, so callers must pass them in code order.
 */
#include "record/totals_digest.h"

#include "record/amount_array.h"
#include "record/sha256.h"

namespace record {

std::string RegionTotalsDigest(const std::vector<CommodityAmounts>& totals) {
  std::string bytes;
  for (const CommodityAmounts& column : totals) {
    const auto code = static_cast<unsigned>(column.code);
    // Shifting makes the bytes independent of the machine's own order: code 19 gives 13 00 00 00
    // in hex.
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((code >> shift) & 0xff);
    bytes += EncodeAmounts(column.amounts);
  }
  return Sha256Hex(bytes);
}

}  // namespace record
