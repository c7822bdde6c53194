// The compact document form the catalogues are built from, and the fields their records are made of.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Storage/data/Catalogue.h"
#include "Storage/data/DataTape.h"
#include "Storage/data/Field.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using platform::Value;

TEST(DataTape, ReadsWhatAJsonReaderReads) {
  const char* cases[] = {
    R"([])",
    R"({})",
    R"(null)",
    R"("text")",
    R"([1,-2,2147483648,-9007199254740993,1.5,-0.25e3,1E2,0,true,false,null])",
    R"({"a":{"b":[{"c":"d"},[],{}]},"e":"\u00e9\ud83d\ude00\n\t\"\\\/","f":"caf\u00E9 ☃"})",
    R"(  [ { "id" : "skill_1" , "level" : 3 } ]  )",
    // The ends of both surrogate ranges, and the characters just outside them.
    R"(["\ud800\udc00","\udbff\udfff","\ud7ff","\ue000"])",
    // Long plain runs before and after an escape, a multi-byte character, and a quote, so that each is met
    // inside an eight-byte step.
    R"({"a long member name":"plain text of some length\n then more plain text é and on","b":"12345678"})",
    // Rows that repeat their member names (escaped ones, and one too long to be kept once), each followed by a text
    // that is read where a repeated name was just read.
    R"([{"i\u0064":"a\tb","n\"m":"x","a member name longer than sixty-four bytes, so it is stored with each row":1},)"
    R"({"i\u0064":"c","n\"m":"yy","a member name longer than sixty-four bytes, so it is stored with each row":2}])",
    // Integers past 64 bits, which the second reader reads as figures, beside the edges of the 64-bit ones.
    R"([18446744073709551615,-9223372036854775808,-9223372036854775809,99999999999999999999999])",
    // Integers of every length around the ones read eight bytes at once, each followed by another byte.
    R"([0,-0,7,-7,10,1234567,-1234567,9999999,12345678,-12345678,99999999,123456789,{"a":5},[6 ],8.5,9e1])",
  };
  for (const char* text : cases) {
    auto parsed = DataTape::parse(text);
    ASSERT_TRUE(parsed.error.empty()) << text << ": " << parsed.error;
    EXPECT_EQ(parsed.tape->toValue(0), Value::parse(text)) << text;
  }
}

// Mutated documents: the tape reader accepts exactly what the JSON reader accepts, and reads the same values.
TEST(DataTape, AgreesWithTheJsonReaderOnMutatedText) {
  const std::string seeds[] = {
    R"({"id":"skill_1","anims":{"hit":[12,20]},"level":-3.5e2,"name":"Gale \u00e9 Knot","na":null,"ok":true})",
    R"([{"a":[],"b":{}},"x\n\"y",0,-0,1E+2,false])",
  };
  const char alphabet[] = "{}[]\":,.-+eE0123456789tfnul \\/\x01\x7f\xc3\xa9\xff";
  uint32_t state = 12345;
  auto next = [&] { return state = state * 1103515245u + 12345u; };
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text = seeds[round % 2];
    for (int edits = 1 + next() % 3; edits > 0; --edits) {
      size_t at = next() % (text.size() + 1);
      char c = alphabet[next() % (sizeof alphabet - 1)];
      switch (next() % 3) {
        case 0: text.insert(text.begin() + at, c); break;
        case 1:
          if (at < text.size()) text.erase(at, 1);
          break;
        default:
          if (at < text.size()) text[at] = c;
          break;
      }
    }
    Value reference = Value::parse(text, nullptr, false);
    auto parsed = DataTape::parse(text);
    ASSERT_EQ(parsed.error.empty(), !reference.is_discarded()) << text;
    if (parsed.error.empty()) {
      ++accepted;
      ASSERT_EQ(parsed.tape->toValue(0), reference) << text;
    }
  }
  EXPECT_GT(accepted, 100);
}

// A caller that lends the reader room past the end of the text (padded) may leave anything there: nothing past the
// end is read as part of the document, whatever stands at the end (a scalar at the root, a container not closed).
TEST(DataTape, NothingPastTheEndOfAPaddedTextIsRead) {
  const char* texts[] = { "1",         "-12", "0.5",      "1e5", "true", "false", "null", "\"s\"", "[1]",
                          "{\"a\":1}", "[1",  "{\"a\":1", "[[]", "tru",  "-",     "[1,",  "\"s\" " };
  const char fillers[] = { ']', '}', '0', 'e', '"', ' ', 'x', ',' };
  for (const char* text : texts) {
    const auto plain = DataTape::parse(text);
    for (char filler : fillers) {
      std::string buffer(text);
      const size_t size = buffer.size();
      buffer.append(DataTape::kPadding, filler);
      const auto padded = DataTape::parse(std::string_view(buffer.data(), size), true);
      ASSERT_EQ(padded.error, plain.error) << text << " then " << filler;
      if (plain.error.empty()) {
        EXPECT_EQ(padded.tape->toValue(0), plain.tape->toValue(0)) << text << " then " << filler;
      }
    }
  }
}

// The bound on nesting: the root is one level, an empty array or object inside the deepest level is none.
TEST(DataTape, NestingUpToTheBoundIsReadAndDeeperIsRefused) {
  auto arrays = [](int levels, const std::string& inner) {
    return std::string(levels, '[') + inner + std::string(levels, ']');
  };
  auto objects = [](int levels, const std::string& inner) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "{\"a\":";
    return text + inner + std::string(levels, '}');
  };
  struct Case {
    std::string text;
    bool read;
  };
  const Case cases[] = {
    { arrays(511, "1"), true },       { arrays(512, "1"), false },  { arrays(511, "[]"), true },
    { arrays(511, "{}"), true },      { arrays(512, ""), true },    { arrays(513, ""), false },
    { objects(511, "1"), true },      { objects(512, "1"), false }, { objects(511, "{}"), true },
    { objects(510, "[[1]]"), false },
  };
  for (const Case& c : cases) {
    const auto parsed = DataTape::parse(c.text);
    if (c.read) {
      ASSERT_TRUE(parsed.error.empty()) << c.text.substr(0, 40) << ": " << parsed.error;
      EXPECT_EQ(parsed.tape->toValue(0), Value::parse(c.text));
    } else {
      EXPECT_NE(parsed.error.find("nesting"), std::string::npos) << c.text.substr(0, 40) << ": " << parsed.error;
    }
  }
}

// The reasons the loader shows for a file it refuses.
TEST(DataTape, NamesWhyItRefusesAText) {
  const std::pair<const char*, const char*> cases[] = {
    { "", "unexpected end of text" },
    { "  \n", "unexpected end of text" },
    { "[\"a\xff\"]", "invalid UTF-8" },
    { "[\"abc]", "unterminated string" },
    { "[\"a\x01\"]", "control character in string" },
    { "[\"\\x\"]", "invalid string" },
    { "{\"\\ud800\":1}", "invalid string" },
    { "[01]", "invalid number" },
    { "[1e400]", "invalid number" },
    { "[1,]", "improper structure" },
    { "{\"a\" 1}", "improper structure" },
    { "[1] 2", "improper structure" },
  };
  for (const auto& [text, reason] : cases) {
    const auto parsed = DataTape::parse(text);
    EXPECT_NE(parsed.error.find(reason), std::string::npos) << text << ": " << parsed.error;
  }
}

TEST(DataTape, RepeatedKeyKeepsTheLastValue) {
  auto parsed = DataTape::parse(R"({"a":1,"b":2,"a":3})");
  ASSERT_TRUE(parsed.error.empty());
  EXPECT_EQ(parsed.tape->toValue(0), Value::parse(R"({"a":3,"b":2})"));
  EXPECT_EQ(TapeView(parsed.tape.get(), 0).member("a").number(), 3);
}

TEST(DataTape, RejectsMalformedText) {
  const char* cases[] = {
    "",
    "[1,]",
    "{\"a\":1,}",
    "[1 2]",
    "{'a':1}",
    "[01]",
    "[1.]",
    "[.5]",
    "[-]",
    "\"abc",
    "\"a\x01\"",
    "\"\\x\"",
    "[tru]",
    "[1] x",
    "\"\\ud800\"",
    "\"\\udc00\"",
    "\"\xff\"",
    "\"\xc0\xaf\"",
    "[1e]",
    "{\"a\"}",
    "[NaN]",
    "[\"a plain run then\x1f a control\"]",
    "[\"a plain run then \xe9\x80 a bad sequence\"]",
    // A high surrogate followed by an escape that is not a low one.
    "\"\\ud800\\u0041\"",
    "\"\\ud800\\udbff\"",
    "\"\\ud800\\ue000\"",
    "\"\\ud800\\n\"",
  };
  for (const char* text : cases) EXPECT_FALSE(DataTape::parse(text).error.empty()) << "accepted: " << text;
  std::string deep(600, '[');
  deep += std::string(600, ']');
  EXPECT_FALSE(DataTape::parse(deep).error.empty());
}

TEST(DataTape, CopiesAValueIntoAnotherTapeAndRoundTripsADom) {
  Value doc = Value::parse(R"({"rows":[{"id":"x","n":[1,2,{"k":"v"}]}],"z":3.5})");
  TapePtr source = DataTape::fromValue(doc);
  TapePtr store(new DataTape);
  store->append(*source, 0);
  uint32_t second = store->append(*source, 0);
  EXPECT_EQ(store->toValue(second), doc);

  // Copies from several documents in turn, whose member names sit at the same places in each: every copy keeps
  // its own names, also when a document is made where an earlier one was.
  std::vector<uint32_t> copies;
  std::vector<Value> docs;
  for (int i = 0; i < 6; ++i) {
    docs.push_back(Value::parse("{\"a" + std::to_string(i % 3) + "\":{\"b" + std::to_string(i) + "\":[" +
                                std::to_string(i) + "]}}"));
    auto parsed = DataTape::parse(LAST_OF(docs).dump());
    copies.push_back(store->append(*parsed.tape, 0));
  }
  for (size_t i = 0; i < copies.size(); ++i) EXPECT_EQ(store->toValue(copies[i]), docs[i]) << i;
}

TEST(DataTape, InternedStringsStayDistinctAsTheTableGrows) {
  Value doc = Value::array();
  for (int i = 0; i < 5000; ++i)
    doc.push_back({ { "k" + std::to_string(i % 97), "v" + std::to_string(i) }, { "same", "x" } });
  TapePtr tape = DataTape::fromValue(doc);
  EXPECT_EQ(tape->toValue(0), doc);
}

// Interning keeps one copy of each text and never takes one text for another: at every length up to past two
// words, a text given twice is stored once, and texts that differ from it in one byte, at any place, stay apart.
TEST(DataTape, InternedTextsAreStoredOnceAndTextsThatDifferInOneByteStayApart) {
  Value doc = Value::array();
  for (size_t length = 1; length <= 20; ++length) {
    std::string base(length, 'a');
    doc.push_back(base);
    for (size_t at = 0; at < length; ++at) {
      std::string other = base;
      other[at] = 'b';
      doc.push_back(other);
    }
    doc.push_back(base);
  }
  TapePtr tape = DataTape::fromValue(doc);
  EXPECT_EQ(tape->toValue(0), doc);
  uint32_t cell = 1;  // the array's elements follow it, one cell each
  for (size_t length = 1; length <= 20; ++length) {
    const uint32_t first = cell, again = cell + 1 + uint32_t(length);
    EXPECT_EQ(tape->string(first).data(), tape->string(again).data()) << length;
    cell = again + 1;
  }
}

// Member names are tried first as the name that followed the previous one last time: a name that differs from that
// guess in one byte, at any place and length, or is one byte longer or shorter, is still read as itself.
TEST(DataTape, MemberNamesThatDifferFromTheExpectedOneInOneByteStayApart) {
  std::string text = "[";
  for (size_t length = 1; length <= 20; ++length) {
    const std::string base(length, 'a');
    auto row = [&](const std::string& name) { text += "{\"k\":0,\"" + name + "\":" + std::to_string(length) + "},"; };
    row(base);
    for (size_t at = 0; at < length; ++at) {
      std::string other = base;
      other[at] = 'b';
      row(other);
      row(base);
    }
    // Names that the expected one begins, or that begin it.
    row(base + "a");
    row(base);
    row(base.substr(0, length - 1));
    row(base);
  }
  LAST_OF(text) = ']';
  auto parsed = DataTape::parse(text);
  ASSERT_TRUE(parsed.error.empty()) << parsed.error;
  EXPECT_EQ(parsed.tape->toValue(0), Value::parse(text));
}

// A document handed back lends its memory to the next one parsed on the thread, and nothing else: each reads as the
// JSON reader reads it (larger and smaller documents, names and figures in other places), a copy from each into a
// catalogue's tape keeps its own member names, and a document that a field still points into is left as it is.
TEST(DataTape, ADocumentHandedBackLeavesNothingInTheNext) {
  const char* texts[] = {
    R"([{"alpha":1,"beta":[2.5,9007199254740993],"name":"first row"},{"alpha":3,"beta":[],"name":"second"}])",
    R"([{"alphb":1,"betb":[0.5]}])",  // names of the same lengths in the same places, a byte apart
    R"({"beta":{"alpha":-1},"gamma":"g"})",
    R"([])",
    R"([{"alpha":"a longer text than any before it, so that the strings grow past the room they had before"}])",
    R"([{"alpha":1,"beta":[2.5,9007199254740993],"name":"first row"}])",
  };
  TapePtr store(new DataTape);
  std::vector<std::pair<uint32_t, Value>> copies;
  Field kept;  // points into the first document
  for (const char* text : texts) {
    auto parsed = DataTape::parse(text);
    ASSERT_TRUE(parsed.error.empty()) << text << ": " << parsed.error;
    const Value expected = Value::parse(text);
    EXPECT_EQ(parsed.tape->toValue(0), expected) << text;
    copies.emplace_back(store->append(*parsed.tape, 0), expected);
    if (!kept.present()) kept = Field::fromTape(TapeView(parsed.tape.get(), 0), nullptr);
    DataTape::recycle(std::move(parsed.tape));
  }
  for (const auto& [at, expected] : copies) EXPECT_EQ(store->toValue(at), expected) << expected.dump();
  EXPECT_EQ(kept.toValue(), Value::parse(ITEM_OF(texts, 0)));
}

TEST(Field, CoercesLikeTheGame) {
  struct Case {
    Field field;
    double number;
    int32_t whole;
    bool truthy;
    std::string text;
  };
  const Case cases[] = {
    { Field(), NAN, 0, false, "undefined" },
    { Field(nullptr), 0, 0, false, "null" },
    { Field(true), 1, 1, true, "true" },
    { Field(int64_t { 99999999999 }), 99999999999.0, 1215752191, true, "99999999999" },
    { Field(2.5), 2.5, 2, true, "2.5" },
    { Field("12"), 12, 12, true, "12" },
    { Field(""), 0, 0, false, "" },
    { Field("a long text that is kept on the heap"), NAN, 0, true, "a long text that is kept on the heap" },
    { Field::fromValue(Value("a label longer than its inline room")), NAN, 0, true,
      "a label longer than its inline room" },
    { Field::fromValue(Value(0.1 + 0.2)), 0.30000000000000004, 0, true, "0.30000000000000004" },
    { Field::fromValue(Value(false)), 0, 0, false, "false" },
  };
  for (const auto& c : cases) {
    if (std::isnan(c.number))
      EXPECT_TRUE(std::isnan(c.field.number())) << c.text;
    else
      EXPECT_EQ(c.field.number(), c.number) << c.text;
    EXPECT_EQ(c.field.toInt(), c.whole) << c.text;
    EXPECT_EQ(c.field.toBoolean(), c.truthy) << c.text;
    EXPECT_EQ(c.field.toString(), c.text);
    // The text read in place is the text of the field's value: readers take either.
    if (c.field.present()) { EXPECT_EQ(platform::toString(c.field.toValue()), c.text); }
  }
  EXPECT_TRUE(Field(1).sameAs("1"));
  EXPECT_TRUE(Field("1").sameAs("1"));
  EXPECT_FALSE(Field("01").sameAs("1"));
}

TEST(Field, ValueOfATapeTurnsIntoJsonOnlyForTheFieldThatIsChanged) {
  auto parsed = DataTape::parse(R"({"hit":[10,14],"position":3})");
  TapePtr store(new DataTape);
  Field a = Field::fromTape(TapeView(parsed.tape.get(), 0), store.get());
  Field b = a;
  EXPECT_EQ(a.kind(), Field::Kind::Tape);
  b.value()["position"] = 7;
  EXPECT_EQ(a.toValue()["position"], 3);
  EXPECT_EQ(b.toValue()["position"], 7);
  EXPECT_EQ(a.tapeView().member("hit").size(), 2u);
}

// Fields that own nothing are copied as bytes, the others share or copy what they own: every kind copied, assigned
// over every kind and moved keeps its value, leaves its source as it was, and gives back what it holds exactly once
// (a tape's count ends where it began).
TEST(Field, CopiesAndMovesOfEveryKindKeepTheirValue) {
  const std::string huge(70000, 'h');  // too long for a tape's text field: it goes on the heap
  auto parsed = DataTape::parse(R"({"list":[1,"two",{"three":3}],"object":{"a":[true,null]},)"
                                R"("long":"a description kept in the store","huge":")" +
                                huge + "\"}");
  ASSERT_TRUE(parsed.error.empty());
  TapePtr store(new DataTape), texts(new DataTape);
  texts->takeTexts(true);
  const TapeView doc(parsed.tape.get(), 0);
  std::vector<Field> kinds;
  kinds.push_back(Field());
  kinds.push_back(Field(nullptr));
  kinds.push_back(Field(false));
  kinds.push_back(Field(true));
  kinds.push_back(Field(int64_t { -99999999999 }));
  kinds.push_back(Field(2.5));
  kinds.push_back(Field("short"));
  kinds.push_back(Field("fourteen chars"));  // the longest text kept inline
  kinds.push_back(Field("fifteen chars!!"));  // the shortest on the heap
  kinds.push_back(Field::emptyArray());
  kinds.push_back(Field::emptyObject());
  kinds.push_back(Field::fromTape(doc.member("list"), store.get()));
  kinds.push_back(Field::fromTape(doc.member("object"), nullptr));
  kinds.push_back(Field::fromValue(Value::parse(R"({"json":["value"]})")));
  Field changed = Field::fromTape(doc.member("object"), store.get());
  changed.value()["a"] = 1;
  kinds.push_back(changed);
  kinds.push_back(Field::fromTape(doc.member("long"), texts.get()));
  kinds.push_back(Field::fromTape(doc.member("huge"), texts.get()));
  kinds.push_back(Field::fromTape(doc.member("long"), store.get()));  // a store that takes no texts
  ASSERT_EQ(ITEM_OF(kinds, 11).kind(), Field::Kind::Tape);
  ASSERT_EQ(ITEM_OF(kinds, 13).kind(), Field::Kind::Json);
  EXPECT_EQ(ITEM_OF(kinds, 15).text(), "a description kept in the store");
  EXPECT_EQ(ITEM_OF(kinds, 16).text(), huge);
  EXPECT_EQ(ITEM_OF(kinds, 17).text(), "a description kept in the store");
  EXPECT_EQ(texts->refs.load(), 1u + 1u);  // the tape's own count and the kept text's; the huge one is not there
  std::vector<std::pair<bool, Value>> expected;
  for (const Field& f : kinds) expected.emplace_back(f.present(), f.present() ? f.toValue() : Value());
  auto holds = [&](const Field& f, size_t k) {
    return f.present() == expected[k].first && (!f.present() || f.toValue() == expected[k].second);
  };
  const uint32_t storeRefs = store->refs.load(), docRefs = parsed.tape->refs.load(), textRefs = texts->refs.load();
  for (size_t a = 0; a < kinds.size(); ++a) {
    Field copy(kinds[a]);
    EXPECT_TRUE(holds(copy, a)) << a;
    for (size_t b = 0; b < kinds.size(); ++b) {
      Field assigned(kinds[b]);
      assigned = kinds[a];
      EXPECT_TRUE(holds(assigned, a)) << a << " over " << b;
      Field moved(kinds[b]);
      moved = std::move(assigned);
      EXPECT_TRUE(holds(moved, a)) << a << " moved over " << b;
      EXPECT_FALSE(assigned.present()) << a << " over " << b;
      const Field& self = moved;
      moved = self;
      EXPECT_TRUE(holds(moved, a)) << a << " over itself";
      Field taken(std::move(moved));
      EXPECT_TRUE(holds(taken, a)) << a;
      EXPECT_TRUE(holds(kinds[b], b)) << b << " after being copied";
    }
    EXPECT_TRUE(holds(kinds[a], a)) << a << " after being copied";
  }
  EXPECT_EQ(store->refs.load(), storeRefs);
  EXPECT_EQ(parsed.tape->refs.load(), docRefs);
  EXPECT_EQ(texts->refs.load(), textRefs);
  // A kept text holds its tape: it reads whole after every other holder has let the tape go.
  Field kept = ITEM_OF(kinds, 15);
  kinds.clear();
  texts = TapePtr();
  EXPECT_EQ(kept.text(), "a description kept in the store");
  EXPECT_EQ(kept.value(), "a description kept in the store");
}

TEST(Field, JsonCopyDropsWhatJsonCannotHold) {
  Value v = Value::object();
  v["nan"] = NAN;
  v["inf"] = INFINITY;
  v["list"] = Value::array({ 1.0, NAN });
  v["gone"] = Value(Value::value_t::discarded);
  v["kept"] = "x";
  Field f = Field::fromValue(v);
  Value copy = f.jsonCopy().toValue();
  EXPECT_EQ(copy, Value::parse(R"({"nan":null,"inf":null,"list":[1.0,null],"kept":"x"})"));
  EXPECT_TRUE(Field(NAN).jsonCopy().isNull());
}

// The comparison without a copy reads as the copy: a value reads as its own copy, and as no copy that differs.
TEST(Field, AValueReadsAsItsJsonCopyAndAsNoOther) {
  Value odd = Value::object();
  odd["nan"] = NAN;
  odd["list"] = Value::array({ 1.0, INFINITY, Value(Value::value_t::discarded), Value::array({ 2, "x" }) });
  odd["gone"] = Value(Value::value_t::discarded);
  odd["skill_id"] = "skill_1";
  const Value values[] = { Value(), Value(3), Value(2.5), Value(NAN), Value("t"), Value::array(), odd };
  for (const Value& v : values) {
    SCOPED_TRACE(v.dump());
    EXPECT_TRUE(readsAsJsonCopy(v, jsonCopy(v)));
  }
  Value copy = jsonCopy(odd);
  const std::pair<const char*, std::function<void(Value&)>> changes[] = {
    { "a figure", [](Value& c) { ITEM_OF(c["list"], 0) = 1.5; } },
    { "a whole number for a figure", [](Value& c) { ITEM_OF(c["list"], 0) = 1; } },
    { "a hole filled", [](Value& c) { ITEM_OF(c["list"], 2) = 0; } },
    { "a member more", [](Value& c) { c["more"] = 1; } },
    { "a member less", [](Value& c) { c.erase("nan"); } },
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    Value changed = copy;
    change(changed);
    EXPECT_FALSE(readsAsJsonCopy(odd, changed));
  }
  // A member left aside on both sides.
  copy["skill_id"] = "skill_2";
  EXPECT_FALSE(readsAsJsonCopy(odd, copy));
  EXPECT_TRUE(readsAsJsonCopy(odd, copy, "skill_id"));
  copy.erase("skill_id");
  EXPECT_TRUE(readsAsJsonCopy(odd, copy, "skill_id"));
}

TEST(CatalogueIds, SortByTheNumberOfTheSecondPart) {
  std::vector<std::string> ids = { "skill_12", "skill_2", "ene_5_hard", "skill_x", "plain", "wpn_10" };
  sortByIdNumber(ids);
  EXPECT_EQ(ids, (std::vector<std::string> { "plain", "skill_x", "skill_2", "ene_5_hard", "wpn_10", "skill_12" }));
}

}  // namespace
}  // namespace dw
