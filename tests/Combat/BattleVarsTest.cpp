/*
 * Checks the battle-wide state in BattleVars: team lists, queued deaths, talent locks, the facts
 * of the current action and the random rolls. Much of it is reached through the class without an
 * object, so values outlast a test unless they are reset. The tests fill some state, run one of
 * the narrower resets and look at both what is cleared and what must remain. For the rolls, a
 * seeded generator is put behind BattleRollSource, which makes the static roll functions
 * repeatable.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Combat/BattleRoll.h"
#include "Combat/BattleVars.h"
#include "support/ListReads.h"

namespace dw {
namespace {

// The reset runs on both sides of a test: before it, so that earlier state can't leak in, and
// after it, so that other suites in the same program start without these values.
class BattleVarsTest : public ::testing::Test {
 protected:
  void SetUp() override { BattleVars::resetAll(); }
  void TearDown() override { BattleVars::resetAll(); }
};

// The fourth player is dropped without an error, and so are units for an unknown or empty team
// name. The name alone picks the list: ene_3 joins the player's side.
TEST_F(BattleVarsTest, TeamsHoldThreeAndOnlyTheTwoSideNames) {
  BattleVars vars;
  for (const char* id : { "char_1", "npc_2", "ene_3", "ene_4" }) vars.addPlayerToTeam("player", id);
  vars.addPlayerToTeam("enemy", "ene_98");
  vars.addPlayerToTeam("enemy", "ene_98");  // the same identifier twice is two units
  vars.addPlayerToTeam("player_pet", "pet_1");
  vars.addPlayerToTeam("", "ene_1");
  EXPECT_EQ(vars.PLAYER_TEAM, (std::vector<std::string> { "char_1", "npc_2", "ene_3" }));
  EXPECT_EQ(vars.ENEMY_TEAM, (std::vector<std::string> { "ene_98", "ene_98" }));
}

TEST_F(BattleVarsTest, ResetClearsTeamsAndTheValuesSetAfterSetUp) {
  BattleVars vars;
  vars.addPlayerToTeam("player", "char_1");
  vars.addPlayerToTeam("enemy", "ene_1");
  BattleVars::IS_ONLINE_PVE = BattleVars::IS_ONLINE_HOST = BattleVars::IS_TUTORIAL = true;
  BattleVars::IS_ONLINE_SLOT = 2;
  BattleVars::CUSTOM_ENEMY_OVERRIDES = platform::Value::parse(R"({"ene_1":{"hp":5}})");
  BattleVars::PVE_DIFFICULTY_CONFIG = platform::Value::parse(R"({"hp_mult":2})");
  BattleVars::CAPTURED_AT = 40;  // the dragon hunt's values are not the reset's
  vars.reset();
  EXPECT_TRUE(vars.PLAYER_TEAM.empty());
  EXPECT_TRUE(vars.ENEMY_TEAM.empty());
  // Joined with or, so one flag left true is enough to fail the check.
  EXPECT_FALSE(BattleVars::IS_ONLINE_PVE || BattleVars::IS_ONLINE_HOST || BattleVars::IS_TUTORIAL);
  EXPECT_EQ(BattleVars::IS_ONLINE_SLOT, 0);
  EXPECT_TRUE(BattleVars::CUSTOM_ENEMY_OVERRIDES.is_null());
  EXPECT_TRUE(BattleVars::PVE_DIFFICULTY_CONFIG.is_null());
  EXPECT_EQ(BattleVars::CAPTURED_AT, 40);
}

// A queued death counts as a duplicate only if kind, side and slot all match, so four calls leave
// three entries.
TEST_F(BattleVarsTest, DeathsQueueOnceAndTalentLocksAreKeyedBySideAndSlot) {
  BattleVars::queueDeath("dead", "enemy", 1);
  BattleVars::queueDeath("dead", "enemy", 1);
  BattleVars::queueDeath("revive", "enemy", 1);
  BattleVars::queueDeath("dead", "player", 1);
  ASSERT_EQ(BattleVars::PENDING_DEATHS.size(), 3u);
  // Order is kept: the repeated call added nothing, which puts the revive at index 1.
  EXPECT_EQ(BattleVars::PENDING_DEATHS[1], (BattleVars::PendingDeath { "revive", "enemy", 1 }));

  BattleVars::lockTalent("player", 0, "skill_1050");
  EXPECT_TRUE(BattleVars::isTalentLocked("player", 0, "skill_1050"));
  // This and the next two lookups change one part of the key at a time: side, slot, then talent.
  EXPECT_FALSE(BattleVars::isTalentLocked("enemy", 0, "skill_1050"));
  EXPECT_FALSE(BattleVars::isTalentLocked("player", 1, "skill_1050"));
  EXPECT_FALSE(BattleVars::isTalentLocked("player", 0, "skill_1023"));
  BattleVars::resetForBattle();
  EXPECT_FALSE(BattleVars::isTalentLocked("player", 0, "skill_1050"));
  EXPECT_TRUE(BattleVars::PENDING_DEATHS.empty());
}

// A lookup must agree with the stored key on both sides of the in-place limit, where the way the
// key is built changes.
TEST_F(BattleVarsTest, TalentLockKeysOfAnyLengthKeepTheirTextAndAreFoundWhole) {
  // Keys up to and past the length a lookup writes in place: 63, 64 and 65 characters, and a long one.
  const struct {
    std::string team;
    int32_t slot;
    std::string talent;
  } cases[] = {
    { "player", 12, "skill_1050" },
    { "enemy_pet", -1, "skill_7" },
    { "player", 0, "skill_" + std::string(63 - 15, '9') },
    { "player", 0, "skill_" + std::string(64 - 15, '9') },
    { "player", 0, "skill_" + std::string(65 - 15, '9') },
    { "enemy", 2, std::string(300, 'x') },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.talent.size());
    // Clears the previous case's lock, so the set can be compared with a single key.
    BattleVars::resetForBattle();
    BattleVars::lockTalent(c.team, c.slot, c.talent);
    const std::string key = c.team + "_" + std::to_string(c.slot) + "_" + c.talent;
    EXPECT_EQ(BattleVars::LOCKED_TALENTS, (std::set<std::string, std::less<>> { key }));
    EXPECT_TRUE(BattleVars::isTalentLocked(c.team, c.slot, c.talent));
    std::string other = c.talent;
    // Changes just the final character, as in skill_1050 to skill_1059, so a lookup that cut long
    // keys short would wrongly find it. The longer key checked after it catches a match on the
    // beginning alone.
    LAST_OF(other) = LAST_OF(other) == '9' ? '8' : '9';
    EXPECT_FALSE(BattleVars::isTalentLocked(c.team, c.slot, other));
    EXPECT_FALSE(BattleVars::isTalentLocked(c.team, c.slot, c.talent + "0"));
  }
}

// A slot left in the static must have no effect outside co-op, hence 0 before the flag is set and
// 2 after.
TEST_F(BattleVarsTest, LocalPlayerSlotIsTheRoomSlotOnlyInCoop) {
  BattleVars::IS_ONLINE_SLOT = 2;
  EXPECT_EQ(BattleVars::localPlayerSlot(), 0);
  BattleVars::IS_ONLINE_PVE = true;
  EXPECT_EQ(BattleVars::localPlayerSlot(), 2);
}

// This reset is narrower than the others: critical and combustion results and the skill's
// identifier have to survive it.
TEST_F(BattleVarsTest, TurnResetClearsTheActionFactsButNotTheRollsOrTheSkill) {
  BattleVars::ATTACKER_TYPE = "PET";
  BattleVars::ATTACK_FROM = "torment_spirits";
  BattleVars::REDUCED_HP_AS_DAMAGE = BattleVars::IS_DISPERSED = BattleVars::GENJUTSU_REBOUND = true;
  BattleVars::SWITCH_ATTACK_MODELS = BattleVars::IS_SELF_SKILL = BattleVars::IS_GENJUTSU = true;
  BattleVars::SHOW_DAMAGE_ZERO = BattleVars::CAN_NOT_DODGE = true;
  BattleVars::SKILL_USED_TYPE = 7;
  BattleVars::SKILL_USED_ID = "skill_1";
  BattleVars::IS_CRITICAL = BattleVars::IS_COMBUSTION = true;
  BattleVars::resetVarsForNextTurn();
  EXPECT_EQ(BattleVars::ATTACKER_TYPE, "");
  EXPECT_EQ(BattleVars::ATTACK_FROM, "");
  EXPECT_FALSE(BattleVars::REDUCED_HP_AS_DAMAGE || BattleVars::IS_DISPERSED || BattleVars::GENJUTSU_REBOUND ||
               BattleVars::SWITCH_ATTACK_MODELS || BattleVars::IS_SELF_SKILL || BattleVars::IS_GENJUTSU ||
               BattleVars::SHOW_DAMAGE_ZERO || BattleVars::CAN_NOT_DODGE);
  EXPECT_EQ(BattleVars::SKILL_USED_TYPE, 0);
  EXPECT_EQ(BattleVars::SKILL_USED_ID, "skill_1") << "cleared by the turn opening itself";
  EXPECT_TRUE(BattleVars::IS_CRITICAL && BattleVars::IS_COMBUSTION);
}

TEST_F(BattleVarsTest, RollsAreReproducibleFromASeed) {
  // Mixes the four kinds of draw, 80 values in all, so a change in how much one of them consumes
  // shifts those that follow. Integers and booleans are stored as doubles to share one list.
  auto draw = [] {
    std::vector<double> out;
    for (int i = 0; i < 20; ++i) {
      out.push_back(BattleVars::roll());
      out.push_back(BattleVars::random());
      out.push_back(BattleVars::randomInt(0, 2));
      out.push_back(BattleVars::chance(50));
    }
    return out;
  };
  std::vector<double> first;
  {
    // The generator is declared before the source that refers to it, so it is destroyed after it.
    // The block ends the source's life before the next one is made.
    PM_PRNG seeded(12345);
    BattleRollSource source(seeded);
    first = draw();
  }
  {
    PM_PRNG seeded(12345);
    BattleRollSource source(seeded);
    EXPECT_EQ(draw(), first);
  }
  {
    PM_PRNG seeded(54321);
    BattleRollSource source(seeded);
    EXPECT_NE(draw(), first);
  }

  // The seeded roll is the generator's next state scaled to 1..100.
  PM_PRNG mirror(777), seeded(777);
  BattleRollSource source(seeded);
  for (int i = 0; i < 50; ++i) {
    // The mirror has the same seed and must be advanced once per roll to stay in step. Truncating
    // and adding one maps 0.375 to 37 + 1 = 38, and a value of 0 to 1.
    const int expected = static_cast<int>(mirror.nextDouble() * 100) + 1;
    const int got = BattleVars::roll();
    ASSERT_EQ(got, expected);
    ASSERT_GE(got, 1);
    ASSERT_LE(got, 100);
  }
}

// Chances of 0 or less must fail and those of 100 or more succeed, for 500 rounds of differing
// rolls. The range of randomInt includes both ends.
TEST_F(BattleVarsTest, ChanceEdgesHoldWhateverTheRoll) {
  PM_PRNG seeded(99);
  BattleRollSource source(seeded);
  for (int i = 0; i < 500; ++i) {
    ASSERT_FALSE(BattleVars::chance(0));
    ASSERT_FALSE(BattleVars::chance(-5));
    ASSERT_TRUE(BattleVars::chance(100));
    ASSERT_TRUE(BattleVars::chance(250));
    const int r = BattleVars::randomInt(0, 2);
    ASSERT_TRUE(r >= 0 && r <= 2);
  }
  EXPECT_EQ(BattleVars::randomInt(5, 1), 1) << "highest below lowest gives highest";
}

}  // namespace
}  // namespace dw
