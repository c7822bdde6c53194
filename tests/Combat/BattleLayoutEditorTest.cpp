// The staff layout editor in a battle of two enemies and a player-side enemy: the keys reach it through the shell's
// staff hook, move the chosen body and its offset, pick slots, raise a layer, switch the offset keys, clear and print
// the tables, and show all of it in the readout.
#include <gtest/gtest.h>

#include "Combat/BattleLayoutEditor.h"
#include "EnemyFixture.h"
#include "platform/display/Stage.h"

namespace dw::test {
namespace {

constexpr const char* kRows = R"([
  {"id":"ene_1","name":"Marsh Stalker","level":10,"hp":500,"cp":80,"agility":1,"dodge":0,"size_x":1,"size_y":1,
   "attacks":[{"name":"Claw","dmg":1,"cooldown":0,"animation":"attack_01","posType":"range_1","anims":{"hit":[80]}}]},
  {"id":"ene_2","name":"Reed Lurker","level":10,"hp":500,"cp":80,"agility":1,"dodge":0,"size_x":1,"size_y":1,
   "attacks":[{"name":"Claw","dmg":1,"cooldown":0,"animation":"attack_01","posType":"range_1","anims":{"hit":[80]}}]}
])";

enum Key : uint32_t {
  PAGE_UP = 33,
  END = 35,
  HOME = 36,
  LEFT = 37,
  UP = 38,
  RIGHT = 39,
  DOWN = 40,
  INSERT = 45,
  DELETE = 46,
  OPEN = 219,
  BACKSLASH = 220,
  CLOSE = 221,
  LETTER_A = 65
};

class BattleLayoutEditorTest : public EnemyBattleTest {
 protected:
  void SetUp() override {
    EnemyBattleTest::SetUp();
    savedOffsets = EnemyModel::BATTLE_OFFSET;
    savedLayers = EnemyModel::BATTLE_LAYER;
    savedLabels = EnemyModel::layoutLabels;
    EnemyModel::BATTLE_OFFSET.clear();
    EnemyModel::BATTLE_LAYER.clear();
    EnemyModel::layoutLabels.clear();
    BattleLayoutEditor::instance().reset();
  }
  void TearDown() override {
    BattleLayoutEditor::instance().reset();
    EnemyModel::BATTLE_OFFSET = savedOffsets;
    EnemyModel::BATTLE_LAYER = savedLayers;
    EnemyModel::layoutLabels = savedLabels;
    EnemyBattleTest::TearDown();
  }
  // Through the shell's hook, as the staff key handler calls it.
  bool key(uint32_t code, bool shift = false) { return main::staffTools.onLayoutKey(code, shift); }
  std::string readout() {
    auto field = BattleLayoutEditor::instance().readout();
    return field ? field->text() : "<no readout>";
  }

  decltype(EnemyModel::BATTLE_OFFSET) savedOffsets;
  decltype(EnemyModel::BATTLE_LAYER) savedLayers;
  decltype(EnemyModel::layoutLabels) savedLabels;
};

TEST_F(BattleLayoutEditorTest, TheKeysTuneTheChosenBodyAndTheReadoutFollows) {
  rows(kRows);
  openBattle("MISSION", { "char_1", "ene_2" }, { "ene_1", "ene_2" });
  BattleManager::startBattle();
  play(3000);
  // The labels the bodies were placed for are set by the test below, not by the timing of the run.
  EnemyModel::layoutLabels.clear();
  ASSERT_TRUE(main::staffTools.onLayoutKey) << "the battle's tools fill the shell's hook";
  auto first = enemy("enemy", 0);
  ASSERT_TRUE(first && first->object_mc);

  EXPECT_FALSE(key(LEFT)) << "no arrow before the layout mode";
  ASSERT_TRUE(key(INSERT));
  auto field = BattleLayoutEditor::instance().readout();
  ASSERT_TRUE(field);
  EXPECT_EQ(field->parent(), shell->stage().get()) << "on the stage";
  EXPECT_EQ(field->x(), 20);
  EXPECT_EQ(field->width(), 720);
  EXPECT_EQ(readout().substr(0, BattleLayoutEditor::HEADER.size()), BattleLayoutEditor::HEADER);
  EXPECT_NE(readout().find("slot 0 of 3  layer 0 (default)  id ene_1"), std::string::npos) << readout();
  EXPECT_NE(readout().find("key ene_1  (none)"), std::string::npos) << readout();

  // Moves by 1 and by 10 with Shift, the body with the offset.
  const double x = first->object_mc->x(), y = first->object_mc->y();
  EXPECT_TRUE(key(RIGHT, true));
  EXPECT_TRUE(key(UP));
  EXPECT_TRUE(key(LEFT));
  EXPECT_TRUE(key(DOWN, true));
  EXPECT_EQ(EnemyModel::BATTLE_OFFSET["ene_1"].x, 9);
  EXPECT_EQ(EnemyModel::BATTLE_OFFSET["ene_1"].y, 9);
  EXPECT_EQ(first->object_mc->x(), x + 9);
  EXPECT_EQ(first->object_mc->y(), y + 9);
  EXPECT_NE(readout().find("key ene_1  x:9 y:9"), std::string::npos) << readout();

  // A recorded label makes the key per-label; the backslash switches back to the enemy's id.
  EnemyModel::layoutLabels["ene1"] = "standby";
  EXPECT_TRUE(key(CLOSE));
  EXPECT_EQ(BattleLayoutEditor::instance().slot(), 1);
  EXPECT_NE(readout().find("key ene_2@standby  (none)"), std::string::npos) << readout();
  EXPECT_TRUE(key(BACKSLASH));
  EXPECT_NE(readout().find("key ene_2  (none)"), std::string::npos) << readout();
  EXPECT_NE(readout().find("mode per-enemy"), std::string::npos);
  EXPECT_TRUE(key(BACKSLASH));

  // The layer of an enemy, from its slot up.
  EXPECT_TRUE(key(PAGE_UP));
  EXPECT_EQ(EnemyModel::BATTLE_LAYER["ene_2#1"], 2);

  // Slots: ] stops at the last, Home wraps, [ stops at the first. The player-side enemy is the third.
  EXPECT_TRUE(key(CLOSE));
  EXPECT_TRUE(key(CLOSE));
  EXPECT_EQ(BattleLayoutEditor::instance().slot(), 2);
  EXPECT_NE(readout().find("id ene_2"), std::string::npos);
  EXPECT_TRUE(key(HOME));
  EXPECT_EQ(BattleLayoutEditor::instance().slot(), 0);
  EXPECT_TRUE(key(OPEN));
  EXPECT_EQ(BattleLayoutEditor::instance().slot(), 0);
  EXPECT_FALSE(key(LETTER_A)) << "other keys are not the editor's";

  // End prints both tables; Delete clears the slot's offset and layer.
  EXPECT_TRUE(key(END));
  EXPECT_NE(readout().find("BATTLE_OFFSET[\"ene_1\"] = {x:9, y:9};"), std::string::npos) << readout();
  EXPECT_NE(readout().find("BATTLE_LAYER[\"ene_2#1\"] = 2;"), std::string::npos) << readout();
  EXPECT_TRUE(key(DELETE));
  EXPECT_EQ(EnemyModel::BATTLE_OFFSET.count("ene_1"), 0u);
  EXPECT_TRUE(key(HOME));
  EXPECT_TRUE(key(DELETE));
  EXPECT_TRUE(EnemyModel::BATTLE_LAYER.empty());
  EXPECT_TRUE(key(END));
  EXPECT_NE(readout().find(std::string(BattleLayoutEditor::NOTHING_TUNED)), std::string::npos) << readout();

  EXPECT_TRUE(key(INSERT));
  EXPECT_FALSE(field->parent()) << "the readout goes with the layout mode";
}

}  // namespace
}  // namespace dw::test
