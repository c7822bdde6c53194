// The item catalogue (file and web forms), the animation catalogue and the item sources.
#include <gtest/gtest.h>

#include "Storage/AnimationLibrary.h"
#include "Storage/Library.h"
#include "platform/log/Log.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using platform::Value;

// Checks the item and animation catalogues and the text for item sources. Items can be built from
// JSON rows or from tab-separated web text whose JSON part is parsed later, and both forms must
// answer the same list and record queries. The catalogues are static, so they are emptied around
// each test. The log sink is removed in TearDown because one test installs a lambda that refers to
// its own local vector.
class ItemCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Library::reset();
    AnimationLibrary::reset();
  }
  void TearDown() override {
    Library::reset();
    AnimationLibrary::reset();
    platform::Log::setSink(nullptr);
  }
};

TEST_F(ItemCatalogueTest, MissingItemIsTracedAndGivesAFreshDefault) {
  Library::constructData(Value::parse("[]"));
  std::vector<std::string> lines;
  platform::Log::setSink([&](platform::Log::Level, std::string_view line) { lines.emplace_back(line); });
  // Each miss builds a new default record, so changing one cannot spoil the next, and it writes a
  // trace line naming the id.
  auto a = Library::getItemInfo("wpn_404");
  auto b = Library::getItemInfo("wpn_404");
  EXPECT_NE(a.get(), b.get());
  Value v = a->toValue();
  EXPECT_EQ(v["item_sellable"], true);
  EXPECT_EQ(v["item_level"], 0);
  EXPECT_TRUE(v["anims"].is_null());
  EXPECT_EQ(v["category"], "");
  // An absent item_na is left out of the record, not written as false, while anims is present as
  // null.
  EXPECT_FALSE(v.contains("item_na"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "[LIBRARY_MISSING] wpn_404");
}

TEST_F(ItemCatalogueTest, ItemListsFilterByTypeGenderAvailabilityAndCategory) {
  Library::constructData(Value::parse(R"([
    {"id":"wpn_10","category":"clan shop"},
    {"id":"wpn_2","na":true},
    {"id":"wpn_3","catalog_hidden":true},
    {"id":"wpn_4","category":"crew"},
    {"id":"hair_5_1"},{"id":"hair_6_0"},{"id":"hair_7_1","na":true},
    {"id":"set_8_1","category":"clan"},
    {"id":"item_9","mp":"abc"},{"id":"item_11","mp":15},{"id":"material_12","mp":0}
  ])"));
  struct Case {
    std::vector<std::string> got, expected;
  };
  // The default list drops unavailable and hidden rows, and the fourth argument brings back only
  // the unavailable ones, so wpn_2 returns and wpn_3 does not. Order is by number, with wpn_4
  // before wpn_10. The category "clan" also matches "clan shop". Food needs a positive numeric mp,
  // so "abc" and 0 fall out.
  const Case cases[] = {
    { Library::getItemIds(), { "wpn_4", "wpn_10" } },
    { Library::getItemIds("wpn", 0, "default", true), { "wpn_2", "wpn_4", "wpn_10" } },
    { Library::getItemIds("wpn", 0, "clan"), { "wpn_10" } },
    { Library::getItemIds("hair", 1), { "hair_5_1" } },
    { Library::getEncyItemIds("hair", 1), { "hair_5_1", "hair_7_1" } },
    { Library::getItemIds("set", 1, "clan"), { "set_8_1" } },
    { Library::getFoodIds(), { "item_11" } },
    { Library::getConsumableIds(), { "item_9", "item_11" } },
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST_F(ItemCatalogueTest, WebRowsAreParsedOnlyWhenNeeded) {
  // The columns before the JSON let lists be filtered without parsing it: id, unavailable mark, mp
  // and category. The rows include one with too few tabs, one with an empty id, one with broken
  // JSON and a repeated wpn_3.
  Library::constructWeb(
      "wpn_1\t1\t\t\t{\"id\":\"wpn_1\",\"name\":\"Dusk Blade\",\"na\":true}\n"
      "wpn_2\t0\t\tclan\t{\"id\":\"wpn_2\",\"catalog_hidden\":true}\n"
      "wpn_3\t\t12\tcrew\t{\"id\":\"wpn_3\",\"name\":\"Reed Spear\",\"mp\":12,\"category\":\"crew\"}\n"
      "too\tfew\ttabs\n"
      "\t0\t\t\t{}\n"
      "set_4_1\t0\t\t\t{\"id\":\"set_4_1\",\"na\":true}\n"
      "wpn_5\t0\t\t\t{broken\n"
      "wpn_3\t0\t7\tpvp\t{\"id\":\"wpn_3\",\"name\":\"Reed Spear II\",\"mp\":7,\"category\":\"pvp\"}");
  EXPECT_TRUE(Library::constructed());
  // Eight lines leave five rows: the short line and the empty id are dropped, and the second wpn_3
  // replaces the first.
  EXPECT_EQ(Library::size(), 5u);
  EXPECT_EQ(Library::unparsedRows(), 5u);

  // Only the row of the asked type with the hidden key is parsed.
  EXPECT_EQ(Library::getItemIds("wpn", 0, "default", true), (std::vector<std::string> { "wpn_1", "wpn_3", "wpn_5" }));
  // Of the five rows only wpn_2 mentions catalog_hidden, so one parse is needed to decide and the
  // count falls to 4. The broken wpn_5 is still listed, since nothing has parsed it.
  EXPECT_EQ(Library::unparsedRows(), 4u);
  EXPECT_EQ(Library::getItemIds(), (std::vector<std::string> { "wpn_3", "wpn_5" }));
  EXPECT_EQ(Library::getItemIds("wpn", 0, "pvp"), (std::vector<std::string> { "wpn_3" }));
  // The food list goes by mp and not by the id's prefix, so a weapon row with mp 7 is included.
  EXPECT_EQ(Library::getFoodIds(), (std::vector<std::string> { "wpn_3" }));
  // The side table says available, the row says otherwise: once parsed, the record answers.
  EXPECT_EQ(Library::getItemIds("set", 1), (std::vector<std::string> { "set_4_1" }));
  // This read parses the row, and from then on its own na value overrides the side column. The
  // same list query before and after therefore gives different answers.
  EXPECT_EQ(Library::getItemInfo("set_4_1")->item_na.isTrue(), true);
  EXPECT_EQ(Library::getItemIds("set", 1), (std::vector<std::string> {}));

  auto spear = Library::getItemInfo("wpn_3");
  EXPECT_EQ(spear->item_name.text(), "Reed Spear II");
  // Once parsed, the record is kept and later reads return the same object.
  EXPECT_EQ(Library::getItemInfo("wpn_3").get(), spear.get());
  // A row that does not parse answers with the default record instead of failing.
  EXPECT_EQ(Library::getItemInfo("wpn_5")->item_id.text(), "null");
}

TEST_F(ItemCatalogueTest, MergeKeepsRowsAlreadyThere) {
  Library::constructData(Value::parse(R"([{"id":"wpn_1","name":"Old"}])"));
  // The result counts only added rows: wpn_1 exists and keeps its old name, wpn_2 is new, so 1.
  EXPECT_EQ(Library::mergeData(Value::parse(R"([{"id":"wpn_1","name":"New"},{"id":"wpn_2"}])")), 1);
  EXPECT_EQ(Library::getItemInfo("wpn_1")->item_name.text(), "Old");
}

TEST_F(ItemCatalogueTest, AnimationCategoriesAndDefaults) {
  AnimationLibrary::constructData(Value::parse(R"([
    {"id":"ani_10","category":"attack","label":"atk_10"},
    {"id":"ani_2","category":"attack","na":0},
    {"id":"ani_3","category":"attack","na":true},
    {"id":"ani_4","category":"attack","na":""},
    {"id":"ani_5","category":"dodge"}
  ])"));
  // The na test is by truthiness: 0 and an empty text keep the row, true drops it. The remaining
  // ids are ordered by number, so ani_10 comes last.
  std::vector<std::string> ids;
  for (const auto& r : AnimationLibrary::getCategory("attack")) ids.emplace_back(r->id.text());
  EXPECT_EQ(ids, (std::vector<std::string> { "ani_2", "ani_4", "ani_10" }));
  // The category list hands out the stored records themselves, not copies.
  EXPECT_EQ(LAST_OF(AnimationLibrary::getCategory("attack")).get(), AnimationLibrary::getAnimation("ani_10").get());
  Value missing = AnimationLibrary::getAnimation("ani_99")->toValue();
  EXPECT_EQ(missing["label"], "");
  EXPECT_EQ(missing["price"], 0);
  EXPECT_EQ(missing["buyable"], false);
}

TEST(ItemDropSourceMapping, FormatsTheObtainedFromLine) {
  // Known source keys are turned into display names and joined with commas, an unknown key is
  // shown as it stands, and no sources give no line at all. Both a string vector and a JSON list
  // are accepted.
  EXPECT_EQ(ItemDropSourceMapping::formatSourceText(std::vector<std::string> { "sw", "halloween2025" }),
            "\n\n<font color=\"#cc6633\">Obtained from: Shadow War, Halloween Event 2025</font>");
  EXPECT_EQ(ItemDropSourceMapping::formatSourceText(Value::parse(R"(["mystery_box"])")),
            "\n\n<font color=\"#cc6633\">Obtained from: mystery_box</font>");
  EXPECT_EQ(ItemDropSourceMapping::formatSourceText(std::vector<std::string> {}), "");
  EXPECT_EQ(ItemDropSourceMapping::formatSourceText(Value()), "");
  EXPECT_EQ(ItemDropSourceMapping::getAllSources().size(), 98u);
  EXPECT_TRUE(ItemDropSourceMapping::hasSource("circus2026"));
  EXPECT_EQ(ItemDropSourceMapping::getDisplayName("shangri-la"), "Shangri-La");
}

}  // namespace
}  // namespace dw
