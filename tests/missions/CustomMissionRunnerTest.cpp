// Custom missions against a scripted gateway: the start from the board, the dialogues, each battle started with the
// server's token and its enemies' own stats, the server's choice of the next battle, the reward, failures, a
// second mission replacing the first and a lost battle ending the run.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Managers/AmfManager.h"
#include "MissionRunnerFixture.h"
#include "amf/amfConnect.h"
#include "missions/CustomMissionRunner.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/Dialogue.h"
#include "support/ListReads.h"
#include "support/LoginFixture.h"
#include "support/ShellFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;

// Runs custom missions through the shell against scripted gateway replies and checks what the
// runner leaves in the character, the battle set-up and the list of started battles. No battle is
// fought here: a test calls the shell's battle-end step itself, and the runner then reports to the
// server and follows its reply. Replies arrive only while the runtime steps, so a test settles
// after an action before it checks the outcome. Dialogue pages block the run until they are
// clicked through.
Value dialogue(std::initializer_list<std::pair<const char*, const char*>> lines) {
  Value out = Value::array();
  for (auto [who, text] : lines) out.push_back({ { "character", who }, { "text", text } });
  return out;
}

class CustomMissionTest : public MissionRunnerTest {
 protected:
  void SetUp() override {
    MissionRunnerTest::SetUp();
    // Records the battle index, the fourth argument of the call. The token counts starts and not
    // indexes, so if battle 0 and then battle 2 start, battle 2 gets "t2".
    gateway.answer("CustomMission.startBattle", [this](const ScriptedGateway::Call& call) {
      started.push_back(platform::toInt(ITEM_OF(argsOf(call), 3)));
      return ScriptedGateway::Answer { ScriptedGateway::Answer::Kind::Result,
                                       { { "status", 1 }, { "token", "t" + std::to_string(started.size()) } } };
    });
  }
  void mission(Value record) {
    gateway.answerWith("CustomMission.getData", { { "status", 1 }, { "mission", std::move(record) } });
  }
  // The wait ends when no call is left unanswered, or at its limit without failing, so a stuck
  // call shows up in the caller's checks. The ten extra steps let work that follows a reply run
  // too.
  void settle() {
    runtime.runUntil([&] { return gateway.unanswered().empty(); }, 2000);
    for (int i = 0; i < 10; ++i) runtime.step();
  }
  // Clicks through the open dialogue box, noting each page's portrait.
  std::vector<std::string> readDialogues() {
    std::vector<std::string> seen;
    // The shell can still hold a box that has been taken off the display, so the parent decides
    // whether it is open.
    while (shell->dialogue && shell->dialogue->parent()) {
      // The text is read before the click moves on. A page without text adds an empty string, so
      // the number of pages still shows in the result.
      seen.push_back(shell->dialogue_texts.empty() ? "" : FIRST_OF(shell->dialogue_texts));
      shell->nextDialog();
      // The click on the last page may send the next call, so when this returns a battle started
      // by the dialogue's end is already in the list.
      settle();
    }
    return seen;
  }

  std::vector<int> started;
};

TEST_F(CustomMissionTest, AMissionWithoutStartDialogueFightsAtOnceWithTheMissionsOwnEnemyStats) {
  mission({ { "background", "" },
            { "battles",
              Value::array(
                  { { { "enemies", Value::array({ { { "enemy_id", "ene_2" },
                                                    { "hp", 0 },
                                                    { "attacks", "[{\"id\":\"a1\"}]" },
                                                    { "size_x", "x" } },
                                                  { { "name", "nobody" } },
                                                  { { "enemy_id", "ene_2" }, { "hp", 300 }, { "cp", 20 } },
                                                  { { "enemy_id", "ene_3" }, { "attacks", "not json" } } }) } } }) } });
  shell->startCustomMission("cm_1");
  settle();
  ASSERT_EQ(started, std::vector<int> { 0 });
  // The code is built from the mission id and the battle index, here cm_1 and 0.
  EXPECT_EQ(Character::battle_code, "custom_cm_1_0");
  EXPECT_EQ(Character::mission_id, "cm_1");
  // The mission's background is an empty text, which falls back to this one.
  EXPECT_EQ(BattleManager::getBackgound(), "mission_01");
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_2", "ene_01", "ene_2" }))
      << "an entry without an id fights as ene_01; a side takes three";
  const Value& table = BattleVars::CUSTOM_ENEMY_OVERRIDES;
  ASSERT_TRUE(table.is_object());
  EXPECT_EQ(table["ene_2"]["hp"], 300) << "the later entry of one id wins";
  EXPECT_EQ(table["ene_2"]["cp"], 20);
  // Neither entry for ene_2 gives an agility or a name, so the default 9 and the id itself fill
  // in.
  EXPECT_EQ(table["ene_2"]["agility"], 9);
  EXPECT_EQ(table["ene_2"]["name"], "ene_2");
  // ene_3 is the fourth entry and does not fight, yet it has a row: the limit of three cuts the
  // team, not the table.
  EXPECT_EQ(table["ene_3"]["hp"], 100);
  EXPECT_EQ(table["ene_3"]["attacks"], Value::array()) << "an invalid text keeps the catalogue's attacks";
  EXPECT_FALSE(table.contains("ene_01"));
  // In the table above, the later ene_2 entry replaced the one with valid attacks, so a direct
  // call checks that row alone: the attacks text is parsed into a list, and the size that is not a
  // number becomes 1.
  EXPECT_EQ(CustomMissionRunner::enemyOverrides({ { "enemies", Value::array({ { { "enemy_id", "ene_9" },
                                                                                { "attacks", "[{\"id\":\"a1\"}]" },
                                                                                { "size_x", "x" } } }) } })["ene_9"],
            (Value { { "enemy_id", "ene_9" },
                     { "name", "ene_9" },
                     { "hp", 100 },
                     { "cp", 50 },
                     { "agility", 9 },
                     { "size_x", 1 },
                     { "size_y", 1 },
                     { "attacks", Value::array({ { { "id", "a1" } } }) } }));
}

TEST_F(CustomMissionTest, DialoguesBattlesTheServersNextBattleAndTheReward) {
  mission({ { "background", "mission_1" },
            { "start_dialogue", dialogue({ { "yudai", "first" }, { "", "second" } }) },
            { "end_dialogue", dialogue({ { "shin", "the end" } }) },
            { "battles", Value::array({ { { "enemies", Value::array({ { { "enemy_id", "ene_1" } } }) } },
                                        { { "enemies", Value::array({ { { "enemy_id", "ene_4" } } }) } },
                                        { { "enemies", Value::array({ { { "enemy_id", "ene_5" } } }) } } }) } });
  std::vector<Value> finished;
  gateway.answer("CustomMission.finishBattle", [&](const ScriptedGateway::Call& call) {
    finished.push_back(argsOf(call));
    // The call is already in the list here, so a size of 1 means the first report. Its reply names
    // battle 2 of 0 to 2, which a runner that merely counted up would miss.
    Value reply = finished.size() == 1 ? Value { { "status", 1 },
                                                 { "has_next", true },
                                                 { "next_battle_index", 2 },
                                                 { "mid_dialogue", dialogue({ { "shin", "between" } }) } }
                                       : Value { { "status", 1 }, { "has_next", false }, { "xp", 40 },
                                                 { "gold", 25 },  { "tp", 5 },           { "ss", 0 } };
    return ScriptedGateway::Answer { ScriptedGateway::Answer::Kind::Result, reply };
  });
  // Gold is compared with its value before the run, while the tp and ss below are totals that
  // depend on the fixture's character.
  const std::string goldBefore = Character::character_gold.get();
  shell->startCustomMission("cm_2");
  settle();
  EXPECT_TRUE(started.empty()) << "the start dialogue comes first";
  EXPECT_EQ(readDialogues(), (std::vector<std::string> { "first", "second" }));
  ASSERT_EQ(started, std::vector<int> { 0 });
  ASSERT_TRUE(shell->continueBattleChain("onBattleComplete"));
  settle();
  ASSERT_EQ(finished.size(), 1u);
  // The report carries the character, the session, the mission, the battle's index and the token
  // from that battle's start.
  EXPECT_EQ(finished[0], Value::array({ 70001, "session-1", "cm_2", 0, "t1" }));
  EXPECT_EQ(readDialogues(), std::vector<std::string> { "between" });
  EXPECT_EQ(started, (std::vector<int> { 0, 2 })) << "the server skipped battle 1";
  EXPECT_EQ(Character::battle_code, "custom_cm_2_2");
  EXPECT_EQ(BattleManager::getEnemyTeam(), std::vector<std::string> { "ene_5" });
  ASSERT_TRUE(shell->continueBattleChain("onBattleComplete"));
  settle();
  EXPECT_EQ(readDialogues(), std::vector<std::string> { "the end" });
  // The runner is let go only after the end dialogue has been read.
  EXPECT_FALSE(shell->customMissionRunner);
  EXPECT_EQ(Character::character_tp, "15");
  EXPECT_EQ(Character::character_ss, 4);
  EXPECT_EQ(platform::parseInt(Character::character_gold.get()), platform::parseInt(goldBefore) + 25)
      << "the gold once";
  // The enemy stats must not outlive the run, or a later battle could pick them up.
  EXPECT_TRUE(BattleVars::CUSTOM_ENEMY_OVERRIDES.is_null());
}

TEST_F(CustomMissionTest, RefusalsShowTheServersTextAndEndTheRun) {
  struct Case {
    Value reply;
    std::string shown;
  };
  // The three rows cover the order of choice: the reply's result text, its error text, and the
  // runner's own message when the reply has neither.
  for (const Case& c : { Case { { { "status", 0 }, { "result", "Not today." } }, "Not today." },
                         { { { "status", 0 }, { "error", "E42" } }, "E42" },
                         { { { "status", 2 } }, CustomMissionRunner::LOAD_FAILED } }) {
    gateway.answerWith("CustomMission.getData", c.reply);
    shell->startCustomMission("cm_3");
    settle();
    // Messages pile up over the loop, so only the last one belongs to this case.
    EXPECT_EQ(LAST_OF(recording->messages), c.shown);
    EXPECT_FALSE(shell->customMissionRunner);
    EXPECT_TRUE(started.empty());
  }
}

TEST_F(CustomMissionTest, ASecondMissionCleansUpTheFirstAndALostBattleEndsTheRun) {
  mission({ { "battles", Value::array({ { { "enemies", Value::array({ { { "enemy_id", "ene_1" } } }) } } }) } });
  shell->startCustomMission("cm_4");
  settle();
  // Holding the first runner keeps it alive after the shell drops it, so its data can still be
  // read and the second runner cannot share its address.
  auto first = shell->customMissionRunner;
  ASSERT_TRUE(first);
  shell->startCustomMission("cm_5");
  // There is no settle before this check: the clean-up has to happen within the start call, before
  // the second mission's data arrives.
  EXPECT_FALSE(first->missionData().is_object()) << "the first run was cleaned up";
  EXPECT_NE(shell->customMissionRunner, first);
  settle();
  ASSERT_TRUE(shell->customMissionRunner);
  shell->battleRewards("0", "0", Value("Lost"), false);
  EXPECT_FALSE(shell->customMissionRunner);
  const size_t calls = gateway.callCount();
  // After the loss, the step that normally reports a battle must send nothing. Settling before the
  // count gives a delayed call time to appear.
  shell->continueBattleChain("onBattleComplete");
  settle();
  EXPECT_EQ(gateway.callCount(), calls) << "a later battle is not reported as the mission's";
}

}  // namespace
}  // namespace dw::test
