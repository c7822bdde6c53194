// The rolls of the battle on a seeded source: each outcome is the chance against the roll that a second generator
// of the same seed draws, so every case checks the comparison itself, not just a rate; then a roll on the line of
// each chance and one just above it.
#include "support/BattleFixture.h"
#include "support/FirstRoll.h"

namespace dw::test {
namespace {

// The units here are placed by hand in a battle opened with empty teams. No test in this fixture
// starts the battle, so no loading delay or turn touches the rolls.
class BattleRolls : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    battle = openBattle("MISSION", {}, {});
    battle->linkUnits();
  }
  std::shared_ptr<FieldUnit> place(const std::string& team, int slot, UnitKind kind = UnitKind::Enemy) {
    auto unit = std::make_shared<FieldUnit>(kind, team, slot, team + std::to_string(slot));
    units.push_back(unit);
    battle->placeUnit(team, slot, unit, std::make_shared<platform::display::Sprite>());
    return unit;
  }
  // The rolls the seeded source will draw next.
  static std::vector<int> rollsOf(double seed, int count) {
    // The mirror is a generator of its own, so reading ahead does not advance the one under test.
    // A draw of 0.379 gives 37 + 1 = 38, and a draw below 1 gives a roll from 1 to 100.
    PM_PRNG mirror(seed);
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<int>(mirror.nextDouble() * 100) + 1);
    return out;
  }
  std::shared_ptr<Battle> battle;
};

TEST_F(BattleRolls, EveryChanceIsTheChanceAgainstAFreshRoll) {
  auto defender = place("player", 0, UnitKind::Character);
  auto attacker = place("enemy", 0);
  struct Case {
    const char* what;
    std::function<bool()> roll;  // makes the roll and gives its outcome
    // It may lie outside 1 to 100: -20 loses to every roll, and 100 beats them all.
    int chance;  // the chance the outcome must follow
  } cases[] = {
    { "dodge 30 against accuracy 10",
      [&] {
        // The chance is dodge minus accuracy, 30 - 10 = 20, so a roll of 20 dodges and 21 does
        // not.
        defender->dodge = 30, attacker->accuracy = 10;
        BattleVars::calculateDodge(*defender, *attacker);
        return defender->IS_DODGED;
      },
      20 },
    { "dodge 10 against accuracy 30",
      [&] {
        defender->dodge = 10, attacker->accuracy = 30;
        BattleVars::calculateDodge(*defender, *attacker);
        return defender->IS_DODGED;
      },
      -20 },
    { "the dodge of a hit",
      [&] {
        defender->dodge = 45, attacker->accuracy = 5;
        return BattleVars::getCalculateDodge(*defender, *attacker, "skill_1");
      },
      40 },
    { "critical 40",
      [&] {
        attacker->critical = 40;
        BattleVars::SKILL_USED_ID = "";
        BattleVars::calculateCritical(*defender, *attacker);
        return BattleVars::IS_CRITICAL;
      },
      40 },
    { "skill_1062 strikes with 70 below 50",
      [&] {
        attacker->critical = 40;
        // calculateCritical takes no skill argument and reads this static id, so each critical
        // case sets its own before rolling. The 40 is below 50 and becomes 70; the 55 of the next
        // case is not and stays.
        BattleVars::SKILL_USED_ID = "skill_1062";
        BattleVars::calculateCritical(*defender, *attacker);
        return BattleVars::IS_CRITICAL;
      },
      70 },
    { "skill_1062 keeps 55",
      [&] {
        attacker->critical = 55;
        BattleVars::SKILL_USED_ID = "skill_1062";
        BattleVars::calculateCritical(*defender, *attacker);
        return BattleVars::IS_CRITICAL;
      },
      55 },
    { "skill_6060 strikes with 60 below 50",
      [&] {
        attacker->critical = 40;
        BattleVars::SKILL_USED_ID = "skill_6060";
        BattleVars::calculateCritical(*defender, *attacker);
        return BattleVars::IS_CRITICAL;
      },
      60 },
    { "combustion 35",
      [&] {
        attacker->combustion = 35;
        BattleVars::checkCombustion(*attacker);
        return BattleVars::IS_COMBUSTION;
      },
      35 },
    { "purify 0",
      [&] {
        // The lowest roll is 1, so a chance of 0 cannot succeed.
        attacker->purify = 0;
        return BattleVars::checkPurify(*attacker);
      },
      0 },
    { "purify 100",
      [&] {
        attacker->purify = 100;
        return BattleVars::checkPurify(*attacker);
      },
      100 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int> rolls = rollsOf(31337, 60);
    // Both generators restart from the same seed for each case. The outcomes stay in step only
    // while a call draws exactly one roll; an extra draw would shift the later comparisons.
    PM_PRNG seeded(31337);
    BattleRollSource source(seeded);
    for (int roll : rolls) ASSERT_EQ(c.roll(), c.chance >= roll) << "roll " << roll;
    // and on the line itself: a roll equal to the chance succeeds, one above it fails
    for (int roll : { c.chance, c.chance + 1 }) {
      // Values that cannot be rolled are skipped. Chance 100 tests the roll 100 but not 101,
      // chance 0 tests only the roll 1, and chance -20 tests neither.
      if (roll < 1 || roll > 100) continue;
      FirstRoll scripted(roll);
      EXPECT_EQ(c.roll(), c.chance >= roll) << "roll " << roll << " on the line";
    }
  }
}

TEST_F(BattleRolls, ATormentSpiritsFollowUpIsNeverDodged) {
  auto defender = place("player", 0, UnitKind::Character);
  auto attacker = place("enemy", 0);
  // The margin is wide enough for the highest roll, 100, so the test needs no seeded source and
  // the flag below is the one thing that changes between the two calls.
  defender->dodge = 200;
  EXPECT_TRUE(BattleVars::getCalculateDodge(*defender, *attacker, "skill_1")) << "a margin of 100 or more";
  BattleVars::TORMENT_SPIRIT_FOLLOWUP = true;
  EXPECT_FALSE(BattleVars::getCalculateDodge(*defender, *attacker, "skill_1"));
  EXPECT_FALSE(defender->IS_DODGED);
}

TEST_F(BattleRolls, SkillsThatCarryFullAccuracyOrFullCriticalOverrideTheRoll) {
  // skill_77 carries both overrides. skill_78 carries an unrelated effect and serves as the
  // control: the same units and numbers must give the opposite outcome with it.
  SkillBuffs::constructData(platform::Value::parse(R"([
    {"skill_id":"skill_77","skill_effect":[{"effect":"full_accuracy"},{"effect":"full_critical"}]},
    {"skill_id":"skill_78","skill_effect":[{"effect":"burn"}]}])"));
  auto defender = place("player", 0, UnitKind::Character);
  auto attacker = place("enemy", 0);
  defender->dodge = 500;
  EXPECT_TRUE(BattleVars::skillCarriesEffect(attacker.get(), "skill_77", "full_accuracy"));
  EXPECT_FALSE(BattleVars::skillCarriesEffect(attacker.get(), "skill_78", "full_accuracy"));
  EXPECT_FALSE(BattleVars::skillCarriesEffect(attacker.get(), "", "full_accuracy"));
  EXPECT_FALSE(BattleVars::getCalculateDodge(*defender, *attacker, "skill_77"));
  EXPECT_TRUE(BattleVars::getCalculateDodge(*defender, *attacker, "skill_78"));
  // With a critical of 0 no roll can succeed, so a critical with skill_77 can come only from its
  // effect.
  attacker->critical = 0;
  BattleVars::SKILL_USED_ID = "skill_77";
  BattleVars::calculateCritical(*defender, *attacker);
  EXPECT_TRUE(BattleVars::IS_CRITICAL) << "whatever the roll";
  BattleVars::SKILL_USED_ID = "skill_78";
  BattleVars::calculateCritical(*defender, *attacker);
  EXPECT_FALSE(BattleVars::IS_CRITICAL);
}

TEST_F(BattleRolls, RandomTargetsPreferTheAwakeAndPassOverTheDead) {
  struct Case {
    const char* what;
    std::vector<std::string> asleep, dead;  // player-side slots as "0", "1", "2"
    std::vector<int> allowed;  // the slots ENEMY_TARGET may become; empty: left as it was
  } cases[] = {
    { "all awake", {}, {}, { 0, 1, 2 } },
    { "one awake", { "0", "2" }, {}, { 1 } },
    { "all asleep: among the sleepers", { "0", "1", "2" }, {}, { 0, 1, 2 } },
    { "the dead are passed over", {}, { "0", "1" }, { 2 } },
    { "nobody living", {}, { "0", "1", "2" }, {} },
  };
  PM_PRNG seeded(7);
  BattleRollSource source(seeded);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new battle, so neither the dead nor the sleepers of the previous case
    // remain in the slots.
    battle->destroy();
    units.clear();
    battle = openBattle("MISSION", {}, {});
    battle->linkUnits();
    for (int i = 0; i < 3; ++i) {
      auto unit = place("player", i, UnitKind::Character);
      const std::string slot = std::to_string(i);
      if (std::find(c.dead.begin(), c.dead.end(), slot) != c.dead.end()) unit->die();
      if (std::find(c.asleep.begin(), c.asleep.end(), slot) != c.asleep.end())
        unit->effects_manager->pushDebuff(
            makeEffectRecord({ { "effect", "sleep" }, { "duration", 2 }, { "type", "Debuff" } }));
    }
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
      // 9 is not a slot, so a pick that leaves the target alone shows up as 9 in the set.
      BattleVars::ENEMY_TARGET = 9;
      BattleVars::getRandomEnemyTarget();
      seen.insert(BattleVars::ENEMY_TARGET);
    }
    // Equality checks both directions: no forbidden slot was picked, and each allowed one came up
    // at least once in the 60 picks.
    EXPECT_EQ(seen, c.allowed.empty() ? std::set<int> { 9 } : std::set<int>(c.allowed.begin(), c.allowed.end()));
  }
  // The player side's pick over a side with no living enemy is 0.
  BattleVars::PLAYER_TARGET = 2;
  // No enemy was placed in this battle. Unlike ENEMY_TARGET, which keeps its old value when nobody
  // lives, PLAYER_TARGET is overwritten, here from 2 to 0.
  BattleVars::getRandomPlayerTarget();
  EXPECT_EQ(BattleVars::PLAYER_TARGET, 0);
}

}  // namespace
}  // namespace dw::test
