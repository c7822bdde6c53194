/*
 * Encrypts and decrypts AES-128 through OpenSSL's EVP interface. The CBC functions go through
 * runCbc, which checks the vector's length; the ECB ones call run directly with a null vector. run
 * checks the key and input lengths, then takes a fresh context through init, update and final, the
 * order EVP requires. Failures come back as error values, and no cipher state outlives a call.
 */
#include "platform/crypto/Aes.h"

#include <openssl/evp.h>

#include <memory>

namespace platform::crypto {
namespace {

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

enum class Direction { Encrypt, Decrypt };

Result<Bytes> run(const EVP_CIPHER* cipher, Direction direction, ByteView key, const uint8_t* iv, ByteView input,
                  Padding padding) {
  if (key.size() != kAesBlockSize) {
    return fail("AES-128 needs a 16-byte key, got " + std::to_string(key.size()) + " bytes");
  }
  // Only padded encryption takes a length that is not whole blocks: 20 bytes become 32, while
  // decrypting 20 bytes or encrypting them unpadded fails.
  const bool blocksOnly = direction == Direction::Decrypt || padding == Padding::None;
  if (blocksOnly && input.size() % kAesBlockSize != 0) {
    return fail("AES input of " + std::to_string(input.size()) + " bytes is not whole 16-byte blocks");
  }
  // An empty input passes the test above, since 0 % 16 is 0, yet padded ciphertext has at least
  // one block.
  if (direction == Direction::Decrypt && padding == Padding::Pkcs5 && input.empty()) {
    return fail("AES ciphertext is empty, so it cannot hold its padding");
  }
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return fail("AES context could not be made");
  const int enc = direction == Direction::Encrypt ? 1 : 0;
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv, enc) != 1) {
    return fail("AES could not be set up");
  }
  // EVP pads by default, so Padding::None must switch it off before data goes in.
  EVP_CIPHER_CTX_set_padding(ctx.get(), padding == Padding::Pkcs5 ? 1 : 0);

  // The extra block leaves room for padding: 16 plain bytes become 32.
  Bytes out(input.size() + kAesBlockSize);
  int written = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1) {
    return fail("AES failed");
  }
  int tail = 0;
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) {
    // The update step may already have written plaintext, so the buffer is wiped before it is
    // freed.
    OPENSSL_cleanse(out.data(), out.size());
    return fail(direction == Direction::Decrypt ? "AES padding is not valid (wrong key or damaged data)"
                                                : "AES failed");
  }
  // Clear the slack too: it may hold plaintext from a decryption.
  const size_t used = static_cast<size_t>(written + tail);
  OPENSSL_cleanse(out.data() + used, out.size() - used);
  out.resize(used);
  return out;
}

Result<Bytes> runCbc(Direction direction, ByteView key, ByteView iv, ByteView input, Padding padding) {
  if (iv.size() != kAesBlockSize) {
    return fail("AES-128 CBC needs a 16-byte initialisation vector, got " + std::to_string(iv.size()) + " bytes");
  }
  return run(EVP_aes_128_cbc(), direction, key, iv.data(), input, padding);
}

}  // namespace

Result<Bytes> aes128CbcEncrypt(ByteView key, ByteView iv, ByteView plain, Padding padding) {
  return runCbc(Direction::Encrypt, key, iv, plain, padding);
}

Result<Bytes> aes128CbcDecrypt(ByteView key, ByteView iv, ByteView cipher, Padding padding) {
  return runCbc(Direction::Decrypt, key, iv, cipher, padding);
}

Result<Bytes> aes128EcbEncrypt(ByteView key, ByteView plain, Padding padding) {
  return run(EVP_aes_128_ecb(), Direction::Encrypt, key, nullptr, plain, padding);
}

Result<Bytes> aes128EcbDecrypt(ByteView key, ByteView cipher, Padding padding) {
  return run(EVP_aes_128_ecb(), Direction::Decrypt, key, nullptr, cipher, padding);
}

Bytes pkcs5Pad(ByteView data, size_t blockSize) {
  // 20 bytes in 16-byte blocks get 12 bytes of value 12. blockSize must be 1 to 255, so that the
  // count fits a byte.
  const size_t fill = blockSize - data.size() % blockSize;
  Bytes out = data.copy();
  out.insert(out.end(), fill, static_cast<uint8_t>(fill));
  return out;
}

}  // namespace platform::crypto
