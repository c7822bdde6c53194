#pragma once
// The remoting envelope posted to the gateway: a version, named headers and messages (a target, a response address
// and a body). A request's message targets "Service.method" with the response address "/N"; the gateway answers
// with "/N/onResult" (the reply) or "/N/onStatus" (a fault) and the response address "null".
//
// Values in an envelope are AMF0 on the wire. With version 3 every header value and body goes through the AMF3
// switch marker, and a request body (the list of call parameters) is an AMF0 strict array whose items switch to
// AMF3 each on their own. Each top-level header value and body has its own reference tables.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/amf/AmfCodec.h"

namespace platform::amf {

struct EnvelopeHeader {
  std::string name;
  bool mustUnderstand = false;
  AmfValue value;
};

struct EnvelopeMessage {
  std::string target;
  std::string response;
  AmfValue body;
};

struct Envelope {
  uint16_t version = 3;  // 0: AMF0 values, 3: AMF3 values behind the switch marker
  std::vector<EnvelopeHeader> headers;
  std::vector<EnvelopeMessage> messages;
};

struct EnvelopeResult {
  Envelope envelope;
  std::string error;
  bool ok() const { return error.empty(); }
};

// The gateway's answer with each message body read straight into the game's value (see decodeAmf3Value); header
// values are checked and dropped.
struct ReplyMessage {
  std::string target;
  std::string response;
  Value body;
};

struct ReplyResult {
  std::vector<ReplyMessage> messages;
  std::string error;
  bool tooLarge = false;  // a body ran out of its node budget; otherwise error means the bytes are malformed
  bool ok() const { return error.empty(); }
};

std::string encodeEnvelope(const Envelope& envelope);
// Header and message lengths must match what their values take (0xFFFFFFFF means "not given"); counts are checked
// against the bytes left; nothing may follow the last message.
EnvelopeResult decodeEnvelope(std::string_view bytes, const DecodeLimits& limits = {});
ReplyResult decodeReply(std::string_view bytes, const DecodeLimits& limits = {}, const ConvertLimits& convert = {});

}  // namespace platform::amf
