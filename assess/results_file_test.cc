/*
 * Checks record packing, the tally bytes and block-buffered file access against bytes worked out
 * by hand or built in the test. The file tests mostly write through a ResultsFile in a temporary
 * folder, then compare what its own reads return or, once Close has handed over the last block,
 * the raw bytes on disk. Expected images place record r at byte 184 * (r - 1), and bytes that no
 * write reached must be zero or what the file held before.
 */
#include "assess/results_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace assess {
namespace {

TEST(RecordTest, PackAndUnpackFieldsByCommodity) {
  Amounts a{};
  a[0] = 1.0f;     // commodity 1
  a[18] = 0.5f;    // commodity 19, TONNES
  a[45] = -10.0f;  // commodity 46
  RecordBytes r{};
  ASSERT_TRUE(PackRecord(a, r));
  EXPECT_EQ(0x81, r[3]);
  EXPECT_EQ(0x80, r[4 * 18 + 3]);
  EXPECT_EQ(0xA0, r[4 * 45 + 2]);
  EXPECT_EQ(0x84, r[4 * 45 + 3]);
  EXPECT_EQ(a, UnpackRecord(r));
  // The format has no infinity, so packing must fail; the contents of `r` are unspecified from
  // here on.
  a[7] = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(PackRecord(a, r));
}

TEST(RecordTest, TallyIsSixteenBitLittleEndian) {
  RecordBytes h{};
  h[2] = 0x77;  // bytes 2 to 183 are not the tally's
  PutTally(h, 0x1234);
  EXPECT_EQ(0x34, h[0]);
  EXPECT_EQ(0x12, h[1]);
  EXPECT_EQ(0x77, h[2]);
  EXPECT_EQ(0x1234, GetTally(h));
  // 32767 plus 1 wraps to -32768, stored as 00 80.
  PutTally(h, static_cast<std::int16_t>(static_cast<std::uint16_t>(32767 + 1)));
  EXPECT_EQ(0x00, h[0]);
  EXPECT_EQ(0x80, h[1]);
  EXPECT_EQ(-32768, GetTally(h));
  PutTally(h, -1);
  EXPECT_EQ(0xFF, h[0]);
  EXPECT_EQ(0xFF, h[1]);
}

TEST(ResultsFileTest, RecordsByNumber) {
  support::TempDir dir;
  const std::string path = dir.File("AREA.SCR");
  ResultsFile f;
  ASSERT_TRUE(f.Open(path));
  EXPECT_EQ(0, f.Length());
  RecordBytes r{};
  r.fill(0x11);
  ASSERT_TRUE(f.Write(3, r));
  // The length counts the record just written, whether or not its block has reached the file.
  EXPECT_EQ(3 * 184, f.Length());
  RecordBytes got{};
  // Filled with a non-zero byte so that the zeros expected next can only have come from Read.
  got.fill(0xEE);
  ASSERT_TRUE(f.Read(2, got));  // the hole before record 3 reads as zeros
  EXPECT_EQ(RecordBytes{}, got);
  ASSERT_TRUE(f.Read(3, got));
  EXPECT_EQ(r, got);
  EXPECT_FALSE(f.Read(4, got));
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(std::string(2 * 184, '\0') + std::string(184, '\x11'), dir.Read("AREA.SCR"));

  // Reopening keeps what the file holds.
  ASSERT_TRUE(f.Open(path));
  EXPECT_EQ(3 * 184, f.Length());
  r.fill(0x22);
  // Rewriting record 1 must not cut the file: records 2 and 3 stay, and the size is still 552
  // bytes.
  ASSERT_TRUE(f.Write(1, r));
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(3 * 184u, dir.Read("AREA.SCR").size());

  // A failed OpenExisting must leave no empty file behind, unlike Open, which creates one.
  EXPECT_FALSE(f.OpenExisting(dir.File("NONE.SCR")));
  EXPECT_FALSE(dir.Exists("NONE.SCR"));
}

TEST(ResultsFileTest, ShortLastRecordIsNotRead) {
  support::TempDir dir;
  // Record 2 would need bytes 184 to 367, but the file ends after 284.
  dir.Write("T.TOT", std::string(184 + 100, '\0'));
  ResultsFile f;
  ASSERT_TRUE(f.OpenExisting(dir.File("T.TOT")));
  RecordBytes got{};
  EXPECT_TRUE(f.Read(1, got));
  EXPECT_FALSE(f.Read(2, got));
}

// Records written in any order, through blocks, leave the bytes that writing
// each one in place would: the expected image is built here with one copy per
// record into a string that grows with zeros.
TEST(ResultsFileTest, BlockedWritesLeaveTheBytesOfWritesInPlace) {
  constexpr long kBlock = ResultsFile::kBlockRecords;
  struct Case {
    const char* what;
    std::size_t old_size;  ///< bytes of 0x5A already in the file
    std::vector<long> records;
  };
  auto run = [](long first, long count) {
    std::vector<long> r;
    for (long k = 0; k < count; ++k) r.push_back(first + k);
    return r;
  };
  // Records 2 to 11 in order, then steps back to 5 and 4 and a jump to 30. With 12 and 13 filled
  // in later, records 14 to 29 remain a hole of zeros.
  std::vector<long> back_and_forth = run(2, 10);
  for (long r : {5L, 4L, 30L, 12L, 13L, 1L}) back_and_forth.push_back(r);
  // Records 2 to 1028: 1,024 fill a block and three more follow before the jump back to record 2.
  std::vector<long> two_runs = run(2, kBlock + 3);
  for (long r : run(2, 7)) two_runs.push_back(r);
  // In the old-file cases the run must spare what it does not cover. Records 2 to 5000 leave old
  // records 1, 5001 and 5002 and the 11 bytes after them; records 2 to 21 leave only old record 1,
  // since the partial record 4 is overwritten.
  const std::vector<Case> cases = {
      {"one run from record 2 into a new file", 0, run(2, 1000)},
      {"a run filling one block exactly", 0, run(2, kBlock)},
      {"a run across block boundaries", 0, run(2, 2 * kBlock + 17)},
      {"the longest run over a longer old file", 5002 * 184 + 11, run(2, 4999)},
      {"over a shorter old file, ending in a partial record", 3 * 184 + 100, run(2, 20)},
      {"jumps back and forth and holes", 0, back_and_forth},
      {"a second run over the first", 0, two_runs},
  };
  for (const Case& c : cases) {
    support::TempDir dir;
    dir.Write("A.SCR", std::string(c.old_size, '\x5A'));
    std::string expected(c.old_size, '\x5A');
    ResultsFile f;
    ASSERT_TRUE(f.Open(dir.File("A.SCR"))) << c.what;
    for (std::size_t i = 0; i < c.records.size(); ++i) {
      const long r = c.records[i];
      RecordBytes bytes{};
      // The bytes depend on the write's index, not the record number, so a stale copy of a
      // rewritten record shows: record 5 begins with 22 at its first write (i = 3) and 71 at its
      // second (i = 10).
      for (std::size_t b = 0; b < bytes.size(); ++b)
        bytes[b] = static_cast<std::uint8_t>((i * 7 + b * 3 + 1) & 0xFF);
      ASSERT_TRUE(f.Write(r, bytes)) << c.what << ", record " << r;
      const std::size_t at = static_cast<std::size_t>(r - 1) * 184;
      // Grows only, so a write to an earlier record keeps the tail.
      if (expected.size() < at + 184) expected.resize(at + 184, '\0');
      std::memcpy(expected.data() + at, bytes.data(), bytes.size());
    }
    ASSERT_TRUE(f.Close()) << c.what;
    EXPECT_TRUE(dir.Read("A.SCR") == expected) << c.what;
  }
}

TEST(ResultsFileTest, ReadsSeeRecordsStillInTheBlock) {
  support::TempDir dir;
  ResultsFile f;
  ASSERT_TRUE(f.Open(dir.File("A.SCR")));
  RecordBytes r{};
  // Five records are far fewer than a block holds, so nothing has forced a write when the reads
  // below ask for them.
  for (long k = 2; k <= 6; ++k) {
    r.fill(static_cast<std::uint8_t>(k));
    ASSERT_TRUE(f.Write(k, r));
  }
  RecordBytes got{};
  ASSERT_TRUE(f.Read(4, got));
  EXPECT_EQ(4, got[0]);
  EXPECT_EQ(4, got[183]);
  EXPECT_EQ(6 * 184, f.Length());
  std::string block;
  ASSERT_TRUE(f.ReadRecords(2, 5, block));
  std::string expected;
  for (char k = 2; k <= 6; ++k) expected += std::string(184, k);
  EXPECT_EQ(expected, block);
}

// ReadRecords takes a range only when every record of it is whole.
TEST(ResultsFileTest, ReadRecordsRanges) {
  struct Case {
    long first, count;
    bool ok;
  };
  // 4 records and 100 bytes: record r holds the byte r.
  std::string file;
  for (char r = 1; r <= 4; ++r) file += std::string(184, r);
  file += std::string(100, '\x05');
  // A count of 0 succeeds with an empty result. Records 4 and 5 together fail because only 100
  // bytes of record 5 exist, and record 0 fails because numbering starts at 1.
  const Case cases[] = {
      {1, 4, true},  {2, 3, true},  {4, 1, true},  {3, 0, true},
      {1, 5, false}, {4, 2, false}, {5, 1, false}, {0, 1, false},
  };
  support::TempDir dir;
  dir.Write("T.TOT", file);
  ResultsFile f;
  ASSERT_TRUE(f.OpenExisting(dir.File("T.TOT")));
  for (const Case& c : cases) {
    std::string got;
    EXPECT_EQ(c.ok, f.ReadRecords(c.first, c.count, got)) << c.first << "+" << c.count;
    if (!c.ok) continue;
    EXPECT_EQ(file.substr(static_cast<std::size_t>(c.first - 1) * 184,
                          static_cast<std::size_t>(c.count) * 184),
              got)
        << c.first << "+" << c.count;
  }
}

// The Linux device /dev/full opens normally but fails each write with ENOSPC, which shows when
// buffered records really go out.
TEST(ResultsFileTest, AFullDiskShowsAtTheBlocksWrite) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  ResultsFile f;
  ASSERT_TRUE(f.Open("/dev/full"));
  RecordBytes r{};
  // Records 2 to 1024 are 1,023 records, one short of a block, so each Write succeeds in memory.
  for (long k = 2; k < ResultsFile::kBlockRecords + 1; ++k) ASSERT_TRUE(f.Write(k, r)) << k;
  EXPECT_FALSE(f.Write(ResultsFile::kBlockRecords + 1, r));  // the block is full and written
  EXPECT_EQ(ENOSPC, f.error());
  // A Write after the failure succeeds again because its record only waits in memory; Close then
  // reports the error.
  ASSERT_TRUE(f.Write(ResultsFile::kBlockRecords + 2, r));
  EXPECT_FALSE(f.Close());
  EXPECT_EQ(ENOSPC, f.error());
}

// The header and ten records make 11 * 184 = 2024 bytes.
TEST(ResultsFileTest, NewTotalsFileOfTenIterations) {
  EXPECT_EQ(std::string(2024, '\0'), NewTotalsBytes("", 10));
}

// The new file holds what writing it in place would leave: an old file's
// records beyond the new ones stay, a shorter old file leaves nothing.
TEST(ResultsFileTest, NewTotalsFileKeepsTheOldFilesSurplus) {
  // The new file covers 11 of the 20 old records, so 9 records and the 7 odd bytes survive.
  EXPECT_EQ(std::string(2024, '\0') + std::string(9 * 184 + 7, '\x5A'),
            NewTotalsBytes(std::string(20 * 184 + 7, '\x5A'), 10));
  EXPECT_EQ(std::string(2024, '\0'), NewTotalsBytes(std::string(5 * 184, '\x5A'), 10));
  EXPECT_EQ(std::string(2024, '\0'), NewTotalsBytes(std::string(2024, '\x5A'), 10));
}

}  // namespace
}  // namespace assess
