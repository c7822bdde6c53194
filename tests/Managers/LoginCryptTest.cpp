// The login cipher against the platform's AES with the vector built by hand.
#include <gtest/gtest.h>

#include "Managers/Crypt.h"
#include "platform/crypto/Aes.h"
#include "platform/crypto/Encoding.h"

namespace dw {
namespace {

namespace crypto = platform::crypto;

TEST(LoginCrypt, IvTextIsFilledByPkcs5AndTheResultIsBase64OfTheCiphertext) {
  const std::string key = "0123456789abcdef";
  struct Case {
    std::string iv;
    platform::Bytes vector;
  } cases[] = {
    { "1234567890123456",
      platform::Bytes(std::string_view("1234567890123456").begin(), std::string_view("1234567890123456").end()) },
    { "1402957321",
      [] {
        std::string_view text = "1402957321";
        platform::Bytes v(text.begin(), text.end());
        v.insert(v.end(), 6, 6);
        return v;
      }() },
    // A text of a large number runs past one block: its first 16 bytes are the vector.
    { "1.2345678901234568e+21",
      platform::Bytes(std::string_view("1.23456789012345").begin(), std::string_view("1.23456789012345").end()) },
  };
  for (const Case& c : cases) {
    for (std::string text :
         { std::string(), std::string("shadowleaf"), std::string("p\xC3\xA4ss w\xC3\xB6rd 16 bytes+") }) {
      auto sealed = Crypt::encrypt(text, key, c.iv);
      ASSERT_TRUE(sealed) << sealed.error();
      auto expected = crypto::aes128CbcEncrypt(key, c.vector, text);
      ASSERT_TRUE(expected);
      EXPECT_EQ(*sealed, crypto::base64Encode(*expected)) << c.iv << " " << text;
      auto opened = Crypt::decrypt(*sealed, key, c.iv);
      ASSERT_TRUE(opened) << opened.error();
      EXPECT_EQ(*opened, text);
    }
  }
  auto empty = Crypt::encrypt("", key, "1402957321");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->size(), 24u);
  EXPECT_EQ(empty->substr(22), "==");
}

TEST(LoginCrypt, RefusesKeysOfAnotherLengthAndBadInput) {
  EXPECT_FALSE(Crypt::encrypt("x", "short", "1"));
  EXPECT_FALSE(Crypt::encrypt("x", "0123456789abcdef0", "1"));
  EXPECT_FALSE(Crypt::decrypt("not base64!", "0123456789abcdef", "1"));
  EXPECT_FALSE(Crypt::decrypt("AAAA", "0123456789abcdef", "1")) << "not whole blocks";
  auto sealed = Crypt::encrypt("secret", "0123456789abcdef", "1");
  ASSERT_TRUE(sealed);
  // Another key reads the block as noise whose filling does not check out: an error, never text.
  auto wrong = Crypt::decrypt(*sealed, "fedcba9876543210", "1");
  EXPECT_FALSE(wrong.ok()) << "read as \"" << wrong.valueOr("") << "\"";
  auto right = Crypt::decrypt(*sealed, "0123456789abcdef", "1");
  ASSERT_TRUE(right.ok()) << right.error();
  EXPECT_EQ(*right, "secret");
  EXPECT_EQ(Crypt::ivText(1402957321), "1402957321");
}

}  // namespace
}  // namespace dw
