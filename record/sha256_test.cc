#include "record/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace record {
namespace {

// The digests are the published test vectors of FIPS 180-2 and the empty
// message.
TEST(Sha256, KnownDigests) {
  EXPECT_EQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", Sha256Hex(""));
  EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", Sha256Hex("abc"));
  EXPECT_EQ("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
            Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"));
}

TEST(Sha256, FileReadInPiecesGivesTheDigestOfItsBytes) {
  support::TempDir dir;
  dir.Write("MILLION.TXT", std::string(1000000, 'a'));  // more than one piece
  std::string hex;
  ASSERT_TRUE(Sha256OfFile(dir.File("MILLION.TXT"), &hex));
  EXPECT_EQ("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0", hex);
  hex = "unchanged";
  EXPECT_FALSE(Sha256OfFile(dir.File("NONE.TXT"), &hex));
  EXPECT_FALSE(Sha256OfFile(dir.path(), &hex));  // a folder
  EXPECT_EQ("unchanged", hex);
}

}  // namespace
}  // namespace record
