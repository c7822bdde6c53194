#include <gtest/gtest.h>

#include <thread>

#include "Combat/EffectRecordShelf.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// Records of several shapes: the usual stored effect, texts where another has figures, nested rows, lists, a
// record with fewer and one with more members than the one before it.
const Value kShapes[] = {
  Value { { "effect", "burn" },
          { "effect_name", "Burn" },
          { "duration", 3 },
          { "amount", 4.0 },
          { "calc_type", "percent" },
          { "type", "Debuff" },
          { "no_disperse", false } },
  Value { { "effect", 12 }, { "effect_name", 5.5 }, { "duration", "3" }, { "amount", nullptr } },
  Value { { "effect", "titan_mode" },
          { "copy_skill", "skill_1022" },
          { "rows", { { "a", 1 }, { "b", { { "deep", "a text longer than the room a short one has" } } } } },
          { "list", Value::array({ 1, "two", Value::array({ 3 }) }) } },
  Value::object(),
  Value { { "effect", "a very long effect identifier indeed" },
          { "zz_last", true },
          { "aa_first", -1 },
          { "effect_name", "A Name Longer Than Sixteen" },
          { "mm", Value::object() } },
  Value { { "effect", "stun" }, { "rows", 3 }, { "list", { { "now", "an object" } } } },
};

// Every record written into the room of any other holds exactly what a plain copy holds, and the record it came
// from is left as it was.
TEST(EffectRecordShelfTest, ACopyIntoKeptRoomHoldsWhatAPlainCopyHolds) {
  keepRecordRoom(4);
  for (const Value& before : kShapes) {
    for (const Value& wanted : kShapes) {
      // The first record is let go, so the second is written into its room and members.
      keptRecordCopy(before).reset();
      const Value source = wanted;
      const EffectRecord made = keptRecordCopy(source);
      EXPECT_EQ(*made, wanted) << before.dump() << " -> " << wanted.dump();
      EXPECT_EQ(source, wanted);
      Value handed = wanted;
      keptRecordCopy(before).reset();
      EXPECT_EQ(*keptRecordOf(std::move(handed)), wanted) << before.dump() << " -> " << wanted.dump();
    }
  }
  // Records that are not objects are copied as they are.
  EXPECT_EQ(*keptRecordCopy(Value::array({ 1, 2 })), Value::array({ 1, 2 }));
  EXPECT_EQ(*keptRecordCopy(Value("text")), Value("text"));
}

// Writing one member gives the record `record[key] = value` gives, whatever the member held before.
TEST(EffectRecordShelfTest, AWrittenMemberIsWhatAnIndexedWriteGives) {
  // Members let go by a copy of a larger record, so a new member can be one of them.
  keptRecordCopy(ITEM_OF(kShapes, 4)).reset();
  keptRecordCopy(ITEM_OF(kShapes, 3)).reset();
  struct Case {
    Value record;
    const char* key;
    Value value;
  } cases[] = {
    { ITEM_OF(kShapes, 0), "effect_name", "Burning Longer Than Sixteen" },
    { ITEM_OF(kShapes, 0), "duration", 7 },
    { ITEM_OF(kShapes, 0), "duration", "7" },
    { ITEM_OF(kShapes, 0), "effect_name", 3 },
    { ITEM_OF(kShapes, 0), "display_duration", 2 },
    { ITEM_OF(kShapes, 0), "chaos_duration", Value { { "rows", 1 } } },
    { ITEM_OF(kShapes, 2), "rows", Value { { "a", 2 } } },
    { ITEM_OF(kShapes, 2), "list", Value::array() },
    { Value(), "effect", "burn" },
    { Value::object(), "zz_last", false },
  };
  for (const Case& c : cases) {
    Value expected = c.record;
    expected[c.key] = c.value;
    Value written = c.record;
    putRecordMember(written, c.key, c.value);
    EXPECT_EQ(written, expected) << c.record.dump() << " [" << c.key << "] = " << c.value.dump();
    if (c.value.is_string()) {
      Value text = c.record;
      putRecordText(text, c.key, c.value.get_ref<const std::string&>());
      EXPECT_EQ(text, expected) << c.record.dump() << " [" << c.key << "] = " << c.value.dump();
    }
  }
}

// A record may be made on one thread and let go on another, also after the thread that made it has ended.
TEST(EffectRecordShelfTest, RecordsCrossThreads) {
  EffectRecord made;
  std::thread maker([&] {
    keepRecordRoom(2);
    made = keptRecordCopy(ITEM_OF(kShapes, 0));
  });
  maker.join();
  EXPECT_EQ(*made, ITEM_OF(kShapes, 0));
  std::thread([record = std::move(made)]() mutable { record.reset(); }).join();
  EXPECT_EQ(*keptRecordCopy(ITEM_OF(kShapes, 2)), ITEM_OF(kShapes, 2));
}

}  // namespace
}  // namespace dw::test
