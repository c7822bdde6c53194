#pragma once
// zlib streams of JSON text: the game-data files and the PvP replays.
#include <string>
#include <string_view>

#include "platform/core/Bytes.h"
#include "platform/core/Result.h"
#include "platform/zlib/Zlib.h"

namespace dw {

class Zlib {
 public:
  static constexpr size_t DEFAULT_LIMIT = platform::zlib::kDefaultInflateLimit;

  // Inflates the stream held in bytes and returns the content as UTF-8 text; bytes is replaced by the inflated
  // content. A stream that is not complete, or that would inflate past the limit, is an error and leaves bytes
  // as they were.
  static platform::Result<std::string> decompress(platform::Bytes& bytes, size_t limit = DEFAULT_LIMIT);
  // The UTF-8 bytes of the text as one zlib stream.
  static platform::Bytes compress(std::string_view text);
};

}  // namespace dw
