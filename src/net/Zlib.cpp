#include "net/Zlib.h"

namespace dw {

platform::Result<std::string> Zlib::decompress(platform::Bytes& bytes, size_t limit) {
  platform::Result<platform::Bytes> inflated = platform::zlib::inflate(bytes, limit);
  if (!inflated) return platform::fail("zlib: " + inflated.error());
  bytes = std::move(*inflated);
  return platform::toText(bytes);
}

platform::Bytes Zlib::compress(std::string_view text) {
  // Deflating memory we hold cannot fail short of running out of it.
  return platform::zlib::deflate(text).valueOr({});
}

}  // namespace dw
