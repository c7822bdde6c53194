// Fuzz target for the engine.io and socket.io packet decoders: any frame must end in a packet or an error, never a
// crash, a hang or unbounded memory. A packet that decodes must survive being encoded and decoded again unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/socketio/SocketIoPacket.h"

using namespace platform;

namespace {

void checkRoundTrip(const SocketIoPacket& packet) {
  SocketIoPacket withBinary = packet;
  EncodedSocketIoPacket encoded = encodeSocketIoPacket(withBinary);
  auto again = decodeSocketIoPacket(encoded.text, nullptr);
  if (!again) std::abort();
  if (again->nsp != packet.nsp || again->id != packet.id || again->hasData != packet.hasData) std::abort();
  if (encoded.attachments.size() != static_cast<size_t>(again->attachments)) std::abort();
  std::vector<std::string> frames = encoded.attachments;
  if (!reconstructAttachments(again->data, frames, nullptr)) std::abort();
  if (again->data != packet.data) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the protocol and how the frame came; the rest is the frame.
  uint8_t mode = data[0];
  std::string_view frame(reinterpret_cast<const char*>(data) + 1, size - 1);
  int eio = (mode & 1) ? 3 : 4;
  bool binaryFrame = (mode & 2) != 0;

  std::string error;
  auto engine = decodeEnginePacket(frame, binaryFrame, eio, &error);
  if (!engine) return 0;
  if (encodeEnginePacket(*engine, eio) != frame) std::abort();
  if (engine->type == EnginePacket::Type::Open) {
    (void)decodeHandshake(engine->data, &error);
    return 0;
  }
  if (engine->type != EnginePacket::Type::Message || engine->binary) return 0;

  auto packet = decodeSocketIoPacket(engine->data, &error);
  if (!packet) return 0;
  // Feed slices of the frame as the attachments that follow. Data whose placeholders name no attachment (also in a
  // packet that announces none) is refused here, as the client refuses it, so it never reaches the round trip.
  std::vector<std::string> attachments;
  for (int i = 0; i < packet->attachments; ++i)
    attachments.emplace_back(frame.substr(std::min(frame.size(), static_cast<size_t>(i)), 3));
  if (!reconstructAttachments(packet->data, attachments, &error)) return 0;
  checkRoundTrip(*packet);
  return 0;
}
