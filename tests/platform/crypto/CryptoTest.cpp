/*
 * Checks the ciphers, digests, encodings and random helpers against published vectors, and against
 * each other by round trips and by cutting the input differently. The AES tests share one key, iv
 * and plain text, kept as hex and turned into bytes by a local helper. Operations that can fail
 * return a value with ok() and error(), so bad input is tested by looking at that value, not by
 * catching exceptions. A result is dereferenced directly where success is expected.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/Aes.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Encoding.h"
#include "platform/crypto/Random.h"
#include "support/ListReads.h"

using namespace platform;
using namespace platform::crypto;

namespace {

// Uses EXPECT because a function that returns a value cannot hold an ASSERT. Text that is not hex
// is reported and gives empty bytes.
Bytes hex(std::string_view text) {
  auto bytes = fromHex(text);
  EXPECT_TRUE(bytes.ok()) << text;
  return bytes.valueOr({});
}

// The round brackets matter: they ask for count copies of byte, where braces would make a list of
// two elements.
Bytes repeat(uint8_t byte, size_t count) { return Bytes(count, byte); }

// NIST SP 800-38A, F.1.1 and F.2.1: four blocks under one key.
const char* const kNistKey = "2b7e151628aed2a6abf7158809cf4f3c";
// Used by CBC alone; ECB takes no iv.
const char* const kNistIv = "000102030405060708090a0b0c0d0e0f";
const char* const kNistPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const char* const kNistEcb =
    "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
    "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4";
const char* const kNistCbc =
    "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
    "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7";

}  // namespace

// The vectors are 64 bytes, exactly four blocks, and hold no padding. With the default padding the
// cipher text would grow to 80 bytes and match neither constant.
TEST(Aes, NistVectorsInBothModesAndDirections) {
  const Bytes key = hex(kNistKey), iv = hex(kNistIv), plain = hex(kNistPlain);
  EXPECT_EQ(toHex(*aes128EcbEncrypt(key, plain, Padding::None)), kNistEcb);
  EXPECT_EQ(toHex(*aes128CbcEncrypt(key, iv, plain, Padding::None)), kNistCbc);
  EXPECT_EQ(toHex(*aes128EcbDecrypt(key, hex(kNistEcb), Padding::None)), kNistPlain);
  EXPECT_EQ(toHex(*aes128CbcDecrypt(key, iv, hex(kNistCbc), Padding::None)), kNistPlain);
}

// The padded length is (n / 16 + 1) * 16: 15 bytes give 16, 16 give 32 and 64 give 80. The extra
// block for aligned input lets decryption remove padding without having to guess whether there is
// any.
TEST(Aes, Pkcs5AddsAWholeBlockWhenAlignedAndRoundTrips) {
  const Bytes key = hex(kNistKey), iv = hex(kNistIv);
  struct Case {
    size_t length;
    size_t cipherLength;
  };
  for (Case c :
       { Case { 0, 16 }, Case { 1, 16 }, Case { 15, 16 }, Case { 16, 32 }, Case { 17, 32 }, Case { 64, 80 } }) {
    Bytes longer(c.length);
    // Since 7 is odd, the values do not repeat within 64 bytes, so swapped or repeated blocks
    // would show in the round trip.
    for (size_t i = 0; i < c.length; ++i) longer[i] = static_cast<uint8_t>(i * 7 + 1);
    auto cbc = aes128CbcEncrypt(key, iv, longer);
    auto ecb = aes128EcbEncrypt(key, longer);
    ASSERT_TRUE(cbc.ok() && ecb.ok());
    EXPECT_EQ(cbc->size(), c.cipherLength) << c.length;
    // Padding is exactly PKCS#5 filling followed by unpadded encryption.
    EXPECT_EQ(*cbc, *aes128CbcEncrypt(key, iv, pkcs5Pad(longer), Padding::None)) << c.length;
    EXPECT_EQ(*ecb, *aes128EcbEncrypt(key, pkcs5Pad(longer), Padding::None)) << c.length;
    EXPECT_EQ(*aes128CbcDecrypt(key, iv, *cbc), longer) << c.length;
    EXPECT_EQ(*aes128EcbDecrypt(key, *ecb), longer) << c.length;
  }
  // The empty text gives one block of sixteen filling bytes: 24 Base64 characters ending in "==".
  const std::string empty = base64Encode(*aes128CbcEncrypt("0123456789abcdef", "1234567890123456", ""));
  // Sixteen bytes are five groups of three and one byte over: six groups of four characters, the
  // last with two filling signs.
  EXPECT_EQ(empty.size(), 24u);
  EXPECT_EQ(empty.substr(22), "==");
}

TEST(Aes, BadInputIsAnErrorValue) {
  const Bytes key = hex(kNistKey), iv = hex(kNistIv);
  // Blocks that decrypt to a last byte of 0, of 17, or to fillings that disagree are not valid padding.
  Bytes badZero = repeat(0x05, 16);
  ITEM_OF(badZero, 15) = 0x00;
  Bytes badLarge = repeat(0x05, 16);
  ITEM_OF(badLarge, 15) = 0x11;
  Bytes badMixed = repeat(0x04, 16);
  // The last byte is 4, so bytes 12 to 15 must all be 4; the 7 at 13 breaks that although the
  // count itself is in range.
  ITEM_OF(badMixed, 13) = 0x07;
  for (const Bytes& plain : { badZero, badLarge, badMixed }) {
    // Encrypted without padding so that the faulty ending reaches decryption as it is. The default
    // would append a valid block, and decryption would then succeed.
    auto cipher = aes128CbcEncrypt(key, iv, plain, Padding::None);
    ASSERT_TRUE(cipher.ok());
    auto decrypted = aes128CbcDecrypt(key, iv, *cipher);
    EXPECT_FALSE(decrypted.ok());
    EXPECT_NE(decrypted.error().find("padding"), std::string::npos) << decrypted.error();
    EXPECT_FALSE(aes128EcbDecrypt(key, *aes128EcbEncrypt(key, plain, Padding::None)).ok());
  }
  EXPECT_FALSE(aes128CbcDecrypt(key, iv, repeat(1, 15)).ok());  // not whole blocks
  EXPECT_FALSE(aes128CbcDecrypt(key, iv, Bytes {}).ok());  // no room for padding
  EXPECT_FALSE(aes128EcbEncrypt(key, repeat(1, 20), Padding::None).ok());
  EXPECT_FALSE(aes128CbcEncrypt(repeat(1, 15), iv, "x").ok());  // short key
  EXPECT_FALSE(aes128EcbEncrypt(repeat(1, 32), "x").ok());  // AES-256 sized key
  EXPECT_FALSE(aes128CbcEncrypt(key, repeat(1, 12), "x").ok());  // short iv
  // A wrong key almost never yields valid padding; the error says what went wrong rather than returning junk.
  auto cipher = aes128CbcEncrypt(key, iv, "secret password");
  auto wrong = aes128CbcDecrypt(repeat(7, 16), iv, *cipher);
  // A wrong key can by chance give a valid ending, as a last byte of 1 is enough. Success is
  // therefore accepted here as long as the text differs.
  if (wrong.ok()) { EXPECT_NE(toText(*wrong), "secret password"); }
}

TEST(Digest, Sha256Vectors) {
  struct Case {
    std::string input;
    const char* digest;
  };
  const Case cases[] = {
    { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
    { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
    { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
      "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
    { std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0" },
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sha256Hex(c.input), c.digest) << c.input.size();
    // Any cut into pieces gives the same digest, including cuts at and around block edges.
    for (size_t piece : { size_t(1), size_t(55), size_t(63), size_t(64), size_t(65), size_t(32768) }) {
      // One byte at a time would mean a million update calls for the longest input.
      if (piece == 1 && c.input.size() > 5000) continue;
      Sha256Hasher hasher;
      // substr shortens the last piece: 56 characters in pieces of 55 arrive as 55 and 1. Empty
      // input makes no update call at all, and finish() must still give the digest of the empty
      // text.
      for (size_t at = 0; at < c.input.size(); at += piece) hasher.update(std::string_view(c.input).substr(at, piece));
      // Read before finish(), which resets the hasher.
      EXPECT_EQ(hasher.length(), c.input.size());
      EXPECT_EQ(toHex(hasher.finish()), c.digest) << c.input.size() << " in pieces of " << piece;
    }
  }
  // finish() starts afresh.
  Sha256Hasher hasher;
  // If anything of this text survived finish(), the digest below would not be that of "abc".
  hasher.update("junk");
  (void)hasher.finish();
  hasher.update("abc");
  EXPECT_EQ(toHex(hasher.finish()), ITEM_OF(cases, 1).digest);
}

TEST(Digest, HmacSha256Rfc4231) {
  Bytes key25;
  // Gives the bytes 0x01 to 0x19.
  for (uint8_t i = 1; i <= 25; ++i) key25.push_back(i);
  struct Case {
    Bytes key;
    Bytes data;
    const char* mac;  // test case 5 gives only the first 128 bits
  };
  // The keys of 131 bytes are longer than the 64-byte block of SHA-256, so HMAC hashes them first;
  // the shorter ones are filled up with zeros.
  const Case cases[] = {
    { repeat(0x0b, 20), toBytes("Hi There"), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7" },
    { toBytes("Jefe"), toBytes("what do ya want for nothing?"),
      "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843" },
    { repeat(0xaa, 20), repeat(0xdd, 50), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe" },
    { key25, repeat(0xcd, 50), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b" },
    { repeat(0x0c, 20), toBytes("Test With Truncation"), "a3b6167473100ee06e0c796c2955552b" },
    { repeat(0xaa, 131), toBytes("Test Using Larger Than Block-Size Key - Hash Key First"),
      "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54" },
    { repeat(0xaa, 131),
      toBytes("This is a test using a larger than block-size key and a larger than block-size data. The key needs "
              "to be hashed before being used by the HMAC algorithm."),
      "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2" },
  };
  for (const Case& c : cases) {
    const std::string mac = hmacSha256Hex(c.key, c.data);
    // Compares as many characters as the case lists: 32 for the truncated one, which is 128 bits,
    // and the full 64 for the rest.
    EXPECT_EQ(mac.substr(0, std::string_view(c.mac).size()), c.mac);
  }
  // An empty key is a valid HMAC key (RFC 2104 fills it with zeros), not an error or a crash.
  EXPECT_EQ(hmacSha256Hex("", "").size(), 64u);
  EXPECT_NE(hmacSha256Hex("", "x"), hmacSha256Hex("k", "x"));
}

TEST(Digest, Md5Rfc1321) {
  struct Case {
    const char* input;
    const char* digest;
  };
  // The last two inputs need a second 64-byte block: 62 characters leave no room for the end mark
  // and the 8-byte length, and 80 are longer than a block themselves.
  const Case cases[] = {
    { "", "d41d8cd98f00b204e9800998ecf8427e" },
    { "a", "0cc175b9c0f1b6a831c399e269772661" },
    { "abc", "900150983cd24fb0d6963f7d28e17f72" },
    { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
    { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
    { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f" },
    { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
      "57edf4a22be3c955ac49da2e2107b67a" },
  };
  for (const Case& c : cases) EXPECT_EQ(md5Hex(c.input), c.digest) << c.input;
}

TEST(Encoding, Base64Rfc4648AndHex) {
  struct Case {
    const char* plain;
    const char* encoded;
  };
  // Lengths 0 to 6 go through the remainders by three: one byte over ends in "==", two end in "=",
  // none needs filling.
  const Case cases[] = { { "", "" },
                         { "f", "Zg==" },
                         { "fo", "Zm8=" },
                         { "foo", "Zm9v" },
                         { "foob", "Zm9vYg==" },
                         { "fooba", "Zm9vYmE=" },
                         { "foobar", "Zm9vYmFy" } };
  for (const Case& c : cases) {
    EXPECT_EQ(base64Encode(c.plain), c.encoded);
    auto decoded = base64Decode(c.encoded);
    ASSERT_TRUE(decoded.ok()) << c.encoded << ": " << decoded.error();
    EXPECT_EQ(toText(*decoded), c.plain);
  }
  // Every byte value survives, and the two characters beyond letters and digits are "+" and "/".
  Bytes all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
  EXPECT_EQ(*base64Decode(base64Encode(all)), all);
  // The bits 111110 111111 1111 give 62, 63 and, filled with two zero bits, 60: the characters
  // "+", "/" and "8".
  EXPECT_EQ(base64Encode(Bytes { 0xfb, 0xff }), "+/8=");
  // Filling may be left out.
  EXPECT_EQ(toText(*base64Decode("Zm9vYg")), "foob");

  // A single character left over holds six bits, too few for a byte. Also refused are a wrong
  // count of filling signs, filling before the end, white space, and the "-" and "_" of the URL
  // alphabet.
  for (const char* bad :
       { "Z", "Zm9vY", "Zg=", "Zg===", "=Zg=", "Zg==Zg==", "Zm9v!A==", "Zm 9v", "Zm9v\n", "Zm-_", "Z===", "Zm9=v" }) {
    auto decoded = base64Decode(bad);
    EXPECT_FALSE(decoded.ok()) << bad;
    EXPECT_FALSE(decoded.error().empty());
  }
  EXPECT_EQ(toHex(Bytes { 0x00, 0x0f, 0xa0, 0xff }), "000fa0ff");
  // Reading takes both cases of letters, while toHex writes small ones.
  EXPECT_EQ(*fromHex("000FA0ff"), (Bytes { 0x00, 0x0f, 0xa0, 0xff }));
  // An odd number of digits, a foreign character, a space and a "0x" prefix are errors, not
  // skipped.
  for (const char* bad : { "0", "0g", "abc", " 0a", "0x00" }) EXPECT_FALSE(fromHex(bad).ok()) << bad;
}

TEST(Random, BytesDifferAndClearingEmpties) {
  auto a = randomBytes(32), b = randomBytes(32);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(a->size(), 32u);
  // Two equal draws of 32 random bytes have a chance of 1 in 2^256, so this does not fail by bad
  // luck.
  EXPECT_NE(*a, *b);
  EXPECT_TRUE(randomBytes(0)->empty());
  std::string secret = "hunter2";
  secureClear(secret);
  EXPECT_TRUE(secret.empty());
  EXPECT_TRUE(constantTimeEqual("abc", "abc"));
  EXPECT_FALSE(constantTimeEqual("abc", "abd"));
  // A shorter text that matches as far as it goes is still unequal.
  EXPECT_FALSE(constantTimeEqual("abc", "abcd"));
}
