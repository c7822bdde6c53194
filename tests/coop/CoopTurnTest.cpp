// The raid's turns as the co-op server gives them, on the virtual clock: the turn opens when the actor's head has
// reached the end of the bar (0.8 s) and at once without the bar's state; two quick "startTurn"s open one turn, the
// later's; a dead player's turn is handed on at once; a message that names no
// slot changes nothing; all of the player team dead loses the raid. Whose turn it is decides who acts: another
// player's character waits for its action from the server, an NPC is played by the host and, on a guest, when the
// host's word has come (before its turn or after). A raid whose connection closes undecided ends in a notice and the
// village.
#include "support/BattleFixture.h"

#include "support/FeedbackFixture.h"

#include "Combat/AgilityBarManager.h"
#include "Combat/BattleVars.h"

namespace dw::test {
namespace {

using platform::Value;

class CoopTurn : public BattleTest {
 protected:
  // The local player in slot 0 and a second player in slot 1 against one enemy; the raid's first run has gone out.
  // With npc false the raid has the two players alone, and no unit in player slot 2.
  void openRaid(bool withNpc = true) {
    Battle::coopSend = [this](const Value& record) { sent.push_back(record); };
    battle = openBattle("MISSION", {}, { "ene_1" });
    BattleVars::IS_ONLINE_PVE = true;
    BattleVars::IS_ONLINE_SLOT = 0;
    lead = std::make_shared<FieldUnit>(UnitKind::Character, "player", 0, "char_1");
    lead->character_info = { { "character_id", 77 } };
    mate = std::make_shared<FieldUnit>(UnitKind::Character, "player", 1, "char_2");
    mate->character_info = { { "character_id", 78 } };
    npc = std::make_shared<FieldUnit>(UnitKind::Npc, "player", 2, "npc_3");
    enemy = std::make_shared<FieldUnit>(UnitKind::Enemy, "enemy", 0, "ene_1");
    for (auto& [unit, team, slot] :
         { std::tuple { lead, "player", 0 }, { mate, "player", 1 }, { npc, "player", 2 }, { enemy, "enemy", 0 } })
      if (withNpc || unit != npc) battle->placeUnit(team, slot, unit, std::make_shared<platform::display::Sprite>());
    battle->character_team_players = { lead, mate };
    if (withNpc) battle->character_team_players.push_back(npc);
    battle->enemy_team_players = { enemy };
    enemy->object_mc = std::make_shared<platform::display::Sprite>();
    battle->setupAgilityBar();
    BattleVars::MATCH_RUNNING = true;
    runtime.advance(500 + 1000 + 200);
    ASSERT_EQ(functions("runReady"), 1u);
  }
  void TearDown() override {
    Battle::coopSend = nullptr;
    BattleTest::TearDown();
  }
  size_t functions(const char* name) const {
    size_t n = 0;
    for (const Value& s : sent) n += platform::getString(s, "function") == name;
    return n;
  }
  static Value startTurn(int slot, bool withBar, const char* team = "player") {
    Value m { { "action", "startTurn" }, { "actorTeam", team }, { "actorSlot", slot } };
    if (withBar)
      m["atbState"] = { { "players", { { { "barX", 300 } }, { { "barX", 120 } } } },
                        { "enemies", { { { "barX", 450 } } } } };
    return m;
  }
  size_t turns() const { return linesStarting("turn player 0").size(); }

  std::shared_ptr<Battle> battle;
  std::shared_ptr<FieldUnit> lead, mate, npc, enemy;
  std::vector<Value> sent;
};

TEST_F(CoopTurn, TheTurnOpensWhenTheActorsHeadArrivesOrAtOnceWithoutTheBarsState) {
  openRaid();
  battle->onServerStartTurn(startTurn(0, true));
  runtime.advance(790);
  EXPECT_EQ(turns(), 0u) << "the heads are still moving";
  runtime.advance(20);
  EXPECT_EQ(turns(), 1u);
  runtime.advance(2000);
  EXPECT_EQ(turns(), 1u) << "the latest opening finds it open";
  EXPECT_EQ(battle->serverTurnSeq(), 1);

  battle->onServerStartTurn(startTurn(0, false));
  EXPECT_EQ(turns(), 2u) << "no bar state: at once";
}

TEST_F(CoopTurn, TwoQuickTurnsOpenOneTheLaterAndAStaleOneIsIgnored) {
  openRaid();
  // The enemy's turn, then within 100 ms the player's: only the player's opens.
  battle->onServerStartTurn(startTurn(0, true, "enemy"));
  runtime.advance(100);
  battle->onServerStartTurn(startTurn(0, true));
  EXPECT_EQ(battle->serverTurnSeq(), 2);
  runtime.advance(3000);
  EXPECT_EQ(turns(), 1u);
  EXPECT_EQ(enemy->attacks, 0) << "the stale enemy turn never opened";

  // A message that names no slot, or no side, changes nothing.
  const int64_t seq = battle->serverTurnSeq();
  battle->onServerStartTurn({ { "action", "startTurn" }, { "actorTeam", "player" }, { "actorSlot", 7 } });
  battle->onServerStartTurn({ { "action", "startTurn" }, { "actorTeam", "sky" }, { "actorSlot", 0 } });
  EXPECT_EQ(battle->serverTurnSeq(), seq);
}

TEST_F(CoopTurn, ADeadPlayersTurnIsHandedOnAndAllPlayersDeadLoses) {
  openRaid();
  mate->die();
  battle->onServerStartTurn(startTurn(1, true));
  ASSERT_EQ(functions("submitAction"), 1u);
  const Value* submit = nullptr;
  for (const Value& s : sent)
    if (platform::getString(s, "function") == "submitAction") submit = &s;
  EXPECT_EQ((*submit)["actionType"], "auto");
  EXPECT_EQ((*submit)["skillId"], "");
  EXPECT_EQ((*submit)["target"], 0);
  EXPECT_EQ(functions("runReady"), 2u) << "the run is asked for again";
  EXPECT_EQ(battle->serverTurnSeq(), 0) << "no turn opens for it";

  lead->die();
  npc->die();
  battle->onServerStartTurn(startTurn(0, true));
  runtime.advance(2000);
  EXPECT_EQ(linesStarting("lost").size(), 1u);
  EXPECT_EQ(turns(), 0u);
}

TEST_F(CoopTurn, AnotherPlayersCharacterWaitsForItsActionFromTheServer) {
  openRaid();
  battle->onServerStartTurn(startTurn(1, false));
  EXPECT_EQ(linesStarting("turn player 1").size(), 1u);
  EXPECT_EQ(mate->attacks, 0) << "no computer control for another player's character";
  const size_t runs = functions("runReady");
  runtime.advance(5000);
  EXPECT_EQ(functions("runReady"), runs) << "the turn waits";

  // That player's action: a dodge hands the turn on.
  battle->onServerExecuteAction({ { "actionType", "dodge" }, { "actorTeam", "player" }, { "actorSlot", 1 } });
  EXPECT_EQ(functions("runReady"), runs + 1);
  EXPECT_EQ(mate->attacks, 0);
}

TEST_F(CoopTurn, AnNpcIsPlayedByTheHostAndOnAGuestWhenTheHostsWordHasCome) {
  struct Case {
    const char* name;
    bool host;
    int wordsBefore;  // "setActionUsed" that came before the turn opened
    int wordsAfter;
    int attacks;  // the NPC's own attacks on this client
    size_t told;  // "setActionUsed" this client sent
    size_t queued;  // words left in the queue at the end
  } cases[] = {
    // One raid in this order: a guest left waiting is waited on anew by the next turn.
    { "host", true, 0, 0, 1, 1, 0 },
    { "host ignores words", true, 1, 1, 1, 1, 0 },
    { "guest, word before", false, 1, 0, 1, 0, 0 },
    { "guest, no word", false, 0, 0, 0, 0, 0 },
    { "guest, word after", false, 0, 1, 1, 0, 0 },
    { "guest, two words before", false, 2, 0, 1, 0, 1 },
  };
  openRaid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BattleVars::IS_ONLINE_HOST = c.host;
    sent.clear();
    npc->attacks = 0;
    for (int i = 0; i < c.wordsBefore; ++i) battle->onlineSetActionUsed("npc");
    battle->onServerStartTurn(startTurn(2, false));
    for (int i = 0; i < c.wordsAfter; ++i) battle->onlineSetActionUsed("npc");
    EXPECT_EQ(npc->attacks, c.attacks);
    EXPECT_EQ(functions("setActionUsed"), c.told);
    for (const Value& s : sent)
      if (platform::getString(s, "function") == "setActionUsed") { EXPECT_EQ(s["actionUsed"], "npc"); }
    EXPECT_EQ(battle->waitingEnemyAction(), !c.host && c.attacks == 0);
    EXPECT_EQ(battle->bufferedActionUsedQueue().size(), c.queued);
  }
}

TEST_F(CoopTurn, ALostConnectionEndsAnUndecidedRaidWithANoticeAndTheVillage) {
  openRaid();
  bool villageOpened = false;
  shell->setScreenClass("Panels.Village", [&villageOpened](main&, const Value&) {
    villageOpened = true;
    return std::make_shared<platform::display::Sprite>();
  });
  battle->onCoopConnectionLost();
  EXPECT_TRUE(battle->ended());
  EXPECT_FALSE(BattleVars::MATCH_RUNNING);
  EXPECT_TRUE(villageOpened);
  std::vector<std::string> told;
  feedback_test::collectNotices(*shell, told);
  EXPECT_EQ(told, std::vector<std::string> { std::string(Battle::COOP_CONNECTION_LOST) });

  // A raid the server has ended is not ended again when its connection closes afterwards.
  villageOpened = false;
  battle->onCoopConnectionLost();
  EXPECT_FALSE(villageOpened);
}

// The raid as the village sees it leave: the village opened and the notices told.
struct Left {
  bool village { false };
  std::vector<std::string> told;
};

// A raid whose first turn never comes: its first run went out, and after COOP_FIRST_TURN_WAIT_MS with no turn at all
// it ends with its notice and the village. A raid whose first turn came is not ended by that wait.
TEST_F(CoopTurn, ARaidWhoseFirstTurnNeverComesEndsWithANoticeAndTheVillage) {
  openRaid();
  Left left;
  shell->setScreenClass("Panels.Village", [&left](main&, const Value&) {
    left.village = true;
    return std::make_shared<platform::display::Sprite>();
  });
  // The first run went out within the 1.7 s the raid took to open.
  runtime.advance(Battle::COOP_FIRST_TURN_WAIT_MS - 2000);
  EXPECT_FALSE(battle->ended()) << "still waiting";
  runtime.advance(2000);
  EXPECT_TRUE(battle->ended());
  EXPECT_FALSE(BattleVars::MATCH_RUNNING);
  EXPECT_TRUE(left.village);
  feedback_test::collectNotices(*shell, left.told);
  EXPECT_EQ(left.told, std::vector<std::string> { std::string(Battle::COOP_NO_FIRST_TURN) });
}

TEST_F(CoopTurn, AFirstTurnThatComesKeepsTheRaidPastTheFirstTurnsWait) {
  openRaid();
  runtime.advance(1000);
  battle->onServerStartTurn(startTurn(1, false));  // the other player's turn: this client waits for its action
  runtime.advance(Battle::COOP_FIRST_TURN_WAIT_MS);
  EXPECT_FALSE(battle->ended());
  EXPECT_TRUE(BattleVars::MATCH_RUNNING);
}

// Turns that name a player slot the raid has no player in (slot 2 of a raid of two) are dropped like unreadable ones:
// with no usable turn after them within COOP_TURN_WAIT_MS the raid ends with its notice and the village.
TEST_F(CoopTurn, TurnsOfAPlayerSlotWithoutAPlayerEndTheRaidWithANotice) {
  openRaid(false);
  Left left;
  shell->setScreenClass("Panels.Village", [&left](main&, const Value&) {
    left.village = true;
    return std::make_shared<platform::display::Sprite>();
  });
  battle->onServerStartTurn(startTurn(2, true));
  runtime.advance(Battle::COOP_TURN_WAIT_MS / 2);
  battle->onServerStartTurn(startTurn(2, false));
  runtime.advance(Battle::COOP_TURN_WAIT_MS / 2 - 100);
  EXPECT_FALSE(battle->ended()) << "the wait counts from the first such turn";
  runtime.advance(200);
  EXPECT_TRUE(battle->ended());
  EXPECT_TRUE(left.village);
  feedback_test::collectNotices(*shell, left.told);
  EXPECT_EQ(left.told, std::vector<std::string> { std::string(Battle::COOP_TURN_UNREADABLE) });
}

// A turn that cannot be read waits for the next usable one; none coming within the wait, the raid cannot go on and
// ends as a lost connection does, with its own notice.
class CoopUnreadableTurn : public CoopTurn, public ::testing::WithParamInterface<bool> {};

TEST_P(CoopUnreadableTurn, WithNoUsableTurnAfterItTheRaidEndsWithANotice) {
  const bool turnFollows = GetParam();
  openRaid();
  bool villageOpened = false;
  shell->setScreenClass("Panels.Village", [&villageOpened](main&, const Value&) {
    villageOpened = true;
    return std::make_shared<platform::display::Sprite>();
  });
  battle->onServerStartTurn({ { "action", "startTurn" }, { "actorTeam", "player" } });
  runtime.advance(Battle::COOP_TURN_WAIT_MS - 100);
  EXPECT_FALSE(battle->ended()) << "still waiting";
  if (turnFollows) battle->onServerStartTurn(startTurn(0, false));
  runtime.advance(200);
  EXPECT_EQ(battle->ended(), !turnFollows);
  EXPECT_EQ(villageOpened, !turnFollows);
  std::vector<std::string> told;
  feedback_test::collectNotices(*shell, told);
  EXPECT_EQ(told, turnFollows ? std::vector<std::string> {}
                              : std::vector<std::string> { std::string(Battle::COOP_TURN_UNREADABLE) });
}

INSTANTIATE_TEST_SUITE_P(Turns, CoopUnreadableTurn, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "AUsableTurnFollows" : "NoneFollows");
                         });

}  // namespace
}  // namespace dw::test
