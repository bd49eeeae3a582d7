/*
 * Stores fixed-length records, numbered from 1, in a file and converts them to and from amounts.
 * Write gathers consecutive records in one block, which goes to the file when it is full, when the
 * sequence breaks, or when a read, Length, Flush or Close needs it there. A failed block is
 * dropped, not retried, so a write error may surface in a later call than the Write that supplied
 * the record.
 */
#include "assess/results_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace assess {

bool PackRecord(const Amounts& amounts, RecordBytes& out) {
  for (int c = 0; c < common::kCommodities; ++c) {
    // Each amount takes 4 bytes, so commodity 3 fills bytes 12 to 15. On a false return the
    // earlier amounts are already in `out`.
    if (!EncodeMbf(amounts[c], &out[4 * c])) return false;
  }
  return true;
}

Amounts UnpackRecord(const RecordBytes& in) {
  Amounts amounts{};
  for (int c = 0; c < common::kCommodities; ++c) amounts[c] = DecodeMbf(&in[4 * c]);
  return amounts;
}

std::int16_t GetTally(const RecordBytes& header) {
  // Low byte first: the bytes 0x2C 0x01 give 0x012C, which is 300.
  const std::uint16_t raw = static_cast<std::uint16_t>(header[0] | (header[1] << 8));
  return static_cast<std::int16_t>(raw);
}

void PutTally(RecordBytes& header, std::int16_t tally) {
  const std::uint16_t raw = static_cast<std::uint16_t>(tally);
  header[0] = static_cast<std::uint8_t>(raw & 0xFF);
  header[1] = static_cast<std::uint8_t>(raw >> 8);
}

ResultsFile::~ResultsFile() { Close(); }

namespace {

constexpr long kRecord = common::kRecordLength;

// Reads `size` bytes at `offset`; the count read, short only at the file's
// end, or -1 with errno set.
long ReadAt(int fd, std::uint8_t* out, long size, long offset) {
  long done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, out + done, static_cast<std::size_t>(size - done), offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

}  // namespace

bool ResultsFile::Failed(int error_number) {
  // A failure without an errno, such as a short read in ReadRecords, is stored as EIO, so that
  // error_ is not left at 0.
  error_ = error_number != 0 ? error_number : EIO;
  return false;
}

bool ResultsFile::Open(const std::string& path) {
  Close();
  // An existing file is kept as it is; only a missing file is created.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) return Failed(errno);
  writable_ = true;
  return true;
}

bool ResultsFile::OpenExisting(const std::string& path) {
  Close();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd_ >= 0 || Failed(errno);
}

bool ResultsFile::Read(long r, RecordBytes& out) {
  if (fd_ < 0 || r < 1 || !Flush()) return false;
  const long got = ReadAt(fd_, out.data(), kRecord, (r - 1) * kRecord);
  if (got < 0) return Failed(errno);
  // A record past the end returns false without setting an error, whereas ReadRecords treats a
  // short read as a failure.
  return got == kRecord;
}

bool ResultsFile::ReadRecords(long first, long count, std::string& out) {
  if (fd_ < 0 || first < 1 || count < 0 || !Flush()) return false;
  out.resize(static_cast<std::size_t>(count * kRecord));
  const long got = ReadAt(fd_, reinterpret_cast<std::uint8_t*>(out.data()), count * kRecord,
                          (first - 1) * kRecord);
  if (got < 0) return Failed(errno);
  return got == count * kRecord || Failed(0);
}

bool ResultsFile::Write(long r, const RecordBytes& in) {
  if (fd_ < 0 || r < 1) return false;
  // A file opened for reading refuses the first record, not the block's write.
  if (!writable_) return Failed(EBADF);
  const long held = static_cast<long>(block_.size()) / kRecord;
  // With block_first_ 5 and 3 records held, only record 8 continues the block; any other number,
  // even 7 again, has the block written first.
  if (held > 0 && r != block_first_ + held && !WriteBlock()) return false;
  if (block_.empty()) {
    block_.reserve(static_cast<std::size_t>(kBlockRecords * kRecord));
    block_first_ = r;
  }
  block_.insert(block_.end(), in.begin(), in.end());
  return static_cast<long>(block_.size()) < kBlockRecords * kRecord || WriteBlock();
}

bool ResultsFile::WriteBlock() {
  // The block is given up on a failure, as a failed write of it would leave it.
  std::vector<std::uint8_t> block;
  block.swap(block_);
  long done = 0;
  const long size = static_cast<long>(block.size());
  const long offset = (block_first_ - 1) * kRecord;
  while (done < size) {
    const ssize_t n =
        ::pwrite(fd_, block.data() + done, static_cast<std::size_t>(size - done), offset + done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes no bytes is reported as a full disk; going on would loop without end.
    if (n <= 0) return Failed(n < 0 ? errno : ENOSPC);
    done += n;
  }
  block.clear();
  block_.swap(block);  // keeps the allocation for the next block
  return true;
}

long ResultsFile::Length() {
  if (fd_ < 0 || !Flush()) return -1;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

bool ResultsFile::Flush() {
  if (fd_ < 0) return Failed(EBADF);
  return block_.empty() || WriteBlock();
}

bool ResultsFile::Close() {
  if (fd_ < 0) return true;
  bool ok = block_.empty() || WriteBlock();
  // The first error wins: a failure of close is stored only if the block was written.
  if (::close(fd_) != 0 && ok) ok = Failed(errno);
  fd_ = -1;
  writable_ = false;
  block_.clear();
  return ok;
}

std::string NewTotalsBytes(std::string_view old, int iterations) {
  // For 10 iterations the first 11 records become zeros; an old file of 13 records keeps its last
  // 2, and a shorter one grows to 11.
  const std::size_t records = static_cast<std::size_t>(iterations + 1) * common::kRecordLength;
  std::string bytes(records, '\0');
  if (old.size() > records) bytes.append(old.substr(records));
  return bytes;
}

}  // namespace assess
