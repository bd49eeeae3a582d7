#pragma once
// Results record files (the scratch file "<short>.SCR" and the totals file
// "<short>.TOT"): records of 184 bytes, record r at bytes 184*(r-1)..184*r-1.
//
// A results record is 46 fields of 4 bytes, field c holding commodity c, each
// a 4-byte real in the Microsoft Binary Format (assess/mbf.h).
// Record 1 of the totals file is the header: bytes 0-1 the 16-bit deposit
// tally (two's complement, little-endian), bytes 2-183 unused and kept.
//
// ResultsFile moves records in blocks: records written one after another
// gather in memory and go to the file in one positioned write per block (no
// seek and no system call per record), and ReadRecords takes a range of
// records in one positioned read. The bytes on disk are those that writing
// each record in place would leave.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assess/mbf.h"
#include "common/tables.h"
#include "engine/amounts.h"

namespace assess {

using RecordBytes = std::array<std::uint8_t, common::kRecordLength>;
/// One record as 46 reals; index c - 1 holds commodity c.
using engine::Amounts;

/// Packs 46 amounts into a record; false on overflow (then `out` is unspecified).
bool PackRecord(const Amounts& amounts, RecordBytes& out);
Amounts UnpackRecord(const RecordBytes& in);

std::int16_t GetTally(const RecordBytes& header);
void PutTally(RecordBytes& header, std::int16_t tally);

/// A results file opened for record access (read and write, created if absent).
class ResultsFile {
 public:
  ResultsFile() = default;
  ~ResultsFile();
  ResultsFile(const ResultsFile&) = delete;
  ResultsFile& operator=(const ResultsFile&) = delete;

  /// Opens `path` for reading and writing, creating it empty when absent.
  bool Open(const std::string& path);
  /// Opens an existing file read-only; false when it does not exist.
  bool OpenExisting(const std::string& path);
  /// Reads record `r` (from 1); false when the file does not hold it whole.
  bool Read(long r, RecordBytes& out);
  /// Reads records `first` to `first + count - 1` into `out` (resized to
  /// count x 184 bytes) with one read; false when the file does not hold
  /// them all whole.
  bool ReadRecords(long first, long count, std::string& out);
  /// Writes record `r` (the file grows as needed); false on a write failure,
  /// which for a record kept in the block may show only at the block's write.
  bool Write(long r, const RecordBytes& in);
  /// File length in bytes (-1 on failure).
  long Length();
  /// Hands buffered records to the system; false when they cannot be written.
  bool Flush();
  bool Close();
  /// The system error number of the last failed open, read, write, flush or
  /// close.
  int error() const { return error_; }

  /// Records a block holds before it is written: 1,024 records (188 KB), so a
  /// run of up to 1,023 iterations is written at once.
  static constexpr long kBlockRecords = 1024;

 private:
  bool Failed(int error_number);
  bool WriteBlock();

  int fd_ = -1;
  bool writable_ = false;
  int error_ = 0;
  long block_first_ = 0;  ///< the record number of block_'s first record
  std::vector<std::uint8_t> block_;
};

/// The bytes of a new area's totals file in place of `old` (the file it
/// replaces, empty when none): record 1 a header with tally 0 (all 184 bytes
/// zero), records 2 to `iterations` + 1 all zero, then whatever `old` holds
/// beyond them, as writing them in place over it, not shortening it, would
/// leave.
std::string NewTotalsBytes(std::string_view old, int iterations);

}  // namespace assess
