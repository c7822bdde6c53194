// The staff talent lab over a battle of the real character unit: the talent shop's families written onto the lead
// unit with their level caps, the list switch, R, and the real loadout given back on closing, also after the battle.
#include <gtest/gtest.h>

#include "Combat/CharacterManager.h"
#include "Storage/GameData.h"
#include "Storage/SkillLevelTables.h"
#include "staff/TalentLab.h"
#include "support/UnitsBattleFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using staff::TalentLab;

// Sets up talent data in which each skill stands for one case of the level cap, and a real loadout
// that the lab has to give back. The lab works through static state, so every test ends by hiding
// it.
class TalentLabBattle : public UnitsWithSkillsTest {
 protected:
  void SetUp() override {
    UnitsWithSkillsTest::SetUp();
    // The shop gives a family's number of skills, and the descriptions are keyed by family and
    // position: "eye" with 3 skills reads talent_eye_skill_1 to talent_eye_skill_3. One family per
    // list makes stepping land on the same family.
    GameData::constructData(Value::parse(R"([
      {"id":"talent_shop","data":{"extreme":[{"id":"eye","skill":3}],"secret":[{"id":"moon","skill":1}]}},
      {"id":"talent_description","data":{
        "talent_eye_skill_1":{"talent_skill_id":"skill_1001","talent_skill_name":"Ember Gaze"},
        "talent_eye_skill_2":{"talent_skill_id":"skill_1002","talent_skill_name":"Ash Veil"},
        "talent_eye_skill_3":{"talent_skill_id":"skill_1003","talent_skill_name":"Bare Row"},
        "talent_moon_skill_1":{"talent_skill_id":"skill_1004","talent_skill_name":"Moon Step"}}}])"));
    // Level rows decide the caps: skill_1001 and skill_1004 reach level 10, skill_1002 stops at 6,
    // and skill_1003 has no rows at all.
    Value rows = Value::array();
    for (int l = 1; l <= 10; ++l) {
      rows.push_back(Value { { "id", "skill_1001:" + std::to_string(l) } });
      rows.push_back(Value { { "id", "skill_1004:" + std::to_string(l) } });
      if (l <= 6) rows.push_back(Value { { "id", "skill_1002:" + std::to_string(l) } });
    }
    TalentSkillLevel::constructData(rows);
    // The real loadout is written both here and into the unit's record below, because the tests
    // compare the player's string as well as the talents of the unit in battle.
    Character::character_talent_skills = "skill_1005:3";
    records = { { OWN_ID, record(OWN_ID, 10) } };
    records[OWN_ID]["character_data"]["character_talent_1"] = "star";
    records[OWN_ID]["character_inventory"]["char_talent_skills"] = "skill_1005:3";
  }
  void TearDown() override {
    // Runs before the base teardown, while the fixture's objects still stand.
    TalentLab::hide();
    UnitsWithSkillsTest::TearDown();
  }
  // Starts a friendly battle and waits until the unit's actions are loaded. The result may be null
  // if that never happens, so callers assert it first.
  std::shared_ptr<CharacterModel> lead() {
    openBattle("FRIENDLY", { "char_70001" }, {});
    BattleManager::startBattle();
    EXPECT_TRUE(waitFor([&] { return character("player", 0) && character("player", 0)->isActionsManagerLoaded(); }));
    return character("player", 0);
  }
  void key(uint32_t code) { stage->handleKeyDown(code); }
};

TEST_F(TalentLabBattle, AFamilyGoesOntoTheLeadUnitWithItsCapsAndRPutsTheRealLoadoutBack) {
  auto own = lead();
  ASSERT_TRUE(own);
  TalentLab::toggle(*shell);
  ASSERT_TRUE(TalentLab::field());
  // The 56 characters end at the first letter of the first skill row, leaving the rows themselves
  // to the checks after the key press.
  EXPECT_EQ(TalentLab::field()->text().substr(0, 56), "TALENT LAB   [ EXTREME ]   1/1   level 10\nfamily eye\n  s");
  EXPECT_EQ(Character::character_talent_skills, "skill_1005:3") << "opening changes nothing";

  key(39);  // the next family: one in the list, so the same one, applied
  const std::string text = TalentLab::field()->text();
  for (const char* line :
       { "\n  skill_1001  Ember Gaze  L10\n", "\n  skill_1002  Ash Veil  L6 (capped)\n",
         "\n  skill_1003  Bare Row  NO LEVEL DATA\n", "\n> applied eye  (1 skill(s) have no level data)\n" })
    EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
  // skill_1003 is left out, since it has no level to be written with, and skill_1002 is written
  // with its cap of 6 instead of 10.
  EXPECT_EQ(Character::character_talent_skills, "skill_1001:10,skill_1002:6");
  auto& manager = *own->character_manager;
  EXPECT_EQ(manager.getTalentLevel("skill_1002"), 6);
  // Applying replaces the loadout and does not add to it, so the real skill is gone from the unit
  // for now.
  EXPECT_EQ(manager.getTalentLevel("skill_1005"), 0);
  EXPECT_EQ(manager.getTalentType(1), "eye");
  EXPECT_EQ(manager.getTalentsSkills(), (std::vector<std::string> { "skill_1001:10", "skill_1002:6" }));

  // Only skill_1001 follows the change; skill_1002 stays at 6 because its cap is still below the
  // chosen level.
  key(40);  // level 9
  EXPECT_EQ(Character::character_talent_skills, "skill_1001:9,skill_1002:6");
  key(9);  // SECRET: slot 2 holds the family, slot 1 is empty
  // The chosen level 9 carries over to the other list.
  EXPECT_EQ(Character::character_talent_skills, "skill_1004:9");
  EXPECT_EQ(manager.getTalentType(1), "");
  EXPECT_EQ(manager.getTalentType(2), "moon");
  // Three swaps lie between, so this shows that the kept loadout is not overwritten by later ones.
  key(82);
  EXPECT_EQ(Character::character_talent_skills, "skill_1005:3") << "the loadout from before the first swap";
  EXPECT_EQ(manager.getTalentType(1), "star");
  EXPECT_EQ(manager.getTalentLevel("skill_1005"), 3);
  EXPECT_NE(TalentLab::field()->text().find("\n> restored real loadout\n"), std::string::npos);
}

TEST_F(TalentLabBattle, ClosingAfterTheBattleEndedStillGivesThePlayerRecordItsRealTalents) {
  auto own = lead();
  ASSERT_TRUE(own);
  TalentLab::show(*shell);
  key(38);  // level 10 stays 10 and applies
  EXPECT_EQ(Character::character_talent_skills, "skill_1001:10,skill_1002:6");
  BattleManager::destroyCombat();
  // With the battle gone there is no unit to write to, so the key only reports that.
  key(39);
  EXPECT_NE(TalentLab::field()->text().find("\n> not in a battle\n"), std::string::npos);
  // Hiding puts the player's string back although the unit it was applied to no longer exists.
  TalentLab::toggle(*shell);
  EXPECT_FALSE(TalentLab::isVisible());
  EXPECT_EQ(Character::character_talent_skills, "skill_1005:3");
}

// With rows for levels 2 and 5 only, a chosen 10 gives 5, 4 falls back to 2, and 1 lies below
// every row and gives 0.
TEST(TalentLabCaps, TheHighestLevelRowAtOrBelowTheChosenLevel) {
  TalentSkillLevel::constructData(Value::parse(R"([{"id":"skill_1101:2"},{"id":"skill_1101:5"}])"));
  struct Case {
    int level, cap;
  } cases[] = { { 10, 5 }, { 5, 5 }, { 4, 2 }, { 1, 0 } };
  for (const Case& c : cases) EXPECT_EQ(TalentLab::levelCap("skill_1101", c.level), c.cap) << c.level;
  // The level table is static and would otherwise carry these rows into later tests.
  TalentSkillLevel::reset();
}

}  // namespace
}  // namespace dw::test
