/*
 * Compares the digest, HMAC and key derivation functions with published results, and checks the
 * random and encryption functions by their properties, since their output differs from call to
 * call: length, shape, distinctness, and that sealed bytes open with the same secret but not after
 * a change.
 */
#include "engine/crypto/Crypto.h"

#include <gtest/gtest.h>

#include <set>

namespace engine::crypto {
namespace {

TEST(CryptoTest, DigestsMatchKnownVectors) {
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // RFC 4231 test case 2.
  EXPECT_EQ(ToHex(HmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // The length of 3 keeps the zero byte and the b behind it. A hash that stopped at the zero would
  // give the digest of "a".
  std::string binary("a\0b", 3);
  EXPECT_NE(Md5Hex(binary), Md5Hex("a"));
}

// xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx with lower-case hex digits and y one of 8, 9, a, b.
bool IsGuidV4(const std::string& g) {
  if (g.size() != 36) return false;
  for (std::size_t i = 0; i < g.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // One comparison catches both a missing dash at 8, 13, 18 or 23 and a stray dash elsewhere.
    if (dash != (g[i] == '-')) return false;
    if (!dash && !((g[i] >= '0' && g[i] <= '9') || (g[i] >= 'a' && g[i] <= 'f'))) return false;
  }
  // Character 14 is the version digit. Character 19 carries the variant in its top two bits,
  // binary 10, which leaves 8, 9, a and b.
  return g[14] == '4' && std::string("89ab").find(g[19]) != std::string::npos;
}

TEST(CryptoTest, GuidsAreVersion4LowerCaseAndDistinct) {
  // These are 36 hex digits without dashes: the length passes and the check fails at index 8.
  EXPECT_FALSE(IsGuidV4("0123456789abcdef0123456789abcdef0123"));
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    auto g = NewGuid();
    ASSERT_EQ(g.size(), 36u);
    EXPECT_TRUE(IsGuidV4(g)) << g;
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(CryptoTest, RandomBytesHaveTheAskedLength) {
  auto a = RandomBytes(32), b = RandomBytes(32);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(a->size(), 32u);
  EXPECT_NE(*a, *b);
  EXPECT_TRUE(RandomBytes(0)->empty());
}

TEST(CryptoTest, DeriveKeyMatchesPbkdf2Vector) {
  // RFC 7914 section 11, PBKDF2-HMAC-SHA256 with P="passwd", S="salt", c=1.
  auto key = DeriveKey("passwd", "salt", 1, 64);
  ASSERT_TRUE(key.ok());
  // 64 bytes take two blocks of SHA-256 output, so the vector also covers how blocks are joined.
  EXPECT_EQ(ToHex(*key),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
  EXPECT_FALSE(DeriveKey("x", "salt", 0).ok());
}

TEST(CryptoTest, EncryptionRoundTripsAndRefusesTampering) {
  std::string text = "bundle bytes \x01\x02 and more";
  auto sealed = EncryptWithSecret(text, "secret-1");
  ASSERT_TRUE(sealed.ok()) << sealed.error();
  auto again = EncryptWithSecret(text, "secret-1");
  EXPECT_NE(*sealed, *again) << "salt and nonce are fresh per call";

  auto opened = DecryptWithSecret(*sealed, "secret-1");
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(std::string(opened->begin(), opened->end()), text);

  EXPECT_FALSE(DecryptWithSecret(*sealed, "secret-2").ok()) << "wrong secret";
  for (std::size_t at : {std::size_t{5}, std::size_t{25}, sealed->size() / 2, sealed->size() - 1}) {
    // A fresh copy is taken for each position, so exactly one bit differs from the good bytes.
    Bytes altered = *sealed;
    altered[at] ^= 0x20;
    EXPECT_FALSE(DecryptWithSecret(altered, "secret-1").ok()) << "byte " << at;
  }
  Bytes cut(sealed->begin(), sealed->end() - 1);
  EXPECT_FALSE(DecryptWithSecret(cut, "secret-1").ok());
  EXPECT_FALSE(DecryptWithSecret("short", "secret-1").ok());

  // Empty text is valid input: opening it succeeds with no bytes, which is distinct from a
  // failure.
  auto empty = EncryptWithSecret("", "k");
  ASSERT_TRUE(empty.ok());
  auto emptyBack = DecryptWithSecret(*empty, "k");
  ASSERT_TRUE(emptyBack.ok());
  EXPECT_TRUE(emptyBack->empty());
}

}  // namespace
}  // namespace engine::crypto
