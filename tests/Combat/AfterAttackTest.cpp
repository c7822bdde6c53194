// The after-attack chain on the virtual clock: follow-up casts 250 ms apart in their priority, each cast's end
// running the chain again, and the hand-over to the agility bar; torment spirits; the copy-back bound.
#include "support/BattleFixture.h"

#include "Combat/CharacterManager.h"
#include "Storage/SkillLevelTables.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Plays strikes in a small duel on a virtual clock and checks what the end of an attack sets
// going. A test calls openDuel to reach the player's first turn, lands a hit with strike, then
// advances the clock so that due follow-ups can run. Casts, turns and co-op ready messages land in
// one shared journal, which afterStrike turns into offsets from the strike. The BattleVars flags
// and the co-op send hook are static, so they are set after the duel has opened and before the
// step that reads them.
class AfterAttack : public BattleTest {
 protected:
  // The player's character (and a slower teammate when asked) against an enemy-side character; the player's first
  // turn opens and waits.
  void openDuel(bool withTeammate = false) {
    // The agilities fix the turn order: 100 against 90 gives the player the first turn and the
    // enemy the next, and 20 keeps the teammate behind both.
    scripts["char_1"] = { .agility = 100 };
    scripts["char_2"] = { .agility = 90 };
    scripts["char_3"] = { .agility = 20 };
    battle = openBattle(
        "MISSION",
        withTeammate ? std::vector<std::string> { "char_1", "char_3" } : std::vector<std::string> { "char_1" },
        { "char_2" });
    // This hook stands in for the cast's animation. It reads the caster from attacker_model, so
    // the chain must have switched the attacker before it calls the hook.
    battle->onFollowUpCast = [this](const std::string& skill) {
      const auto caster = battle->attacker_model;
      journal.note(
          now(), "cast " + skill + " by " + caster->getPlayerTeam() + " " + std::to_string(caster->getPlayerNumber()));
      // The cast plays at once: its hit, then its end.
      battle->playHitAnimation(caster->getPlayerTeam(), caster->getPlayerNumber(), skill);
      // Ending the cast inside the hook runs the chain again before the hook returns, so no cast
      // time is added: casts due one after the other land at 250 and 500 ms.
      battle->skillAttackFinished(caster->getPlayerTeam(), caster->getPlayerNumber(), skill);
    };
    BattleManager::startBattle();
    // Five seconds cover the load and the first run of the bar. The assertion below ends just this
    // helper when it fails, not the test that called it.
    runtime.advance(5000);
    ASSERT_EQ(linesStarting("turn "), std::vector<std::string> { "turn player 0" });
    // With 5000 points a strike of 100 leaves its target alive and one of 6000 kills it. Both
    // max_hp and current_hp are set, so the units stand at full health.
    for (auto& u : units) u->health_manager->max_hp = u->health_manager->current_hp = 5000;
  }
  // The player's character in that slot strikes its target with a weapon of that damage; the strike ends at once.
  void strike(int32_t damage, int slot = 0) {
    // Attacker, defender and result are set directly, so a strike does not depend on whose turn is
    // open, and a teammate in slot 1 can strike as well.
    auto player = battle->getUnit("player", slot);
    battle->attacker_model = player;
    battle->setDefender("enemy", 0);
    player->attack_result = { damage, platform::Value::array(), false, false };
    battle->weaponAttack();
    // The mark goes between the hit and its end. Whatever the end does at once therefore comes
    // after the mark and is reported at offset 0.
    journal.note(now(), "struck");
    battle->weaponAttackFinish();
  }
  // The buff goes straight into the unit's effects with a duration of 5, so it is still there when
  // the strike that follows ends.
  static void give(FieldUnit& unit, const std::string& effect) {
    unit.effects_manager->pushBuff(makeEffectRecord({ { "effect", effect }, { "duration", 5 }, { "type", "Buff" } }));
  }
  // The times of the journal lines after the strike, relative to it.
  std::vector<std::string> afterStrike() {
    std::vector<std::string> out;
    // While start is -1 no strike has been seen and lines are dropped, which leaves out the
    // opening "turn player 0".
    int64_t start = -1;
    for (size_t i = 0; i < journal.lines.size(); ++i) {
      // A later strike moves the zero point, while lines already collected keep their offset from
      // the earlier one. With "struck" at 5000, a cast noted at 5250 becomes "250 cast ...".
      if (journal.lines[i] == "struck")
        start = journal.times[i];
      else if (start >= 0)
        out.push_back(std::to_string(journal.times[i] - start) + " " + journal.lines[i]);
    }
    return out;
  }
  std::shared_ptr<Battle> battle;
};

TEST_F(AfterAttack, OverloadThenCounterStrikeThenTheNextTurn) {
  openDuel();
  // Both sides get a follow-up from the same strike, so the test shows which one goes first and
  // that the other is not lost.
  give(*unit("char_1"), "overload");
  auto enemy = unit("char_2");
  give(*enemy, "counter_effect");
  // The enemy's record holds skill_7036, while the counter strike expected below is skill_7038.
  auto record =
      std::make_shared<CharacterManager>(platform::Value::parse(R"({"character_sets":{"skills":"skill_7036"}})"));
  enemy->character_manager = record;
  // The link is made in both directions: the unit holds the record, and the record is told its
  // unit.
  record->setModel(enemy);

  strike(100);
  runtime.advance(5000);
  const auto lines = afterStrike();
  // This assertion stops the test before the indexed reads below could run past the end of a short
  // list.
  ASSERT_GE(lines.size(), 3u);
  // The Overload Cannon goes first; the counter strike stays due and follows the Cannon's end; its end hands on.
  EXPECT_EQ(lines[0], "250 cast skill_2113 by player 0");
  EXPECT_EQ(lines[1], "500 cast skill_7038 by enemy 0");
  // The offset is cut off up to the first space, because the moment a turn opens also depends on
  // the bar's run and not just on the chain.
  EXPECT_EQ(lines[2].substr(lines[2].find(' ') + 1), "turn enemy 0");
  EXPECT_FALSE(BattleVars::JUST_USED_OVERLOAD) << "the sequence is over";
  EXPECT_FALSE(BattleVars::COUNTER_SKILL);
}

TEST_F(AfterAttack, TheSageSkillsStolenJutsuIsCastByTheThief) {
  openDuel();
  auto thief = unit("char_1");
  // The thief owns skill_3005 at level 1 in its inventory, and the victim has skill_11 as its one
  // equipped skill, so there is a single jutsu to steal.
  auto thiefRecord = std::make_shared<CharacterManager>(
      platform::Value::parse(R"({"character_inventory":{"char_senjutsu_skills":"skill_3005:1"}})"));
  thief->character_manager = thiefRecord;
  thiefRecord->setModel(thief);
  auto victim = unit("char_2");
  auto victimRecord =
      std::make_shared<CharacterManager>(platform::Value::parse(R"({"character_sets":{"skills":"skill_11"}})"));
  victim->character_manager = victimRecord;
  victimRecord->setModel(victim);

  battle->attacker_model = thief;
  battle->setDefender("enemy", 0);
  // No hit is played in this test, so the dodge flag that a hit would settle is set by hand before
  // the skill's end is reported.
  victim->IS_DODGED = false;
  journal.note(now(), "struck");
  battle->skillAttackFinished("player", 0, "skill_3005");
  runtime.advance(5000);
  const auto lines = afterStrike();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "250 cast skill_11 by player 0");
  EXPECT_EQ(lines[1].substr(lines[1].find(' ') + 1), "turn enemy 0");
  // The stolen id still stands after the cast and the hand-over; the end of the chain does not
  // clear it.
  EXPECT_EQ(BattleVars::STEAL_JUTSU_ID, "skill_11");
}

TEST_F(AfterAttack, AKilledDefenderCancelsEveryFollowUp) {
  openDuel();
  give(*unit("char_1"), "overload");
  give(*unit("char_2"), "counter_effect");
  // A damage of 6000 against 5000 points kills the defender, although the attacker's overload and
  // the defender's counter were both ready.
  strike(6000);
  runtime.advance(5000);
  for (const std::string& line : afterStrike()) EXPECT_EQ(line.find("cast"), std::string::npos) << line;
}

TEST_F(AfterAttack, NoFollowUpHandsTheTurnOnOnce) {
  openDuel();
  strike(100);
  runtime.advance(5000);
  const auto lines = afterStrike();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].substr(lines[0].find(' ') + 1), "turn enemy 0");
  // The plain strike is the baseline for the other tests: 5000 - 100 = 4900, with no follow-up
  // adding damage.
  EXPECT_EQ(unit("char_2")->health_manager->current_hp, 4900);
}

TEST_F(AfterAttack, AFollowUpDueWhenTheScreenIsDestroyedNeverStarts) {
  openDuel();
  give(*unit("char_1"), "overload");
  strike(100);
  // The screen goes away before the 250 ms are over. The clock then runs far past the due time, so
  // a timer that outlived the screen would show up as a cast.
  battle->destroy();
  runtime.advance(5000);
  for (const std::string& line : afterStrike()) EXPECT_EQ(line.find("cast"), std::string::npos) << line;
}

TEST_F(AfterAttack, ACopiedJutsuIsCopiedBackOnceAndTheExchangeStops) {
  // A chance of 100 makes the copy certain, so the result does not hang on a roll.
  TalentSkillLevel::constructData(platform::Value::parse(R"([{"id":"skill_1018:1","chance":100}])"));
  openDuel();
  // Both sides own the copying talent, so each copy could be answered by another; the bound on
  // copying back is what ends the exchange.
  for (const char* id : { "char_1", "char_2" }) {
    auto copier = unit(id);
    auto record = std::make_shared<CharacterManager>(
        platform::Value::parse(R"({"character_inventory":{"char_talent_skills":"skill_1018:1"}})"));
    copier->character_manager = record;
    record->setModel(copier);
  }
  battle->attacker_model = unit("char_1");
  journal.note(now(), "struck");
  // The opening cast is played by hand, hit first and then end, in the same order as the cast
  // hook.
  battle->playHitAnimation("player", 0, "skill_50");
  battle->skillAttackFinished("player", 0, "skill_50");
  runtime.advance(5000);
  const auto lines = afterStrike();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "250 cast skill_50 by enemy 0");
  EXPECT_EQ(lines[1], "500 cast skill_50 by player 0");
  EXPECT_EQ(lines[2].substr(lines[2].find(' ') + 1), "turn enemy 0") << "no third copy";
  // The level table is filled through a static call and does not belong to the fixture, so it is
  // emptied here.
  TalentSkillLevel::reset();
}

// --- torment spirits --------------------------------------------------------------------------------------------

class Spirit : public FieldUnit {
 public:
  using FieldUnit::FieldUnit;
  // The owner is fixed as the player in slot 0. A dead spirit answers false, so it no longer
  // counts as one of the owner's spirits.
  bool isLiveTormentSpiritOf(std::string_view team, int32_t slot) const override {
    return team == "player" && slot == 0 && !isDead();
  }
  // Team and slot name the target, not the owner, which is why the tests expect "enemy0". The hit
  // and the report of its end follow at once, so the next spirit's wait starts at this same
  // moment.
  bool performTormentAttack(std::string_view team, int32_t slot) override {
    strikes.push_back(std::string(team) + std::to_string(slot));
    auto battle = BattleManager::getBattle();
    attack_result = { damage, platform::Value::array(), false, false };
    battle->hitPlayer();
    battle->tormentSpiritAttacked();
    return true;
  }
  int32_t damage { 10 };
  std::vector<std::string> strikes;
};

TEST_F(AfterAttack, TormentSpiritsStrikeInSlotOrderThenTheSkillIdComesBack) {
  openDuel();
  std::vector<std::shared_ptr<Spirit>> spirits;
  for (int slot : { 1, 2 }) {
    auto spirit = std::make_shared<Spirit>(UnitKind::Enemy, "player", slot, "spirit" + std::to_string(slot));
    spirit->is_torment_spirit = true;
    // A spirit has to be known in two places: the holder on the screen and the team list, where
    // its index must equal its slot.
    battle->placeUnit("player", slot, spirit, std::make_shared<platform::display::Sprite>());
    battle->character_team_players.resize(3);
    battle->character_team_players[static_cast<size_t>(slot)] = spirit;
    spirits.push_back(spirit);
  }
  // The strike takes 100 and the first spirit 10, so 5000 - 100 - 10 = 4890 brings the target to
  // exactly 0.
  ITEM_OF(spirits, 1)->damage = 4890;  // the second strike kills the target
  BattleVars::SKILL_USED_ID = "skill_100";
  const int64_t start = now();
  strike(100);
  // The owner's skill id is put aside as soon as the strike ends, before a spirit has moved, and
  // returns after the last spirit.
  EXPECT_EQ(BattleVars::SKILL_USED_ID, "") << "the spirits strike without the owner's skill";
  runtime.advance(250);
  EXPECT_EQ(ITEM_OF(spirits, 0)->strikes, std::vector<std::string> { "enemy0" });
  EXPECT_TRUE(ITEM_OF(spirits, 1)->strikes.empty()) << "250 ms after the previous strike's end";
  runtime.advance(250);
  EXPECT_EQ(ITEM_OF(spirits, 1)->strikes, std::vector<std::string> { "enemy0" });
  EXPECT_EQ(BattleVars::SKILL_USED_ID, "skill_100");
  EXPECT_EQ(battle->attacker_model, unit("char_1")) << "the owner is the attacker again";
  EXPECT_EQ(unit("char_2")->health_manager->current_hp, 0);
  EXPECT_GE(now() - start, 500);
}

TEST_F(AfterAttack, CoopBattlesAndDodgedHitsQueueNoSpirits) {
  openDuel();
  auto spirit = std::make_shared<Spirit>(UnitKind::Enemy, "player", 1, "spirit1");
  spirit->is_torment_spirit = true;
  battle->character_team_players.resize(2);
  ITEM_OF(battle->character_team_players, 1) = spirit;
  battle->attacker_model = unit("char_1");
  battle->defender_model = unit("char_2");
  // The queue is prepared directly, without a strike, so the attacker, the defender and the damage
  // a strike leaves behind are filled in by hand.
  battle->total_damage = 100;
  struct Case {
    bool coop, dodged, dead;
  } cases[] = { { true, false, false }, { false, true, false }, { false, false, true } };
  // One flag is raised per case, so each condition is shown to be enough by itself. A failure
  // prints the three flags as digits, such as 010 for the dodged hit.
  for (const Case& c : cases) {
    BattleVars::IS_ONLINE_PVE = c.coop;
    battle->prepareTormentSpiritFollowUps(c.dodged, c.dead);
    EXPECT_TRUE(battle->torment_spirit_queue.empty()) << c.coop << c.dodged << c.dead;
  }
  BattleVars::IS_ONLINE_PVE = false;
  // The same field with all three flags down does queue the spirit, which shows that the empty
  // queues above came from the flags.
  battle->prepareTormentSpiritFollowUps(false, false);
  EXPECT_EQ(battle->torment_spirit_queue.size(), 1u);
}

// --- another player's actions in a co-op raid ---------------------------------------------------------------------

class CoopChain : public AfterAttack {
 protected:
  // Two players' characters against one enemy; this client is a guest playing slot 0.
  void openRaid() {
    // The duel opens before the co-op flags are set, so the local bar opens the first turn and no
    // server is needed for it.
    openDuel(true);
    BattleVars::IS_ONLINE_PVE = true;
    BattleVars::IS_ONLINE_HOST = false;
    BattleVars::IS_ONLINE_SLOT = 0;
    Battle::coopSend = [this](const platform::Value& record) {
      if (platform::getString(record, "function") == "runReady") journal.note(now(), "runReady");
    };
  }
  void TearDown() override {
    // The hook is static and its lambda holds this fixture, so it is cleared before the fixture is
    // torn down.
    Battle::coopSend = nullptr;
    AfterAttack::TearDown();
  }
  // Builds the record of a player's action as this client receives it. The actor is on the
  // player's team and the target is in slot 0.
  static platform::Value action(const std::string& type, const std::string& skill, int slot) {
    return {
      { "actionType", type }, { "skillId", skill }, { "target", 0 }, { "actorTeam", "player" }, { "actorSlot", slot }
    };
  }
  // The teammate in slot 1 strikes under Titan mode: its own client casts the Titan follow-up, this one waits.
  void teammateStrikesUnderTitan() {
    openRaid();
    auto teammate = unit("char_3");
    Library::constructData(platform::Value::parse(R"([{"id":"wpn_1","type":"wpn","damage":40}])"));
    teammate->character_manager =
        std::make_shared<CharacterManager>(platform::Value::parse(R"({"character_sets":{"weapon":"wpn_1"}})"));
    teammate->character_manager->setModel(teammate);
    teammate->effects_manager->pushBuff(makeEffectRecord(
        { { "effect", "titan_mode" }, { "duration", 5 }, { "type", "Buff" }, { "copy_skill", "skill_1022" } }));
    // The bar is told that slot 1 is acting, as if it had picked the teammate. This client plays
    // slot 0, so the follow-up belongs to someone else.
    battle->agility_bar_manager->ambush_team = "player";
    battle->agility_bar_manager->ambush_num = 1;
    strike(100, 1);
    ASSERT_TRUE(battle->_waitingForExecuteAction) << "the teammate's client casts the follow-up";
    ASSERT_TRUE(linesStarting("cast ").empty());
  }
};

TEST_F(CoopChain, AnotherPlayersEarlyActionWaitsForTheChainAndTheHostsRelayHandsOn) {
  openRaid();
  // The teammate's skill comes while this client still plays its own strike: it is kept, not played.
  battle->onServerExecuteAction(action("skill", "skill_50", 1));
  // The echo of this client's own choice is not played a second time.
  battle->onServerExecuteAction(action("weapon", "", 0));
  EXPECT_TRUE(linesStarting("cast ").empty());
  strike(100);
  // The offset is 0, not 250: a kept action is played at once when the chain ends.
  EXPECT_EQ(afterStrike(), std::vector<std::string> { "0 cast skill_50 by player 1" })
      << "the kept action plays at the chain's end; the guest then waits for the host";
  EXPECT_TRUE(battle->_pendingExecuteAction.is_null());
  battle->onHostAfterAttackRelay();
  EXPECT_EQ(linesStarting("runReady"), std::vector<std::string> { "runReady" });

  // A relay that comes before the guest's chain has ended is used by that end.
  strike(100);
  EXPECT_EQ(linesStarting("runReady").size(), 1u);
  BattleVars::COUNTER_SKILL = true;  // a follow-up is still to play when the relay comes
  battle->onHostAfterAttackRelay();
  EXPECT_EQ(linesStarting("runReady").size(), 1u) << "kept for the end of the chain";
  BattleVars::COUNTER_SKILL = false;
  // With no follow-up left, this run of the checks reaches the end of the chain, uses the kept
  // relay and clears its flag, so the relay counts once.
  battle->afterAttackChecks("weapon", false, true);
  EXPECT_EQ(linesStarting("runReady").size(), 2u);
  EXPECT_FALSE(battle->_pendingHostStartRun);
}

TEST_F(CoopChain, AGuestAwaitingATeammatesTitanFollowUpPlaysItWhenItComes) {
  teammateStrikesUnderTitan();
  runtime.advance(1000);
  battle->onServerExecuteAction(action("skill", "skill_1022", 1));
  EXPECT_EQ(linesStarting("cast "), std::vector<std::string> { "cast skill_1022 by player 1" });
  // A whole timeout passes after the action came, so a watchdog still armed since the strike would
  // fire within it.
  runtime.advance(Battle::CHAIN_WAIT_TIMEOUT_MS);
  EXPECT_TRUE(linesStarting("runReady").empty()) << "the watchdog was cleared; the guest waits for the host";
}

TEST_F(CoopChain, AGuestAwaitingATeammatesTitanFollowUpHandsOnWhenNoneComes) {
  teammateStrikesUnderTitan();
  // One millisecond short of the limit nothing is sent; the next one reaches it, which pins the
  // timeout to its exact value.
  runtime.advance(Battle::CHAIN_WAIT_TIMEOUT_MS - 1);
  EXPECT_TRUE(linesStarting("runReady").empty());
  runtime.advance(1);
  EXPECT_EQ(linesStarting("runReady").size(), 1u);
  EXPECT_FALSE(battle->_waitingForExecuteAction);
  EXPECT_FALSE(BattleVars::TITAN_MODE);
  // A teammate's action that comes after the turn was handed on is kept, not played into the next turn.
  battle->onServerExecuteAction(action("skill", "skill_1022", 1));
  EXPECT_TRUE(linesStarting("cast ").empty());
}

}  // namespace
}  // namespace dw::test
