// Fuzz target for the AMF decoders: any input must end in a value or an error, never a crash, a hang or unbounded
// memory. A value that decodes must also survive being written and read back unchanged, and the decoder that builds
// the game's value straight away must agree with the AmfValue tree and its converter: the same value, or a refusal
// of the same bytes.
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

constexpr ConvertLimits kBudget { 1u << 16 };

// The tree's value, or a discarded one when the budget runs out.
platform::Value use(const AmfValue& value) {
  platform::Value out;
  if (toValue(value, out, nullptr, kBudget)) out.dump();  // must not throw on odd text
  return out;
}

void sameValue(const platform::Value& tree, const platform::Value& direct) {
  if (tree.is_discarded() != direct.is_discarded()) std::abort();
  if (!tree.is_discarded() && tree.dump() != direct.dump()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the decoder, so one corpus covers all three.
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      DecodeResult r = decodeAmf3(bytes);
      ValueResult direct = decodeAmf3Value(bytes, {}, kBudget);
      if (r.ok()) {
        sameValue(use(r.value), direct.value);
        if (direct.ok() && direct.consumed != r.consumed) std::abort();
        checkRoundTrip(r.value);
      } else if (direct.ok()) {
        std::abort();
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
      ReplyResult reply = decodeReply(bytes, {}, kBudget);
      if (r.ok()) {
        bool allFit = true;
        for (size_t i = 0; i < r.envelope.messages.size(); ++i) {
          platform::Value tree = use(r.envelope.messages[i].body);
          allFit = allFit && !tree.is_discarded();
          if (reply.ok()) sameValue(tree, reply.messages.at(i).body);
        }
        if (reply.ok() != allFit) std::abort();
        encodeEnvelope(r.envelope);
      } else if (reply.ok()) {
        std::abort();
      }
    }
  }
  return 0;
}
