// Values and envelopes encoded here and read by an independent JavaScript implementation, and the other way round.
//
// The peer library departs from the format in a few places, so the table leaves those out (they are covered by
// the byte-exact tests in CodecTest.cpp): it writes and reads sealed members name/value interleaved (identical on
// the wire only for one sealed member), it skips the fixed flag and element type of object vectors and the weak-keys
// flag of dictionaries, it drops null items from arrays, its encoder refuses negative items of integer vectors, and
// its AMF0 side has no strict arrays and takes an ECMA array's entry count for its length.
#include <gtest/gtest.h>

#include "NodePeer.h"
#include "Tagged.h"
#include "platform/net/amf/AmfCodec.h"
#include "platform/net/amf/Envelope.h"
#include "support/ListReads.h"

using namespace platform;
using namespace platform::amf;

namespace {

Value ask(NodePeer& peer, const Value& request) {
  peer.writeLine(request.dump());
  Value answer = parseJson(peer.readLine());
  EXPECT_TRUE(answer.value("ok", false)) << request.dump().substr(0, 300) << " -> " << answer.dump().substr(0, 300);
  return answer;
}

std::shared_ptr<Object> sealed1(std::string cls, std::string name, AmfValue v) {
  return makeSealedObject(std::move(cls), { { std::move(name), std::move(v) } });
}

struct Case {
  const char* name;
  AmfValue value;
  bool amf0 = true;  // the peer's AMF0 side handles it too
  bool fromPeer = true;  // the peer can encode it
};

std::vector<Case> cases() {
  std::vector<Case> c;
  c.push_back({ "undefined", AmfValue() });
  c.push_back({ "null", AmfValue::null() });
  c.push_back({ "true", AmfValue(true) });
  c.push_back({ "false", AmfValue(false) });
  for (int32_t i : { 0, 1, -1, 127, 128, 16383, 16384, 2097151, 2097152, AMF3_INT_MAX, AMF3_INT_MIN }) {
    c.push_back({ "integer", AmfValue(i) });
  }
  for (double d : { 268435456.0, -268435457.0, 1.5, -0.25, 1e300, 5e-324, 4294967295.0 }) {
    c.push_back({ "double", AmfValue(d) });
  }
  c.push_back({ "NaN", AmfValue(std::nan("")) });
  c.push_back({ "infinity", AmfValue(-INFINITY) });
  c.push_back({ "empty string", AmfValue("") });
  c.push_back({ "unicode string", AmfValue("Duskwarden \xe6\x97\xa5\xe6\x9c\xac \xe2\x9c\x93") });
  c.push_back({ "long string", AmfValue(std::string(70000, 'x')) });
  c.push_back({ "date", AmfValue(Date { 1700000000123.0 }) });
  c.push_back({ "dense array", AmfValue(makeArray({ 1, "two", 3.5, true, makeArray({ "nested" }) })), false });
  c.push_back({ "repeated strings", AmfValue(makeArray({ "a", "bb", "a", "bb", "a" })), false });
  {
    auto mixed = makeArray({ 1, 2 });
    mixed->assoc = { { "name", "mixed" }, { "size", 2 } };
    c.push_back({ "mixed array", AmfValue(mixed), false });
  }
  c.push_back({ "object", AmfValue(makeObject({ { "char_id", 123456 },
                                                { "sessionkey", "abc" },
                                                { "inner", makeObject({ { "deep", -7 } }) } })) });
  {
    auto shared = makeObject({ { "id", 7 } });
    c.push_back({ "shared object", AmfValue(makeObject({ { "first", shared }, { "second", shared } })) });
    auto list = makeArray({ shared, shared, shared });
    c.push_back({ "shared in array", AmfValue(list), false });
  }
  {
    // One traits object for many objects: written once, then referenced.
    auto traits = std::make_shared<Traits>();
    std::vector<AmfValue> rows;
    for (int i = 0; i < 20; ++i) {
      auto o = std::make_shared<Object>();
      o->traits = traits;
      o->dynamicMembers = { { "row", i }, { "label", "row " + std::to_string(i % 3) } };
      rows.push_back(AmfValue(o));
    }
    c.push_back({ "traits references", AmfValue(makeArray(std::move(rows))), false });
  }
  c.push_back({ "typed object", AmfValue(sealed1("game.Point", "x", 3)) });
  c.push_back({ "byte array", AmfValue(makeByteArray({ 0, 1, 2, 0x7f, 0x80, 0xff })), false });
  c.push_back({ "empty byte array", AmfValue(makeByteArray({})), false });
  {
    auto v = std::make_shared<IntVector>();
    v->items = { 0, -1, 2147483647, -2147483647 - 1 };
    c.push_back({ "int vector", AmfValue(v), false, false });
    auto positive = std::make_shared<IntVector>();
    positive->items = { 0, 1, 2147483647 };
    c.push_back({ "positive int vector", AmfValue(positive), false });
    auto u = std::make_shared<UintVector>();
    u->items = { 0, 1, 4294967295u };
    u->fixed = true;
    c.push_back({ "fixed uint vector", AmfValue(u), false });
    auto d = std::make_shared<DoubleVector>();
    d->items = { 0.5, -1e10, 3 };
    c.push_back({ "double vector", AmfValue(d), false });
  }
  return c;
}

struct Interop : ::testing::Test {
  NodePeer peer { "codec.js" };
};

}  // namespace

TEST_F(Interop, ValuesEncodedHereAreReadByThePeer) {
  for (const auto& c : cases()) {
    Value expected = tagged::of(c.value);
    Value a3 = ask(peer, { { "op", "decode3" }, { "hex", tagged::hex(encodeAmf3(c.value)) } });
    EXPECT_EQ(a3["value"], expected) << "AMF3 " << c.name;
    if (!c.amf0) continue;
    Value a0 = ask(peer, { { "op", "decode0" }, { "hex", tagged::hex(encodeAmf0(c.value)) } });
    EXPECT_EQ(a0["value"], expected) << "AMF0 " << c.name;
  }
}

TEST_F(Interop, ValuesEncodedByThePeerAreReadHere) {
  for (const auto& c : cases()) {
    if (!c.fromPeer) continue;
    Value expected = tagged::of(c.value);
    for (const char* op : { "encode3", "encode0" }) {
      if (std::string(op) == "encode0" && !c.amf0) continue;
      Value answer = ask(peer, { { "op", op }, { "value", expected } });
      std::string bytes = tagged::unhex(answer.value("hex", ""));
      DecodeResult r = std::string(op) == "encode3" ? decodeAmf3(bytes) : decodeAmf0(bytes);
      ASSERT_TRUE(r.ok()) << op << " " << c.name << ": " << r.error;
      EXPECT_EQ(r.consumed, bytes.size()) << op << " " << c.name;
      EXPECT_EQ(tagged::of(r.value), expected) << op << " " << c.name;
    }
  }
}

TEST_F(Interop, EnvelopesCrossBothWays) {
  // A request as the client sends it: the signing header and one call whose single parameter is the argument list.
  Envelope request;
  request.headers.push_back({ "rid", false, AmfValue("1712345678-abcdef") });
  request.messages.push_back({ "SystemLogin.checkVersion", "/1",
                               AmfValue(makeArray({ makeArray({ 123, "session", makeObject({ { "k", 1.5 } }) }) })) });
  request.messages.push_back({ "Analytics.libraries", "/2", AmfValue(makeArray({ AmfValue::null() })) });
  Value answer = ask(peer, { { "op", "decodeEnvelope" }, { "hex", tagged::hex(encodeEnvelope(request)) } });
  const Value& env = answer["envelope"];
  EXPECT_EQ(env["version"], 3);
  ASSERT_EQ(env["headers"].size(), 1u);
  EXPECT_EQ(env["headers"][0]["name"], "rid");
  EXPECT_EQ(env["headers"][0]["mustUnderstand"], false);
  EXPECT_EQ(env["headers"][0]["value"], tagged::of(AmfValue("1712345678-abcdef")));
  ASSERT_EQ(env["messages"].size(), 2u);
  EXPECT_EQ(env["messages"][0]["target"], "SystemLogin.checkVersion");
  EXPECT_EQ(env["messages"][0]["response"], "/1");
  EXPECT_EQ(env["messages"][0]["body"], tagged::of(ITEM_OF(request.messages, 0).body));
  EXPECT_EQ(env["messages"][1]["body"], tagged::of(ITEM_OF(request.messages, 1).body));

  // A reply as a gateway sends it, with a result and a fault.
  Value reply = {
    { "version", 3 },
    { "headers", Value::array() },
    { "messages",
      { { { "target", "/1/onResult" },
          { "response", "null" },
          { "body", tagged::of(AmfValue(makeObject({ { "status", 1 }, { "result", "ok" } }))) } },
        { { "target", "/2/onStatus" },
          { "response", "null" },
          { "body", tagged::of(AmfValue(makeObject({ { "code", "Server.Fault" } }))) } } } },
  };
  answer = ask(peer, { { "op", "encodeEnvelope" }, { "envelope", reply } });
  EnvelopeResult decoded = decodeEnvelope(tagged::unhex(answer.value("hex", "")));
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  ASSERT_EQ(decoded.envelope.messages.size(), 2u);
  EXPECT_EQ(decoded.envelope.messages[0].target, "/1/onResult");
  EXPECT_EQ(decoded.envelope.messages[1].response, "null");
  EXPECT_EQ(toValue(decoded.envelope.messages[0].body), (Value { { "status", 1 }, { "result", "ok" } }));
  EXPECT_EQ(toValue(decoded.envelope.messages[1].body), (Value { { "code", "Server.Fault" } }));
}
