// The engine.io and socket.io packet codec on its own: what each protocol puts in a frame, and the frames it refuses.
#include "platform/net/socketio/SocketIoPacket.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using T = SocketIoPacket::Type;

// Rows are driven through one loop that decodes the text and compares the fields; a comment beside
// a row marks a form that only protocol 4 uses.
TEST(SocketIoPacket, DecodesWhatServersSend) {
  struct Case {
    std::string text;
    T type;
    std::string nsp;
    // Here -1 stands for a packet without an acknowledgement id. In 2/pvp,12[...] the digits
    // between the comma and the JSON give 12.
    int64_t id;
    std::string data;  // JSON, "" for none
    // The count written before the dash of a binary packet: 52- is type 5 with two attachments,
    // and 61-3[...] is type 6 with one attachment and id 3.
    int attachments;
  };
  const Case cases[] = {
    { "0", T::Connect, "/", -1, "", 0 },
    { R"(0/pvp,{"sid":"x1"})", T::Connect, "/pvp", -1, R"({"sid":"x1"})", 0 },
    { "0/chat", T::Connect, "/chat", -1, "", 0 },  // protocol 4: no comma
    { "0/chat?token=1,", T::Connect, "/chat", -1, "", 0 },  // protocol 4: connect query
    { "1/pvp,", T::Disconnect, "/pvp", -1, "", 0 },
    { R"(2["tick",1])", T::Event, "/", -1, R"(["tick",1])", 0 },
    { R"(2/pvp,12["Room.join",{"id":"r"}])", T::Event, "/pvp", 12, R"(["Room.join",{"id":"r"}])", 0 },
    { R"(3/pvp,12[])", T::Ack, "/pvp", 12, "[]", 0 },
    { R"(4/private,{"message":"not allowed"})", T::Error, "/private", -1, R"({"message":"not allowed"})", 0 },
    { R"(4"Invalid namespace")", T::Error, "/", -1, R"("Invalid namespace")", 0 },
    { R"(52-/pvp,["b",{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}])", T::BinaryEvent, "/pvp", -1,
      R"(["b",{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}])", 2 },
    { R"(61-3[{"_placeholder":true,"num":0}])", T::BinaryAck, "/", 3, R"([{"_placeholder":true,"num":0}])", 1 },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto p = decodeSocketIoPacket(c.text, &error);
    // This has to be an ASSERT because p is dereferenced below. A failure ends the whole test, so
    // the rows after it do not run.
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->type, c.type);
    EXPECT_EQ(p->nsp, c.nsp);
    EXPECT_EQ(p->id, c.id);
    EXPECT_EQ(p->hasData, !c.data.empty());
    // Compared as parsed values, so the check does not depend on how the JSON was spelled.
    if (!c.data.empty()) { EXPECT_EQ(p->data, parseJson(c.data)); }
    EXPECT_EQ(p->attachments, c.attachments);
  }
}

TEST(SocketIoPacket, RefusesBrokenPackets) {
  // An event needs an array that starts with a string, an acknowledgement needs an array, a
  // disconnect takes no payload, and a binary packet needs its count and dash. The last two rows
  // are about limits: brackets nested 200 deep, and an id of twenty ones, which is larger than an
  // int64_t can hold.
  const std::string cases[] = {
    "",
    "7",
    "x",
    "2",
    "2[]",
    "2[1]",
    R"(2["a")",
    "3[1]",
    R"(3{"a":1})",
    "0[1]",
    "1/pvp,{}",
    "4 12",
    "5[\"a\"]",
    "5-[\"a\"]",
    "5999-[\"a\"]",
    "2" + std::string(200, '[') + std::string(200, ']'),
    "3" + std::string(20, '1') + "[]",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(decodeSocketIoPacket(text, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(SocketIoPacket, BinaryAttachmentsGoOutAsPlaceholdersAndComeBack) {
  SocketIoPacket p;
  p.type = T::Event;
  p.nsp = "/pvp";
  p.id = 4;
  p.hasData = true;
  // One blob is used at two depths and still goes out as two frames, numbered 0 and 1 in the order
  // they are met.
  Value blob = Value::binary(std::vector<uint8_t> { 0, 255 });
  p.data = { "upload", blob, { { "inner", { 1, blob } } } };
  // The type stays Event in p; the encoder writes 5 instead of 2 because the data holds binaries.
  auto encoded = encodeSocketIoPacket(p);
  EXPECT_EQ(encoded.text,
            R"(52-/pvp,4["upload",{"_placeholder":true,"num":0},{"inner":[1,{"_placeholder":true,"num":1}]}])");
  ASSERT_EQ(encoded.attachments.size(), 2u);
  // The explicit length is needed, since a C string would end at the leading zero byte.
  EXPECT_EQ(encoded.attachments[0], std::string("\x00\xff", 2));

  auto back = decodeSocketIoPacket(encoded.text, nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->attachments, 2);
  std::string error;
  // Works in place: the placeholders in back->data are replaced by the frames they number.
  ASSERT_TRUE(reconstructAttachments(back->data, encoded.attachments, &error)) << error;
  EXPECT_EQ(back->data, p.data);

  // Placeholders that point past the frames, or at one frame twice.
  for (const char* text : { R"(51-["a",{"_placeholder":true,"num":1}])",
                            R"(52-["a",{"_placeholder":true,"num":0},{"_placeholder":true,"num":0}])" }) {
    SCOPED_TRACE(text);
    auto bad = decodeSocketIoPacket(text, nullptr);
    ASSERT_TRUE(bad);
    // As many frames as the packet announces, so the count itself is right and the refusal must
    // come from the numbering: with 51- there is one frame, index 0, and the placeholder asks for
    // 1.
    std::vector<std::string> frames(static_cast<size_t>(bad->attachments), "x");
    EXPECT_FALSE(reconstructAttachments(bad->data, frames, &error));
  }
}

TEST(EnginePacket, FramesOfBothProtocols) {
  struct Case {
    std::string frame;
    bool binary;
    // The protocol decides the binary framing: 4 sends the bytes bare, while 3 puts the type byte
    // 4 in front, so 04 01 02 carries 01 02.
    int eio;
    EnginePacket::Type type;
    std::string data;
  };
  const Case cases[] = {
    { "2", false, 4, EnginePacket::Type::Ping, "" },
    { "3probe", false, 3, EnginePacket::Type::Pong, "probe" },
    { "42[\"a\"]", false, 4, EnginePacket::Type::Message, "2[\"a\"]" },
    { std::string("\x01\x02", 2), true, 4, EnginePacket::Type::Message, std::string("\x01\x02", 2) },
    { std::string("\x04\x01\x02", 3), true, 3, EnginePacket::Type::Message, std::string("\x01\x02", 2) },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    auto p = decodeEnginePacket(c.frame, c.binary, c.eio, nullptr);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->type, c.type);
    EXPECT_EQ(p->data, c.data);
    // Encoding the decoded packet must give back the same frame, type byte included.
    EXPECT_EQ(encodeEnginePacket(*p, c.eio), c.frame);
  }
  EXPECT_FALSE(decodeEnginePacket("", false, 4, nullptr));
  EXPECT_FALSE(decodeEnginePacket("9", false, 4, nullptr));
  EXPECT_FALSE(decodeEnginePacket(std::string("\x01", 1), true, 3, nullptr));  // protocol 3 needs the type byte

  auto h =
      decodeHandshake(R"({"sid":"s","upgrades":[],"pingInterval":300,"pingTimeout":200,"maxPayload":1e6})", nullptr);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->sid, "s");
  EXPECT_EQ(h->pingInterval, 300);
  EXPECT_EQ(h->pingTimeout, 200);
  // The server may write the number as 1e6; it is still read as the integer 1000000.
  EXPECT_EQ(h->maxPayload, 1000000);
  // A handshake has to be a JSON object with a non-empty sid; intervals alone are not enough.
  for (const char* bad : { "", "[]", R"({"pingInterval":1})", R"({"sid":""})", "{" })
    EXPECT_FALSE(decodeHandshake(bad, nullptr)) << bad;
}

}  // namespace
