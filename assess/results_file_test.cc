#include "assess/results_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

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
  EXPECT_EQ(3 * 184, f.Length());
  RecordBytes got{};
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
  ASSERT_TRUE(f.Write(1, r));
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(3 * 184u, dir.Read("AREA.SCR").size());

  EXPECT_FALSE(f.OpenExisting(dir.File("NONE.SCR")));
  EXPECT_FALSE(dir.Exists("NONE.SCR"));
}

TEST(ResultsFileTest, ShortLastRecordIsNotRead) {
  support::TempDir dir;
  dir.Write("T.TOT", std::string(184 + 100, '\0'));
  ResultsFile f;
  ASSERT_TRUE(f.OpenExisting(dir.File("T.TOT")));
  RecordBytes got{};
  EXPECT_TRUE(f.Read(1, got));
  EXPECT_FALSE(f.Read(2, got));
}

TEST(ResultsFileTest, NewTotalsFileOfTenIterations) {
  EXPECT_EQ(std::string(2024, '\0'), NewTotalsBytes("", 10));
}

// The new file holds what writing it in place would leave: an old file's
// records beyond the new ones stay, a shorter old file leaves nothing.
TEST(ResultsFileTest, NewTotalsFileKeepsTheOldFilesSurplus) {
  EXPECT_EQ(std::string(2024, '\0') + std::string(9 * 184 + 7, '\x5A'),
            NewTotalsBytes(std::string(20 * 184 + 7, '\x5A'), 10));
  EXPECT_EQ(std::string(2024, '\0'), NewTotalsBytes(std::string(5 * 184, '\x5A'), 10));
  EXPECT_EQ(std::string(2024, '\0'), NewTotalsBytes(std::string(2024, '\x5A'), 10));
}

}  // namespace
}  // namespace assess
