// Byte-exact checks of the parts of the format the peer library cannot vouch for, the mapping to Value, and hostile
// input.
#include <gtest/gtest.h>

#include "Tagged.h"
#include "platform/net/amf/AmfCodec.h"
#include "platform/net/amf/Envelope.h"
#include "support/ListReads.h"

using namespace platform;
using namespace platform::amf;
using tagged::unhex;

TEST(AmfCodec, SealedTraitsAreWrittenOnceThenReferenced) {
  // Two objects of class "P" with sealed members x and y, then a third object of the same class.
  auto traits = std::make_shared<Traits>();
  traits->className = "P";
  traits->sealed = { "x", "y" };
  traits->dynamic = false;
  auto point = [&](int x, int y) {
    auto o = std::make_shared<Object>();
    o->traits = traits;
    o->sealedValues = { x, y };
    return AmfValue(o);
  };
  AmfValue list(makeArray({ point(1, 2), point(5, 6) }));
  // array(2) | object, inline traits (2 sealed, not dynamic) "P" "x" "y", 1, 2 | object, traits #0, 5, 6
  const std::string expected = unhex(
      "0905"
      "01"
      "0a2303500378037904010402"
      "0a01"
      "0405"
      "0406");
  EXPECT_EQ(tagged::hex(encodeAmf3(list)), tagged::hex(expected));
  DecodeResult r = decodeAmf3(expected);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(equal(r.value, list));
  EXPECT_EQ(toValue(r.value), parseJson(R"([{"x":1,"y":2},{"x":5,"y":6}])"));
}

TEST(AmfCodec, RichTypesRoundTripByteForByte) {
  struct Case {
    const char* name;
    const char* hex;  // as the format lays it out
    const char* json;  // the game's view
    const char* reencoded = nullptr;  // when the encoder lays it out differently (dates are never referenced)
  };
  const Case cases[] = {
    { "dictionary, weak keys, string and integer keys",
      "1105"
      "01"
      "06036b"
      "0401"
      "0402"
      "060376",
      R"({"2":"v","k":1})" },
    { "object vector with a type name",
      "1005"
      "01"
      "07"
      "6f626a"
      "060361"
      "0603"
      "62",
      "" },
    { "xml",
      "0b09"
      "3c612f3e",
      R"("<a/>")" },
    { "xml document",
      "0709"
      "3c622f3e",
      R"("<b/>")" },
    { "date, then a reference to it",
      "0905"
      "01"
      "0801"
      "4278bcfe56800000"
      "0802",
      R"([1700000000000,1700000000000])",
      "0905"
      "01"
      "0801"
      "4278bcfe56800000"
      "0801"
      "4278bcfe56800000" },
    { "dynamic object with a sealed member too",
      "0a1b"
      "0343"
      "0361"
      "0401"
      "0362"
      "0402"
      "01",
      R"({"a":1,"b":2})" },
  };
  for (const auto& c : cases) {
    std::string bytes = unhex(c.hex);
    DecodeResult r = decodeAmf3(bytes);
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error;
    EXPECT_EQ(r.consumed, bytes.size()) << c.name;
    EXPECT_EQ(tagged::hex(encodeAmf3(r.value)), c.reencoded ? c.reencoded : c.hex) << c.name;
    if (*c.json) { EXPECT_EQ(toValue(r.value), parseJson(c.json)) << c.name; }
    ValueResult direct = decodeAmf3Value(bytes);
    ASSERT_TRUE(direct.ok()) << c.name << ": " << direct.error;
    EXPECT_EQ(direct.value, toValue(r.value)) << c.name;
    EXPECT_EQ(direct.consumed, bytes.size()) << c.name;
  }
}

TEST(AmfCodec, WrapperCollectionsReadAsTheirContent) {
  // An externalizable array collection wrapping [1, 2].
  std::string bytes = unhex(
      "0a07"
      "43"
      "666c65782e6d6573736167696e672e696f2e4172726179436f6c6c656374696f6e"
      "0905010401"
      "0402");
  DecodeResult r = decodeAmf3(bytes);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(toValue(r.value), parseJson("[1,2]"));
  // Any other externalizable class cannot be read.
  r =
      decodeAmf3(unhex("0a07"
                       "0f"
                       "636f6d2e466f6f"
                       "00"));
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("com.Foo"), std::string::npos) << r.error;
}

TEST(AmfCodec, GameValuesMapBothWays) {
  Value v = parseJson(R"({"status":1,"big":4000000000,"neg":-5,"f":0.5,"s":"x","list":[true,null,[]],"o":{}})");
  AmfValue amf = fromValue(v);
  for (DecodeResult r : { decodeAmf3(encodeAmf3(amf)), decodeAmf0(encodeAmf0(amf)) }) {
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(toValue(r.value), v);
  }
  // Whole doubles read as integers, fractions and non-finite figures stay floats.
  EXPECT_TRUE(toValue(AmfValue(3.0)).is_number_integer());
  EXPECT_TRUE(toValue(AmfValue(3.5)).is_number_float());
  EXPECT_TRUE(toValue(AmfValue(1e300)).is_number_float());
  // Text that is not UTF-8 still gives a value that writes out as JSON.
  Value odd = toValue(AmfValue(makeObject({ { "k\xff", std::string("a\xc0\xaf"
                                                                   "b\xed\xa0\x80") } })));
  const std::string bad = "\xef\xbf\xbd";  // U+FFFD
  EXPECT_EQ(odd.dump(), "{\"k" + bad + "\":\"a" + bad + bad + "b" + bad + bad + bad + "\"}");
  // Past the first eight bytes too, in a word of plain text and after it.
  EXPECT_EQ(toValue(AmfValue(std::string("abcdefgh\xff"
                                         "ijklmnopq\xc0")))
                .get<std::string>(),
            "abcdefgh" + bad + "ijklmnopq" + bad);
  // Byte arrays stay bytes.
  Value bin = toValue(AmfValue(makeByteArray({ 1, 2, 3 })));
  ASSERT_TRUE(bin.is_binary());
  EXPECT_EQ(bin.get_binary().size(), 3u);
}

TEST(AmfCodec, HostileInputEndsInAnErrorNotACrash) {
  struct Case {
    const char* name;
    std::string bytes;
    bool amf0;
    const char* expect;  // part of the error text
  };
  std::string deep3;
  for (int i = 0; i < 500; ++i) deep3 += "\x09\x03\x01";  // arrays of one array of one array ...
  std::string deep0;
  for (int i = 0; i < 500; ++i) deep0 += std::string("\x0a\x00\x00\x00\x01", 5);
  const Case cases[] = {
    { "empty", "", false, "past the end" },
    { "truncated double", unhex("05400000"), false, "past the end" },
    { "string longer than the data", unhex("06ffffff7f41"), false, "string runs past" },
    { "array count far beyond the data", unhex("09ffffff7f01"), false, "array items" },
    { "vector count far beyond the data", unhex("0fffffff7f00"), false, "vector items" },
    { "dictionary count far beyond the data", unhex("11ffffff7f00"), false, "dictionary" },
    { "sealed count far beyond the data", unhex("0afffffffb01"), false, "sealed" },
    { "string reference out of range", unhex("0604"), false, "string reference" },
    { "object reference out of range", unhex("0908"), false, "out of range" },
    { "traits reference out of range", unhex("0a05"), false, "traits reference" },
    // One past the end: index n with n entries known (an array of a first entry, then a reference to the next).
    { "string reference one past the end",
      unhex("090501"
            "060361"
            "0602"),
      false, "string reference #1" },
    { "object reference one past the end",
      unhex("090501"
            "090101"
            "0904"),
      false, "object reference #2" },
    { "traits reference one past the end",
      unhex("090501"
            "0a0b0101"
            "0a05"),
      false, "traits reference #1" },
    { "array containing itself", unhex("0903010900"), false, "reference loop" },
    { "object containing itself", unhex("0a0b01036b0a0001"), false, "reference loop" },
    { "unknown marker", unhex("14"), false, "unknown AMF3 type marker 0x14" },
    { "deep nesting", deep3, false, "nested deeper" },
    { "AMF0 deep nesting", deep0, true, "nested deeper" },
    { "AMF0 object containing itself", unhex("030001610700000009"), true, "reference loop" },
    { "AMF0 strict array count beyond the data", unhex("0a7fffffff"), true, "array items" },
    { "AMF0 object without its end marker",
      unhex("030000"
            "05"),
      true, "end marker" },
    { "AMF0 reserved marker", unhex("04"), true, "unsupported AMF0 type marker 0x04" },
    { "AMF0 long string beyond the data", unhex("0c7fffffff"), true, "past the end" },
  };
  for (const auto& c : cases) {
    DecodeResult r = c.amf0 ? decodeAmf0(c.bytes) : decodeAmf3(c.bytes);
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_NE(r.error.find(c.expect), std::string::npos) << c.name << ": " << r.error;
    if (c.amf0) continue;
    // The reader that builds the game's value refuses the same bytes for the same reason.
    ValueResult direct = decodeAmf3Value(c.bytes);
    EXPECT_FALSE(direct.ok()) << c.name;
    EXPECT_FALSE(direct.tooLarge) << c.name;
    EXPECT_TRUE(direct.value.is_discarded()) << c.name;
    EXPECT_EQ(direct.error, r.error) << c.name;
  }
}

TEST(AmfCodec, SharedReferencesCannotBlowUpTheGameValue) {
  // Each level is an array holding the previous level twice: 40 levels are 2^40 nodes once expanded.
  DecodeResult r;
  {
    AmfValue level = AmfValue::null();
    for (int i = 0; i < 40; ++i) level = AmfValue(makeArray({ level, level }));
    std::string encoded = encodeAmf3(level);
    EXPECT_LT(encoded.size(), 400u);  // the encoder writes each shared level once
    r = decodeAmf3(encoded);
  }
  ASSERT_TRUE(r.ok()) << r.error;
  Value out;
  std::string error;
  EXPECT_FALSE(toValue(r.value, out, &error));
  EXPECT_NE(error.find("budget"), std::string::npos) << error;
}

// Straight into the game's value: the value toValue gives of the AmfValue tree, on the shapes where building in
// place could go wrong (a shared value copied after the member holding it was replaced, named members over items,
// keys that are themselves objects, wrappers), and the same node budget.
TEST(AmfCodec, DirectDecodeGivesTheConvertersValue) {
  struct Case {
    const char* name;
    const char* hex;
    const char* json;
  };
  const Case cases[] = {
    // {a: [1], a: 2, b: <ref #1, the replaced [1]>}
    { "a replaced member's array referenced later",
      "0a0b01"
      "0361"
      "0903010401"
      "0361"
      "0402"
      "0362"
      "0902"
      "01",
      R"({"a":2,"b":[1]})" },
    // array of 2 items with named members "0" (over item 0) and "k", then the item 0 object referenced as item 1
    { "named members over items",
      "0905"
      "0330"
      "0603"
      "78"
      "036b"
      "0401"
      "01"
      "0a0b01"
      "0371"
      "0405"
      "01"
      "0a02",
      R"({"0":"x","1":{"q":5},"k":1})" },
    // dictionary {<object {n:1}>: "v"}, inside an array whose second item refers to the key object
    { "an object key referenced later",
      "0905"
      "01"
      "1103"
      "00"
      "0a0b01"
      "036e"
      "0401"
      "01"
      "060376"
      "0a04",
      R"([{"{\"n\":1}":"v"},{"n":1}])" },
    // array collection wrapping [7], then a reference to the wrapper and one to the inner array
    { "wrapper and its content referenced",
      "0907"
      "01"
      "0a07"
      "43"
      "666c65782e6d6573736167696e672e696f2e4172726179436f6c6c656374696f6e"
      "0903"
      "01"
      "0407"
      "0a02"
      "0904",
      "[[7],[7],[7]]" },
    // byte array [1,2], then a reference to it; an int vector, a uint vector and a double vector
    { "bytes and vectors",
      "090b"
      "01"
      "0c05"
      "0102"
      "0c02"
      "0d05"
      "00"
      "ffffffff"
      "00000002"
      "0e03"
      "00"
      "ffffffff"
      "0f03"
      "00"
      "3ff8000000000000",
      "" },
  };
  for (const auto& c : cases) {
    std::string bytes = unhex(c.hex);
    DecodeResult tree = decodeAmf3(bytes);
    ASSERT_TRUE(tree.ok()) << c.name << ": " << tree.error;
    ValueResult direct = decodeAmf3Value(bytes);
    ASSERT_TRUE(direct.ok()) << c.name << ": " << direct.error;
    EXPECT_EQ(direct.value.dump(), toValue(tree.value).dump()) << c.name;
    if (*c.json) { EXPECT_EQ(direct.value, parseJson(c.json)) << c.name; }
  }

  // The budget counts what references expand to, as the converter does: enough for the expanded value passes, one
  // node less is refused as too large.
  AmfValue level = AmfValue::null();
  for (int i = 0; i < 6; ++i) level = AmfValue(makeArray({ level, level, makeByteArray(std::vector<uint8_t>(200)) }));
  std::string encoded = encodeAmf3(level);
  size_t nodes = 0;
  for (size_t budget = 1; budget < 4096 && !nodes; ++budget) {
    Value out;
    if (toValue(decodeAmf3(encoded).value, out, nullptr, ConvertLimits { budget })) nodes = budget;
  }
  ASSERT_GT(nodes, 100u);
  EXPECT_TRUE(decodeAmf3Value(encoded, {}, ConvertLimits { nodes }).ok());
  ValueResult over = decodeAmf3Value(encoded, {}, ConvertLimits { nodes - 1 });
  EXPECT_FALSE(over.ok());
  EXPECT_TRUE(over.tooLarge);
  EXPECT_NE(over.error.find("budget"), std::string::npos) << over.error;
}

// The records of a list share their member order, and the direct decoder builds each map from what it learnt of the
// one before at the same depth: a record whose names differ in any way (order, number, a name twice, a sealed name
// again as a dynamic one, two names that become one text) must still give its own members.
TEST(AmfCodec, RecordsOfAListKeepTheirOwnMembers) {
  using Members = std::vector<std::pair<std::string, AmfValue>>;
  auto record = [](Members members) { return AmfValue(makeObject(std::move(members))); };
  auto sealedXY = std::make_shared<Traits>();
  sealedXY->sealed = { "x", "y" };
  auto point = [&](int x, int y, Members dynamic) {
    auto o = std::make_shared<Object>();
    o->traits = sealedXY;
    o->sealedValues = { x, y };
    o->dynamicMembers = std::move(dynamic);
    return AmfValue(o);
  };
  AmfValue list(makeArray({
      record({ { "a", 1 }, { "b", 2 } }),
      record({ { "a", 3 }, { "b", 4 } }),
      record({ { "b", 5 }, { "a", 6 } }),
      record({ { "a", 7 } }),
      record({ { "a", 8 }, { "a", 9 } }),
      record({ { "a", 10 }, { "a", 11 } }),
      record({ { "a", 12 }, { "b", 13 }, { "c", 14 } }),
      point(1, 2, { { "y", 3 }, { "z", 4 } }),
      point(5, 6, { { "y", 7 }, { "z", 8 } }),
      record({ { "\xff", 1 }, { "\xfe", 2 } }),
      record({ { "\xff", 3 }, { "\xfe", 4 } }),
      record({ { "a", 1 }, { "n", record({ { "q", 1 }, { "p", 2 } }) } }),
      record({ { "a", 2 }, { "n", record({ { "p", 3 } }) } }),
  }));
  const char* expected =
      R"([{"a":1,"b":2},{"a":3,"b":4},{"a":6,"b":5},{"a":7},{"a":9},{"a":11},{"a":12,"b":13,"c":14},)"
      R"({"x":1,"y":3,"z":4},{"x":5,"y":7,"z":8},{"\ufffd":2},{"\ufffd":4},)"
      R"({"a":1,"n":{"p":2,"q":1}},{"a":2,"n":{"p":3}}])";
  std::string bytes = encodeAmf3(list);
  ValueResult direct = decodeAmf3Value(bytes);
  ASSERT_TRUE(direct.ok()) << direct.error;
  EXPECT_EQ(direct.value, parseJson(expected));
  EXPECT_EQ(direct.value.dump(), toValue(decodeAmf3(bytes).value).dump());
}

// The decoder keeps its tables from one decode to the next for their room only: nothing a decode read, or failed
// halfway through, is there for the next one to refer to or to build from.
TEST(AmfCodec, NothingOfOneDecodeLeaksIntoTheNext) {
  struct Case {
    const char* name;
    const char* hex;
    const char* error;  // empty: must decode to json
    const char* json = "";
  };
  const Case cases[] = {
    { "a string of the decode before", "0600", "string reference #0 out of range" },
    { "an object of the decode before", "0a00", "object reference #0 out of range" },
    { "traits of the decode before",
      "0a01"
      "01",
      "traits reference #0 out of range" },
    // [{c:1,d:2}]: its names take the same places in the string table as a and b did
    { "names in the places of the last decode's",
      "0903"
      "01"
      "0a0b01"
      "0363"
      "0401"
      "0364"
      "0402"
      "01",
      "", R"([{"c":1,"d":2}])" },
  };
  // [{a:1,b:2}], then the same cut short in its second member's value.
  const std::string before = unhex(
      "0903"
      "01"
      "0a0b01"
      "0361"
      "0401"
      "0362"
      "0402"
      "01");
  const std::string cutShort = unhex(
      "0903"
      "01"
      "0a0b01"
      "0361"
      "0401"
      "0362"
      "04");
  for (const auto& c : cases) {
    for (const std::string* first : { &before, &cutShort }) {
      EXPECT_EQ(decodeAmf3Value(*first).ok(), first == &before) << c.name;
      ValueResult r = decodeAmf3Value(unhex(c.hex));
      if (*c.error) {
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
      } else {
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error;
        EXPECT_EQ(r.value, parseJson(c.json)) << c.name;
      }
    }
  }
}

TEST(AmfEnvelope, WrongLengthsAndCountsAreRejected) {
  Envelope e;
  e.headers.push_back({ "rid", true, AmfValue("sig") });
  e.messages.push_back({ "A.b", "/1", AmfValue(makeArray({ 1 })) });
  std::string good = encodeEnvelope(e);
  EnvelopeResult r = decodeEnvelope(good);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(ITEM_OF(r.envelope.headers, 0).mustUnderstand);
  EXPECT_EQ(toValue(ITEM_OF(r.envelope.messages, 0).body), parseJson("[1]"));

  struct Case {
    const char* name;
    std::string bytes;
    const char* expect;
  };
  std::string longer = good;
  longer[2 + 2 + 2 + 3 + 1 + 3] += 1;  // header length one more than the value takes
  std::string stray = good + "x";
  std::string manyMessages = good;
  manyMessages[2 + 2 + 2 + 3 + 1 + 4 + 6] = '\x7f';  // high byte of the message count
  const Case cases[] = {
    { "not an envelope", "<html>", "not an AMF envelope" },
    { "truncated", good.substr(0, good.size() - 3), "" },
    { "header length wrong", longer, "declares" },
    { "stray bytes", stray, "stray bytes" },
    { "message count beyond the data", manyMessages, "messages" },
  };
  for (const auto& c : cases) {
    EnvelopeResult bad = decodeEnvelope(c.bytes);
    EXPECT_FALSE(bad.ok()) << c.name;
    EXPECT_NE(bad.error.find(c.expect), std::string::npos) << c.name << ": " << bad.error;
    ReplyResult reply = decodeReply(c.bytes);
    EXPECT_FALSE(reply.ok()) << c.name;
    EXPECT_EQ(reply.error, bad.error) << c.name;
    EXPECT_TRUE(reply.messages.empty()) << c.name;
  }
  // A reply reads its bodies straight into the game's value, behind the switch to AMF3 or in AMF0.
  for (uint16_t version : { 3, 0 }) {
    e.version = version;
    ITEM_OF(e.messages, 0).response = "null";
    ReplyResult reply = decodeReply(encodeEnvelope(e));
    ASSERT_TRUE(reply.ok()) << version << ": " << reply.error;
    ASSERT_EQ(reply.messages.size(), 1u);
    EXPECT_EQ(reply.messages[0].target, "A.b");
    EXPECT_EQ(reply.messages[0].body, parseJson("[1]")) << version;
  }
}
