#include "prep/data_file.h"

#include <gtest/gtest.h>

namespace prep {
namespace {

std::vector<Deposit> Parse(std::string_view text, int nvar, std::string* error = nullptr) {
  std::vector<Deposit> kept;
  std::string message;
  const bool ok = ParseDataFile("GT.DAT", text, nvar, kept, message);
  if (error != nullptr) *error = message;
  if (!ok) kept.clear();
  return kept;
}

TEST(PresenceMask, OneBitPerPositiveSlot) {
  std::array<float, kMaxVars> v{};
  v[0] = 5.0f;
  v[1] = 0.3f;
  v[2] = -1.0f;
  v[9] = 1e-30f;
  EXPECT_EQ(1 + 2 + 512, PresenceMask(v));
}

TEST(ParseDataFile, KeepRule) {
  const std::vector<Deposit> kept = Parse(
      "Half,0.5,2.0,1.0\r\n"  // tonnage below 1: skipped
      "One,1.0,0,0.2\r\n"     // tonnage 1 and one grade: kept
      "Barren,5000,0,-1\r\n"  // no grade above 0: skipped
      "\"Big, North\",2E6,0.4,0\r\n"
      "Split,300\r\n0.1 0.2\r\n",  // a record over two lines, blank separated
      3);
  ASSERT_EQ(3u, kept.size());
  EXPECT_EQ(1.0f, kept[0].value[0]);
  EXPECT_EQ(1 + 4, kept[0].mask);
  EXPECT_EQ(2e6f, kept[1].value[0]);
  EXPECT_EQ(1 + 2, kept[1].mask);
  EXPECT_EQ(0.2f, kept[2].value[2]);
  EXPECT_EQ(7, kept[2].mask);
  EXPECT_EQ(0.0f, kept[2].value[3]);  // slots beyond NVAR stay 0
}

TEST(ParseDataFile, NonNumbersReadAsZero) {
  const std::vector<Deposit> kept = Parse("A,100,N/A,0.5\n", 3);
  ASSERT_EQ(1u, kept.size());
  EXPECT_EQ(0.0f, kept[0].value[1]);
  EXPECT_EQ(5, kept[0].mask);
}

TEST(ParseDataFile, Refusals) {
  std::string error;
  EXPECT_TRUE(Parse("A,100,0.5\nB,200\n", 2, &error).empty());
  EXPECT_EQ("GT.DAT: ENDS EARLY", error);
  EXPECT_TRUE(Parse("A,100,0.5\n\n", 2, &error).empty());  // a blank line starts a record
  EXPECT_EQ("GT.DAT: ENDS EARLY", error);
  EXPECT_TRUE(Parse("A,0.5,0.5\nB,10,0\n", 2, &error).empty());
  EXPECT_EQ("GT.DAT: NO DEPOSIT KEPT", error);
  EXPECT_TRUE(Parse("", 2, &error).empty());
  EXPECT_EQ("GT.DAT: NO DEPOSIT KEPT", error);
  EXPECT_TRUE(Parse("A,1E39,0.5\n", 2, &error).empty());
  EXPECT_EQ("GT.DAT: VALUE 1E39 IS TOO LARGE", error);
}

TEST(ParseDataFile, AtMost500KeptDeposits) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "D,100,0.5\n";
  for (int i = 0; i < 30; ++i) text += "Skipped,0.5,0.5\n";  // read without harm
  std::string error;
  EXPECT_EQ(500u, Parse(text, 2, &error).size()) << error;
  EXPECT_TRUE(Parse(text + "Kept,100,0.5\n", 2, &error).empty());
  EXPECT_EQ("GT.DAT: MORE THAN 500 DEPOSITS KEPT", error);
}

}  // namespace
}  // namespace prep
