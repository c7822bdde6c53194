/*
 * Checks how Effects sorts, names and converts effect ids, with tables of cases that loops run
 * against its functions. The first test compares yes-or-no answers with complete member sets, so
 * one wrong answer either way fails it. The second checks the display name, which can come from
 * the record, a fixed rename or the caller. The third follows gear triggers to the effects they
 * become, then walks the alias table itself.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Combat/Effects.h"

namespace dw {
namespace {

using platform::Value;

// Each question answers true for exactly its members: over every catalogue id, every member and a few ids known
// nowhere or written in another letter case.
TEST(EffectClassification, EachQuestionAnswersForItsMembersOnly) {
  // A question with its full answer. Any id left out of members is expected to get false, so a
  // change to a list behind the question needs the same change here.
  struct Case {
    const char* name;
    bool (*ask)(std::string_view);
    std::set<std::string_view> members;
  };
  // An id may stand in several rows, and some rows depend on others. Those asking about health and
  // CP together hold exactly what their two single rows share: self_love and domain_expansion are
  // the overlap of max health and max CP. The first-time row holds the whole skip-turns row plus
  // eight more ids.
  const Case cases[] = {
    { "doesEffectDecreaseHealth",
      &Effects::doesEffectDecreaseHealth,
      { "reduce_hp_cp", "prison",        "pet_prison", "cosmic_flame",  "flaming",       "suffocate",
        "infection",    "blaze",         "burningX",   "frostbite",     "inquisitor",    "chill",
        "covid",        "demonic_curse", "burn",       "hemorrhage",    "burning",       "fire_wall_burn",
        "pet_burn",     "azure_scorch",  "reduce_hp",  "reduceHP",      "pet_reduce_hp", "poison",
        "pet_poison",   "ultra_poison",  "soul_chain", "ultra_burning", "wheel_flame" } },
    { "doesEffectIncreaseHealth",
      &Effects::doesEffectIncreaseHealth,
      { "slug_sage", "regeneration", "regenHP", "pet_regeneration", "meditation", "wellness" } },
    { "doesEffectDecreaseCP",
      &Effects::doesEffectDecreaseCP,
      { "cp_burn", "reduce_hp_cp", "prison", "pet_prison", "flaming", "suffocate", "vemom_spread", "reduce_cp",
        "reduceCP" } },
    { "doesEffectIncreaseCP",
      &Effects::doesEffectIncreaseCP,
      { "restoration", "pet_restoration", "peace", "pet_peace" } },
    { "doesEffectDecreaseSP", &Effects::doesEffectDecreaseSP, { "vemom_spread" } },
    { "doesEffectIncreaseSP", &Effects::doesEffectIncreaseSP, { "sp_regen" } },
    { "doesEffectIncreaseMaxHealth",
      &Effects::doesEffectIncreaseMaxHealth,
      { "slug_sage", "self_love", "domain_expansion" } },
    { "doesEffectIncreaseMaxCP",
      &Effects::doesEffectIncreaseMaxCP,
      { "self_love", "wider", "domain_expansion", "max_cp_up" } },
    { "doesEffectIncreaseMaxSP", &Effects::doesEffectIncreaseMaxSP, {} },
    { "doesEffectDecreaseMaxCP", &Effects::doesEffectDecreaseMaxCP, { "decrease_max_cp", "botched" } },
    { "doesEffectDecreaseMaxHP", &Effects::doesEffectDecreaseMaxHP, { "unwell" } },
    { "doesEffectChangeBackground", &Effects::doesEffectChangeBackground, { "domain_expansion" } },
    { "doesEffectSkipTurns",
      &Effects::doesEffectSkipTurns,
      { "locked", "stun", "pet_stun", "time_stop", "fear", "pet_fear", "frozen", "chill", "pet_frozen", "prison",
        "pet_prison", "petrify", "pet_petrify", "sleep", "pet_sleep" } },
    { "doesEffectLowerReactiveForceChance",
      &Effects::doesEffectLowerReactiveForceChance,
      { "disorient", "pet_disorient", "disorient_2", "decrease_reactive_chance", "weak_body" } },
    { "doesEffectCannotPurified",
      &Effects::doesEffectCannotPurified,
      { "weaken_unpurify", "reverse_healing", "fast_forward", "snake_shadow", "holdback", "clarify", "unwell",
        "botched", "blaze", "burningX", "covid", "time_stop", "hanyaoni", "sage_mode", "ultra_poison",
        "wheel_flame" } },
    { "doesEffectCannotDisperse",
      &Effects::doesEffectCannotDisperse,
      { "slug_sage",  "counter_effect", "preservation",      "wider",     "reflect",          "evade",
        "wellness",   "rampage",        "liquidation_armor", "self_love", "domain_expansion", "overload",
        "unyielding", "sage_mode",      "boundless",         "vigor",     "isolate",          "boss_enraged",
        "boss_fury",  "labyrinth_rage" } },
    { "doesEffectDecreaseHealthAndCP",
      &Effects::doesEffectDecreaseHealthAndCP,
      { "reduce_hp_cp", "prison", "pet_prison", "flaming", "suffocate" } },
    { "doesEffectInstantReduceCP",
      &Effects::doesEffectInstantReduceCP,
      { "oblivion", "pet_oblivion", "instant_reduce_cp", "insta_reduce_max_cp", "drain_cp_stun", "drain_cp_injury",
        "cp_drain", "current_cp_drain", "insta_drain_cp" } },
    { "doesEffectIncreaseHealthAndCP", &Effects::doesEffectIncreaseHealthAndCP, {} },
    { "doesEffectIncreaseMaxHealthAndCP",
      &Effects::doesEffectIncreaseMaxHealthAndCP,
      { "self_love", "domain_expansion" } },
    { "doesEffectIncreaseCPForWholeTeam", &Effects::doesEffectIncreaseCPForWholeTeam, { "peace", "pet_peace" } },
    { "doesEffectDrainHP", &Effects::doesEffectDrainHP, { "parasite" } },
    { "doesEffectLowerAgility", &Effects::doesEffectLowerAgility, { "slow", "pet_slow", "slow_oil" } },
    { "doesEffectInstantSkipTurns", &Effects::doesEffectInstantSkipTurns, { "skip_turn" } },
    { "isResistingDebuff",
      &Effects::isResistingDebuff,
      { "debuff_resist", "pet_debuff_resist", "bless", "unyielding", "time_stop" } },
    { "doesEffectSkipTurnsForFirstTime",
      &Effects::doesEffectSkipTurnsForFirstTime,
      { "locked",    "stun",        "pet_stun",       "time_stop",     "fear",
        "tease",     "pet_fear",    "frozen",         "chill",         "pet_frozen",
        "prison",    "pet_prison",  "petrify",        "pet_petrify",   "sleep",
        "pet_sleep", "pet_chaos",   "chaos",          "meridian_seal", "pet_meridian_seal",
        "barrier",   "restriction", "pet_restriction" } },
  };
  // Matching is by exact letters, so Stun and STUN must not count as stun, and venom_spread is a
  // different id from the vemom_spread that two rows hold.
  std::set<std::string_view> ids = {
    "", "Stun", "STUN", "venom_spread", "sp_recover_with_attack", "pet_meridian_seal"
  };
  // Looping over addresses avoids copying the tables. The set keeps views, not strings, so the
  // text of the entries has to outlive it.
  for (const EffectTable* table : { &Effects::all_buffs(), &Effects::all_debuffs() })
    for (const EffectEntry& e : *table) ids.insert(e.effect);
  // An id that stands in neither table would otherwise never be asked, and a lost yes for it would
  // go unseen.
  for (const Case& c : cases) ids.insert(c.members.begin(), c.members.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Works in both directions: stun must get true from doesEffectSkipTurns and false from
    // doesEffectDrainHP. A question without members must answer false to every id gathered.
    for (std::string_view id : ids) EXPECT_EQ(c.ask(id), c.members.contains(id)) << id;
  }
}

TEST(EffectClassification, DisplayNamesOfRecords) {
  struct Case {
    const char* record;  // JSON; "null" for a missing record
    const char* name;
    const char* shown;
  };
  // A display_name text in the record wins, then the rename for the id, then the name passed in:
  // covid shows Plague Wind if the record says so, otherwise Virus, while burn keeps Burn. A
  // display_name that is not text, such as 7, is passed over. The pet suffix is added after that
  // choice, so pet_weaken with Soft Claws gives Soft Claws (Pet).
  const Case cases[] = {
    { R"({"effect":"pet_burn"})", "Burn", "Burn (Pet)" },
    { R"({"effect":"covid"})", "Covid", "Virus" },
    { R"({"effect":"covid","display_name":"Plague Wind"})", "Covid", "Plague Wind" },
    { R"({"effect":"covid","display_name":""})", "Covid", "Virus" },
    { R"({"effect":"pet_weaken","display_name":"Soft Claws"})", "Weaken", "Soft Claws (Pet)" },
    { R"({"effect":"add_cooldown"})", "", "" },  // an empty name stays empty, rename or not
    { R"({"effect":"add_cooldown"})", "add_cooldown", "+ Add Cooldown" },
    { R"({"effect":"debuff_clear_next_turn"})", "Anything", "Debuff Clear" },
    { R"({"effect":"burn","display_name":7})", "Burn", "Burn" },
    { R"({"effect":"burn"})", "Burn", "Burn" },
    { R"({"display_name":"Odd"})", "Burn", "Odd" },
    { "null", "Burn", "Burn" },
    { "null", "", "" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.record) + " / " + c.name);
    const Value record = Value::parse(c.record);
    // A missing record is a null pointer to displayNameFor, so a parsed JSON null is turned into
    // nullptr instead of being passed as a Value.
    EXPECT_EQ(Effects::displayNameFor(record.is_null() ? nullptr : &record, c.name), c.shown);
  }
  EXPECT_EQ(Effects::renamedFor("burn"), std::nullopt);
  EXPECT_EQ(Effects::renamedFor("debuff_clear_next_turn"), "Debuff Clear");
  EXPECT_EQ(Effects::renamedFor("covid"), "Virus");
  EXPECT_EQ(Effects::renamedFor("add_cooldown"), "+ Add Cooldown");
}

TEST(EffectClassification, GearTriggersBecomeActiveEffects) {
  // Two independent answers for one id: whether it fires on an attack, and which effect it
  // becomes. heal fires and still keeps its id.
  struct Case {
    const char* id;
    bool onAttack;
    const char* active;
  };
  // Several triggers may end in one effect, as weapon_freeze and freeze both become frozen. An id
  // without a conversion comes back as it went in. The ending of a name decides nothing:
  // cp_recover_with_attack fires, sp_recover_with_attack does not.
  const Case cases[] = {
    { "weapon_freeze", true, "frozen" },
    { "freeze", true, "frozen" },
    { "weapon_rewind", true, "reduce_cd" },  // an alias, not in the trigger list
    { "weapon_absorb_cp", true, "cp_drain" },
    { "weapon_burn_2", true, "burn" },
    { "inflict_hamstring", true, "decrease_critical_damage" },
    { "rare_kill", true, "instant_reduce_hp" },
    { "drain_cp", true, "instant_reduce_cp" },
    { "cp_recover_with_attack", true, "instant_cp_recover" },
    { "stun_when_attack", true, "stun" },
    { "kill_instant_under", true, "kill_instant_under" },
    { "pet_mortal", true, "pet_mortal" },
    { "heal", true, "heal" },  // a trigger without a row passes unchanged
    { "disable_passives", true, "disable_passives" },
    { "frostbite", true, "frostbite" },
    { "sp_recover_with_attack", false, "sp_recover_with_attack" },
    { "infection", true, "infection" },
    { "inflict_slow", true, "slow" },
    { "Weapon_burn", false, "Weapon_burn" },
    { "", false, "" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Effects::doesEffectGoesToActiveAfterPassive(c.id), c.onAttack);
    EXPECT_EQ(Effects::convertPassiveToActiveEffect(c.id), c.active);
  }
  // Every weapon alias fires on attack and lands as an effect that the aliases do not convert again.
  EXPECT_EQ(Effects::WEAPON_EFFECT_ALIASES().size(), 23u);
  // Walking the table covers an alias added later without a new case above; only the expected size
  // has to change with it.
  for (const auto& [trigger, active] : Effects::WEAPON_EFFECT_ALIASES()) {
    SCOPED_TRACE(std::string(trigger));
    EXPECT_TRUE(Effects::doesEffectGoesToActiveAfterPassive(trigger));
    EXPECT_EQ(Effects::convertPassiveToActiveEffect(trigger), active);
  }
}

}  // namespace
}  // namespace dw
