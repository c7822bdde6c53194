// One hit of an attack on the battle screen: dodges, parries, self-targeted hits, zero damage, rebounds, the
// thorned strike's threshold, the assault class, percent-of-HP skills, and the skill hits of talents and class
// skills.
#include <optional>

#include "support/BattleFixture.h"
#include "support/FirstRoll.h"

#include "Combat/CharacterManager.h"
#include "Storage/GearBuffs.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillLibrary.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Drives attacks through a Battle, and a few of its helpers directly, then checks the HP, CP,
// effects, floating texts and attack_result left behind. SetUp seats one player and two enemies at
// 1000 HP. A test shapes them with give, fills the attacker's attack_result and calls hitPlayer,
// or enters earlier through calls such as playHitAnimation, which work the result out from the
// skill. Part of the input sits in the static BattleVars and skill tables, so it has to be in
// place before the hit. Table tests that need fresh units call TearDown and SetUp between cases;
// the others carry one battle through their cases.
class Hits : public BattleTest {
 public:
  // A battle screen with a player character and two enemies placed in their holders, no agility bar; the player
  // acts and the first enemy is its defender.
  void SetUp() override {
    BattleTest::SetUp();
    // The loops below call SetUp again within one test, so units kept from the previous case have
    // to go before new ones are placed.
    units.clear();
    battle = openBattle("MISSION", {}, {});
    BattleVars::MATCH_RUNNING = true;
    place("player", 0, UnitKind::Character);
    place("enemy", 0, UnitKind::Enemy);
    place("enemy", 1, UnitKind::Enemy);
    battle->linkUnits();
    battle->attacker_model = attacker();
    battle->setDefender("enemy", 0);
  }
  void place(const std::string& team, int slot, UnitKind kind) {
    auto unit = std::make_shared<FieldUnit>(kind, team, slot, team + std::to_string(slot));
    auto& health = *unit->health_manager;
    // Maximum, original maximum and current HP start equal at 1000, so a hit of 100 reads as 900
    // and 5 percent of the maximum is 50.
    health.max_hp = health.original_max_hp = health.current_hp = 1000;
    units.push_back(unit);
    // The same unit goes into its holder, where at() finds it by team and slot, and into its
    // team's list, which the battle keeps apart from the holders. A unit placed in one of them
    // alone would be half present.
    battle->placeUnit(team, slot, unit, std::make_shared<platform::display::Sprite>());
    (team == "player" ? battle->character_team_players : battle->enemy_team_players).push_back(unit);
  }
  // The cast is unchecked and the result is dereferenced straight away by the tests, so the slot
  // must already hold a FieldUnit.
  std::shared_ptr<FieldUnit> at(const std::string& team, int slot) {
    return std::static_pointer_cast<FieldUnit>(battle->getUnit(team, slot));
  }
  std::shared_ptr<FieldUnit> attacker() { return at("player", 0); }
  std::shared_ptr<FieldUnit> target() { return at("enemy", 0); }
  // The record is returned so that a test can add fields such as calc_type or no_disperse after
  // the push. This works because the caller and the unit's list share one record; were the list to
  // hold a copy, those late fields would not reach the hit.
  static EffectRecord give(FieldUnit& unit, const std::string& effect, bool debuff, double amount = 0) {
    auto record = makeEffectRecord(
        { { "effect", effect }, { "duration", 2 }, { "amount", amount }, { "type", debuff ? "Debuff" : "Buff" } });
    if (debuff)
      unit.effects_manager->pushDebuff(record);
    else
      unit.effects_manager->pushBuff(record);
    return record;
  }
  // Looks for an exact match among the queued overlay texts, so a text with anything added to it
  // does not count.
  bool textQueued(const std::string& text) {
    for (const auto& item : battle->floatingTexts().buff_overlay())
      if (item.text == text) return true;
    return false;
  }
  std::shared_ptr<Battle> battle;
};

// Each row rebuilds the battle, lets arrange change the units and the prepared result, runs one
// hitPlayer and compares HP. The prepared hit is 100 damage without effects on a single target, so
// a row states only where it departs from that.
TEST_F(Hits, TheHitStepsWorkedExamples) {
  struct Case {
    const char* name;
    std::function<void(Hits&, AttackResult&)> arrange;
    // HP after the hit of the first enemy and of the player. The second enemy's HP is checked in
    // verify by the rows that involve it.
    int32_t targetHp, attackerHp;
    const char* text;  // a floating text the hit queues, or none
    std::function<void(Hits&)> verify;
    // Zero means that nothing is scripted, so a first roll of 0 cannot be asked for here.
    int32_t roll = 0;  // the hit's first roll, when it is scripted
  };
  auto selfBuff = [](int32_t chance) {
    return [chance](Hits&, AttackResult& r) {
      // The prepared 100 damage stays in the result, and the rows built from this still expect
      // 1000 HP on both sides, because a self-targeted hit skips the damage.
      r.self_target = true;
      r.effects = platform::Value::array({ { { "effect", "strengthen" },
                                             { "type", "Buff" },
                                             { "target", "self" },
                                             { "duration", 2 },
                                             { "amount", 20 },
                                             { "chance", chance } } });
    };
  };
  auto buffed = [](bool landed) {
    return [landed](Hits& t) { EXPECT_EQ(t.attacker()->effects_manager->hadEffect("strengthen"), landed); };
  };
  const Case cases[] = {
    { "a plain hit; the whole opposing side is rolled for dodge",
      [](Hits& t, AttackResult&) { t.at("enemy", 1)->IS_DODGED = true; }, 900, 1000, nullptr,
      [](Hits& t) {
        EXPECT_FALSE(t.at("enemy", 1)->IS_DODGED) << "the bystander's flag is replaced by the hit's roll";
        EXPECT_EQ(t.battle->total_damage, 100);
      } },
    { "a dodged hit", [](Hits& t, AttackResult&) { t.target()->dodge = 200; }, 1000, 1000, "Dodge", nullptr },
    { "a pet's full-accuracy hit cannot be dodged",
      [](Hits& t, AttackResult& r) {
        // The same dodge of 200 makes the previous row's hit miss, so the full 100 damage here can
        // come only from full_accuracy.
        t.target()->dodge = 200;
        r.full_accuracy = true;
      },
      900, 1000, nullptr, nullptr },
    { "a parried hit", [](Hits& t, AttackResult&) { t.target()->IS_BLOCK_DAMAGE = true; }, 1000, 1000, "Damage Blocked",
      nullptr },
    { "base damage 0 still carries internal injury",
      [](Hits&, AttackResult& r) {
        // The zero must stop the damage but not the effects: HP stays at 1000 while the debuff
        // still arrives.
        r.damage = 0;
        r.effects = platform::Value::array({ { { "effect", "internal_injury" },
                                               { "type", "Debuff" },
                                               { "target", "enemy" },
                                               { "duration", 2 },
                                               { "amount", 0 } } });
      },
      1000, 1000, nullptr, [](Hits& t) { EXPECT_TRUE(t.target()->effects_manager->hadEffect("internal_injury")); } },
    { "a self-targeted hit rolls no dodge and deals no damage",
      [](Hits& t, AttackResult& r) {
        r.self_target = true;
        // The flag is set beforehand because a dodge roll would overwrite it, as the first row
        // shows on the bystander. Finding it still true proves that no roll took place.
        t.target()->IS_DODGED = true;
      },
      1000, 1000, nullptr, [](Hits& t) { EXPECT_TRUE(t.target()->IS_DODGED); } },
    { "serene mind and confinement together cost the attacker twice",
      [](Hits& t, AttackResult&) {
        // Both effects are given with amount 0, so the cost comes from the hit itself: the
        // attacker pays its 100 once for each effect, 1000 - 100 - 100 = 800, and the target loses
        // nothing.
        give(*t.target(), "serene_mind", false);
        give(*t.attacker(), "confinement", true);
      },
      1000, 800, nullptr, nullptr },
    { "a recoil curse of 5 percent on a hit of two costs the attacker 10 percent, which each target heals",
      [](Hits& t, AttackResult& r) {
        // Five percent of the attacker's 1000 maximum is 50, paid once per target: 1000 - 2 * 50 =
        // 900. Both enemies start at full HP and must end there, so the heal shows as no loss and
        // no rise above the maximum.
        auto curse = give(*t.attacker(), "recoil_curse", true, 5);
        (*curse)["calc_type"] = "percent";
        (*curse)["effect_name"] = "Recoil Curse";
        r.multi_hit = true;
      },
      1000, 900, nullptr, [](Hits& t) { EXPECT_EQ(t.at("enemy", 1)->health_manager->current_hp, 1000); } },
    { "a weapon attack under its penalty costs the attacker",
      [](Hits& t, AttackResult&) {
        // The penalty applies to weapon attacks, so the attack type is set along with the debuff.
        // The hit still lands in full, and the attacker loses 10: 1000 - 10 = 990.
        BattleVars::ATTACK_TYPE = "weapon";
        (*give(*t.attacker(), "weapon_attack_penalty", true, 10))["effect_name"] = "Weapon Attack Penalty";
      },
      900, 990, nullptr, nullptr },
    { "a weapon attack on two targets costs its penalty once",
      [](Hits& t, AttackResult& r) {
        BattleVars::ATTACK_TYPE = "weapon";
        (*give(*t.attacker(), "weapon_attack_penalty", true, 10))["effect_name"] = "Weapon Attack Penalty";
        // Both enemies lose 100, yet the attacker ends at 990 and not at 980: the penalty belongs
        // to the attack, not to each target struck.
        r.multi_hit = true;
      },
      900, 990, nullptr, [](Hits& t) { EXPECT_EQ(t.at("enemy", 1)->health_manager->current_hp, 900); } },
    { "an assault-class hit takes the damage directly",
      [](Hits&, AttackResult& r) {
        BattleVars::SKILL_USED_ID = "skill_4004";
        r.damage = 300;
      },
      700, 1000, nullptr, nullptr },
    { "a thorned strike of 1499 neither disperses nor slows",
      [](Hits& t, AttackResult& r) {
        BattleVars::SKILL_USED_ID = "skill_7046";
        // With the usual 1000 HP the target would fall to this strike. At 5000 it survives, 5000 -
        // 1499 = 3501, so a missing slow is due to the threshold and not to a fallen target.
        t.target()->health_manager->max_hp = t.target()->health_manager->current_hp = 5000;
        r.damage = 1499;
      },
      3501, 1000, nullptr, [](Hits& t) { EXPECT_FALSE(t.target()->effects_manager->hadEffect("slow")); } },
    { "a thorned strike of 1500 slows",
      [](Hits& t, AttackResult& r) {
        BattleVars::SKILL_USED_ID = "skill_7046";
        t.target()->health_manager->max_hp = t.target()->health_manager->current_hp = 5000;
        // One point more than the row before reaches the threshold, which is therefore inclusive:
        // 1500 slows, 1499 does not.
        r.damage = 1500;
      },
      3500, 1000, nullptr, [](Hits& t) { EXPECT_TRUE(t.target()->effects_manager->hadEffect("slow")); } },
    { "every target dodges: no damage, enemy debuffs pass over them, self buffs still land",
      [](Hits& t, AttackResult& r) {
        // Both enemies get the dodge because the hit is spread over the side; if one of them were
        // struck, it would take the damage and the weaken.
        t.target()->dodge = t.at("enemy", 1)->dodge = 200;
        r.multi_hit = true;
        // Neither row has a chance field, and the strengthen is still expected to land, so a
        // missing chance does not hold an effect back.
        r.effects = platform::Value::array({ { { "effect", "strengthen" },
                                               { "type", "Buff" },
                                               { "target", "self" },
                                               { "duration", 2 },
                                               { "amount", 20 } },
                                             { { "effect", "weaken" },
                                               { "type", "Debuff" },
                                               { "target", "enemy" },
                                               { "duration", 2 },
                                               { "amount", 20 } } });
      },
      1000, 1000, "Dodge",
      [](Hits& t) {
        EXPECT_EQ(t.at("enemy", 1)->health_manager->current_hp, 1000);
        EXPECT_TRUE(t.attacker()->effects_manager->hadEffect("strengthen"));
        EXPECT_FALSE(t.target()->effects_manager->hadEffect("weaken"));
        EXPECT_FALSE(t.at("enemy", 1)->effects_manager->hadEffect("weaken"));
      } },
    // A self-targeted hit rolls nothing before its effects, so the first roll is the effect's own.
    { "an effect of chance 100 lands on a roll of 100", selfBuff(100), 1000, 1000, nullptr, buffed(true), 100 },
    { "an effect of chance 40 lands on a roll of 40", selfBuff(40), 1000, 1000, nullptr, buffed(true), 40 },
    { "an effect of chance 40 misses on a roll of 41", selfBuff(40), 1000, 1000, nullptr, buffed(false), 41 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The test framework has already run SetUp once and will run TearDown after the body. Calling
    // them in this order keeps the pairs balanced while giving every case new units.
    TearDown();
    SetUp();
    // Made after SetUp, so nothing done there can use up the scripted roll, and destroyed at the
    // end of this pass, so it does not outlive its case.
    std::optional<FirstRoll> scripted;
    if (c.roll) scripted.emplace(c.roll);
    // The two flags are multi_hit and then self_target, in the order the later tests rely on when
    // they fill the result by position.
    AttackResult result { 100, platform::Value::array(), false, false };
    c.arrange(*this, result);
    // hitPlayer takes no arguments and reads the acting unit's attack_result, so the result is
    // stored after arrange has finished changing it.
    attacker()->attack_result = result;
    battle->hitPlayer();
    EXPECT_EQ(target()->health_manager->current_hp, c.targetHp);
    EXPECT_EQ(attacker()->health_manager->current_hp, c.attackerHp);
    if (c.text) { EXPECT_TRUE(textQueued(c.text)) << c.text; }
    if (c.verify) c.verify(*this);
  }
}

// The effect actions and triggers that sit inside the damage step, on the real hit.
TEST_F(Hits, TheDamageStepRunsTheTriggersOfItsEffects) {
  // The amount is a percentage of the attacker's 1000 maximum HP, 50, which the target loses
  // before the hit of 100: 1000 - 50 - 100 = 850.
  SenjutsuSkillLevel::constructData(platform::Value::parse(R"([{"id":"skill_3009:1","amount":5}])"));
  // Rows are keyed by skill and level, and the same "skill_1030:1" form stands in the character's
  // inventory. A chance of 101 lies above the highest roll used, 100, so the weaken rows depend on
  // the skill type and not on luck.
  TalentSkillLevel::constructData(platform::Value::parse(R"([
    {"id":"skill_1030:1","chance":101,"amount":20,"duration":2},
    {"id":"skill_1250:1","effects":[{"effect":"chance_to_absorb_buff","amount_cp":100,"amount":1}]}])"));
  struct Case {
    const char* name;
    const char* talents;
    const char* senjutsu;
    std::function<void(Hits&)> arrange;
    // The target starts at 1000 HP and 200 CP. The transform row takes 10 percent of the 100
    // damage as CP, 200 - 10 = 190, without reducing the damage itself; the other rows leave CP at
    // 200.
    int32_t targetHp, targetCp;
    std::function<void(Hits&)> verify;
  } cases[] = {
    { "Power of Toad takes 5 percent of the attacker's max HP before the hit", "", "skill_3009:1",
      [](Hits&) { BattleVars::SKILL_USED_ID = "skill_3009"; }, 850, 200, nullptr },
    { "a transform costs the hit unit 10 percent of the damage as CP", "", "",
      [](Hits& t) { (*give(*t.target(), "transform", true, 10))["calc_type"] = "percent"; }, 900, 190, nullptr },
    { "the weaken talent on a wind skill", "skill_1030:1", "", [](Hits&) { BattleVars::SKILL_USED_TYPE = 1; }, 900, 200,
      [](Hits& t) { EXPECT_TRUE(t.target()->effects_manager->hadEffect("weaken")); } },
    { "no weaken on a fire skill", "skill_1030:1", "", [](Hits&) { BattleVars::SKILL_USED_TYPE = 2; }, 900, 200,
      [](Hits& t) { EXPECT_FALSE(t.target()->effects_manager->hadEffect("weaken")); } },
    { "a weapon attacker's buff-theft talent takes the target's buff", "skill_1250:1", "",
      [](Hits& t) {
        BattleVars::ATTACK_TYPE = "weapon";
        // Both units are checked afterwards, because a buff merely copied to the attacker would
        // satisfy the first check while the target still had it.
        give(*t.target(), "bless", false);
      },
      900, 200,
      [](Hits& t) {
        EXPECT_TRUE(t.attacker()->effects_manager->hadEffect("bless"));
        EXPECT_FALSE(t.target()->effects_manager->hadEffect("bless"));
      } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // SetUp has just made a new attacker, so the talents and senjutsu of the case are attached
    // anew on every pass, before the hit looks them up.
    attacker()->character_manager = std::make_shared<CharacterManager>(platform::Value {
        { "character_inventory", { { "char_talent_skills", c.talents }, { "char_senjutsu_skills", c.senjutsu } } } });
    target()->health_manager->max_cp = target()->health_manager->current_cp = 200;
    c.arrange(*this);
    attacker()->attack_result = AttackResult { 100, platform::Value::array(), false, false };
    battle->hitPlayer();
    EXPECT_EQ(target()->health_manager->current_hp, c.targetHp);
    EXPECT_EQ(target()->health_manager->current_cp, c.targetCp);
    if (c.verify) c.verify(*this);
  }
  // The tables are static and outlive this test's battle, so the rows made for it are dropped
  // before another test runs.
  SenjutsuSkillLevel::reset();
  TalentSkillLevel::reset();
}

// The choice hangs on one comparison: the skill being played against DEATH_TRIGGER_ANIM_ID. On a
// match playHitAnimation hands over to the named operation, otherwise it goes on to the normal
// hit.
TEST_F(Hits, ADeathTriggersStrikeReleasesItsParkedDamageInsteadOfAHit) {
  SkillLibrary::constructData(platform::Value::parse(R"([{"id":"skill_50","type":"1","damage":300}])"));
  std::vector<std::string> released;
  // Replaces the operation with a recorder, so the test sees who released the damage and with
  // which skill, while the target's HP stays free to show whether an ordinary hit happened as
  // well.
  battle->skillOperations["resolveDeathTriggerDamage"] = [&](const std::string& team, int32_t slot,
                                                             const std::string& id) {
    released.push_back(team + std::to_string(slot) + " " + id);
  };
  BattleVars::PLAYER_TARGET = 0;
  BattleVars::DEATH_TRIGGER_ANIM_ID = "skill_50";
  battle->playHitAnimation("player", 0, "skill_50");
  EXPECT_EQ(released, (std::vector<std::string> { "player0 skill_50" }));
  EXPECT_EQ(target()->health_manager->current_hp, 1000) << "no ordinary hit";

  // The same skill is played again and only the awaited id differs. The list must stay at one
  // entry, and HP must fall; by how much is left open.
  BattleVars::DEATH_TRIGGER_ANIM_ID = "skill_1300";
  battle->playHitAnimation("player", 0, "skill_50");
  EXPECT_EQ(released.size(), 1u) << "another skill hits as usual";
  EXPECT_LT(target()->health_manager->current_hp, 1000);
}

// Three things decide the outcome: the unit being checked, the recorded caster and whether the
// caster's domain_expansion is still on it. The rows vary the last two while the check always runs
// on the player.
TEST_F(Hits, AChangedBackgroundGoesBackOnlyForItsCasterOnceItsDomainHasEnded) {
  struct Case {
    const char* caster;
    bool domainActive;
    bool restored;
  } cases[] = { { "player_0", false, true }, { "player_0", true, false }, { "enemy_0", false, false } };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caster) + (c.domainActive ? " domain" : ""));
    auto& vars = BattleManager::BATTLE_VARS;
    ASSERT_TRUE(vars);
    // Both backgrounds are written again in every pass, because the first case puts the original
    // back and the next would otherwise start from the restored one.
    vars->ORIGINAL_BATTLE_BACKGROUND = "mission_1";
    vars->BATTLE_BACKGROUND = "domain_1";
    // The caster is recorded as team, underscore and slot, "player_0", unlike the "player0" that
    // place uses as a unit's name.
    BattleVars::BACKGROUND_CHANGED_CASTER = c.caster;
    // Units are not rebuilt in this loop, so the domain given in the second case has to be cleared
    // before the third.
    attacker()->effects_manager->clearAllEffect();
    if (c.domainActive) give(*attacker(), "domain_expansion", false);
    attacker()->effects_manager->checkBackgroundChangeFinish();
    EXPECT_EQ(vars->BATTLE_BACKGROUND, c.restored ? "mission_1" : "domain_1");
  }
}

TEST_F(Hits, AGenjutsuReboundTurnsTheDebuffOntoTheAttacker) {
  // The flag is set by hand, so the test covers what a hit does with a rebound and not how one
  // comes about.
  BattleVars::GENJUTSU_REBOUND = true;
  attacker()->attack_result = { 0,
                                platform::Value::array({ { { "effect", "weaken" },
                                                           { "type", "Debuff" },
                                                           { "target", "enemy" },
                                                           { "duration", 2 },
                                                           { "amount", 20 } } }),
                                false, false };
  battle->hitPlayer();
  // The row names "enemy" as its target, yet it must land on the attacker and must not also stay
  // on the defender.
  EXPECT_TRUE(attacker()->effects_manager->hadEffect("weaken"));
  EXPECT_FALSE(target()->effects_manager->hadEffect("weaken"));
  EXPECT_TRUE(textQueued("Genjutsu Rebound"));
}

// skill_900 takes 10 % of the target's maximum HP on top of its damage.
void storePercentSkill() {
  SkillBuffs::constructData(platform::Value::parse(
      R"([{"skill_id":"skill_900","skill_effect":[{"effect":"reduce_hp_as_damage","amount":10,"reduce_type":"MAX"}]}])"));
}

// The percentage belongs to the action: the first target that reaches the damage step loses it, every later target
// of the same hit takes the ordinary damage. A target that never reaches that step (a fallen one) leaves it to the
// next.
TEST_F(Hits, APercentOfHpSkillTakesItsShareFromTheFirstTargetThatReachesTheDamageStep) {
  struct Case {
    const char* what;
    // Worked through: 500 - 50 - 100 = 350 for the first and 1000 - 50 = 950 for the second. With
    // the first at 0 the share passes on, 1000 - 50 - 100 = 850.
    int32_t firstHp;
    int32_t firstAfter, secondAfter;
  } cases[] = {
    // 50 base damage; 10 % of the maximum, 100, on top for the first.
    { "both standing", 500, 350, 950 },
    { "the first has fallen", 0, 0, 850 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    storePercentSkill();
    // Only current HP changes. The maximum stays at 1000, so the share is 100 and not 10 percent
    // of the 500 left.
    target()->health_manager->current_hp = c.firstHp;
    BattleVars::SKILL_USED_ID = "skill_900";
    // Reads the skill's rows and raises the flag that the damage step later consumes. Calling
    // hitPlayer directly does not replace this step, so it must come first, and the assertion
    // after it stops the test if the flag was not raised.
    Battle::checkForReduceHpAsDamage(platform::at(SkillBuffs::getCopy("skill_900").toValue(), "skill_effect"));
    ASSERT_TRUE(BattleVars::REDUCED_HP_AS_DAMAGE);
    attacker()->attack_result = { 50, platform::Value::array(), true, false };
    battle->hitPlayer();
    EXPECT_EQ(target()->health_manager->current_hp, c.firstAfter);
    EXPECT_EQ(at("enemy", 1)->health_manager->current_hp, c.secondAfter);
    EXPECT_FALSE(BattleVars::REDUCED_HP_AS_DAMAGE) << "the flag ends with the hit";
  }
}

// A jutsu's hit carries its skill's stored effect rows as they stand at that hit: the same rows hit after hit, what
// one hit adds (heavy voltage's stun) or drops (a titan follow-up's rows on the caster) only in that hit, and a
// changed row from the next hit on, down to a figure's kind.
TEST_F(Hits, AJutsuHitCarriesItsSkillsStoredRowsAsTheyStandAtThatHit) {
  SkillLibrary::constructData(platform::Value::parse(R"([{"id":"skill_1022","type":"3","damage":100}])"));
  const auto store = [](const std::string& effects) {
    SkillBuffs::constructData(platform::Value::parse(R"([{"skill_id":"skill_1022","skill_effect":)" + effects + "}]"));
  };
  const std::string both =
      R"([{"effect":"burn","target":"enemy","amount":20},{"effect":"strengthen","target":"self","amount":10}])";
  struct Case {
    const char* name;
    // An empty text skips the store, while the text "null" does store something: a skill without
    // rows, which the last case needs.
    std::string stored;  // the skill's rows stored before the hit; empty: left as they were
    std::function<void(Hits&)> arrange;
    std::vector<std::string> carried;  // "effect target amount" of every row the hit carries
  };
  const auto none = [](Hits&) {};
  // The amount is dumped as text so that 20 and 20.0 stay apart; a numeric comparison would call
  // them equal and miss a change of the figure's kind.
  const auto carriedBy = [](const AttackEffects& effects) {
    std::vector<std::string> carried;
    for (const platform::Value& row : effects.value())
      carried.push_back(platform::getString(row, "effect") + " " + platform::getString(row, "target") + " " +
                        platform::at(row, "amount").dump());
    return carried;
  };
  // The order matters. The cases share one battle and one set of stored rows, so each hit is
  // measured against what the previous one might have left behind, such as a stun written into the
  // stored rows.
  const Case cases[] = {
    { "first hit", both, none, { "burn enemy 20", "strengthen self 10" } },
    { "the same rows again", "", none, { "burn enemy 20", "strengthen self 10" } },
    { "heavy voltage adds a stun to a lightning hit",
      "",
      [](Hits& t) { give(*t.attacker(), "heavy_voltage", false, 2); },
      { "burn enemy 20", "strengthen self 10", "stun enemy 0" } },
    { "the stun stays with its hit",
      "",
      [](Hits& t) { t.attacker()->effects_manager->clearAllEffect(); },
      { "burn enemy 20", "strengthen self 10" } },
    { "a titan follow-up drops the caster's rows",
      "",
      [](Hits& t) {
        // The follow-up is arranged with three things together: the flag, a copied skill equal to
        // the one played, and titan_mode on the attacker. The "self" row is then left out and the
        // "enemy" row kept.
        BattleVars::JUST_USED_TITAN = true;
        BattleVars::TITAN_COPY_SKILL = "skill_1022";
        give(*t.attacker(), "titan_mode", false);
      },
      { "burn enemy 20" } },
    { "the next hit has them again",
      "",
      [](Hits& t) {
        // The flag and the effect are lifted while TITAN_COPY_SKILL keeps its value, so a matching
        // copied skill alone must not drop the caster's rows.
        BattleVars::JUST_USED_TITAN = false;
        t.attacker()->effects_manager->clearAllEffect();
      },
      { "burn enemy 20", "strengthen self 10" } },
    { "a figure that became a fraction",
      R"([{"effect":"burn","target":"enemy","amount":20.0},{"effect":"strengthen","target":"self","amount":10}])",
      none,
      { "burn enemy 20.0", "strengthen self 10" } },
    { "other rows", R"([{"effect":"poison","target":"enemy","amount":3}])", none, { "poison enemy 3" } },
    { "no rows", "null", none, {} },
  };
  BattleVars::PLAYER_TARGET = 0;
  AttackEffects held;  // the first hit's rows, held while the stored rows are replaced
  platform::Value heldAsCarried;  // a copy of them as that hit carried them
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.stored.empty()) store(c.stored);
    c.arrange(*this);
    // Damage would otherwise pile up over the cases, since the units are not rebuilt between them.
    target()->health_manager->current_hp = 1000;
    battle->playHitAnimation("player", 0, "skill_1022");
    EXPECT_EQ(carriedBy(attacker()->attack_result.effects), c.carried);
    // Compares addresses to recognise the first case, which works because the loop takes its cases
    // by reference.
    if (&c == &ITEM_OF(cases, 0)) {
      held = attacker()->attack_result.effects;
      heldAsCarried = held.value();
    }
  }
  // One row replaced on its own: the next hit carries it, and what an earlier hit holds stays as it was.
  SkillBuffs::setSkillEffect("skill_1022",
                             platform::Value::parse(R"([{"effect":"poison","target":"enemy","amount":4}])"));
  battle->playHitAnimation("player", 0, "skill_1022");
  EXPECT_EQ(carriedBy(attacker()->attack_result.effects), std::vector<std::string> { "poison enemy 4" });
  EXPECT_EQ(carriedBy(held), (std::vector<std::string> { "burn enemy 20", "strengthen self 10" }));
  // Compares the whole value, including fields that carriedBy leaves out. Replacing the stored
  // rows must not reach into a result already handed out.
  EXPECT_EQ(held.value(), heldAsCarried);
  BattleVars::TITAN_COPY_SKILL = "skill_1022";
}

// A jutsu's hit takes its kind, base damage, target and spread from the stored skill, whatever form the game data
// gives them in: figures as texts or numbers, a missing field as its default, any text as a true spread.
TEST_F(Hits, AJutsuHitReadsItsSkillsFiguresInWhateverFormTheyAreStored) {
  struct Case {
    // A fragment of JSON placed after the id inside the skill's object, so it must hold complete
    // fields and no braces of its own.
    const char* row;  // the skill's stored fields
    int32_t type, damage;
    bool multiHit, selfTarget;
  };
  const Case cases[] = {
    { R"("type":"3","damage":"120","target":"Enemy")", 3, 120, false, false },
    { R"("type":7,"damage":80.9,"target":"Self","multi_hit":true)", 7, 80, true, true },
    { R"("target":"All")", 0, 0, true, false },
    { R"("type":"4","damage":50,"multi_hit":"0")", 4, 50, true, false },
    { R"("type":"5","damage":50,"multi_hit":null)", 5, 50, false, false },
    { R"("type":"x","damage":"lots","multi_hit":0)", 0, 0, false, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    SkillLibrary::constructData(platform::Value::parse(std::string(R"([{"id":"skill_1022",)") + c.row + "}]"));
    // Leaves the skill without stored effects, so rows from another test cannot ride along with
    // these hits.
    SkillBuffs::constructData(platform::Value::parse(R"([])"));
    // Several cases expect type 0. Starting from -1 shows that the hit really wrote the value and
    // did not just leave an old one.
    BattleVars::SKILL_USED_TYPE = -1;
    battle->playHitAnimation("player", 0, "skill_1022");
    EXPECT_EQ(BattleVars::SKILL_USED_TYPE, c.type);
    // Type 7 alone among these rows marks genjutsu. The case that follows it expects false, so the
    // flag has to be cleared as well as set.
    EXPECT_EQ(BattleVars::IS_GENJUTSU, c.type == 7);
    const AttackResult& result = attacker()->attack_result;
    EXPECT_EQ(result.damage, c.damage);
    EXPECT_EQ(result.multi_hit, c.multiHit);
    EXPECT_EQ(result.self_target, c.selfTarget);
  }
}

// A transformed unit pays CP for every hit it takes, a percent-of-HP hit and an assault's as much as any.
TEST_F(Hits, ATransformCostsCpOnPercentOfHpAndAssaultHitsToo) {
  struct Case {
    const char* skill;
    // The first skill deals 50 plus 10 percent of 1000, so HP is 1000 - 150 = 850 and CP 200 - 15
    // = 185. The second deals 50, giving 950 and 200 - 5 = 195.
    int32_t hp, cp;
  } cases[] = { { "skill_900", 850, 185 }, { "skill_4004", 950, 195 } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skill);
    TearDown();
    SetUp();
    storePercentSkill();
    target()->health_manager->max_cp = target()->health_manager->current_cp = 200;
    (*give(*target(), "transform", true, 10))["calc_type"] = "percent";
    BattleVars::SKILL_USED_ID = c.skill;
    if (std::string(c.skill) == "skill_900")
      Battle::checkForReduceHpAsDamage(platform::at(SkillBuffs::getCopy("skill_900").toValue(), "skill_effect"));
    // Also serves as the result's multi_hit field, so the percent-of-HP hit is spread over both
    // enemies; the target stands first and takes the share.
    const bool percentOfHp = std::string(c.skill) == "skill_900";
    attacker()->attack_result = { 50, platform::Value::array(), percentOfHp, false };
    battle->hitPlayer();
    EXPECT_EQ(target()->health_manager->current_hp, c.hp);
    // 10 percent of the damage taken: 150 of the percent-of-HP hit, 50 of the assault.
    EXPECT_EQ(target()->health_manager->current_cp, c.cp);
  }
}

TEST_F(Hits, PurifyClearsTheReceiversDebuffsButWhatCannotBePurified) {
  give(*attacker(), "poison", true);
  // The record already sits in the attacker's debuffs when the mark is added. Without it this
  // weaken would be cleared like the poison.
  give(*attacker(), "weaken", true)->operator[]("no_disperse") = true;
  // The last flag makes the hit self-targeted, so the receiver whose debuffs are purified is the
  // attacker.
  attacker()->attack_result = {
    0,
    platform::Value::array({ { { "effect", "purify" }, { "type", "Buff" }, { "target", "self" }, { "duration", 0 } } }),
    false, true
  };
  battle->hitPlayer();
  EXPECT_FALSE(attacker()->effects_manager->hadEffect("poison"));
  EXPECT_TRUE(attacker()->effects_manager->hadEffect("weaken"));
}

// removeEffect edits the list in place and returns how many records it took out. Of the three,
// poison goes, weaken is kept by its no_disperse mark, and unyielding is kept by its name, since
// it carries no mark. The survivors keep their order.
TEST_F(Hits, RemovalRuleByMode) {
  auto list = [] {
    return EffectList { makeEffectRecord({ { "effect", "unyielding" } }), makeEffectRecord({ { "effect", "poison" } }),
                        makeEffectRecord({ { "effect", "weaken" }, { "no_disperse", true } }) };
  };
  EffectList all = list();
  EXPECT_EQ(Battle::removeEffect(all, "disperse_all"), 1);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(platform::getString(*all[0], "effect"), "unyielding");
  EXPECT_EQ(platform::getString(*all[1], "effect"), "weaken");
}

TEST_F(Hits, AGearPassiveTurnsActiveOnEveryWeaponHitAndTheGearRowKeepsItsId) {
  // The gear row is called weapon_poison, but the effect it puts on the target is poison. The row
  // is reused on each hit, so that change of name has to be made on a copy.
  WeaponBuffs::constructData(platform::Value::parse(
      R"([{"id":"wpn_p","effects":[{"effect":"weapon_poison","type":"Debuff","chance":100,"amount":10,"duration":2}]}])"));
  auto record = std::make_shared<CharacterManager>(platform::Value::parse(R"({"character_sets":{"weapon":"wpn_p"}})"));
  attacker()->character_manager = record;
  // The manager is also told which unit it belongs to, so the link runs both ways.
  record->setModel(attacker());
  // One hit would not be enough: if the first renamed the gear row itself, it would still poison,
  // and the damage would show in the row's name or on the second hit.
  for (int hit = 1; hit <= 2; ++hit) {
    SCOPED_TRACE(hit);
    // Removes the poison of the previous hit, so finding it again proves that this hit applied it.
    target()->effects_manager->editDebuffs([](EffectList& debuffs) { debuffs.clear(); });
    attacker()->attack_result = { 10, platform::Value::array(), false, false };
    battle->weaponAttack();
    EXPECT_TRUE(target()->effects_manager->hadEffect("poison"));
    EXPECT_EQ(
        platform::getString(ITEM_OF(ITEM_OF(attacker()->effects_manager->getAllCharacterSetEffects(), 0), 0), "effect"),
        "weapon_poison");
  }
  WeaponBuffs::reset();
}

// Replaces the cooldown of the last used skill with a plain number starting at 5, so a test can
// read what the battle cut without having a skill used first. Cuts stop at 0.
class CoolingUnit : public FieldUnit {
 public:
  using FieldUnit::FieldUnit;
  int32_t getLastUsedSkillCooldown() const override { return cooldown; }
  void reduceLastUsedSkillCooldown(int32_t turns) override { cooldown = std::max(0, cooldown - turns); }
  int32_t cooldown { 5 };
};

TEST_F(Hits, CooldownCutsSpendTheirAllowanceOnTheNamedUnit) {
  auto ally = std::make_shared<CoolingUnit>(UnitKind::Character, "player", 1, "ally");
  // Slot 1 is left empty by SetUp, and updateCooldown names its unit by team and slot, so placing
  // the ally in the holder is enough.
  battle->placeUnit("player", 1, ally, std::make_shared<platform::display::Sprite>());
  battle->updateCooldown("player", 1, 2);
  battle->updateCooldown("player", 1, 2);
  battle->updateCooldown("player", 1, 2);
  // Two cuts of 2 turns give 5 - 2 - 2 = 1. A third would have reached 0, so the 1 shows that it
  // was refused once the allowance had run out.
  EXPECT_EQ(ally->cooldown, 1) << "two cuts of the allowance of two";
  EXPECT_EQ(ITEM_OF(BattleVars::CHARACTER_LEFT_REDUCE_CD, 1), 0);
  EXPECT_EQ(ITEM_OF(BattleVars::CHARACTER_LEFT_REDUCE_CD, 0), 2) << "the acting unit's allowance is untouched";
}

// --- skill hits -------------------------------------------------------------------------------------------------

TEST_F(Hits, TalentDamageIsItsRowTimesTheCharacterLevelAndAMissingEffectListIsEmpty) {
  TalentSkillLevel::constructData(
      platform::Value::parse(R"([{"id":"skill_1038:1","talent_skill_damage":12,"skill_target":"Target"}])"));
  attacker()->character_manager = std::make_shared<CharacterManager>(
      platform::Value::parse(R"({"character_inventory":{"char_talent_skills":"skill_1038:1"}})"));
  // The row's 12 is multiplied by this level: 12 * 80 = 960. The target is raised to 5000 HP so
  // that it outlasts the hit and the loss can be read exactly.
  attacker()->level = 80;
  target()->health_manager->max_hp = target()->health_manager->current_hp = 5000;
  battle->hitByTalentSkill("player", 0, "skill_1038");
  EXPECT_EQ(attacker()->attack_result.damage, 960);
  EXPECT_TRUE(attacker()->attack_result.effects.is_array());
  EXPECT_EQ(target()->health_manager->current_hp, 5000 - 960);

  TalentSkillLevel::constructData(platform::Value::parse(
      R"([{"id":"skill_1037:1","talent_skill_damage":1,"effects":[{"effect":"poison","type":"Debuff","target":"enemy","duration":2,"amount":5}]}])"));
  attacker()->character_manager = std::make_shared<CharacterManager>(
      platform::Value::parse(R"({"character_inventory":{"char_talent_skills":"skill_1037:1"}})"));
  give(*target(), "silhouette", true);
  battle->hitByTalentSkill("player", 0, "skill_1037");
  // The silhouette acts on a third effect record, and this talent has one. The list must keep its
  // single row, neither failing nor growing to reach a third.
  EXPECT_EQ(attacker()->attack_result.effects.size(), 1u) << "no third record to triple, none made";

  TalentSkillLevel::constructData(
      platform::Value::parse(R"([{"id":"skill_1038:1","talent_skill_damage":12,"skill_target":"Target"}])"));
  attacker()->character_manager = std::make_shared<CharacterManager>(
      platform::Value::parse(R"({"character_inventory":{"char_talent_skills":"skill_1038:1"}})"));
  // The same talent now meets a captured defender, so the damage becomes 12 * 80 * 3 = 2880.
  give(*target(), "capture", true);
  battle->hitByTalentSkill("player", 0, "skill_1038");
  EXPECT_EQ(attacker()->attack_result.damage, 2880) << "a captured defender takes three times the talent";
  TalentSkillLevel::reset();
}

TEST_F(Hits, TheAssaultClassScalesWithLevelAndTheDefendersHealth) {
  struct Case {
    int level;
    int32_t hp;
    // The damage is a share of the defender's current HP that grows with level: 49.5 percent at
    // level 80, so 1980 of 4000 and 990 of 2000, and 17.5 percent at level 60, so 700. That is 1.6
    // points a level, which at level 49 gives -0.1 percent, or -4.
    int32_t damage;
  } cases[] = { { 80, 4000, 1980 }, { 80, 2000, 990 }, { 60, 4000, 700 }, { 49, 4000, -4 } };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.hp));
    TearDown();
    SetUp();
    attacker()->level = c.level;
    // The maximum stays at 4000 in all cases while current HP varies, which is how the second case
    // tells the two apart.
    target()->health_manager->max_hp = 4000;
    target()->health_manager->current_hp = c.hp;
    battle->hitBySpecialSkill("player", 0, "skill_4004");
    EXPECT_EQ(attacker()->attack_result.damage, c.damage);
    // A negative result stays in attack_result as it is, but it must neither hurt nor heal the
    // target.
    EXPECT_EQ(target()->health_manager->current_hp, c.damage > 0 ? c.hp - c.damage : c.hp);
  }
}

}  // namespace
}  // namespace dw::test
