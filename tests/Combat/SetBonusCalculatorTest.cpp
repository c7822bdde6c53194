/*
 * Checks how worn gear turns into set bonus rows, against a small two-set catalogue given as JSON.
 * The catalogue and the gender source are static state, so the fixture clears both around each
 * test, and a test calls build() itself when it wants sets to exist. The first test covers the
 * tally of pieces per set and the defaults filled into a row. The second covers the shared row
 * lists: which gear they answer for, and what a rebuild or a reset does to them.
 */
#include <gtest/gtest.h>

#include "Managers/SetBonusCalculator.h"
#include "Storage/SetBuffs.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using platform::Value;

class SetBonus : public ::testing::Test {
 protected:
  // Starts from an empty catalogue, which the first test relies on when it asks for bonuses before
  // build().
  void SetUp() override {
    SetBuffs::reset();
    SetBuffs::setGenderSource([] { return 1; });
  }
  void TearDown() override {
    SetBuffs::reset();
    SetBuffs::setGenderSource(nullptr);
  }
  // Tier keys are numbers of worn pieces, and the null in tier 3 of s1 stands for an entry that
  // must yield no row.
  static void build() {
    SetBuffs::constructData(Value::parse(R"({"sets":[
      {"setId":"s1","members":{"weapon":["wpn_1"],"back_item":["back_1"],"cloth":["set_1_%s"],"hair":["hair_1_%s"],
                               "accessory":["acc_1"]},
       "tiers":{"2":[{"effect":"max_hp_increase","amount":5}],"3":[{"effect":"agility_increase","amount":2},null],
                "4":[{"effect":"dodge_increase","amount":1,"calc_type":"number","chance":50}]}},
      {"setId":"s2","members":{"back_item":["back_2"],"accessory":["acc_2"],"weapon":["wpn_2"]},
       "tiers":{"2":[{"effect":"critical_increase","amount":3}]}}]})"));
  }
  // Reduces rows to their effect names in order, so a comparison checks sequence and count but not
  // amounts.
  static std::vector<std::string> effects(const std::vector<Value>& rows) {
    std::vector<std::string> names;
    for (const Value& r : rows) names.push_back(r["effect"].get<std::string>());
    return names;
  }
};

TEST_F(SetBonus, TiersFromTwoPiecesUpToThePiecesWorn) {
  EXPECT_TRUE(SetBonusCalculator::getSetBonusEffects("wpn_1", "back_1", "", "set_1_1").empty());  // not built
  build();
  struct Case {
    const char* weapon;
    const char* back;
    const char* accessory;
    const char* clothing;
    const char* hair;
    bool withWeapon;
    std::vector<std::string> effects;
  };
  // Tiers add up: in the second case wpn_1, back_1 and set_1_0 make three pieces of s1, giving
  // tiers 2 and 3, while acc_2 alone gives nothing from s2. The clothing counts with either
  // ending, 0 or 1, although the gender source returns 1.
  const Case cases[] = {
    { "wpn_1", "back_2", "", "", "", true, {} },  // one piece of each set
    { "wpn_1", "back_1", "acc_2", "set_1_0", "", true, { "max_hp_increase", "agility_increase" } },
    { "wpn_2",
      "back_1",
      "acc_2",
      "set_1_1",
      "hair_1_1",
      true,
      { "critical_increase", "max_hp_increase", "agility_increase" } },  // sets in the order first met
    { "wpn_1", "back_1", "", "", "", false, {} },  // the weapon left out of the tally
    { "wpn_1",
      "back_1",
      "acc_1",
      "set_1_1",
      "hair_1_0",
      true,
      { "max_hp_increase", "agility_increase", "dodge_increase" } },  // tier 5 is not defined
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.weapon) + " " + c.back + " " + c.clothing);
    EXPECT_EQ(effects(SetBonusCalculator::getSetBonusEffects(c.weapon, c.back, c.accessory, c.clothing, c.hair,
                                                             c.withWeapon)),
              c.effects);
  }
  // Four pieces without hair reach tiers 2, 3 and 4, one row each. Rows without chance or
  // calc_type get 100 and percent; the tier 4 row keeps its own 50.
  const std::vector<Value> rows = SetBonusCalculator::getSetBonusEffects("wpn_1", "back_1", "acc_1", "set_1_1");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["chance"], 100);
  EXPECT_EQ(rows[0]["calc_type"], "percent");
  EXPECT_EQ(rows[2]["chance"], 50);
}

TEST_F(SetBonus, KeptRowsFollowTheGearAndEveryNewBuildOfTheCatalogue) {
  build();
  const SetBonusCalculator::Rows first = SetBonusCalculator::setBonusRows("wpn_1", "back_1", "", "set_1_1");
  ASSERT_EQ(effects(*first), (std::vector<std::string> { "max_hp_increase", "agility_increase" }));
  // Asked again: the same kept list; other gear, or the weapon left out, gives its own rows.
  EXPECT_EQ(SetBonusCalculator::setBonusRows("wpn_1", "back_1", "", "set_1_1"), first);
  // Without the weapon only back_1 and set_1_1 count, so tier 3 drops out.
  EXPECT_EQ(effects(*SetBonusCalculator::setBonusRows("wpn_1", "back_1", "", "set_1_1", "", false)),
            std::vector<std::string> { "max_hp_increase" });
  // One piece of each set still gives a list that can be dereferenced, just an empty one.
  EXPECT_TRUE(SetBonusCalculator::setBonusRows("wpn_2", "back_1")->empty());
  // More combinations than are kept: the first one comes back with the same rows all the same.
  for (const char* hair : { "h1", "h2", "h3", "h4", "h5", "h6", "h7", "h8", "h9" })
    SetBonusCalculator::setBonusRows("wpn_2", "back_2", "", "", hair);
  EXPECT_EQ(effects(*SetBonusCalculator::setBonusRows("wpn_1", "back_1", "", "set_1_1")),
            (std::vector<std::string> { "max_hp_increase", "agility_increase" }));

  // A new build of the catalogue is read at once; the list handed out before stays as it was.
  SetBuffs::constructData(Value::parse(R"({"sets":[
      {"setId":"s1","members":{"weapon":["wpn_1"],"back_item":["back_1"]},
       "tiers":{"2":[{"effect":"purify_increase","amount":7}]}}]})"));
  // set_1_1 is no longer a member, but the weapon and back item still make two pieces.
  const SetBonusCalculator::Rows rebuilt = SetBonusCalculator::setBonusRows("wpn_1", "back_1", "", "set_1_1");
  EXPECT_EQ(effects(*rebuilt), std::vector<std::string> { "purify_increase" });
  EXPECT_EQ(ITEM_OF(*rebuilt, 0)["amount"], 7);
  EXPECT_EQ(effects(*first), (std::vector<std::string> { "max_hp_increase", "agility_increase" }));
  SetBuffs::reset();
  // Rows kept from the earlier build must not survive a reset either.
  EXPECT_TRUE(SetBonusCalculator::setBonusRows("wpn_1", "back_1", "", "set_1_1")->empty());
}

}  // namespace
}  // namespace dw
