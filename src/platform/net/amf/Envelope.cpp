/*
 * Writes and reads the remoting envelope: a version, then counted headers, then counted messages,
 * with a byte length in front of every value. When writing, each value is encoded into its own
 * buffer first, since its length has to precede it. When reading, readFrame walks the frame and
 * calls back for each value, and the callback must consume exactly that value from the shared
 * reader. decodeEnvelope keeps everything as AmfValue, while decodeReply drops the headers and
 * turns the bodies into the game's Value. Failures inside travel as exceptions and become error
 * texts in these two functions.
 */
#include "platform/net/amf/Envelope.h"

namespace platform::amf {

namespace {

// A length field with this value switches off both length checks in readSized; the value then ends
// where its own encoding ends.
constexpr uint32_t UNKNOWN_LENGTH = 0xFFFFFFFF;

std::string encodeEnvelopeValue(const AmfValue& value, uint16_t version, bool isRequestBody) {
  ByteWriter out;
  Amf0Writer writer(out);
  // Only version 3 forces the AMF3 switch. Other versions go through the AMF0 writer, which still
  // switches for types AMF0 lacks.
  if (version != 3) {
    writer.write(value);
  } else if (const auto* array = value.get<std::shared_ptr<Array>>();
             isRequestBody && array && (*array)->assoc.empty()) {
    out.u8(0x0A);  // strict array of parameters, each switching to AMF3
    out.u32(static_cast<uint32_t>((*array)->dense.size()));
    // Each parameter starts its own AMF3 context, so references are not shared between parameters.
    for (const auto& item : (*array)->dense) writer.writeAmf3(item);
  } else {
    writer.writeAmf3(value);
  }
  return std::move(out.out());
}

void writeName(ByteWriter& out, std::string_view s) {
  // The length field has 16 bits, so 65535 bytes is the limit. A longer name throws out of
  // encodeEnvelope, as a cut length would shift everything after it.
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
    // A response name of "null" marks a message that is itself a reply, so an array in its body is
    // written as one AMF3 value. With any other name the array is taken as the parameter list.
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

// The value of a header or body: its declared length must be what it takes.
template <class Read>
auto readSized(ByteReader& in, const char* what, Read read) {
  uint32_t length = in.u32();
  // Checked before the value is read, so a body cut short is reported as such and not as an error
  // somewhere inside it.
  if (length != UNKNOWN_LENGTH) in.need(length, what);
  size_t start = in.offset();
  auto value = read();
  size_t used = in.offset() - start;
  // A declared length of 10 with a value that takes 8 is refused; reading on would take the 2
  // leftover bytes for the next name.
  if (length != UNKNOWN_LENGTH && used != length) {
    in.fail(std::string(what) + " declares " + std::to_string(length) + " bytes but its value takes " +
            std::to_string(used));
  }
  return value;
}

AmfValue readSized(ByteReader& in, const DecodeLimits& limits, const char* what) {
  // A new reader for each value, so references cannot reach into another header or body.
  return readSized(in, what, [&] { return Amf0Reader(in, limits).read(); });
}

// The envelope's frame around its values; readHeader and readMessage read the values. Returns the version.
template <class Header, class Message>
uint16_t readFrame(ByteReader& in, Header readHeader, Message readMessage) {
  uint16_t version = in.u16();
  if (version != 0 && version != 3) in.fail("not an AMF envelope (version " + std::to_string(version) + ")");
  uint16_t headerCount = in.u16();
  // 7 is the least a header takes: 2 for the name length, 1 for the flag, 4 for the value length.
  // A count of 65535 thus needs 458745 bytes to be present, or the packet fails before the loop.
  in.need(size_t(headerCount) * 7, "headers");
  for (uint16_t i = 0; i < headerCount; ++i) {
    std::string name = readName(in, "header name");
    bool mustUnderstand = in.u8() != 0;
    readHeader(std::move(name), mustUnderstand);
  }
  uint16_t messageCount = in.u16();
  // 9 is two name lengths of 2, a value length of 4 and at least one byte of value.
  in.need(size_t(messageCount) * 9, "messages");
  for (uint16_t i = 0; i < messageCount; ++i) {
    std::string target = readName(in, "message target");
    std::string response = readName(in, "message response");
    readMessage(std::move(target), std::move(response));
  }
  if (in.left() != 0) in.fail(std::to_string(in.left()) + " stray bytes after the last message");
  return version;
}

}  // namespace

EnvelopeResult decodeEnvelope(std::string_view bytes, const DecodeLimits& limits) {
  EnvelopeResult result;
  ByteReader in(bytes);
  try {
    result.envelope.version = readFrame(
        in,
        [&](std::string name, bool mustUnderstand) {
          result.envelope.headers.push_back({ std::move(name), mustUnderstand, readSized(in, limits, "header") });
        },
        [&](std::string target, std::string response) {
          result.envelope.messages.push_back(
              { std::move(target), std::move(response), readSized(in, limits, "message body") });
        });
  } catch (const DecodeError& e) {
    // DecodeError does not derive from std::exception, so it needs its own handler, which also
    // adds the offset.
    result.error = e.message + " (at byte " + std::to_string(e.offset) + ")";
    result.envelope = Envelope {};
  } catch (const std::exception& e) {
    result.error = std::string("cannot decode envelope: ") + e.what();
    result.envelope = Envelope {};
  }
  return result;
}

ReplyResult decodeReply(std::string_view bytes, const DecodeLimits& limits, const ConvertLimits& convert) {
  ReplyResult result;
  ByteReader in(bytes);
  try {
    // The header value is decoded although it is dropped: that moves the reader past it, and a
    // malformed header still fails the reply.
    readFrame(
        in, [&](std::string, bool) { readSized(in, limits, "header"); },
        [&](std::string target, std::string response) {
          Value body = readSized(in, "message body", [&] {
            // A body behind the AMF3 switch, as every reply of a version 3 gateway is, goes straight to the value;
            // an AMF0 body (rare) through the AmfValue tree.
            if (in.left() > 0 && *in.raw() == 0x11) {
              // Only this branch skips the marker. The AMF0 reader below starts at the same byte
              // and needs to see it.
              in.skip(1);
              return readAmf3Value(in, limits, convert);
            }
            Value out;
            std::string error;
            // A failed conversion is rethrown as TooLargeError, so tooLarge is set just as when
            // readAmf3Value runs out of nodes.
            if (!toValue(Amf0Reader(in, limits).read(), out, &error, convert)) throw TooLargeError { error };
            return out;
          });
          result.messages.push_back({ std::move(target), std::move(response), std::move(body) });
        });
  } catch (const DecodeError& e) {
    result.error = e.message + " (at byte " + std::to_string(e.offset) + ")";
  } catch (const TooLargeError& e) {
    result.error = e.message;
    result.tooLarge = true;
  } catch (const std::exception& e) { result.error = std::string("cannot decode envelope: ") + e.what(); }
  // If the second message fails, the first is dropped too: a reply is delivered whole or not at
  // all.
  if (!result.ok()) result.messages.clear();
  return result;
}

}  // namespace platform::amf
