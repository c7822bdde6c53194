// Taking from the other side (copying, stealing a jutsu, moving buffs) and the small questions asked around a hit:
// immunities, the restoring item bonus, the element a cooldown effect names, and the revive of fallen teammates.
#include <gtest/gtest.h>

#include "Combat/ActionsManager.h"
#include "Combat/SkillHandler.h"
#include "DamageFixture.h"
#include "Storage/GearBuffs.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillLibrary.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// Puts one question at a time to the effects manager and checks the answer. SetUp loads a few
// small rows into tables shared by the whole process, a Look names ids from those rows, and a
// Scene builds an attacker and a defender from the Looks. A test then fixes the roll where chance
// matters, calls one check and compares its result with what it left in BattleVars, on the units
// or among the shown texts. TearDown empties the tables, so rows of one test don't reach the next.
class Theft : public ::testing::Test {
 protected:
  // wpn_ii_0 and wpn_ii differ in the chance field alone: one says 0, the other leaves it out. The
  // immunity test rests on that difference, so keep both forms.
  void SetUp() override {
    TalentSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_1018:1","chance":60},
      {"id":"skill_1260:1","passive_stats":[{"field":"copy_jutsu_chance","calc":"number","amount":50}]},
      {"id":"skill_1045:1","effects":[{"effect":"item_restore_hp_bonus","amount":10}]},
      {"id":"skill_1113:1","internal_injury_chance":30},
      {"id":"skill_1116:1","disable_chance":30}])"));
    // Level 1 of skill_3005 leaves setCooldown out, so the stealing test sees the default of 2
    // turns; level 2 overrides it with 4.
    SenjutsuSkillLevel::constructData(Value::parse(R"([{"id":"skill_3005:1"},{"id":"skill_3005:2","setCooldown":4},
      {"id":"skill_3107:1","sp_req":50,"trigger_chance":40}])"));
    SkillLibrary::constructData(Value::parse(R"([{"id":"skill_10","type":"1"},{"id":"skill_11","type":"2"}])"));
    WeaponBuffs::constructData(Value::parse(R"([
      {"id":"wpn_bonus","effects":[{"effect":"item_restore_hp_bonus","amount":10},
                                   {"effect":"item_restore_cp_bonus","amount":50}]},
      {"id":"wpn_ii_0","effects":[{"effect":"immune_internal_injury","chance":0}]},
      {"id":"wpn_ii","effects":[{"effect":"immune_internal_injury"}]},
      {"id":"wpn_burn","effects":[{"effect":"immune_burn"}]},
      {"id":"wpn_serene","effects":[{"effect":"serene_mind_item","chance":100}]},
      {"id":"wpn_serene_0","effects":[{"effect":"serene_mind_item","chance":0}]}])"));
  }
  void TearDown() override {
    TalentSkillLevel::reset();
    SenjutsuSkillLevel::reset();
    SkillLibrary::reset();
    WeaponBuffs::reset();
  }
};

// Gives the unit a computer-run action bar holding jutsu buttons with these cooldowns.
void bar(TestUnit& unit, const std::vector<std::pair<std::string, int32_t>>& buttons) {
  // The unit must already be owned by a shared_ptr, or shared_from_this has nothing to share.
  // Assigning a new manager also drops the buttons of an earlier bar.
  unit.actions_manager =
      std::make_shared<ActionsManager>(unit.getPlayerTeam(), unit.getPlayerNumber(), unit.shared_from_this());
  for (const auto& [id, cooldown] : buttons) {
    auto handler = SkillHandler::create(nullptr, unit.getPlayerTeam(), unit.getPlayerNumber(),
                                        Value { { "skill_id", id }, { "skill_type", 1 } });
    handler->setCurrentCooldown(cooldown);
    unit.actions_manager->character_skills_mc.push_back(handler);
  }
}

// Takes the record by value, so the caller's record keeps its own skills. Several equipped ids go
// into one string, separated by commas.
Value withSkills(Value record, const std::string& equipped) {
  record["character_sets"]["skills"] = equipped;
  return record;
}

// The copy chance is the sum of the talents' chances, and a roll equal to it still succeeds: 60
// copies at 60 but not at 61. With both talents 60 + 50 = 110 becomes 100, so the highest roll
// copies. The last two cases use the full chance and a roll of 1, so a refusal can come only from
// the lock or the revive flag.
TEST_F(Theft, CopyingAJutsu) {
  struct Case {
    const char* what;
    const char* talents;
    std::function<void(Scene&)> arrange;
    int32_t roll;
    bool copies;
  } cases[] = {
    { "the talent's 60 at a roll of 60", "skill_1018:1", nullptr, 60, true },
    { "and not at 61", "skill_1018:1", nullptr, 61, false },
    { "60 and 50 are capped at 100 and always copy", "skill_1018:1,skill_1260:1", nullptr, 100, true },
    { "never under a lock", "skill_1018:1,skill_1260:1", [](Scene& s) { s.defender->give("stun", 2, 0, true); }, 1,
      false },
    { "never after its talent revive", "skill_1018:1,skill_1260:1",
      [](Scene&) { ITEM_OF(BattleVars::ENEMY_REVIVED, 0) = true; }, 1, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Look look { .talents = c.talents };
    Scene s(nullptr, &look);
    // Calling an empty std::function throws, and the cases without an arrangement hold a null one.
    if (c.arrange) c.arrange(s);
    FirstRoll roll(c.roll);
    EXPECT_EQ(s.defender->effects_manager->checkCopySkill("skill_10"), c.copies);
    // The saved id is compared in refused cases too: a refusal must not leave an id for a later
    // step to pick up.
    EXPECT_EQ(BattleVars::COPY_SKILL_ID_SAVE, c.copies ? "skill_10" : "");
  }
}

// The caster's senjutsu looks for a button of the defender with no cooldown left, saves its id and
// puts the button on cooldown. The new cooldown is the level's turns plus one, so 2 gives 3 and 4
// gives 5.
TEST_F(Theft, StealingAJutsu) {
  struct Case {
    const char* what;
    const char* senjutsu;
    std::function<void(Scene&)> arrange;
    std::string stolen;  // "" when nothing is stolen
    // Listed in the order of the bar, with untouched buttons included, so a cooldown set on the
    // wrong button fails the case.
    std::vector<int32_t> cooldownsAfter;  // of the defender's buttons
    // A null text skips the check; it doesn't claim that nothing was shown.
    const char* text;  // shown over the defender ("enemy0 ...") or the caster ("player1 ...")
  } cases[] = {
    { "one ready jutsu of the bar; 2 + 1 turns without setCooldown",
      "skill_3005:1",
      [](Scene& s) {
        // skill_10 still has 2 turns to wait, which leaves skill_11 as the one candidate and makes
        // the pick certain. Its cooldown goes from 0 to 3 while skill_10 stays at 2.
        bar(*s.defender, { { "skill_10", 2 }, { "skill_11", 0 } });
      },
      "skill_11",
      { 2, 3 },
      nullptr },
    { "the level's setCooldown of 4 adds 5",
      "skill_3005:2",
      [](Scene& s) {
        bar(*s.defender, { { "skill_10", 0 } });
      },
      "skill_10",
      { 5 },
      nullptr },
    { "every jutsu cooling down",
      "skill_3005:1",
      [](Scene& s) {
        // The defender's record still has skill_11 equipped here, yet nothing is stolen: equipped
        // skills stand in for an empty bar, not for one that is cooling down.
        bar(*s.defender, { { "skill_10", 1 }, { "skill_11", 2 } });
      },
      "",
      { 1, 2 },
      "player1 No jutsu to steal" },
    { "no buttons: an equipped skill",
      "skill_3005:1",
      [](Scene& s) { bar(*s.defender, {}); },
      "skill_11",
      {},
      nullptr },
    { "an unyielding defender resists",
      "skill_3005:1",
      [](Scene& s) {
        bar(*s.defender, { { "skill_10", 0 } });
        // The button is ready, so the refusal comes from the buff alone, and the button keeps its
        // cooldown of 0.
        s.defender->give("unyielding");
      },
      "",
      { 0 },
      "enemy0 Resisted" },
    { "without the senjutsu",
      "",
      [](Scene& s) {
        bar(*s.defender, { { "skill_10", 0 } });
      },
      "",
      { 0 },
      nullptr },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Look caster { .senjutsu = c.senjutsu };
    const Look defender {};
    Scene s(&caster, &defender);
    // The equipped skill is set for each case, though just the case with no buttons takes it. The
    // record is otherwise the one the defender's Look describes.
    s.defender->record(withSkills(recordOf(defender), "skill_11"));
    c.arrange(s);
    // This is static state. An id left by an earlier case would otherwise pass for this one's, or
    // break a case that expects none.
    BattleVars::STEAL_JUTSU_ID.clear();
    EXPECT_EQ(s.attacker->effects_manager->checkStealJutsu(), !c.stolen.empty());
    EXPECT_EQ(BattleVars::STEAL_JUTSU_ID, c.stolen);
    std::vector<int32_t> after;
    for (const auto& handler : s.defender->actions_manager->character_skills_mc)
      after.push_back(handler->getCurrentCooldown());
    EXPECT_EQ(after, c.cooldownsAfter);
    // Searches the whole list, so other texts may be shown beside the expected one.
    if (c.text) { EXPECT_NE(std::find(s.b->texts.begin(), s.b->texts.end(), c.text), s.b->texts.end()) << c.text; }
  }
}

// Of the defender's four buffs two can move, strengthen and plus_accuracy. Unyielding stays by its
// id and bless by its no_disperse flag. The return value is the number moved, so the calls give 0,
// 0, 1 and 1 while the defender goes from 4 buffs to 3 and then to 2.
TEST_F(Theft, MovingBuffs) {
  Scene s(nullptr, nullptr);
  s.defender->give("strengthen");
  s.defender->give("unyielding");
  (*s.defender->give("bless"))["no_disperse"] = true;
  s.defender->give("plus_accuracy", 3, 15);
  // The thief holds the same effect before the theft. The stolen record joins its list as a second
  // entry and isn't merged into the first.
  s.attacker->give("plus_accuracy", 1, 5);
  EXPECT_EQ(EffectsManager::stealBuffsFrom(s.attacker, s.defender, 0), 0);
  EXPECT_EQ(EffectsManager::stealBuffsFrom(s.attacker, s.attacker, 5), 0) << "never from itself";
  EXPECT_EQ(EffectsManager::stealBuffsFrom(s.attacker, s.defender, 1), 1);
  // Checks the count and not which of the two movable buffs went first, as the test doesn't fix
  // that order.
  EXPECT_EQ(s.defender->effects_manager->buffs().size(), 3u);
  // Asks for far more than there is: the limit is a maximum, and the result counts what really
  // moved.
  EXPECT_EQ(EffectsManager::stealBuffsFrom(s.attacker, s.defender, INT32_MAX), 1);
  std::vector<std::string> left, taken;
  for (const auto& r : s.defender->effects_manager->buffs()) left.push_back(platform::getString(*r, "effect"));
  for (const auto& r : s.attacker->effects_manager->buffs()) taken.push_back(platform::getString(*r, "effect"));
  EXPECT_EQ(left, (std::vector<std::string> { "unyielding", "bless" }));
  // Sorted because the order in which buffs reach the thief is left open. The defender's list
  // isn't sorted, so what remains must keep its order.
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(taken, (std::vector<std::string> { "plus_accuracy", "plus_accuracy", "strengthen" }))
      << "a buff the thief had is listed twice";

  Scene instant(nullptr, nullptr);
  instant.defender->give("haste");
  instant.defender->give("strengthen");
  (*instant.defender->give("plus_accuracy"))["no_disperse"] = true;
  // The record gives no amount, and that means no limit. It lands on the defender as a debuff, and
  // the attacker isn't passed in, yet receives the buffs: of three, the two without no_disperse
  // move.
  Value steal { { "effect", "steal_buff" }, { "type", "Debuff" } };
  instant.defender->effects_manager->addDebuff(steal, instant.defender);
  EXPECT_EQ(instant.defender->effects_manager->buffs().size(), 1u) << "steal_buff takes every buff it may";
  EXPECT_EQ(instant.attacker->effects_manager->buffs().size(), 2u);
}

TEST_F(Theft, HitSideChecksAndTheItemBonus) {
  struct Case {
    const char* weapon;
    bool burnImmune, injuryImmune;
  } cases[] = { { "wpn_burn", true, false }, { "wpn_ii_0", false, false }, { "wpn_ii", false, true } };
  // The two immunities are separate questions, and gear for one doesn't answer the other. For the
  // same injury effect, a missing chance grants the immunity and a written chance of 0 refuses it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    const Look look { .weapon = c.weapon };
    Scene s(nullptr, &look);
    EXPECT_EQ(s.defender->effects_manager->isBurnImmune(), c.burnImmune);
    EXPECT_EQ(s.defender->effects_manager->isInternalInjuryImmune(), c.injuryImmune);
  }

  // The weapon and the talent each raise restored HP by 10 percent, one after the other: 100
  // becomes 110, then 121, where adding the percentages would give 120. CP has the weapon's 50
  // percent alone, hence 150.
  const Look look { .weapon = "wpn_bonus", .talents = "skill_1045:1" };
  Scene s(nullptr, &look);
  EXPECT_EQ(s.defender->effects_manager->increaseRecoverByEffects(100, "hp"), 121) << "each bonus on the raised one";
  EXPECT_EQ(s.defender->effects_manager->increaseRecoverByEffects(100, "cp"), 150);
  Scene enemy(nullptr, nullptr);
  EXPECT_EQ(enemy.defender->effects_manager->increaseRecoverByEffects(100, "hp"), 100);

  // The effect id alone decides the element number. An id that raises cooldowns without naming an
  // element gives 0.
  const std::pair<const char*, int32_t> elements[] = { { "increase_wind_cd", 1 },      { "increase_fire_cd", 2 },
                                                       { "increase_lightning_cd", 3 }, { "increase_earth_cd", 4 },
                                                       { "increase_water_cd", 5 },     { "increase_cd", 0 } };
  for (const auto& [id, type] : elements) EXPECT_EQ(EffectsManager::checkIncreaseElementCooldown(id), type) << id;
}

// Three questions that share no state: the attacker's two matter chances, the defender's serene
// mind, and the skill a defender counters with.
TEST_F(Theft, QuestionsAroundAHit) {
  struct Matter {
    const char* talents;
    int32_t roll;
    // The talents answer separately: with skill_1113 alone a roll of 1 still gives no dark matter.
    // Both chances are 30, so 30 succeeds and 31 fails.
    bool light, dark;
  } matters[] = { { "skill_1113:1,skill_1116:1", 30, true, true },
                  { "skill_1113:1,skill_1116:1", 31, false, false },
                  { "skill_1113:1", 1, true, false },
                  { "", 1, false, false } };
  for (const Matter& c : matters) {
    SCOPED_TRACE(std::string(c.talents) + " " + std::to_string(c.roll));
    const Look look { .talents = c.talents };
    Scene s(&look, nullptr);
    {
      // The inner block ends this forced roll before the next one begins, so each check meets the
      // same number and the first can't use up the second's.
      FirstRoll roll(c.roll);
      EXPECT_EQ(s.attacker->effects_manager->handleLightMatter(), c.light);
    }
    FirstRoll roll(c.roll);
    EXPECT_EQ(s.attacker->effects_manager->handleDarkMatter(), c.dark);
  }

  // Either source is enough: with the weapon's chance at 0 the buff still rebounds. No roll is
  // fixed, as chances of 100 and 0 don't depend on one.
  struct Serene {
    const char* weapon;
    bool buff, rebounds;
  } serenes[] = { { "wpn_serene", false, true }, { "wpn_serene_0", false, false }, { "wpn_serene_0", true, true } };
  for (const Serene& c : serenes) {
    SCOPED_TRACE(c.weapon);
    const Look look { .weapon = c.weapon };
    Scene s(nullptr, &look);
    if (c.buff) s.defender->give("serene_mind");
    EXPECT_EQ(s.defender->effects_manager->checkSereneMind(), c.rebounds);
  }

  // skill_7037 is what turns the counter effect into a skill, and having skill_7036 beside it
  // changes the result from skill_7039 to skill_7038. The effect with an unrelated skill gives
  // nothing.
  struct Counter {
    const char* skills;
    bool counterEffect;
    const char* saved;  // "" when there is no counter
  } counters[] = { { "skill_7037,skill_7036", true, "skill_7038" },
                   { "skill_7037", true, "skill_7039" },
                   { "skill_7036", false, "" },
                   { "skill_10", true, "" } };
  for (const Counter& c : counters) {
    SCOPED_TRACE(c.skills);
    const Look look {};
    Scene s(nullptr, &look);
    s.defender->record(withSkills(recordOf(look), c.skills));
    if (c.counterEffect) s.defender->give("counter_effect");
    // Tests the first character of the C string, which is zero when the string is empty, so saved
    // must never be null.
    EXPECT_EQ(s.defender->effects_manager->dealCounterSkill(), *c.saved != 0);
    // The counter goes into the same variable that a copied jutsu uses, so the two share one slot.
    EXPECT_EQ(BattleVars::COPY_SKILL_ID_SAVE, c.saved);
  }
}

// Shedding needs the senjutsu, a roll within trigger_chance (40 passes, 41 fails) and an SP share
// above sp_req. Sage mode lifts the SP condition, so 10 is enough there, but it doesn't replace
// the senjutsu.
TEST_F(Theft, SheddingAHit) {
  struct Case {
    const char* senjutsu;
    int32_t sp;
    bool sageMode;
    int32_t roll;
    bool sheds;
  } cases[] = { { "skill_3107:1", 60, false, 40, true },
                { "skill_3107:1", 60, false, 41, false },
                { "skill_3107:1", 50, false, 1, false },  // the share must be above sp_req
                { "skill_3107:1", 10, true, 40, true },
                { "", 100, true, 1, false } };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.senjutsu) + " sp " + std::to_string(c.sp) + " roll " + std::to_string(c.roll));
    const Look look { .senjutsu = c.senjutsu };
    Scene s(nullptr, &look);
    s.defender->health_manager->current_sp = c.sp;
    if (c.sageMode) s.defender->give("sage_mode");
    FirstRoll roll(c.roll);
    EXPECT_EQ(s.defender->effects_manager->checkForShedding(), c.sheds);
  }
}

// The fallen get back a share of their maximum: 20 percent of 2000 HP and 200 CP is 400 and 40. A
// share of 0 still gives 1 HP, as 0 would leave the unit dead, while CP may stay at 0. Debuffs are
// taken off on the player's side and kept on the enemy's.
TEST_F(Theft, ReviveOfTeammates) {
  struct Case {
    const char* side;
    double share;
    int32_t hp, cp;
    bool purified;
  } cases[] = { { "player", 20, 400, 40, true }, { "player", 0, 1, 0, true }, { "enemy", 50, 1000, 100, false } };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.side) + " " + std::to_string(c.share));
    BattleScope b;
    // The revive flags are static and the first two cases use the same side. Without the reset the
    // second could pass on the flag set by the first.
    BattleVars::resetAll();
    auto caster = b->add(Kind::Character, c.side, 0, "caster");
    auto fallen = b->add(Kind::Enemy, c.side, 1, "fallen");
    auto standing = b->add(Kind::Enemy, c.side, 2, "standing");
    for (auto* unit : { caster.get(), fallen.get(), standing.get() }) unit->fill(2000, 200, 100);
    fallen->health_manager->current_hp = 0;
    fallen->health_manager->current_cp = 0;
    // SP starts above 0 to show that a revive empties it and doesn't restore a share as it does
    // for HP and CP.
    fallen->health_manager->current_sp = 80;
    // Both animation flags must be cleared by the revive, or the unit would still count as shown
    // dead.
    fallen->health_manager->play_dead_animation = fallen->health_manager->played_dead_animation = true;
    fallen->give("poison", 2, 5, true);
    standing->health_manager->current_hp = 700;
    caster->effects_manager->reviveTeammates({ { "revive_prc", c.share }, { "revive_sacrifice_prc", 10 } });
    EXPECT_EQ(caster->health_manager->getCurrentHP(), 1800) << "10 percent of its current HP";
    EXPECT_EQ(fallen->health_manager->getCurrentHP(), c.hp);
    EXPECT_EQ(fallen->health_manager->getCurrentCP(), c.cp);
    EXPECT_EQ(fallen->health_manager->getCurrentSP(), 0);
    EXPECT_FALSE(fallen->health_manager->play_dead_animation || fallen->health_manager->played_dead_animation);
    EXPECT_EQ(fallen->effects_manager->hadEffect("poison"), !c.purified);
    EXPECT_EQ(standing->health_manager->getCurrentHP(), 700) << "the living are left alone";
    const auto& flags =
        std::string(c.side) == "player" ? BattleVars::CHARACTER_TEAM_REVIVED : BattleVars::ENEMY_TEAM_REVIVED;
    // The flag is read at index 0, the caster's slot, while the fallen unit stands in slot 1.
    EXPECT_TRUE(ITEM_OF(flags, 0));
  }
}

}  // namespace
}  // namespace dw::test
