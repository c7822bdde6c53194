#pragma once
// engine.io and socket.io packets as they travel in WebSocket frames: pure functions, no I/O, so that they can be
// tested and fuzzed on their own.
//
// engine.io protocol 4 goes with socket.io protocol 5 (servers of major 3 and 4), engine.io protocol 3 with socket.io
// protocol 4 (servers of major 2). The differences that reach these functions: a binary frame of protocol 3 starts
// with the packet type byte; error packets of socket.io 5 carry an object, of socket.io 4 usually a text.
//
// Binary attachments are nlohmann binary values inside the payload. Encoding replaces each one with a placeholder
// {"_placeholder": true, "num": n} and lists the bytes to send as the binary frames that follow; decoding puts the
// frames back in place.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"

namespace platform {

struct EnginePacket {
  enum class Type { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };
  Type type { Type::Message };
  std::string data;
  bool binary { false };  // a message carried in a binary frame
};

// One WebSocket frame -> one engine.io packet. binaryFrame tells how the frame came; eio is 3 or 4.
std::optional<EnginePacket> decodeEnginePacket(std::string_view frame, bool binaryFrame, int eio, std::string* error);
// The frame to send for a packet (binary packets go in binary frames).
std::string encodeEnginePacket(const EnginePacket& packet, int eio);

// The engine's open packet.
struct EngineHandshake {
  std::string sid;
  int64_t pingInterval { 25'000 };
  int64_t pingTimeout { 20'000 };
  int64_t maxPayload { 0 };  // 0: not given
};
std::optional<EngineHandshake> decodeHandshake(std::string_view data, std::string* error);

struct SocketIoPacket {
  enum class Type { Connect = 0, Disconnect = 1, Event = 2, Ack = 3, Error = 4, BinaryEvent = 5, BinaryAck = 6 };
  Type type { Type::Event };
  std::string nsp { "/" };
  int64_t id { -1 };  // acknowledgement id, -1 for none
  bool hasData { false };
  Value data;  // events and acks: an array; connect: an object; error: an object or a text
  int attachments { 0 };  // binary frames that follow (binary types only)
};

// Largest number of binary attachments accepted in one packet.
constexpr int MAX_ATTACHMENTS = 256;

// The text of a socket.io packet (the engine message's data). Placeholders stay as they are until reconstruct().
std::optional<SocketIoPacket> decodeSocketIoPacket(std::string_view text, std::string* error);
// Replaces the placeholders of data with the attachments; false (and error) on a placeholder that does not fit.
bool reconstructAttachments(Value& data, std::vector<std::string>& attachments, std::string* error);

struct EncodedSocketIoPacket {
  std::string text;
  std::vector<std::string> attachments;  // the binary frames to send after the text, in order
};
// Encodes a packet; an event or ack whose data holds binary values becomes a binary event or ack.
EncodedSocketIoPacket encodeSocketIoPacket(const SocketIoPacket& packet);

// Whether v holds a binary value anywhere.
bool hasBinary(const Value& v);

}  // namespace platform
