// Fuzz target for the AMF decoders: any input must end in a value or an error, never a crash, a hang or unbounded
// memory. A value that decodes must also survive being written and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/net/amf/AmfCodec.h"
#include "platform/net/amf/Envelope.h"

using namespace platform::amf;

namespace {

void checkRoundTrip(const AmfValue& value) {
  DecodeResult again = decodeAmf3(encodeAmf3(value), DecodeLimits { 1024 });
  if (!again.ok() || !equal(again.value, value)) std::abort();
}

void use(const AmfValue& value) {
  platform::Value out;
  if (toValue(value, out, nullptr, ConvertLimits { 1u << 16 })) out.dump();  // must not throw on odd text
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the decoder, so one corpus covers all three.
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      DecodeResult r = decodeAmf3(bytes);
      if (r.ok()) {
        use(r.value);
        checkRoundTrip(r.value);
      }
      break;
    }
    case 1: {
      DecodeResult r = decodeAmf0(bytes);
      if (r.ok()) {
        use(r.value);
        checkRoundTrip(r.value);
      }
      break;
    }
    default: {
      EnvelopeResult r = decodeEnvelope(bytes);
      if (r.ok()) {
        for (const auto& m : r.envelope.messages) use(m.body);
        encodeEnvelope(r.envelope);
      }
    }
  }
  return 0;
}
