// Enemy units in a headless battle: loading the body from the enemy movie, the stats, the damage of an attack, the
// choice of attack on a seeded generator, and every attack ending exactly once on the virtual clock.
#include <algorithm>

#include "Combat/AttackReports.h"
#include "EnemyFixture.h"

#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// One plain enemy that strikes on frame 81, inside its "attack_01" label (frames 61 to 130).
constexpr const char* kPlainRows = R"([
  {"id":"ene_1","name":"Marsh Stalker","level":10,"hp":500,"cp":80,"agility":50,"dodge":12,"size_x":1.5,"size_y":2,
   "attacks":[{"name":"Claw","dmg":1,"cooldown":0,"animation":"attack_01","posType":"range_1","anims":{"hit":[80]}}]}
])";

// Gives the enemy a fresh attack list and the per-battle keys that go with it.
void setAttacks(EnemyModel& unit, const Value& list, const Value& extra = Value::object()) {
  unit.enemy_info["attacks"] = list;
  unit.enemy_info["curr_skill_cooldowns"] = Value::array();
  unit.enemy_info["used_skill_order"] = Value::array();
  for (size_t i = 0; i < list.size(); ++i) {
    unit.enemy_info["curr_skill_cooldowns"].push_back(0);
    unit.enemy_info["used_skill_order"].push_back(false);
  }
  unit.enemy_info["order_used_count"] = 0;
  unit.enemy_info["next_skill"] = -1;
  unit.enemy_info.erase("priority");
  unit.enemy_info.erase("combo_skill");
  for (auto& [key, value] : extra.items()) unit.enemy_info[key] = value;
}

Value plainAttacks(int count, const Value& extra = Value::array()) {
  Value list = Value::array();
  for (int i = 0; i < count; ++i) {
    Value attack = { { "dmg", 1 }, { "cooldown", 0 }, { "animation", "attack_99" } };
    if (extra.is_array() && static_cast<size_t>(i) < extra.size())
      for (auto& [key, value] : extra[static_cast<size_t>(i)].items()) attack[key] = value;
    list.push_back(attack);
  }
  return list;
}

TEST_F(EnemyBattleTest, TheEnemyLoadsItsBodyAndStrikesThroughItsOwnFrames) {
  rows(kPlainRows);
  scripts["char_1"] = { .agility = 45 };
  auto battle = openBattle("MISSION", { "char_1" }, { "ene_1" });
  BattleManager::startBattle();
  for (int i = 0; i < 60 && linesStarting("turn player").empty(); ++i) play(500);

  auto foe = enemy("enemy", 0);
  ASSERT_TRUE(foe && foe->isLoaded());
  EXPECT_EQ(battle->getUnit("enemy", 0), foe);
  ASSERT_TRUE(foe->body());
  EXPECT_GT(foe->body()->totalFrames(), 100) << "the movie's root is the body";
  EXPECT_DOUBLE_EQ(foe->body()->scaleX(), 1.5 * 0.8);
  EXPECT_DOUBLE_EQ(foe->body()->scaleY(), 2 * 0.8);
  EXPECT_EQ(foe->health_manager->max_hp, 500);
  EXPECT_EQ(foe->health_manager->max_cp, 80);
  EXPECT_EQ(foe->getDodgeRate(), 12);
  EXPECT_EQ(foe->getLevel(), 10);
  auto plate = std::dynamic_pointer_cast<platform::display::TextField>(
      std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(battle->getObjectHolder("enemy", 0))
          ->getChildByName("nameTxt"));
  ASSERT_TRUE(plate);
  EXPECT_EQ(plate->text(), "Lv.10 Marsh Stalker");
  EXPECT_TRUE(foe->getHead()) << "the movie's enemy_head";

  // The enemy is the faster: it strikes first, each attack once on its hit frame and ended once, until the
  // player's turn opens and holds the battle.
  const size_t attacks = foe->trace.starts.size();
  ASSERT_GE(attacks, 1u);
  ASSERT_EQ(foe->trace.hits.size(), attacks);
  ASSERT_EQ(foe->trace.ends.size(), attacks);
  for (size_t i = 0; i < attacks; ++i) {
    EXPECT_LT(foe->trace.starts[i], foe->trace.hits[i]);
    EXPECT_LT(foe->trace.hits[i], foe->trace.ends[i]);
  }
  EXPECT_EQ(unit("char_1")->health_manager->current_hp, 100 - 28 * static_cast<int>(attacks))
      << "level 10 base 28, factor 1";
  const auto turns = linesStarting("turn ");
  ASSERT_EQ(turns.size(), attacks + 1);
  EXPECT_EQ(FIRST_OF(turns), "turn enemy 0");
  EXPECT_EQ(LAST_OF(turns), "turn player 0");
  EXPECT_TRUE(foe->attackFinished());
}

TEST_F(EnemyBattleTest, APlayerSideEnemyStandsInAMirroredHolder) {
  rows(kPlainRows);
  auto battle = openBattle("MISSION", { "char_1", "ene_1" }, { "ene_1" });
  BattleManager::startBattle();
  play(3000);
  auto ally = enemy("player", 1);
  ASSERT_TRUE(ally && ally->isLoaded());
  EXPECT_EQ(ally->holder_prefix, "charMc_");
  EXPECT_EQ(battle->getUnit("player", 1), ally);
  EXPECT_EQ(ally->object_mc->parent()->scaleX(), -1);
  EXPECT_EQ(enemy("enemy", 0)->object_mc->parent()->scaleX(), 1);
}

// The mended load: a movie that is missing still gives a body, so the side's chain goes on and the battle starts.
TEST_F(EnemyBattleTest, AMissingMovieStillFinishesTheLoadWithAPlaceholderBody) {
  rows(R"([{"id":"ene_404","level":5,"hp":90,"agility":5,"attacks":[{"dmg":1,"animation":"attack_01"}]}])");
  openBattle("MISSION", { "char_1" }, { "ene_404", "ene_1" });
  BattleManager::startBattle();
  play(4000);
  auto lost = enemy("enemy", 0);
  ASSERT_TRUE(lost && lost->isLoaded());
  EXPECT_TRUE(lost->object_mc);
  EXPECT_EQ(lost->health_manager->max_hp, 90);
  ASSERT_TRUE(enemy("enemy", 1)) << "the next slot was asked for";
  EXPECT_TRUE(BattleVars::MATCH_RUNNING);
  EXPECT_FALSE(linesStarting("turn ").empty()) << "the battle started";
}

TEST(EnemyDamage, TheLevelBaseAndTheAttackDamage) {
  const std::pair<int, int> bases[] = { { 1, 21 }, { 10, 28 }, { 20, 42 }, { 50, 120 }, { 80, 252 }, { 100, 370 } };
  for (const auto& [level, base] : bases) EXPECT_EQ(EnemyModel::levelBase(level), base) << level;

  EnemyModel unit("enemy", 0, "ene_1");
  unit.enemy_info = { { "enemy_level", 20.9 } };  // the level is cut to 20
  const struct {
    Value attack;
    int32_t damage;
  } cases[] = {
    { { { "dmg", 1.5 } }, 63 },  // 1.5 x 42
    { { { "dmg", 0.33 } }, 13 },  // 13.86 cut down
    { { { "dmg", 77.9 }, { "is_static", true } }, 77 },  // the figure itself
    { { { "dmg", 0 } }, 0 },
  };
  for (const auto& c : cases) EXPECT_EQ(unit.attackDamage(c.attack), c.damage) << c.attack.dump();
}

class EnemyChoice : public EnemyBattleTest {
 public:
  void SetUp() override {
    EnemyBattleTest::SetUp();
    rows(R"([{"id":"ene_1","level":10,"hp":500,"agility":5,"attacks":[{"dmg":1}]},
             {"id":"ene_98","level":10,"hp":500,"agility":5,"attacks":[{"dmg":1}]}])");
    scripts["char_1"] = { .agility = 100 };
    scripts["npc_2"] = { .agility = 100 };
  }
  // A loaded battle waiting on the player's first turn, with the enemy of that id in slot 0.
  std::shared_ptr<ProbeEnemy> foe(const std::string& id = "ene_1") {
    openBattle("MISSION", { "char_1", "npc_2" }, { id });
    BattleManager::startBattle();
    play(3000);
    auto unit = enemy("enemy", 0);
    EXPECT_TRUE(unit && unit->isLoaded());
    return unit;
  }
  // The indexes chosen by turns in a row.
  static std::vector<int> picks(EnemyModel& unit, int turns) {
    std::vector<int> out;
    for (int i = 0; i < turns; ++i) {
      unit.getAttack(true, 0, -1);
      out.push_back(unit._lastAttackIndex);
    }
    return out;
  }
  PM_PRNG seeded { 97 };
  BattleRollSource source { seeded };
};

TEST_F(EnemyChoice, TheOrderOfUseSkipsWhatCoolsDownAndComesBackToItInTheSameCycle) {
  auto unit = foe();
  setAttacks(*unit, plainAttacks(4, Value::parse(R"([{"order":0},{"order":1},{"order":2},{"order":3}])")));
  EXPECT_EQ(picks(*unit, 6), (std::vector<int> { 0, 1, 2, 3, 0, 1 }));

  setAttacks(*unit, plainAttacks(4, Value::parse(R"([{"order":0},{"order":1},{"order":2},{"order":3}])")));
  ITEM_OF(unit->enemy_info["curr_skill_cooldowns"], 1) = 3;  // two turns of cooldown left at the first choice
  EXPECT_EQ(picks(*unit, 5), (std::vector<int> { 0, 2, 1, 3, 0 }));
}

TEST_F(EnemyChoice, AComboFollowsItsAttackOnTheNextTurn) {
  auto unit = foe();
  setAttacks(*unit, plainAttacks(6, Value::parse(R"([{"order":1},{"order":2},{"order":0,"next_skill":5,"cooldown":3},
                                             {"order":3},{"order":4},{"order":5}])")),
             { { "combo_skill", true } });
  EXPECT_EQ(picks(*unit, 2), (std::vector<int> { 2, 5 }));
  EXPECT_EQ(unit->enemy_info["next_skill"], -1) << "the combo is spent";
}

TEST_F(EnemyChoice, PrioritySetsThenTheLastResortOfIndexZero) {
  auto unit = foe();
  Value list = plainAttacks(3, Value::parse(R"([{"cooldown":4},{"cooldown":4},{"cooldown":4}])"));
  setAttacks(*unit, list, { { "priority", Value::parse(R"({"1":[3,1],"2":[2]})") } });
  std::set<int> first;
  for (int i = 0; i < 2; ++i) first.insert(ITEM_OF(picks(*unit, 1), 0));
  EXPECT_EQ(first, (std::set<int> { 0, 2 })) << "set 1 in random order, each cooling down once used";
  EXPECT_EQ(picks(*unit, 1), (std::vector<int> { 1 })) << "set 1 spent: set 2";
  // Everything cools down: index 0 after the retries, and its cooldown is set again.
  const int startsBefore = static_cast<int>(unit->trace.starts.size());
  EXPECT_EQ(picks(*unit, 1), (std::vector<int> { 0 }));
  EXPECT_EQ(ITEM_OF(unit->enemy_info["curr_skill_cooldowns"], 0), 4);
  EXPECT_EQ(static_cast<int>(unit->trace.starts.size()), startsBefore) << "the retries are the choice's own";
}

TEST_F(EnemyChoice, EveryAttackCoolingDownEndsInAttackZero) {
  auto unit = foe();
  setAttacks(*unit, plainAttacks(3, Value::parse(R"([{"cooldown":7},{"cooldown":7},{"cooldown":7}])")));
  unit->enemy_info["curr_skill_cooldowns"] = { 9, 9, 9 };
  EXPECT_EQ(picks(*unit, 1), (std::vector<int> { 0 }));
  EXPECT_EQ(unit->enemy_info["curr_skill_cooldowns"], Value({ 7, 8, 8 })) << "one count-down for the turn";
}

TEST_F(EnemyChoice, TheStageElementEnemyUsesEveryThirdAttackUpToItsElement) {
  auto unit = foe("ene_98");
  setAttacks(*unit, plainAttacks(7));
  ASSERT_TRUE(unit->setModes("wind", "thunder"));
  std::set<int> used;
  for (int i : picks(*unit, 30)) used.insert(i);
  EXPECT_EQ(used, (std::set<int> { 0, 3, 6 }));
  EXPECT_EQ(unit->getCriticalChance(), 0) << "no bonus: the stage is wind";
  unit->setModes("thunder", "thunder");
  EXPECT_EQ(unit->getCriticalChance(), 40);
}

TEST_F(EnemyChoice, TheStaffForcedIndexWaitsForItsSlot) {
  auto unit = foe();
  setAttacks(*unit, plainAttacks(4, Value::parse(R"([{"order":0},{"order":1},{"order":2},{"order":3}])")));
  EnemyModel::FORCE_ATTACK_INDEX = 3;
  EnemyModel::FORCE_ATTACK_SLOT = 1;
  EXPECT_EQ(picks(*unit, 1), (std::vector<int> { 0 }));
  EXPECT_EQ(EnemyModel::FORCE_ATTACK_INDEX, 3);
  EnemyModel::FORCE_ATTACK_SLOT = -1;
  EXPECT_EQ(picks(*unit, 2), (std::vector<int> { 3, 2 })) << "the order's place 1 was used by the forced turn";
  EXPECT_EQ(EnemyModel::FORCE_ATTACK_INDEX, -1);
}

TEST_F(EnemyChoice, TheCoopServerNamesTheAttackTheTargetAndTheDamage) {
  auto unit = foe();
  setAttacks(*unit, plainAttacks(3));
  BattleVars::IS_ONLINE_PVE = true;
  BattleVars::ENEMY_TARGET = 1;
  EnemyModel::SERVER_DAMAGE = 0;
  unit->getAttack(true, 0, 2);
  EXPECT_EQ(unit->_lastAttackIndex, 2);
  EXPECT_EQ(BattleManager::getBattle()->defender_model, this->unit("npc_2")) << "no random target";
  EXPECT_EQ(unit->getAttackResult().damage, 0);
  EXPECT_EQ(EnemyModel::SERVER_DAMAGE, -1);
  EXPECT_FALSE(BattleVars::IS_CRITICAL) << "no crit was sent: the local roll (no critical chance) stands";

  EnemyModel::SERVER_CRIT = EnemyModel::SERVER_CRIT_SET = true;
  unit->getAttack(true, 0, 1);
  BattleVars::IS_ONLINE_PVE = false;
  EXPECT_TRUE(BattleVars::IS_CRITICAL) << "the server's critical replaces the roll";
  EXPECT_FALSE(EnemyModel::SERVER_CRIT_SET);
  EXPECT_EQ(unit->getAttackResult().damage, 28) << "no damage sent: the enemy's own";
}

// The battle screen hands the server's enemy action of a raid turn to the enemy once; a record with a figure that does
// not stand is dropped whole and the enemy chooses for itself, with its own damage and roll.
TEST_F(EnemyChoice, ARaidTurnPlaysTheServersEnemyActionOnceAndABadOneNotAtAll) {
  auto unit = foe();
  setAttacks(*unit, plainAttacks(3));
  auto battle = BattleManager::getBattle();
  BattleVars::IS_ONLINE_PVE = true;
  battle->_serverEnemyActions = { { "attackIndex", 2 }, { "targetPlayerSlot", 1 }, { "damage", 0 }, { "crit", true } };
  battle->playServerEnemyAction(unit);
  EXPECT_EQ(unit->_lastAttackIndex, 2);
  EXPECT_EQ(BattleVars::ENEMY_TARGET, 1);
  EXPECT_EQ(battle->defender_model, this->unit("npc_2"));
  EXPECT_EQ(unit->getAttackResult().damage, 0);
  EXPECT_TRUE(BattleVars::IS_CRITICAL);
  EXPECT_TRUE(battle->_serverEnemyActions.is_null()) << "used once";

  for (const Value& bad :
       { Value { { "attackIndex", "x" }, { "damage", 0 }, { "crit", true } },
         Value { { "attackIndex", 1 }, { "targetPlayerSlot", 5 }, { "damage", 0 }, { "crit", true } },
         Value { { "attackIndex", 1 }, { "damage", -3 }, { "crit", true } },
         Value { { "attackIndex", 1 }, { "damage", 0 }, { "crit", "yes" } },
         Value { { "damage", 0 }, { "crit", true } } }) {
    SCOPED_TRACE(bad.dump());
    BattleVars::IS_CRITICAL = false;
    battle->_serverEnemyActions = bad;
    battle->playServerEnemyAction(unit);
    EXPECT_EQ(unit->getAttackResult().damage, 28) << "the enemy's own damage";
    EXPECT_FALSE(BattleVars::IS_CRITICAL) << "the enemy's own roll";
    EXPECT_EQ(EnemyModel::SERVER_DAMAGE, -1);
    EXPECT_FALSE(EnemyModel::SERVER_CRIT_SET);
  }
  BattleVars::IS_ONLINE_PVE = false;
}

TEST_F(EnemyChoice, ASleepingSideOrNoAttackGivesUpTheTurn) {
  auto unit = foe();
  for (const char* id : { "char_1", "npc_2" })
    this->unit(id)->effects_manager->pushDebuff(
        makeEffectRecord({ { "effect", "sleep" }, { "duration", 2 }, { "type", "Debuff" } }));
  const Value passed = Value::array({ 0, Value::array(), false, false });
  setAttacks(*unit, plainAttacks(2));
  EXPECT_EQ(unit->getAttack(true, 0, -1), passed);
  EXPECT_TRUE(unit->attackFinished()) << "no attack started";

  setAttacks(*unit, plainAttacks(1, Value::parse(R"([{"is_self_skill":true}])")));
  EXPECT_EQ(unit->getAttack(true, 0, -1), ITEM_OF(unit->enemy_info["attacks"], 0)) << "a self-target attack goes ahead";
  EXPECT_FALSE(unit->attackFinished());

  setAttacks(*unit, Value::array());
  EXPECT_EQ(unit->getAttack(true, 0, -1), passed);
}

TEST_F(EnemyChoice, CooldownEffectsOnTheCounters) {
  auto unit = foe();
  setAttacks(*unit, plainAttacks(3));
  unit->viceRapidCooldown(3, "Cooldown + ");
  EXPECT_EQ(unit->enemy_info["curr_skill_cooldowns"], Value({ 0, 3, 3 }));
  unit->randomOblivion(2, "Oblivion");
  EXPECT_EQ(unit->enemy_info["curr_skill_cooldowns"], Value({ 2, 3, 3 })) << "the only counter at 0";
  unit->randomOblivion(5, "Oblivion");
  int fives = 0;
  for (const auto& c : unit->enemy_info["curr_skill_cooldowns"]) fives += c == 5;
  EXPECT_EQ(fives, 1) << "none at 0: the last one drawn";
  EXPECT_TRUE(unit->setModes("fire", "wind"));
  EXPECT_EQ(unit->enemy_info["curr_skill_cooldowns"], Value({ 0, 0, 0 }));
}

TEST_F(EnemyChoice, TheAttackCarriesItsEffectRowsAsTheRecordHoldsThemNow) {
  auto unit = foe();
  setAttacks(*unit, plainAttacks(2, Value::parse(R"([{"effects":[{"effect":"burn","amount":5}]},{"effects":7}])")));
  unit->getAttack(true, 0, 0);
  EXPECT_EQ(unit->attack_result.effects.value(), ITEM_OF(unit->enemy_info["attacks"], 0)["effects"]);
  const AttackResult before = unit->attack_result;

  ITEM_OF(unit->enemy_info["attacks"], 0)["effects"].push_back({ { "effect", "stun" } });
  unit->getAttack(true, 0, 0);
  EXPECT_EQ(unit->attack_result.effects.size(), 2u) << "a row added since the last attack rides on it";
  EXPECT_EQ(before.effects.size(), 1u) << "an earlier result keeps its rows";
  unit->getAttack(true, 0, 1);
  EXPECT_EQ(unit->attack_result.effects.value(), Value::array()) << "rows that are no list give none";
}

TEST_F(EnemyChoice, TheAttackPositionBySlots) {
  auto unit = foe();
  const Value melee = { { "posType", "melee_2" }, { "offset_x", 5 } };
  unit->gotoAttackPos(melee, 1, false);
  EXPECT_EQ(unit->object_mc->x(), -420 - 130 + 5);
  EXPECT_EQ(unit->object_mc->y(), -80);
  unit->gotoAttackPos(melee, 1, true);
  EXPECT_EQ(unit->object_mc->x(), -420 + 5);
  EXPECT_EQ(unit->object_mc->y(), 0);
  unit->gotoAttackPos({ { "posType", "start" }, { "offset_y", 7 } }, 2, false);
  EXPECT_EQ(unit->object_mc->x(), 0);
  EXPECT_EQ(unit->object_mc->y(), 7);
}

// Every attack ends once, whichever guard comes first: its end frame, the no-animation timers or the watchdog,
// which waits longer while the body's frame still advances.
TEST_F(EnemyBattleTest, EveryAttackEndsExactlyOnceOnTheVirtualClock) {
  struct Case {
    const char* name;
    const char* attack;
    std::vector<int64_t> hits, ends;  // of the first attack, after its start; empty: not timed
    int extends;  // the watchdog's extensions when the frames were pushed
    bool pushFrames;  // the test moves the stopped body's frame on before each watchdog check
  } cases[] = {
    { "the end frame comes first", R"({"dmg":1,"animation":"attack_01","anims":{"hit":[80]}})", {}, {}, 0, false },
    { "no label: hit and end by timer",
      R"({"dmg":1,"animation":"attack_99","anims":{"hit":[80]}})",
      { 300 },
      { 600 },
      0,
      false },
    { "loops back before its end frame", R"({"dmg":1,"animation":"dodge"})", {}, { 8000 }, 0, false },
    { "keeps advancing", R"({"dmg":1,"animation":"attack_01"})", {}, { 56000 }, 6, true },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    journal = {};
    units.clear();
    enemies.clear();
    rows((std::string(R"([{"id":"ene_1","level":10,"hp":500,"agility":50,"attacks":[)") + c.attack + "]}]").c_str());
    scripts["char_1"] = { .agility = 45 };
    openBattle("MISSION", { "char_1" }, { "ene_1" });
    BattleManager::startBattle();
    for (int i = 0; i < 100 && !unit("char_1"); ++i) play(10);
    ASSERT_TRUE(unit("char_1"));
    unit("char_1")->health_manager->max_hp = unit("char_1")->health_manager->current_hp = 100000;
    std::shared_ptr<ProbeEnemy> foe;
    const int64_t opened = now();
    while (now() < opened + 10000 && (!foe || foe->trace.starts.empty())) {
      play(5);
      foe = enemy("enemy", 0);
    }
    ASSERT_TRUE(foe && foe->trace.starts.size() == 1);
    const int64_t t0 = foe->trace.starts[0];
    int extendsAtEnd = -1;
    if (c.pushFrames) {
      foe->body()->addFrameScript(129, nullptr);  // its end frame never comes
      foe->body()->gotoAndStop(150);
      for (int k = 1; k <= 7; ++k) {
        play(t0 + 8000 * k - 500 - now());
        foe->body()->gotoAndStop(150 + 10 * k);
      }
      play(1000);
      extendsAtEnd = foe->watchdogExtends();
    }
    play(t0 + 70000 - now());
    std::vector<int64_t> hits, ends;
    for (int64_t t : foe->trace.hits) hits.push_back(t - t0);
    for (int64_t t : foe->trace.ends) ends.push_back(t - t0);
    // The first attack's end (and hit), and one end for every attack that started (but one still under way).
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends.size() + (foe->attackInProgress() ? 1 : 0), foe->trace.starts.size());
    if (!c.ends.empty())
      EXPECT_EQ(ends[0], ITEM_OF(c.ends, 0));
    else
      EXPECT_LT(ends[0], EnemyModel::ATTACK_WATCHDOG_MS) << "the frame script, before any check";
    if (!c.hits.empty()) { EXPECT_EQ(ITEM_OF(hits, 0), ITEM_OF(c.hits, 0)); }
    if (c.pushFrames) { EXPECT_EQ(extendsAtEnd, c.extends); }
  }
}

// A body clip with code of its own, which reports its attack's hit and end when the test says so.
class ReportingBody : public platform::display::MovieClip, public AttackReports {
 public:
  void setAttackHitCB(std::function<void()> hit) override { onHit = std::move(hit); }
  void setActionFinishCB(std::function<void()> finish) override { onFinish = std::move(finish); }
  std::function<void()> onHit, onFinish;
};

// A body that reports its own hit and end is followed: its end ends the attack before the fallback timers, whose
// late hit and end then change nothing.
TEST_F(EnemyBattleTest, ABodyThatReportsItsOwnHitAndEndIsFollowed) {
  rows(R"([{"id":"ene_1","level":10,"hp":500,"agility":50,"attacks":[{"dmg":1,"animation":"attack_99"}]}])");
  scripts["char_1"] = { .agility = 1 };
  openBattle("MISSION", { "char_1" }, { "ene_1" });
  BattleManager::startBattle();
  // The body is swapped as soon as it has arrived, before the first turn.
  std::shared_ptr<ProbeEnemy> foe;
  auto loaded = [&] {
    foe = enemy("enemy", 0);
    return foe && !foe->isLoading() && foe->object_mc;
  };
  for (int i = 0; i < 400 && !loaded(); ++i) play(5);
  ASSERT_TRUE(loaded());
  ASSERT_TRUE(foe->trace.starts.empty());
  auto body = std::make_shared<ReportingBody>();
  foe->object_mc = body;
  foe->setFrameScript();
  ASSERT_TRUE(body->onHit && body->onFinish) << "the unit handed the body its hit and end";
  for (int i = 0; i < 1000 && foe->trace.starts.empty(); ++i) play(5);
  ASSERT_EQ(foe->trace.starts.size(), 1u);
  const int64_t t0 = foe->trace.starts[0];
  play(100);
  body->onHit();
  play(50);
  body->onFinish();
  play(1000);
  ASSERT_GE(foe->trace.hits.size(), 1u);
  EXPECT_EQ(foe->trace.hits[0] - t0, 100);
  ASSERT_GE(foe->trace.ends.size(), 1u);
  EXPECT_EQ(foe->trace.ends[0] - t0, 150) << "the body's end, not the 600 ms timer";
  const auto& hits = foe->trace.hits;
  const auto& ends = foe->trace.ends;
  EXPECT_EQ(std::count(hits.begin(), hits.end(), t0 + 300), 0) << "the timer's late hit resolves nothing";
  EXPECT_EQ(std::count(ends.begin(), ends.end(), t0 + 600), 0) << "nor does its late end";
}

// A listed heavy attack draws with the stage at low quality and gives the former quality back at its end; an enemy
// listed for the whole battle holds it low from the battle's set-up until an enemy is destroyed.
TEST_F(EnemyBattleTest, HeavyAttacksDrawAtLowQualityAndTheFormerQualityComesBack) {
  struct Case {
    const char* name;
    bool wholeBattle;
  } cases[] = { { "the attack", false }, { "the whole battle", true } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    enemies.clear();
    EnemyModel::LOW_QUALITY_ENEMIES.clear();
    if (c.wholeBattle) EnemyModel::LOW_QUALITY_ENEMIES.insert("ene_570");
    shell->setDisplayQuality("MEDIUM");
    rows(R"([{"id":"ene_570","level":10,"hp":500,"agility":50,"attacks":[{"dmg":1,"animation":"attack_04"}]}])");
    scripts["char_1"] = { .agility = 1 };
    openBattle("MISSION", { "char_1" }, { "ene_570" });
    BattleManager::startBattle();
    std::shared_ptr<ProbeEnemy> foe;
    for (int i = 0; i < 2000 && !(foe && !foe->trace.starts.empty()); ++i) {
      play(5);
      foe = enemy("enemy", 0);
    }
    ASSERT_TRUE(foe && foe->trace.starts.size() == 1);
    EXPECT_EQ(shell->displayQuality(), "LOW") << "during the heavy attack";
    for (int i = 0; i < 2000 && foe->trace.ends.empty(); ++i) play(5);
    ASSERT_FALSE(foe->trace.ends.empty());
    EXPECT_EQ(shell->displayQuality(), c.wholeBattle ? "LOW" : "MEDIUM") << "after its end";
    foe->destroy();
    EXPECT_EQ(shell->displayQuality(), "MEDIUM") << "a destroyed enemy gives it back";
    EXPECT_FALSE(EnemyModel::heldQuality());
  }
  EnemyModel::LOW_QUALITY_ENEMIES.clear();
}

// The enemy's movie is asked for under a key that names that movie, as the other units' movies are.
TEST_F(EnemyBattleTest, TheBodysRequestIsKeyedByItsMovie) {
  rows(R"([{"id":"ene_1","level":10,"hp":500,"agility":50,"attacks":[{"dmg":1,"animation":"attack_01"}]}])");
  openBattle("MISSION", { "char_1" }, { "ene_1" });
  BattleManager::startBattle();
  auto queue = shell->getLoader("combat");
  ASSERT_TRUE(queue);
  std::string key;
  const auto see = [&key](const platform::LoaderItem& item) {
    if (item.path == "enemy/ene_1.dwm") key = item.key;
  };
  // Seen while it waits in the queue or as it ends there: a local file can be read and handed over, and its item
  // let go, between two looks at the queue.
  std::vector<platform::LoaderQueue::ListenerToken> tokens;
  for (const auto kind : { platform::LoaderEventKind::ItemComplete, platform::LoaderEventKind::Error })
    tokens.push_back(queue->addListener(kind, [&see](const platform::LoaderEvent& e) {
      if (e.item) see(*e.item);
    }));
  for (int i = 0; i < 200 && key.empty(); ++i) {
    for (const auto& item : queue->items()) see(*item);
    if (key.empty()) runtime.advance(1);
  }
  for (const auto token : tokens) queue->removeListener(token);
  ASSERT_FALSE(key.empty()) << "the body was asked for";
  EXPECT_EQ(key.rfind("unit_enemy/ene_1_", 0), 0u) << key;
  EXPECT_EQ(key.find("enemy_enemy"), std::string::npos) << key;
}

}  // namespace
}  // namespace dw::test
