#pragma once
// AES-128 in CBC and ECB mode. Keys and initialisation vectors are exactly 16 bytes; anything else is an error
// value, as are a ciphertext whose length is not whole blocks and, when unpadding, a bad PKCS#5 filling.
#include "platform/core/Bytes.h"
#include "platform/core/Result.h"

namespace platform::crypto {

constexpr size_t kAesBlockSize = 16;

enum class Padding {
  // PKCS#5 (the same as PKCS#7 for 16-byte blocks): 1 to 16 bytes, each holding the count, always appended.
  Pkcs5,
  // No filling: the input must already be whole blocks, and decrypted bytes are returned as they are.
  None,
};

Result<Bytes> aes128CbcEncrypt(ByteView key, ByteView iv, ByteView plain, Padding padding = Padding::Pkcs5);
Result<Bytes> aes128CbcDecrypt(ByteView key, ByteView iv, ByteView cipher, Padding padding = Padding::Pkcs5);
Result<Bytes> aes128EcbEncrypt(ByteView key, ByteView plain, Padding padding = Padding::Pkcs5);
Result<Bytes> aes128EcbDecrypt(ByteView key, ByteView cipher, Padding padding = Padding::Pkcs5);

// The bytes followed by PKCS#5 filling up to the next multiple of blockSize (a whole block when already aligned).
Bytes pkcs5Pad(ByteView data, size_t blockSize = kAesBlockSize);

}  // namespace platform::crypto
