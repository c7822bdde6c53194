#pragma once
// Bytes from the operating system's secure random source, and clearing of buffers that held secrets.
#include <string>

#include "platform/core/Bytes.h"
#include "platform/core/Result.h"

namespace platform::crypto {

Result<Bytes> randomBytes(size_t count);

// Overwrites the buffer in a way the compiler cannot drop, then empties it.
void secureClear(Bytes& bytes);
void secureClear(std::string& text);

// Compares in time that depends only on the lengths, for checking MACs and digests.
bool constantTimeEqual(ByteView a, ByteView b);

}  // namespace platform::crypto
