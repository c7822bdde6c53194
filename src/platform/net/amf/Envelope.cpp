#include "platform/net/amf/Envelope.h"

namespace platform::amf {

namespace {

constexpr uint32_t UNKNOWN_LENGTH = 0xFFFFFFFF;

std::string encodeEnvelopeValue(const AmfValue& value, uint16_t version, bool isRequestBody) {
  ByteWriter out;
  Amf0Writer writer(out);
  if (version != 3) {
    writer.write(value);
  } else if (const auto* array = value.get<std::shared_ptr<Array>>(); isRequestBody && array && (*array)->assoc.empty()) {
    out.u8(0x0A);  // strict array of parameters, each switching to AMF3
    out.u32(static_cast<uint32_t>((*array)->dense.size()));
    for (const auto& item : (*array)->dense) writer.writeAmf3(item);
  } else {
    writer.writeAmf3(value);
  }
  return std::move(out.out());
}

void writeName(ByteWriter& out, std::string_view s) {
  if (s.size() > 0xFFFF) throw std::length_error("envelope name too long");
  out.u16(static_cast<uint16_t>(s.size()));
  out.bytes(s);
}

}  // namespace

std::string encodeEnvelope(const Envelope& envelope) {
  ByteWriter out;
  out.u16(envelope.version);
  out.u16(static_cast<uint16_t>(envelope.headers.size()));
  for (const auto& h : envelope.headers) {
    writeName(out, h.name);
    out.u8(h.mustUnderstand ? 1 : 0);
    std::string value = encodeEnvelopeValue(h.value, envelope.version, false);
    out.u32(static_cast<uint32_t>(value.size()));
    out.bytes(value);
  }
  out.u16(static_cast<uint16_t>(envelope.messages.size()));
  for (const auto& m : envelope.messages) {
    writeName(out, m.target);
    writeName(out, m.response);
    std::string body = encodeEnvelopeValue(m.body, envelope.version, m.response != "null");
    out.u32(static_cast<uint32_t>(body.size()));
    out.bytes(body);
  }
  return std::move(out.out());
}

namespace {

std::string readName(ByteReader& in, const char* what) {
  uint16_t length = in.u16();
  return std::string(in.bytes(length, what));
}

AmfValue readSized(ByteReader& in, const DecodeLimits& limits, const char* what) {
  uint32_t length = in.u32();
  if (length != UNKNOWN_LENGTH) in.need(length, what);
  size_t start = in.offset();
  AmfValue value = Amf0Reader(in, limits).read();
  size_t used = in.offset() - start;
  if (length != UNKNOWN_LENGTH && used != length) {
    in.fail(std::string(what) + " declares " + std::to_string(length) + " bytes but its value takes " +
            std::to_string(used));
  }
  return value;
}

}  // namespace

EnvelopeResult decodeEnvelope(std::string_view bytes, const DecodeLimits& limits) {
  EnvelopeResult result;
  ByteReader in(bytes);
  try {
    uint16_t version = in.u16();
    if (version != 0 && version != 3) in.fail("not an AMF envelope (version " + std::to_string(version) + ")");
    result.envelope.version = version;
    uint16_t headerCount = in.u16();
    in.need(size_t(headerCount) * 7, "headers");
    for (uint16_t i = 0; i < headerCount; ++i) {
      EnvelopeHeader h;
      h.name = readName(in, "header name");
      h.mustUnderstand = in.u8() != 0;
      h.value = readSized(in, limits, "header");
      result.envelope.headers.push_back(std::move(h));
    }
    uint16_t messageCount = in.u16();
    in.need(size_t(messageCount) * 9, "messages");
    for (uint16_t i = 0; i < messageCount; ++i) {
      EnvelopeMessage m;
      m.target = readName(in, "message target");
      m.response = readName(in, "message response");
      m.body = readSized(in, limits, "message body");
      result.envelope.messages.push_back(std::move(m));
    }
    if (in.left() != 0) in.fail(std::to_string(in.left()) + " stray bytes after the last message");
  } catch (const DecodeError& e) {
    result.error = e.message + " (at byte " + std::to_string(e.offset) + ")";
    result.envelope = Envelope {};
  } catch (const std::exception& e) {
    result.error = std::string("cannot decode envelope: ") + e.what();
    result.envelope = Envelope {};
  }
  return result;
}

}  // namespace platform::amf
