/*
 * Exercises what a landed hit sets off besides its damage: debuffs and losses for the attacker,
 * healing, and the hooks that follow a critical, a dodge or a CP loss. A test builds a Scene,
 * hands effect records, gear or talents to its units, then calls either an effects manager
 * directly or the health manager, whose reduceHealth and reduceCP run the hooks themselves.
 * Results are read back from HP, CP, debuff lists and shown texts. The gear and talent tables are
 * static data, so the tests that need them load them before building a Scene. FirstRoll pins the
 * roll in cases that sit on the edge of a chance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Combat/HealthManager.h"
#include "DamageFixture.h"
#include "Storage/GearBuffs.h"
#include "Storage/SkillLevelTables.h"

namespace dw::test {
namespace {

using platform::Value;

// Several rows exist to settle a rule, so keep their order and their gaps. The two stun_when_crit
// rows (7, then 9) show which one wins, as do the two dodge_damage_bonus rows (10, then 25). A row
// with chance 0 must give nothing, while a row without the chance key must still work.
void loadHitTriggerTables() {
  WeaponBuffs::constructData(Value::parse(R"([
    {"id":"wpn_crit","effects":[{"effect":"hemorrhage","calc_type":"percent","amount":5,"duration":3},
                                {"effect":"stun_when_crit","amount":7},{"effect":"stun_when_crit","amount":9},
                                {"effect":"recover_hp_after_critical","calc_type":"percent","amount":10},
                                {"effect":"concentration_when_crit","amount":15,"duration":2}]}])"));
  AccessoryBuffs::constructData(Value::parse(R"([
    {"id":"acc_stun_30","effects":[{"effect":"attacker_stun","chance":30,"duration":1,"amount":0}]},
    {"id":"acc_dodge","effects":[{"effect":"recover_sp_after_dodge","calc_type":"percent","amount":50},
                                 {"effect":"recover_hp_after_dodge","calc_type":"number","amount":100,"chance":0},
                                 {"effect":"dodge_restore_cp","calc_type":"number","amount":30},
                                 {"effect":"dodge_damage_bonus","amount":10,"duration":2},
                                 {"effect":"dodge_damage_bonus","amount":25,"duration":3}]},
    {"id":"acc_reflect","effects":[{"effect":"reflect_damage_taken","calc_type":"percent","amount":10},
                                   {"effect":"reflect_damage_taken","calc_type":"number","amount":7,"chance":0}]}])"));
  TalentSkillLevel::constructData(Value::parse(R"([
    {"id":"skill_1007:1","receive_damage_prc":50,"stun_chance":0}])"));
}

// Returns the first debuff with this id, or null when the unit has none. The pointer is borrowed
// from the record the effects manager holds, so read it before anything can remove that record.
const Value* debuffOf(TestUnit& unit, const std::string& id) {
  for (const auto& record : unit.effects_manager->debuffs()) {
    if (platform::getString(*record, "effect") == id) return record.get();
  }
  return nullptr;
}

// Keeps list order and duplicates, so comparing the whole list also catches a debuff that was
// stacked instead of refreshed, or one that should not be there.
std::vector<std::string> debuffIds(TestUnit& unit) {
  std::vector<std::string> ids;
  for (const auto& record : unit.effects_manager->debuffs()) ids.push_back(platform::getString(*record, "effect"));
  return ids;
}

// The match is on the full text, including the unit's prefix, as in "enemy0 Reduce Wind CD 2".
bool shown(Scene& s, const std::string& text) {
  return std::find(s.b->texts.begin(), s.b->texts.end(), text) != s.b->texts.end();
}

// A character with nothing equipped. Passing its address is not the same as passing null: a null
// look for the defender gives an enemy, and some hooks work for characters only.
const Look kPlain {};

TEST(HitTriggersTest, BuilderRollsOnceAndBuildsTheRecord) {
  Scene s(&kPlain, nullptr);
  auto& engine = *s.defender->effects_manager;
  {
    // Each FirstRoll has its own block, so the two are never alive together and each call meets a
    // roll of 50.
    FirstRoll roll(50);
    engine.checkPassiveEffectToActiveAfterBeingHit(s.attacker, 49, 2, 10, "percent", "blind", true, true, "Blind");
  }
  EXPECT_EQ(debuffOf(*s.attacker, "blind"), nullptr) << "a chance below the roll gives nothing";
  {
    FirstRoll roll(50);
    // The chance now equals the roll and the debuff lands, so this comparison is inclusive: 50
    // against 50 passes, 49 against 50 fails.
    engine.checkPassiveEffectToActiveAfterBeingHit(s.attacker, 50, 2, 10, "percent", "blind", true, false, "Blind");
  }
  const Value* blind = debuffOf(*s.attacker, "blind");
  ASSERT_NE(blind, nullptr);
  // The single amount of 10 passed to the builder ends up in both amount_prc and
  // amount_protection.
  EXPECT_EQ(platform::getInt(*blind, "amount_prc"), 10);
  EXPECT_EQ(platform::getInt(*blind, "amount_protection"), 10);
  EXPECT_EQ(platform::getString(*blind, "target"), "enemy");
  EXPECT_EQ(platform::getString(*blind, "calc_type"), "percent");
}

// The hit unit's records that strike back: which debuffs the attacker then carries, in order.
TEST(HitTriggersTest, ReactiveDebuffsOnTheAttacker) {
  struct Case {
    const char* what;
    // Gives out the records before the step; may be null when the case needs none.
    std::function<void(Scene&)> setUp;
    // Runs on the defender's effects manager, since the unit that was hit is the one striking
    // back.
    std::function<void(EffectsManager&)> step;
    // Expected debuff ids on the attacker. The word "lock" is no id but a marker for a random
    // outcome, handled apart in the loop.
    std::vector<std::string> given;
  };
  // Builds a setup step that gives the defender one buff. The inner lambda copies its captures
  // because it runs long after this call has returned, and extra is merged into the record last,
  // so it can add keys such as chance or amount_duration.
  auto on = [](const char* id, double amount, Value extra = Value::object()) {
    return [=](Scene& s) {
      auto record = give(*s.defender, id, "percent", amount, false);
      record->update(extra);
    };
  };
  const Case cases[] = {
    { "fire wall 0 and flame armor 20: only the flame armor burns",
      [&](Scene& s) {
        // Both sources would leave a debuff called fire_wall_burn, so the single entry expected
        // shows that the wall with amount 0 added nothing.
        on("fire_wall", 0)(s);
        on("flame_armor", 0, { { "amount_prc", 20 }, { "amount_duration", 2 } })(s);
      },
      [](EffectsManager& e) { e.checkBurnAfterDidDamage(); },
      { "fire_wall_burn" } },
    { "lava shield: fire faint, earth faint, numb",
      on("lava_shield", 10, { { "amount_numb", 5 } }),
      [](EffectsManager& e) { e.checkLavaShield(); },
      { "fire_faint", "earth_faint", "numb" } },
    { "two bleeding sources: one record, refreshed",
      [&](Scene& s) {
        // Both sources write the same id, bleeding, which is why the expected list holds one entry
        // and not two.
        on("attacker_bleeding", 5, { { "amount_duration", 2 } })(s);
        on("pet_attacker_bleeding", 8, { { "amount_duration", 2 } })(s);
      },
      [](EffectsManager& e) { e.checkBleedingAfterDidDamage(); },
      { "bleeding" } },
    { "supercharged: a stun",
      on("critical_buff_n_received_stun", 20),
      [](EffectsManager& e) { e.checkStunAfterDidDamage(); },
      { "stun" } },
    { "disorient without a chance always lands",
      on("attacker_disorient", 10, { { "amount_duration", 2 } }),
      [](EffectsManager& e) { e.checkDisorientAttacker(); },
      { "disorient_2" } },
    { "slow with chance 0 never lands",
      on("slow_attacker", 10, { { "amount_duration", 2 }, { "chance", 0 } }),
      [](EffectsManager& e) { e.checkSlowAttacker(); },
      {} },
    { "random lock: one of the four locks",
      on("random_debuff", 2),
      [](EffectsManager& e) { e.checkRandomLock(); },
      { "lock" } },
    { "random lock against debuff resist: resisted",
      [&](Scene& s) {
        // Same record as in the case before; the attacker's debuff_resist is the only difference,
        // so an empty list can be put down to it.
        on("random_debuff", 2)(s);
        give(*s.attacker, "debuff_resist", "number", 0, false);
      },
      [](EffectsManager& e) { e.checkRandomLock(); },
      {} },
    { "capture without the talent: never", nullptr, [](EffectsManager& e) { e.checkCapture(); }, {} },
  };
  for (const Case& c : cases) {
    // A new Scene for each case keeps debuffs of one case out of the next one's list.
    Scene s(&kPlain, nullptr);
    if (c.setUp) c.setUp(s);
    c.step(*s.defender->effects_manager);
    std::vector<std::string> ids = debuffIds(*s.attacker);
    // The lock is picked at random, so the exact list cannot be compared. Exactly one debuff must
    // be there and it must be one of the four; the continue then skips the exact comparison below.
    if (c.given == std::vector<std::string> { "lock" }) {
      ASSERT_EQ(ids.size(), 1u) << c.what;
      EXPECT_TRUE(ids[0] == "stun" || ids[0] == "restriction" || ids[0] == "meridian_seal" || ids[0] == "sleep")
          << ids[0];
      // The duration matches the 2 that random_debuff was given as its amount.
      EXPECT_EQ(platform::getInt(*debuffOf(*s.attacker, ids[0]), "display_duration"), 2);
      continue;
    }
    EXPECT_EQ(ids, c.given) << c.what;
  }
  {  // the flame armor burn carries the armor's figures; the second bleeding refreshed the first
    Scene s(&kPlain, nullptr);
    // The record's own amount is 0 and amount_prc is 20, so a 20 in the burn can only have come
    // from amount_prc.
    give(*s.defender, "flame_armor", "percent", 0, false)->update({ { "amount_prc", 20 }, { "amount_duration", 2 } });
    s.defender->effects_manager->checkBurnAfterDidDamage();
    EXPECT_EQ(platform::getInt(*debuffOf(*s.attacker, "fire_wall_burn"), "amount"), 20);
    EXPECT_EQ(platform::getInt(*debuffOf(*s.attacker, "fire_wall_burn"), "amount_protection"), 20);
  }
  {  // a pet attacker never triggers the random lock
    Scene s(nullptr, nullptr);
    auto pet = s.b->add(Kind::Pet, "player", 1, "pet_1");
    // The check looks at the battle's current attacker, so the pet has to take that place before
    // the defender's engine runs.
    s.b->attacker = pet;
    give(*s.defender, "random_debuff", "number", 2, false);
    s.defender->effects_manager->checkRandomLock();
    EXPECT_TRUE(pet->effects_manager->debuffs().empty());
  }
}

// Theft sits as a debuff on the attacker but is checked by the engine of the unit that was hit.
// With three targets the attacker goes from 2000 to 1800, one payment of 200 and not three, while
// each target rises from 1000 to 1200. The 200 is a tenth of 2000, not of the target's current
// 1000.
TEST(HitTriggersTest, TheftCostsTheAttackerOnceAndFeedsEveryTarget) {
  Scene s(nullptr, nullptr);
  give(*s.attacker, "theft", "percent", 10, true)->update({ { "chance", 100 } });
  std::vector<std::shared_ptr<TestUnit>> targets { s.defender, s.b->add(Kind::Enemy, "enemy", 1, "ene_2"),
                                                   s.b->add(Kind::Enemy, "enemy", 2, "ene_3") };
  for (auto& target : targets) {
    target->fill(2000, 100);
    target->health_manager->current_hp = 1000;
    // The battle names one defender at a time, so each target takes that role before its own
    // check, as in an attack on several units.
    s.b->defender = target;
    target->effects_manager->checkTheft();
  }
  EXPECT_EQ(s.attacker->health_manager->current_hp, 1800);
  for (auto& target : targets) EXPECT_EQ(target->health_manager->current_hp, 1200);

  // A theft record without a chance never fires.
  Scene quiet(nullptr, nullptr);
  // This is the opposite default to attacker_disorient and stun_attacker, which land when no
  // chance is given.
  give(*quiet.attacker, "theft", "number", 50, true);
  quiet.defender->health_manager->current_hp = 1000;
  quiet.defender->effects_manager->checkTheft();
  EXPECT_EQ(quiet.defender->health_manager->current_hp, 1000);
  EXPECT_EQ(quiet.attacker->health_manager->current_hp, 2000);
}

// Covers the passives of a unit that was just hit, from a buff and from gear. The gear chance is
// inclusive: 30 against a roll of 30 stuns, against 31 it does not. The enemy case uses a roll of
// 1, so bad luck cannot explain the missing stun.
TEST(HitTriggersTest, AfterBeingHitPassivesOfACharacter) {
  loadHitTriggerTables();
  const Look stunGear { .accessory = "acc_stun_30" };
  struct Case {
    const char* what;
    const Look* hit;  // null: an enemy is hit
    const char* buff;
    int32_t roll;
    bool stunned;
  } cases[] = {
    { "stun_attacker without a chance always stuns", &kPlain, "stun_attacker", 100, true },
    { "an enemy that is hit has no such passives", nullptr, "stun_attacker", 1, false },
    { "a gear row of chance 30 against a roll of 31", &stunGear, "", 31, false },
    { "a gear row of chance 30 against a roll of 30", &stunGear, "", 30, true },
  };
  for (const auto& c : cases) {
    Scene s(&kPlain, c.hit);
    if (*c.buff) give(*s.defender, c.buff, "number", 0, false);
    // The roll is set after the setup and right before the check, so nothing in the setup comes
    // between them.
    FirstRoll roll(c.roll);
    s.defender->effects_manager->checkPassiveEffectsAfterBeingHit(s.defender, s.attacker);
    EXPECT_EQ(debuffOf(*s.attacker, "stun") != nullptr, c.stunned) << c.what;
  }
}

// Goes through reduceHealth rather than calling the hooks, because the label and the HP shield
// decide whether they run at all. A hook needs the plain "-" label and some HP really lost.
TEST(HitTriggersTest, DamageTakenHooksRunOnlyWhenAPlainHitLowersHP) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> setUp;
    int32_t hit;
    const char* label;
    int32_t attackerHp;  // from 1000 of 2000
    int32_t attackerCp;  // from 400
  };
  const Case cases[] = {
    { "bloodfeed 20 behind an HP shield of 300 heals from 1000",
      [](Scene& s) {
        // The heal counts the whole hit, not the part that got through: 20 percent of 1000 is 200,
        // giving 1200. Counting the 700 left after the shield would give 1140.
        give(*s.attacker, "bloodfeed", "percent", 20, false);
        s.defender->health_manager->amount_shield = 300;
      },
      1000, "-", 1200, 400 },
    { "pet bloodfeed 20 alone", [](Scene& s) { give(*s.attacker, "pet_bloodfeed", "percent", 20, false); }, 500, "-",
      1100, 400 },
    { "an HP shield that takes the whole hit runs no hook",
      [](Scene& s) {
        // The shield of 3000 swallows the hit of 1000, no HP is lost, and the bloodfeed that
        // healed in the first case stays quiet.
        give(*s.attacker, "bloodfeed", "percent", 20, false);
        s.defender->health_manager->amount_shield = 3000;
      },
      1000, "-", 1000, 400 },
    { "a burn runs no hook", [](Scene& s) { give(*s.attacker, "bloodfeed", "percent", 20, false); }, 500, "Burn -",
      1000, 400 },
    { "instant reduce attacker HP 10 percent",
      [](Scene& s) { give(*s.defender, "instant_reduce_hp_attacker", "percent", 10, false); }, 100, "-", 790, 400 },
    { "reduce attacker CP and the attacker's own conduction",
      [](Scene& s) {
        // Both losses are taken from the same 400 CP: 10 percent is 40 and 5 percent is 20,
        // leaving 340. Taking the second from what the first left would give 342.
        give(*s.defender, "reduce_attacker_cp", "percent", 0, false)->update({ { "amount_cp", 10 } });
        give(*s.attacker, "conduction", "percent", 0, true)->update({ { "amount_cp", 5 } });
      },
      100, "-", 1000, 340 },
  };
  for (const Case& c : cases) {
    Scene s(nullptr, nullptr);
    // Starting at half of 2000 leaves room for heals, which a full unit could not show.
    s.attacker->health_manager->current_hp = 1000;
    c.setUp(s);
    s.defender->health_manager->reduceHealth(c.hit, c.label);
    EXPECT_EQ(s.attacker->health_manager->current_hp, c.attackerHp) << c.what;
    EXPECT_EQ(s.attacker->health_manager->current_cp, c.attackerCp) << c.what;
  }
  {  // bloodlust given with next_turn feeds nobody on the first hit, then feeds
    Scene s(nullptr, nullptr);
    s.attacker->health_manager->current_hp = 1000;
    // The returned handle is kept so that the flag can be set now and read again after the hit.
    auto lust = give(*s.defender, "bloodlust", "percent", 50, true);
    (*lust)["next_turn"] = true;
    // The first hit only clears next_turn. The second one heals the attacker by 50 percent of 100,
    // from 1000 to 1050.
    s.defender->health_manager->reduceHealth(100, "-");
    EXPECT_EQ(s.attacker->health_manager->current_hp, 1000);
    EXPECT_FALSE(platform::getBool(*lust, "next_turn"));
    s.defender->health_manager->reduceHealth(100, "-");
    EXPECT_EQ(s.attacker->health_manager->current_hp, 1050);
  }
  {  // wind cooldowns shrink for a character defender only
    // The cast is needed because a braced list in a range-based for must have one element type,
    // and a bare nullptr has a type of its own.
    for (const Look* look : { &kPlain, static_cast<const Look*>(nullptr) }) {
      Scene s(nullptr, look);
      give(*s.defender, "reduce_wind_cd", "number", 2, false);
      s.defender->health_manager->reduceHealth(100, "-");
      EXPECT_EQ(shown(s, "enemy0 Reduce Wind CD 2"), look != nullptr);
    }
  }
}

// The two critical debuffs are applied through the defender's engine although the rows belong to
// the attacker's weapon. The healing and concentration go through the attacker's own engine.
TEST(HitTriggersTest, CriticalAndDodgeHooksFromGear) {
  loadHitTriggerTables();
  {
    const Look crit { .weapon = "wpn_crit" };
    Scene s(&crit, &kPlain);
    s.attacker->health_manager->current_hp = 1000;
    auto& defenderEngine = *s.defender->effects_manager;
    defenderEngine.checkBurnAfterCritical(s.defender);
    defenderEngine.checkStunAfterCritical(s.defender);
    // Heals 10 percent of the maximum of 2000, so 1000 becomes 1200; a tenth of the current HP
    // would give 1100.
    s.attacker->effects_manager->checkRecoverHPAfterCritical(s.attacker);
    s.attacker->effects_manager->checkConcentrationAfterCritical(s.attacker);
    ASSERT_NE(debuffOf(*s.defender, "hemorrhage"), nullptr);
    EXPECT_EQ(platform::getInt(*debuffOf(*s.defender, "hemorrhage"), "amount"), 5);
    const Value* stun = debuffOf(*s.defender, "stun");
    ASSERT_NE(stun, nullptr);
    EXPECT_EQ(platform::getInt(*stun, "amount"), 7) << "only the first stun row counts";
    EXPECT_EQ(s.attacker->health_manager->current_hp, 1200);
    EXPECT_TRUE(s.attacker->effects_manager->hadEffect("concentration"));
  }
  {
    const Look dodger { .accessory = "acc_dodge" };
    Scene s(nullptr, &dodger);
    HealthManager& health = *s.defender->health_manager;
    health.current_hp = 1000;
    health.current_cp = 0;
    health.current_sp = 0;
    // Counted just before the check, so texts already in the list do not matter.
    const size_t texts = s.b->texts.size();
    s.defender->effects_manager->checkAddHPAfterDodge();
    EXPECT_EQ(health.current_sp, 50);
    EXPECT_EQ(health.current_cp, 30);
    EXPECT_EQ(health.current_hp, 1000) << "a row of chance 0 gives nothing";
    EXPECT_EQ(s.b->texts.size(), texts + 1) << "only the CP gain shows a text";
    // Rows of 10 and 25 leave a power_up of 25. This is the reverse of the stun on a critical,
    // where the first row counts, so the two lookups cannot share one rule.
    s.defender->effects_manager->checkStrengthenAfterDodgedTheAttack();
    ASSERT_TRUE(s.defender->effects_manager->hadEffect("power_up"));
    EXPECT_EQ(platform::getInt(*s.defender->effects_manager->getEffect("power_up"), "amount"), 25)
        << "the last row decides";
  }
}

// The percentage acts on the gain, not on the CP held. A gain of 100 becomes 60 under a decrease
// of 40, ending at 160, and 120 under an increase of 20, ending at 220. A reversed charge takes CP
// away, down to 0.
TEST(HitTriggersTest, ChargeIsLoweredByTheActiveDecreaseChargeRecord) {
  struct Case {
    const char* effect;
    double amount;
    int32_t cp;  // after charging from 100 of 400
  } cases[] = {
    { "", 0, 200 }, { "decrease_charge", 40, 160 }, { "increase_charge_master", 20, 220 }, { "reverse_charge", 0, 0 }
  };
  for (const auto& c : cases) {
    Scene s(nullptr, nullptr);
    s.defender->health_manager->current_cp = 100;
    // The last argument marks a debuff; increase_charge_master is the one effect here given as a
    // buff.
    if (*c.effect) give(*s.defender, c.effect, "percent", c.amount, std::string(c.effect) != "increase_charge_master");
    s.defender->health_manager->chargePlayer();
    EXPECT_EQ(s.defender->health_manager->current_cp, c.cp) << c.effect;
  }
}

// The chance here is strict, unlike the inclusive one for debuffs: 25 against a roll of 25 does
// nothing, against 24 it strikes. Without amount_reactive the blow is 30 percent of the damage,
// cut to a whole number, so 101 gives 30.
TEST(HitTriggersTest, StrikeBackAfterTheHit) {
  loadHitTriggerTables();
  struct Case {
    const char* what;
    std::function<void(Scene&)> setUp;
    int32_t roll;
    int32_t damage;
    int32_t attackerLoss;
  };
  const Look reflector { .accessory = "acc_reflect" };
  const Case cases[] = {
    { "reactive chance 25 against a roll of 25: nothing",
      [](Scene& s) { give(*s.defender, "reactive_force", "number", 25, false); }, 25, 101, 0 },
    { "reactive chance 25 against a roll of 24: 30 percent of 101",
      [](Scene& s) { give(*s.defender, "reactive_force", "number", 25, false); }, 24, 101, 30 },
    { "the buff's own amount_reactive",
      [](Scene& s) {
        // Replaces the usual 30 percent: half of 100 is 50.
        give(*s.defender, "reactive_force", "number", 25, false)->update({ { "amount_reactive", 50 } });
      },
      1, 100, 50 },
    { "a disorient lowers the chance",
      [](Scene& s) {
        // The disorient of 20 brings the chance from 25 down to 5, and a roll of 10 is no longer
        // below it. Without it the same roll would strike.
        give(*s.defender, "reactive_force", "number", 25, false);
        give(*s.defender, "disorient", "number", 20, true);
      },
      10, 100, 0 },
  };
  for (const Case& c : cases) {
    Scene s(nullptr, nullptr);
    c.setUp(s);
    FirstRoll roll(c.roll);
    s.defender->effects_manager->checkReboundAfterHPDeduct(c.damage);
    EXPECT_EQ(2000 - s.attacker->health_manager->current_hp, c.attackerLoss) << c.what;
  }
  {  // 13 earth points and nothing else: chance 5
    const Look earth { .earth = 13 };
    Scene s(nullptr, &earth);
    EXPECT_EQ(s.defender->effects_manager->getReactiveForceChance(s.defender), 5);
  }
  {  // on those 5: running reactive buffs add and lowering debuffs take away; a record run out, a debuff of a buff's
    // id and other ids count nothing. Past the usual length of a list the records still count.
    const Look earth { .earth = 13 };
    // The run with 70 unrelated power_up records puts the counted ones far down the list; the sum
    // must be the same as with none.
    for (const int32_t others : { 0, 70 }) {
      Scene s(nullptr, &earth);
      TestUnit& d = *s.defender;
      for (int32_t i = 0; i < others; ++i) d.give("power_up", 2, 50);
      // The sum is 5 + 4.5 + 10 - 2.5 - 3 = 14. Left out are the 100 with duration 0 and the 7
      // given as a debuff. This give takes the duration before the amount, unlike the free
      // function used elsewhere.
      d.give("plus_reactive", 2, 4.5);
      d.give("reactive_force", 0, 100);
      d.give("reactive_force", 3, 10);
      d.give("weak_body", 2, 2.5, true);
      d.give("reactive_force", 2, 7, true);
      d.give("disorient", 1, 3, true);
      EXPECT_EQ(d.effects_manager->getReactiveForceChance(s.defender), 14) << others;
    }
  }
  {  // gear reflect: the percent row without a chance, not the row of chance 0; none onto the unit itself
    // 10 percent of 200 is 20, leaving 1980; had the row of chance 0 counted too, its 7 would
    // leave 1973.
    Scene s(nullptr, &reflector);
    s.defender->effects_manager->checkReboundAfterHPDeduct(200);
    EXPECT_EQ(s.attacker->health_manager->current_hp, 1980);
    // With the unit as its own attacker the reflect must do nothing, so its HP stays at 2000.
    s.b->attacker = s.defender;
    s.defender->effects_manager->checkReboundAfterHPDeduct(200);
    EXPECT_EQ(s.defender->health_manager->current_hp, 2000);
  }
}

// The talent turns half of the CP lost into HP damage for the attacker, and the label passed to
// reduceCP decides whether it may.
TEST(HitTriggersTest, MeridianKekkaiAfterACpLoss) {
  loadHitTriggerTables();
  const Look kekkai { .talents = "skill_1007:1" };
  struct Case {
    const char* what;
    const char* label;
    int32_t loss;
    bool resist;
    int32_t attackerLoss;
  } cases[] = {
    { "500 asked of 200 CP at 50 percent: 100", "Drain CP -", 500, false, 100 },
    { "a CP shield's payment strikes back", "Snow CP Shield -", 100, false, 50 },
    { "a plain CP loss never does", "CP -", 500, false, 0 },
    { "an attacker with debuff resist is spared", "Drain CP -", 500, true, 0 },
  };
  for (const auto& c : cases) {
    Scene s(nullptr, &kekkai);
    // Less than the 500 asked for, so the case shows that the CP really lost counts: half of 200
    // is 100, where half of 500 would be 250.
    s.defender->health_manager->current_cp = 200;
    if (c.resist) give(*s.attacker, "debuff_resist", "number", 0, false);
    s.defender->health_manager->reduceCP(c.loss, c.label);
    EXPECT_EQ(2000 - s.attacker->health_manager->current_hp, c.attackerLoss) << c.what;
  }
}

}  // namespace
}  // namespace dw::test
