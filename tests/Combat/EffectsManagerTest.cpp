/*
 * Drives the effects manager of battle units and checks what it leaves in their buff and debuff
 * lists, in their HP, CP and SP, and in the texts the battle collects. A test opens a BattleScope,
 * adds units to it, gives records to a unit's manager, and reads the outcome back through queries
 * or from the stored records themselves. Tests about talents, senjutsu, skills or gear fill static
 * tables first, and these outlive the battle that used them. Case tables usually run a row in its
 * own battle; where rows share one battle, a row starts from what the last one left, so their
 * order is part of the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "Combat/BattleRoll.h"
#include "Combat/EffectRecordShelf.h"
#include "Storage/GearBuffs.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillLibrary.h"
#include "UnitFixture.h"
#include "com/utils/NumberUtil.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// Talents come as a comma-separated list of "id:level" entries, such as
// "skill_1003:1,skill_1046:1", and their order can decide a query's answer. A test that needs
// senjutsu writes char_senjutsu_skills into the returned value before passing it to record().
Value effectsCharacter(const std::string& talents, const std::string& weapon = "") {
  return Value { { "char_id", 7 },
                 { "character_data", { { "character_id", 7 }, { "character_level", 60 } } },
                 { "character_sets",
                   { { "weapon", weapon }, { "back_item", "back_item_00" }, { "accessory", "accessory_00" } } },
                 { "character_inventory", { { "char_talent_skills", talents }, { "char_senjutsu_skills", "" } } } };
}

// Gives 1000 maximum HP and 500 maximum CP, round figures that the percentages in the tests build
// on: a burn of 5 percent takes 50 HP and leaves 950. With the default slot the unit's texts begin
// with "enemy0", which several tests compare as whole strings.
std::shared_ptr<TestUnit> enemy(BattleScope& b, int32_t slot = 0) {
  auto unit = b->add(Kind::Enemy, "enemy", slot, "ene_1");
  unit->fill(1000, 500);
  return unit;
}

// The default slot is 1, so the texts of this unit begin with "player1", and a call such as
// canPlayerUseSkill("player", 1, ...) means this unit. A second character in the same battle needs
// another slot, as the rebound test does with 2.
std::shared_ptr<TestUnit> character(BattleScope& b, const std::string& talents, const std::string& weapon = "",
                                    int32_t slot = 1) {
  auto unit = b->add(Kind::Character, "player", slot, "char_7");
  unit->record(effectsCharacter(talents, weapon));
  unit->fill(1000, 500, 100);
  return unit;
}

// Finds a record by id whatever its turns, so one that has run out but is still listed is found
// here while hadEffect denies it. The list must hold no null record, as each entry is
// dereferenced. The result points into the stored record and is good only as long as that record
// is held; a missing id gives null.
const Value* stored(const EffectList& list, const std::string& id) {
  for (const auto& r : list) {
    if (platform::getString(*r, "effect") == id) return r.get();
  }
  return nullptr;
}

// The turns stored differ from the turns given. A power_up given 2 turns is stored with 3, while
// burn, stun and rampage are stored with 2; in all these cases display_duration keeps the 2 that
// was given.
TEST(EffectsManagerTest, ApplyStoresByCountdownTypeAndRefreshesInPlace) {
  // The field stored is the duration after the first application and refreshed the one after the
  // second, both given 2 turns. Burn goes from 2 to 3 and stun stays at 2, so a refresh may count
  // differently from a first landing. With "passive" set on the second record, power_up gets no
  // extra turn and lands at 2.
  struct Case {
    const char* id;
    bool debuff;
    Value second;  // the second application's extra keys
    int32_t stored;
    int32_t refreshed;
    const char* name;
  } cases[] = {
    { "power_up", false, Value::object(), 3, 3, "Strengthen" },
    { "burn", true, Value::object(), 2, 3, "Burn" },
    { "stun", true, Value::object(), 2, 2, "Stun" },
    { "rampage", false, Value::object(), 2, 3, "Rampage" },
    { "power_up", false, { { "passive", true } }, 3, 2, "Strengthen" },
    { "unknown_effect", false, Value::object(), 3, 3, "" },
  };
  for (const auto& c : cases) {
    BattleScope b;
    auto unit = enemy(b);
    auto& engine = *unit->effects_manager;
    Value first { { "effect", c.id }, { "duration", 2 }, { "amount", 10 }, { "effect_name", "" } };
    c.debuff ? engine.addDebuff(first) : engine.addBuff(first);
    // Taken by reference, so the same variable shows the list again after the second application
    // below.
    const EffectList& list = c.debuff ? engine.debuffs() : engine.buffs();
    ASSERT_EQ(list.size(), 1u) << c.id;
    EXPECT_EQ(platform::getInt(*list[0], "duration"), c.stored) << c.id;
    EXPECT_EQ(platform::getInt(*list[0], "display_duration"), 2) << c.id;
    EXPECT_EQ(platform::getString(*list[0], "effect_name"), c.name) << c.id;
    Value again { { "effect", c.id }, { "duration", 2 }, { "amount", 20 } };
    again.update(c.second);
    c.debuff ? engine.addDebuff(again) : engine.addBuff(again);
    ASSERT_EQ(list.size(), 1u) << c.id << ": a second application never stacks";
    EXPECT_EQ(platform::getInt(*list[0], "duration"), c.refreshed) << c.id;
    EXPECT_EQ(platform::getInt(*list[0], "amount"), 20) << c.id;
    // The refresh set the stored amount to 20 while the caller's record still says 10. Were the
    // list holding the caller's own object, both dumps would be the same text.
    EXPECT_NE(first.dump(), list[0]->dump()) << "the stored record is a copy, not the caller's";
  }
  {  // titan modes copying different skills stand side by side; the same copy is ignored while active
    BattleScope b;
    auto unit = enemy(b);
    auto& engine = *unit->effects_manager;
    engine.addBuff(Value { { "effect", "titan_mode" }, { "duration", 2 }, { "copy_skill", "skill_1" } });
    engine.addBuff(Value { { "effect", "titan_mode" }, { "duration", 2 }, { "copy_skill", "skill_2" } });
    // Same copy_skill as the first record, so its 5 turns must not reach the stored one: the first
    // record still has 3, its given 2 plus the extra turn of a buff.
    engine.addBuff(Value { { "effect", "titan_mode" }, { "duration", 5 }, { "copy_skill", "skill_1" } });
    EXPECT_EQ(engine.buffs().size(), 2u);
    EXPECT_EQ(engine.getTitanCopySkills(), (std::vector<std::string> { "skill_1", "skill_2" }));
    EXPECT_EQ(platform::getInt(*ITEM_OF(engine.buffs(), 0), "duration"), 3);
  }
}

// A refresh leaves every member it does not write as it was, also when the record given is the stored one itself.
TEST(EffectsManagerTest, ARefreshLeavesTheOtherMembersAlone) {
  // The fields a refresh owns are rewritten even when the new record lacks them: calc_type becomes
  // null, no_disperse and oil_increase become false, chaos_duration becomes 0, and display_name is
  // dropped. The members amount_hp, extra and zz_last were not given again, yet stay as they were.
  struct Case {
    const char* what;
    bool itself;  // the second application hands in the stored record
    Value refreshed;
  } cases[] = {
    { "a new record",
      false,
      { { "effect", "burn" },
        { "effect_name", "Burn" },
        { "duration", 2 },
        { "display_duration", 1 },
        { "amount", 20 },
        { "calc_type", nullptr },
        { "no_disperse", false },
        { "chaos_duration", 0 },
        { "oil_increase", false },
        { "amount_hp", 4 },
        { "extra", "kept" },
        { "zz_last", 1 } } },
    { "the stored record itself",
      true,
      { { "effect", "burn" },
        { "effect_name", "Burn" },
        { "duration", 3 },
        { "display_duration", 2 },
        { "amount", 10 },
        { "display_name", "Hot" },
        { "calc_type", nullptr },
        { "no_disperse", false },
        { "chaos_duration", 0 },
        { "oil_increase", false },
        { "amount_hp", 4 },
        { "extra", "kept" },
        { "zz_last", 1 } } },
  };
  for (const auto& c : cases) {
    BattleScope b;
    auto unit = enemy(b);
    auto& engine = *unit->effects_manager;
    engine.addDebuff(Value { { "effect", "burn" },
                             { "duration", 2 },
                             { "amount", 10 },
                             { "amount_hp", 4 },
                             { "display_name", "Hot" },
                             { "extra", "kept" },
                             { "zz_last", 1 } });
    ASSERT_EQ(engine.debuffs().size(), 1u) << c.what;
    // A reference into the list, so in the second case the engine reads from the object it is
    // writing. The duration of 2 must be read before it is overwritten: the result is 3 turns with
    // 2 shown, and the display_name "Hot" survives because the given record has it.
    Value& stored = *ITEM_OF(engine.debuffs(), 0);
    if (c.itself)
      engine.addDebuff(stored);
    else
      engine.addDebuff(Value { { "effect", "burn" }, { "duration", 1 }, { "amount", 20 } });
    ASSERT_EQ(engine.debuffs().size(), 1u) << c.what;
    EXPECT_EQ(stored, c.refreshed) << c.what << ": " << stored.dump();
  }
}

// The answer is a bit mask in the order of the ids asked: the first id is bit 1, the second 2, the
// third 4. Asking for burn, missing and stun gives 1 + 4 = 5, and power_up with stun gives 2
// because power_up has 0 turns left.
TEST(EffectsManagerTest, ActiveEffectsAnswersSeveralIdsInOneWalk) {
  BattleScope b;
  auto unit = enemy(b);
  auto& engine = *unit->effects_manager;
  unit->give("stun", 2, 0, true);
  unit->give("power_up", 0);  // listed, but run out
  unit->give("burn", 1, 0, true);
  engine.pushBuff(makeEffectRecord(Value { { "effect", 7 }, { "duration", 1 } }));
  // The walk must step over a null entry in the list instead of reading through it.
  engine.pushBuff(nullptr);
  // An initializer_list does not own its strings; the array behind it lives as long as the cases
  // array that it initialises, so the ids stay valid through the loop.
  struct Case {
    std::initializer_list<std::string_view> ids;
    uint32_t active;
  } cases[] = {
    { { "stun" }, 1 },
    { { "power_up", "stun" }, 2 },
    { { "burn", "missing", "stun" }, 5 },
    { { "7" }, 1 },  // an id that is not text is compared as its text
    { { "missing", "power_up" }, 0 },
    { {}, 0 },
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine.activeEffects(c.ids), c.active) << c.ids.size();
    EXPECT_EQ(engine.hadAnyEffect(c.ids), c.active != 0) << c.ids.size();
    // Rebuilds the mask from single hadEffect questions, one bit per id, so the two ways of asking
    // are held to the same rule on run-out and missing records. The mask has room for 32 ids.
    uint32_t oneByOne = 0, bit = 1;
    for (const std::string_view id : c.ids) {
      if (engine.hadEffect(id)) oneByOne |= bit;
      bit <<= 1;
    }
    EXPECT_EQ(oneByOne, c.active) << "the same answers as one question per id";
  }
}

// The queries find records through what the manager keeps of its lists: every way of changing a list, and a
// record's turns changed through a shared reader, must show in the very next answer.
TEST(EffectsManagerTest, QueriesFollowEveryChangeOfTheLists) {
  BattleScope b;
  auto unit = enemy(b);
  auto& engine = *unit->effects_manager;
  // The type member names the side the record belongs to. The records go in through pushBuff,
  // pushDebuff or rebuildLists, so their 2 turns are not lengthened as addBuff would do.
  auto record = [](const char* id, const char* type) {
    return makeEffectRecord(Value { { "effect", id }, { "duration", 2 }, { "type", type } });
  };
  // The steps share one unit and build on each other: the run-out step needs the burn applied just
  // before it, and the purify step expects the power_up left by the rebuild. A step moved or
  // removed changes what the later ones start from.
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::pair<const char*, bool>> active;
  } steps[] = {
    { "pushed", [&] { engine.pushBuff(record("power_up", "Buff")); }, { { "power_up", true } } },
    { "erased by an edit", [&] { engine.editBuffs([](EffectList& l) { l.clear(); }); }, { { "power_up", false } } },
    { "applied",
      [&] {
        engine.addDebuff(Value { { "effect", "burn" }, { "duration", 2 }, { "amount", 5 } });
      },
      { { "burn", true } } },
    { "turns run out through a shared reader",
      [&] { (*engine.getEffect("burn"))["duration"] = 0; },
      { { "burn", false } } },
    { "turns given back", [&] { (*ITEM_OF(engine.debuffs(), 0))["duration"] = 1; }, { { "burn", true } } },
    { "removed", [&] { engine.removeEffect("burn"); }, { { "burn", false } } },
    { "sorted anew",
      [&] {
        // The stun is pushed to show that rebuildLists replaces both lists: the new content holds
        // power_up alone, so the stun must be gone from the next answer.
        engine.pushDebuff(record("stun", "Debuff"));
        engine.rebuildLists({ record("power_up", "Buff") });
      },
      { { "stun", false }, { "power_up", true } } },
    { "purified",
      [&] {
        // Purifying takes the poison just pushed but leaves the buff from the step before.
        engine.pushDebuff(record("poison", "Debuff"));
        engine.purifyPlayer();
      },
      { { "poison", false }, { "power_up", true } } },
    { "cleared", [&] { engine.clearAllEffect(); }, { { "power_up", false } } },
    { "sorted anew from one of its own lists",
      [&] {
        // The list passed to rebuildLists is the manager's own debuff list. Emptying it before
        // reading the argument would lose the stun; the power_up is dropped because it is not in
        // the list passed.
        engine.pushBuff(record("power_up", "Buff"));
        engine.pushDebuff(record("stun", "Debuff"));
        engine.rebuildLists(engine.debuffs());
      },
      { { "stun", true }, { "power_up", false } } },
  };
  for (const auto& step : steps) {
    step.change();
    // The same fact is asked in three ways, because they could go stale separately. In the mask
    // the id stands second behind "missing", so an active record answers 2.
    for (const auto& [id, active] : step.active) {
      EXPECT_EQ(engine.hadEffect(id), active) << step.what << ": " << id;
      EXPECT_EQ(engine.activeRecord(id) != nullptr, active) << step.what << ": " << id;
      EXPECT_EQ(engine.activeEffects({ "missing", id }), active ? 2u : 0u) << step.what << ": " << id;
    }
  }
  // Ids alike in length, head and tail are still told apart.
  engine.pushBuff(record("abcdefgh1ijklmnop", "Buff"));
  // Both ids have 17 characters and differ in the ninth alone. A lookup that trusted the length,
  // the first eight and the last eight characters would take one for the other, so the whole id
  // has to be compared.
  EXPECT_TRUE(engine.hadEffect("abcdefgh1ijklmnop"));
  EXPECT_FALSE(engine.hadEffect("abcdefgh2ijklmnop"));
  // For an id that is not held, getEffect gives a usable empty record, whereas activeRecord gives
  // null; callers of the two must test for absence differently.
  EXPECT_TRUE(engine.getEffect("abcdefgh2ijklmnop")->empty());
  EXPECT_EQ(engine.activeEffects({ "abcdefgh2ijklmnop", "abcdefgh1ijklmnop" }), 2u);
  // A stat family's records, read list by list, follow the changes too.
  engine.clearAllEffect();
  // The family name "dodge" is not itself an effect id here: evade answers for it among the buffs
  // and numb among the debuffs. The empty answer is asked first, so that a remembered one would
  // show as wrong after the push.
  EXPECT_TRUE(engine.getActiveBuff("dodge").empty());
  engine.pushBuff(record("evade", "Buff"));
  EXPECT_EQ(engine.getActiveBuff("dodge").size(), 1u);
  EXPECT_TRUE(engine.getActiveDebuff("dodge").empty());
  engine.pushDebuff(record("numb", "Debuff"));
  EXPECT_EQ(engine.getActiveDebuff("dodge").size(), 1u);
  // Clearing the debuffs must drop the family's debuff answer and leave its buff answer, which is
  // why both are asked again.
  engine.editDebuffs([](EffectList& l) { l.clear(); });
  EXPECT_TRUE(engine.getActiveDebuff("dodge").empty());
  EXPECT_EQ(engine.getActiveBuff("dodge").size(), 1u);
}

// A manager asks the battle for its unit at each call, by its side and slot: every side finds its own unit (the
// same slot on the other sides holds another), and a team name outside the four sides is looked for among the players.
TEST(EffectsManagerTest, EachManagerFindsItsOwnUnitBySideAndSlot) {
  BattleScope b;
  // All four units use slot 1, so the slot alone cannot tell them apart; character and pet of one
  // team differ by side too.
  const std::shared_ptr<TestUnit> units[] = { b->add(Kind::Character, "player", 1, "char_7"),
                                              b->add(Kind::Enemy, "enemy", 1, "ene_1"),
                                              b->add(Kind::Pet, "player", 1, "pet_1"),
                                              b->add(Kind::Pet, "enemy", 1, "pet_2") };
  for (const auto& unit : units)
    EXPECT_EQ(unit->effects_manager->getCurrentModel(), unit) << unit->effects_manager->user_team;
  // These managers belong to no unit; team name and slot are all they need for the lookup. The
  // unknown team finds the player's character and not the player's pet in the same slot, and a
  // free slot gives null.
  EXPECT_EQ(EffectsManager("spectator", 1).getCurrentModel(), ITEM_OF(units, 0));
  EXPECT_EQ(EffectsManager("enemy", 2).getCurrentModel(), nullptr);
}

TEST(EffectsManagerTest, RefusalsResistancesAndRebounds) {
  // The chances of 100 make the rebound and the resistance certain, so the case table needs no
  // controlled rolls. The two stun rows of skill_1202 serve the seeded block further down,
  // together with the weapon's row.
  TalentSkillLevel::constructData(Value::parse(R"([
    {"id":"skill_1200:1","passive_stats":[{"field":"debuff_rebound_chance","calc":"number","amount":100}]},
    {"id":"skill_1201:1","passive_stats":[{"field":"debuff_resist_chance","calc":"number","amount":100}]},
    {"id":"skill_1202:1","passive_stats":[{"field":"stun_resist_chance","calc":"number","amount":10},
                                          {"field":"stun_resist_chance","calc":"percent","amount":5}]}])"));
  WeaponBuffs::constructData(
      Value::parse(R"([{"id":"wpn_stun","effects":[{"effect":"stun_resistance","amount":0,"chance":20}]}])"));
  // Guards do not stop everything. Under debuff_resist the instant_reduce_hp still lands and shows
  // -100 HP, though it stores no record, and the crystal refuses burn but lets time_stop through.
  // The last row has no guard and shows the plain landing the others are measured against.
  struct Case {
    const char* talents;
    const char* weapon;
    const char* guard;  // an effect already on the target
    bool crystal;
    const char* debuff;
    const char* text;  // over the target
    bool stays;  // the debuff is stored on the target
    bool onAttacker;  // the debuff went to the attacker
  } cases[] = {
    { "", "", "unyielding", false, "burn", "player1 Debuff Resisted", false, false },
    { "", "", "debuff_resist", false, "instant_reduce_hp", "player1 Reduce HP -100 HP", false, false },
    { "", "", "", true, "burn", "player1 Crystal Resisted", false, false },
    { "", "", "", true, "time_stop", "player1 Time Stop", true, false },
    { "", "", "bless", false, "burn", "player1 Debuff Resisted", false, false },
    { "skill_1200:1", "", "", false, "blind", "player1 Debuff Reversed", false, true },
    { "skill_1201:1", "", "", false, "blind", "player1 Debuff Resisted", false, false },
    { "", "", "poison_protection", false, "poison", "player1 Poison Immune", false, false },
    { "", "", "bleeding_protection", false, "bleeding", "player1 Bleeding Immune", false, false },
    { "", "", "", false, "blind", "player1 Blind", true, false },
  };
  for (const auto& c : cases) {
    BattleScope b;
    auto target = character(b, c.talents, c.weapon);
    auto attacker = enemy(b);
    // A rebound sends the debuff to the battle's current attacker, so one must be set before the
    // debuff is applied.
    b->attacker = attacker;
    target->debuff_resist = c.crystal;
    if (*c.guard) target->give(c.guard);
    Value record { { "effect", c.debuff }, { "duration", 2 }, { "amount", 100 }, { "calc_type", "number" } };
    target->effects_manager->addDebuff(record);
    // Looks for the text anywhere in the battle's list, since other texts may stand before it; the
    // failure message prints the first text, or an empty string when there is none.
    EXPECT_NE(std::find(b->texts.begin(), b->texts.end(), c.text), b->texts.end())
        << c.debuff << " " << c.guard << c.talents << ": " << (b->texts.empty() ? "" : FIRST_OF(b->texts));
    EXPECT_EQ(stored(target->effects_manager->debuffs(), c.debuff) != nullptr, c.stays) << c.debuff;
    EXPECT_EQ(stored(attacker->effects_manager->debuffs(), c.debuff) != nullptr, c.onAttacker) << c.debuff;
  }
  {  // two rebounding units: the rebounded record is not sent back
    // Both units rebound with a chance of 100. If a rebounded record could rebound again, it would
    // go back and forth without end; it must come to rest on the attacker.
    BattleScope b;
    auto target = character(b, "skill_1200:1", "", 1);
    auto attacker = character(b, "skill_1200:1", "", 2);
    b->attacker = attacker;
    target->effects_manager->addDebuff(Value { { "effect", "blind" }, { "duration", 2 } });
    EXPECT_EQ(stored(attacker->effects_manager->debuffs(), "blind") != nullptr, true);
    EXPECT_EQ(stored(target->effects_manager->debuffs(), "blind"), nullptr);
  }
  {  // the status resistance sums number and percent passives and the gear rows, rolled on a seeded generator
    for (uint32_t seed : { 1u, 7u, 99u, 12345u }) {
      BattleScope b;
      auto target = character(b, "skill_1202:1", "wpn_stun");
      // Two generators with one seed give the same sequence. The battle draws from rolls while
      // source is alive, and mirror foretells the value. The source is set up after the target is
      // built, so building the unit takes nothing from this sequence.
      PM_PRNG rolls(seed), mirror(seed);
      BattleRollSource source(rolls);
      target->effects_manager->addDebuff(Value { { "effect", "inflict_stun" }, { "duration", 1 } });
      // The resistance is 10 from the number row, 5 from the percent row and 20 from the weapon,
      // added as points to 35. A roll of exactly 35 still resists. The prediction holds only while
      // the resistance roll is the first one the debuff draws.
      const bool resisted = 35 >= NumberUtil::getRandomInt(mirror);
      EXPECT_EQ(!b->texts.empty() && FIRST_OF(b->texts) == "player1 Stun Resisted", resisted) << seed;
    }
  }
  // The tables are static and would stay filled for the tests that run after this one in the same
  // process.
  TalentSkillLevel::reset();
  WeaponBuffs::reset();
}

// The steps run on one unit, and later figures rest on earlier ones: the cuts start from the
// raised 540 CP, and the amounts given back must lead through 300 to 540 and finally to 500.
TEST(EffectsManagerTest, MaximaRaisedAndCutAndGivenBack) {
  BattleScope b;
  auto unit = enemy(b);
  auto& h = *unit->health_manager;
  auto& engine = *unit->effects_manager;
  // Set below the maximum so that the CP raise can be told from a share of the maximum: 20 percent
  // of the 200 held is 40, which gives 540 and 240, while 20 percent of 500 would have been 100.
  h.current_cp = 200;
  engine.addBuff(Value { { "effect", "domain_expansion" },
                         { "duration", 2 },
                         { "amount", 20 },
                         { "calc_type", "percent" },
                         { "background_id", "bg_9" } });
  // 20 percent of 1000 adds 200 to the maximum and to the HP held, so a unit at full HP stays
  // full.
  EXPECT_EQ(h.max_hp, 1200);
  EXPECT_EQ(h.current_hp, 1200);
  EXPECT_EQ(h.max_cp, 540);
  EXPECT_EQ(h.current_cp, 240);
  EXPECT_EQ(b->background, "enemy_0 bg_9");

  // a number cut sets the maximum to the amount, but never raises it
  engine.addDebuff(
      Value { { "effect", "decrease_max_cp" }, { "duration", 2 }, { "amount", 300 }, { "calc_type", "number" } });
  // The number is the new ceiling and not the amount taken off: 540 goes down to 300, and the 240
  // cut is what has to come back later.
  EXPECT_EQ(h.max_cp, 300);
  engine.addDebuff(Value { { "effect", "botched" }, { "duration", 1 }, { "amount", 900 }, { "calc_type", "number" } });
  EXPECT_EQ(h.max_cp, 300) << "a cut above the maximum cuts nothing";
  engine.addDebuff(
      Value { { "effect", "meridian_cut_off" }, { "duration", 1 }, { "amount", 50 }, { "calc_type", "percent" } });
  // A percent cut takes its share of the maximum as it stands now: half of 300, not half of 540.
  EXPECT_EQ(h.max_cp, 150);

  // each cut comes back when its own record ends
  (*engine.getEffect("meridian_cut_off"))["duration"] = 0;
  // The record has to be over before this call, here by its turns set to 0. The 150 it took come
  // back, and the 300 set by decrease_max_cp still holds.
  engine.checkMeridianCutOffFinish();
  EXPECT_EQ(h.max_cp, 300);
  // The other way for a cut to end: the record is removed outright, and the check that follows
  // gives back the 240.
  engine.removeEffect("decrease_max_cp");
  engine.checkDecreaseMaxCPFinish();
  EXPECT_EQ(h.max_cp, 540);

  // clearing every effect gives back the raises too
  engine.clearAllEffect();
  EXPECT_EQ(h.max_hp, 1000);
  EXPECT_EQ(h.max_cp, 500);
  // The HP raise is withdrawn along with the maximum, so the 1200 HP held must not stay above the
  // restored 1000.
  EXPECT_LE(h.current_hp, 1000);
}

// A record handed over becomes the stored one itself, and one only lent is copied where it must be; what a unit then
// holds, shows and raises is what the copy of a caller's own record gives. The caller's own record still carries what
// the engine wrote into it, and a lent one is left as it was.
TEST(EffectsManagerTest, HandedOverAndLentRecordsLandAsTheCallersCopyWould) {
  // The writtenName is null where the name is not checked. The callersAmount differs from the
  // given amount in one row: max_cp_up comes with 10, and the engine writes amount_cp, 40, over it
  // in the caller's own record.
  struct Case {
    bool debuff;
    Value record;
    const char* writtenName;  // the catalogue name the caller's own record is given
    int32_t callersAmount;  // the caller's record's amount afterwards
  } cases[] = {
    { false,
      { { "effect", "power_up" }, { "duration", 2 }, { "amount", 10 }, { "display_name", "Battle Cry" } },
      "Strengthen",
      10 },
    { false,
      { { "effect", "max_cp_up" },
        { "duration", 2 },
        { "amount", 10 },
        { "amount_cp", 40 },
        { "calc_type", "number" } },
      nullptr,
      40 },
    { false,
      { { "effect", "domain_expansion" },
        { "duration", 1 },
        { "amount", 20 },
        { "calc_type", "percent" },
        { "background_id", "bg_9" } },
      nullptr,
      20 },
    { true, { { "effect", "burn" }, { "duration", 2 }, { "amount", 5 } }, "Burn", 5 },
    { true, { { "effect", "stun" }, { "duration", 1 }, { "amount", 0 } }, "Stun", 0 },
    { true,
      { { "effect", "meridian_cut_off" }, { "duration", 1 }, { "amount", 50 }, { "calc_type", "percent" } },
      nullptr,
      50 },
    { true, { { "effect", "ultra_burning_im" }, { "duration", 2 }, { "amount", 7 }, { "amount_prc", 5 } }, nullptr, 7 },
  };
  // The route is chosen by how the argument is passed: a plain variable is the caller's own, a
  // temporary is handed over, and a const reference is lent. A const added or dropped at a call
  // below would quietly test another route.
  enum class Route { Own, HandedOver, Lent };
  // Both lists and the texts are joined into strings, so order, member values and count are all
  // part of the comparison between routes.
  struct Landed {
    std::string buffs, debuffs, texts, background;
    int32_t maxHp, maxCp, hp, cp;
  };
  // Each record lands twice on a unit that holds a debuff already: once new, once refreshing what it stored.
  auto land = [](const Case& c, Route route, Value& own) {
    BattleScope b;
    auto unit = enemy(b);
    // Having a debuff in place matters to ultra_burning_im, whose result depends on the debuffs
    // already running.
    unit->give("blind", 2, 0, true);
    auto& engine = *unit->effects_manager;
    unit->health_manager->current_cp = 200;
    // The first pass lands a new record and the second, given 3 turns, refreshes it. On the Own
    // route the caller's variable is used in the first pass alone, so what is later read from it
    // comes from one landing.
    for (int time = 0; time < 2; ++time) {
      Value again = c.record;
      if (time) again["duration"] = 3;
      // The const reference is what selects the lent route; the value behind it is the same one
      // that is copied into the temporary for the handed-over route.
      const Value& lent = again;
      const std::string before = again.dump();
      if (route == Route::HandedOver)
        c.debuff ? engine.addDebuff(Value(again)) : engine.addBuff(Value(again));
      else if (route == Route::Lent)
        c.debuff ? engine.addDebuff(lent) : engine.addBuff(lent);
      else if (time)
        c.debuff ? engine.addDebuff(again) : engine.addBuff(again);
      else
        c.debuff ? engine.addDebuff(own) : engine.addBuff(own);
      if (route == Route::Lent) { EXPECT_EQ(again.dump(), before) << "a lent record is left as it was"; }
    }
    std::string buffs, debuffs, texts;
    for (const auto& r : engine.buffs()) buffs += r->dump();
    for (const auto& r : engine.debuffs()) debuffs += r->dump();
    for (const auto& t : b->texts) texts += t + "|";
    const HealthManager& h = *unit->health_manager;
    return Landed { buffs, debuffs, texts, b->background, h.max_hp, h.max_cp, h.current_hp, h.current_cp };
  };
  for (const auto& c : cases) {
    const std::string id = platform::getString(c.record, "effect");
    Value own = c.record;
    const Landed copied = land(c, Route::Own, own);
    EXPECT_FALSE((c.debuff ? copied.debuffs : copied.buffs).empty()) << id << " lands";
    if (c.writtenName) { EXPECT_EQ(platform::getString(own, "effect_name"), c.writtenName) << id; }
    EXPECT_EQ(platform::getInt(own, "amount"), c.callersAmount) << id;
    // The display_duration member is written to the stored record, so finding it here would mean
    // that the list holds the caller's object.
    EXPECT_FALSE(platform::has(own, "display_duration")) << id << ": the caller's record is not the stored one";
    for (const Route route : { Route::HandedOver, Route::Lent }) {
      // Fills the parameter meant for the caller's own record, which these two routes do not
      // touch.
      Value unused;
      const Landed other = land(c, route, unused);
      const char* how = route == Route::Lent ? " lent" : " handed over";
      EXPECT_EQ(other.buffs, copied.buffs) << id << how;
      EXPECT_EQ(other.debuffs, copied.debuffs) << id << how;
      EXPECT_EQ(other.texts, copied.texts) << id << how;
      EXPECT_EQ(other.background, copied.background) << id << how;
      EXPECT_EQ(std::tie(other.maxHp, other.maxCp, other.hp, other.cp),
                std::tie(copied.maxHp, copied.maxCp, copied.hp, copied.cp))
          << id << how;
    }
  }
  // The raise of maximum CP takes amount_cp while the stored record keeps its own amount.
  BattleScope b;
  // 500 + 40 = 540: the raise uses amount_cp, while the stored record must still say 10, so the
  // amount written for the raise may not leak into the list.
  auto unit = enemy(b);
  unit->effects_manager->addBuff(Value {
      { "effect", "max_cp_up" }, { "duration", 2 }, { "amount", 10 }, { "amount_cp", 40 }, { "calc_type", "number" } });
  EXPECT_EQ(unit->health_manager->max_cp, 540);
  const Value* kept = stored(unit->effects_manager->buffs(), "max_cp_up");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(platform::getInt(*kept, "amount"), 10);
  EXPECT_EQ(platform::getInt(*kept, "duration"), 3);
  EXPECT_EQ(platform::getInt(*kept, "display_duration"), 2);
}

TEST(EffectsManagerTest, InstantRecordsActAsTheCallersCopyWouldWhetherOwnHandedOverOrLent) {
  // The instant handlers read the record where it stands; those that change it (a sage raise, an oil-fed flame, a
  // flame eater's percent flag, a pet's renamed atmosphere) write into the caller's own, or a copy of a lent one.
  struct Case {
    // A null field marks a handler that changes nothing, and then the caller's record must equal
    // the given one as a whole. Otherwise the named member is compared: recover_hp_cp goes from 10
    // to 25, toad_fire from 5 to its oil_increase of 30, and the pet's atmosphere gets its plain
    // id.
    bool debuff;
    Value record;
    const char* field;  // the field the handler writes into the caller's own record, if any
    Value written;  // and its value there afterwards
  } cases[] = {
    { false,
      { { "effect", "recover_hp_cp" }, { "amount", 10 }, { "calc_type", "percent" }, { "checkSageMode", true } },
      "amount",
      25.0 },
    { false, { { "effect", "heal" }, { "amount", 10 }, { "calc_type", "percent" } }, nullptr, nullptr },
    { true,
      { { "effect", "toad_fire" }, { "amount", 5 }, { "calc_type", "percent" }, { "oil_increase", 30 } },
      "amount",
      30 },
    { false,
      { { "effect", "pet_flame_eater" }, { "amount", 8 }, { "calc_type", "percent" } },
      "new_amount_percent",
      true },
    { false,
      { { "effect", "pet_ocean_atmosphere" }, { "duration", 2 }, { "amount", 4 } },
      "effect",
      "ocean_atmosphere" },
  };
  enum class Route { Own, HandedOver, Lent };
  struct Landed {
    std::string buffs, debuffs, texts;
    int32_t hp, cp;
  };
  auto land = [](const Case& c, Route route, Value& own) {
    BattleScope b;
    auto unit = enemy(b);
    // Sets up what the changing handlers look for: sage mode for the raised recovery, a slow that
    // carries oil for the flame, and a burn for the flame eater. The records are applied once per
    // battle, unlike in the test above.
    unit->give("sage_mode", 2);
    (*unit->give("slow", 2, 10, true))["oil_increase"] = true;
    unit->give("burn", 2, 3, true);
    // HP and CP are put below their maxima so that recovery has room to show.
    unit->health_manager->current_hp = 400;
    unit->health_manager->current_cp = 200;
    auto& engine = *unit->effects_manager;
    const Value& lent = c.record;
    if (route == Route::HandedOver)
      c.debuff ? engine.addDebuff(Value(c.record)) : engine.addBuff(Value(c.record));
    else if (route == Route::Lent)
      c.debuff ? engine.addDebuff(lent) : engine.addBuff(lent);
    else
      c.debuff ? engine.addDebuff(own) : engine.addBuff(own);
    std::string buffs, debuffs, texts;
    for (const auto& r : engine.buffs()) buffs += r->dump();
    for (const auto& r : engine.debuffs()) debuffs += r->dump();
    for (const auto& t : b->texts) texts += t + "|";
    return Landed { buffs, debuffs, texts, unit->health_manager->current_hp, unit->health_manager->current_cp };
  };
  for (const auto& c : cases) {
    const std::string id = platform::getString(c.record, "effect");
    Value own = c.record;
    const Landed copied = land(c, Route::Own, own);
    // The 400 and 200 are the starting figures set in land, and both places must change together.
    // Without this check, three routes that all did nothing would compare as equal.
    EXPECT_TRUE(copied.hp != 400 || copied.cp != 200 || !copied.texts.empty()) << id << " acts";
    if (c.field)
      EXPECT_EQ(platform::at(own, c.field), c.written) << id << ": written into the caller's own";
    else
      EXPECT_EQ(own, c.record) << id;
    for (const Route route : { Route::HandedOver, Route::Lent }) {
      Value unused;
      // The case record itself is lent, so a write through the const reference would spoil it for
      // the next route as well as break the promise tested here.
      const Value before = c.record;
      const Landed other = land(c, route, unused);
      const char* how = route == Route::Lent ? " lent" : " handed over";
      EXPECT_EQ(c.record, before) << id << how << ": the given record is left as it was";
      EXPECT_EQ(other.buffs, copied.buffs) << id << how;
      EXPECT_EQ(other.debuffs, copied.debuffs) << id << how;
      EXPECT_EQ(other.texts, copied.texts) << id << how;
      EXPECT_EQ(std::tie(other.hp, other.cp), std::tie(copied.hp, copied.cp)) << id << how;
    }
  }
}

// Unlike a member the engine does not know, a refreshed field takes the new record's value as it
// comes, with its type: the text "7" stays text, and an oil_increase of 5 stays 5. A missing
// display_name or amount_cp is erased.
TEST(EffectsManagerTest, ARefreshWritesTheNewFieldsIntoTheStoredRecord) {
  BattleScope b;
  auto unit = enemy(b);
  auto& engine = *unit->effects_manager;
  engine.addBuff(Value { { "effect", "power_up" },
                         { "duration", 2 },
                         { "amount", 10 },
                         { "calc_type", "number" },
                         { "display_name", "Battle Cry" },
                         { "amount_cp", 3 },
                         { "chaos_duration", 2 },
                         { "oil_increase", true } });
  ASSERT_EQ(engine.buffs().size(), 1u);
  // A raw pointer to the first stored record, to show that later refreshes keep the same object.
  // The comparison of addresses stands before the reads through it, though a failed EXPECT would
  // not stop the test.
  const Value* kept = ITEM_OF(engine.buffs(), 0).get();
  // The second case works on what the first left. The first stores 4 + 1 = 5 turns, shows 4 and
  // turns no_disperse from 1 into true; the second is passive, so its 1 turn gets no extra one,
  // and the longer name from the first case disappears.
  struct Case {
    Value refresh;
    const char* fields;  // the stored record's refreshed fields afterwards
  } cases[] = {
    { { { "effect", "power_up" },
        { "duration", 4 },
        { "amount", 25 },
        { "calc_type", "percent" },
        { "display_name", "A Much Longer Battle Cry Name" },
        { "amount_cp", 8 },
        { "no_disperse", 1 } },
      R"({"amount":25,"amount_cp":8,"calc_type":"percent","chaos_duration":0,"display_duration":4,
           "display_name":"A Much Longer Battle Cry Name","duration":5,"no_disperse":true,"oil_increase":false})" },
    { { { "effect", "power_up" },
        { "duration", 1 },
        { "amount", "7" },
        { "calc_type", nullptr },
        { "passive", true },
        { "chaos_duration", 3 },
        { "oil_increase", 5 } },
      R"({"amount":"7","calc_type":null,"chaos_duration":3,"display_duration":1,"duration":1,"no_disperse":false,
           "oil_increase":5})" },
  };
  for (const auto& c : cases) {
    engine.addBuff(c.refresh);
    ASSERT_EQ(engine.buffs().size(), 1u);
    EXPECT_EQ(ITEM_OF(engine.buffs(), 0).get(), kept) << "refreshed in place";
    // Collects just the members that are present, so an erased member is missing here while a
    // calc_type of null is kept. That difference would be lost if the fields were read without
    // asking first.
    Value fields = Value::object();
    for (const char* key : { "amount", "amount_cp", "calc_type", "chaos_duration", "display_duration", "display_name",
                             "duration", "no_disperse", "oil_increase" })
      if (platform::has(*kept, key)) fields[key] = (*kept)[key];
    // Both sides are compared as values, so the spacing in the expected text does not matter.
    EXPECT_EQ(fields, Value::parse(c.fields)) << c.refresh.dump();
  }
}

// With 3 debuffs running, the record becomes ultra_burning with 3 * 5 = 15, from amount_prc. With
// none, it becomes a burn that keeps its own amount of 7.
TEST(EffectsManagerTest, UltraBurningCountsRunningDebuffs) {
  struct Case {
    int32_t running;
    const char* becomes;
    int32_t amount;
  } cases[] = { { 3, "ultra_burning", 15 }, { 0, "burn", 7 } };
  for (const auto& c : cases) {
    BattleScope b;
    auto unit = enemy(b);
    // The ids differ by their number, so the debuffs stand side by side instead of refreshing one
    // record.
    for (int32_t i = 0; i < c.running; ++i) unit->give("blind_" + std::to_string(i), 2, 0, true);
    unit->effects_manager->addDebuff(
        Value { { "effect", "ultra_burning_im" }, { "duration", 2 }, { "amount", 7 }, { "amount_prc", 5 } });
    const Value* landed = stored(unit->effects_manager->debuffs(), c.becomes);
    ASSERT_NE(landed, nullptr) << c.becomes;
    EXPECT_EQ(platform::getInt(*landed, "amount"), c.amount);
  }
}

// One turn start of the unit as the battle runs it: the tick, then the countdown.
std::string turnStart(TestUnit& unit) {
  // The tick comes before the countdown so that a record in its last turn still acts. The status
  // is kept from the tick, as a stun with 1 turn left must be reported although the countdown then
  // ends it.
  const std::string status = unit.effects_manager->showActiveEffects();
  unit.effects_manager->deductDurationOfEffects();
  return status;
}

// A record stored as it came, without the turns shown, gains them at its first showing and nothing else; one
// counted out before it is shown gains them and its duration at 0. The members may be made from ones that records
// let go before had.
TEST(EffectsManagerTest, AFirstShowingAddsOnlyTheTurnsShown) {
  BattleScope b;
  auto unit = enemy(b);
  auto& engine = *unit->effects_manager;
  keptRecordCopy(Value { { "aa_first", 1 }, { "a_member_longer_than_sixteen", "text" }, { "duration_deduct", "x" } })
      .reset();
  keptRecordCopy(Value::object()).reset();
  // The gained members are the only difference allowed. Wheel_flame shows its 3 turns and
  // boss_enraged its 99, but power_up with 3 stored shows 2, one turn fewer, matching the extra
  // turn addBuff stores. A record without a duration gets 0 for both.
  struct Case {
    bool buff;
    Value record;
    Value gained;
  } cases[] = {
    { false,
      { { "effect", "wheel_flame" },
        { "effect_name", "Wheel Flame x3" },
        { "duration", 3 },
        { "amount", 9.0 },
        { "calc_type", "percent" },
        { "duration_deduct", "immediately" },
        { "type", "Debuff" } },
      { { "display_duration", 3 } } },
    { true,
      { { "effect", "boss_enraged" },
        { "effect_name", "Enraged" },
        { "duration", 99 },
        { "duration_deduct", "never" } },
      { { "display_duration", 99 } } },
    { true,
      { { "effect", "power_up" }, { "effect_name", "Strengthen" }, { "duration", 3 } },
      { { "display_duration", 2 } } },
    { false, { { "effect", "blind" }, { "effect_name", "Blind" } }, { { "duration", 0 }, { "display_duration", 0 } } },
  };
  // Holds its own share of the records, so they can be checked afterwards even if the showing has
  // taken one out of its list.
  std::vector<EffectRecord> pushed;
  for (const Case& c : cases) {
    pushed.push_back(makeEffectRecord(c.record));
    c.buff ? engine.pushBuff(LAST_OF(pushed)) : engine.pushDebuff(LAST_OF(pushed));
  }
  engine.showActiveEffects();
  for (size_t i = 0; i < std::size(cases); ++i) {
    Value expected = cases[i].record;
    expected.update(cases[i].gained);
    // Equality of the whole record shows that nothing else was added, removed or changed.
    EXPECT_EQ(*pushed[i], expected) << cases[i].record.dump();
  }
}

TEST(EffectsManagerTest, TurnStartTicksAndExpiresByCountdownType) {
  BattleScope b;
  auto unit = enemy(b);
  auto& engine = *unit->effects_manager;
  engine.addDebuff(Value { { "effect", "burn" }, { "duration", 2 }, { "amount", 5 }, { "calc_type", "percent" } });
  engine.addBuff(Value { { "effect", "power_up" }, { "duration", 2 }, { "amount", 30 } });
  engine.addBuff(Value { { "effect", "rampage" }, { "duration", 1 }, { "amount", 1 } });
  // Drops the texts shown when the effects were applied; from here on the list belongs to the turn
  // starts.
  b->texts.clear();
  // Burn takes 5 percent of the maximum 1000, so 50 at each of two turn starts. It is still listed
  // after the second, and the third removes it without another tick. Power_up counts down 2 then 1
  // and shows nothing in the third. Rampage, given 1 turn, outlasts all three and shows no number.
  struct Turn {
    int32_t hp;
    std::vector<std::string> texts;
    bool burn, power, rampage;  // still listed after the turn start
  } turns[] = {
    { 950, { "enemy0 Strengthen 2", "enemy0 Rampage" }, true, true, true },
    { 900, { "enemy0 Strengthen 1", "enemy0 Rampage" }, true, true, true },
    { 900, { "enemy0 Rampage" }, false, false, true },
  };
  int n = 0;
  for (const auto& t : turns) {
    ++n;
    b->texts.clear();
    EXPECT_EQ(turnStart(*unit), "") << "turn " << n;
    EXPECT_EQ(unit->health_manager->current_hp, t.hp) << "turn " << n;
    std::vector<std::string> shown;
    // Texts with " HP" report the burn's damage, which the HP figure already checks; leaving them
    // out keeps the expected lists to the effects shown.
    for (const auto& text : b->texts) {
      if (text.find(" HP") == std::string::npos) shown.push_back(text);
    }
    EXPECT_EQ(shown, t.texts) << "turn " << n;
    EXPECT_EQ(stored(engine.debuffs(), "burn") != nullptr, t.burn) << "turn " << n;
    EXPECT_EQ(stored(engine.buffs(), "power_up") != nullptr, t.power) << "turn " << n;
    EXPECT_EQ(stored(engine.buffs(), "rampage") != nullptr, t.rampage) << "turn " << n;
  }
  {  // a stun of one turn costs exactly the next turn
    BattleScope b2;
    auto stunned = enemy(b2);
    stunned->effects_manager->addDebuff(Value { { "effect", "stun" }, { "duration", 1 } });
    stunned->effects_manager->addDebuff(Value { { "effect", "tease" }, { "duration", 3 } });
    // Both records cost the turn, and the stun is reported first. Its single turn is used up by
    // this start, so the next one falls to the tease.
    EXPECT_EQ(turnStart(*stunned), "stun");
    EXPECT_EQ(turnStart(*stunned), "tease");
    stunned->effects_manager->removeEffect("tease");
    // Asks whether a status reported earlier still holds: once its record is removed, the answer
    // is empty and the turn is no longer lost.
    EXPECT_EQ(stunned->effects_manager->skipStatusStillActive("tease"), "");
    EXPECT_EQ(turnStart(*stunned), "");
  }
}

TEST(EffectsManagerTest, PerRecordTickAmounts) {
  // The base of 7 comes back unchanged without a record. Percent adds 10 percent of 250, giving
  // 32, and number adds its amount cut to a whole, 10.9 to 10, giving 17.
  EXPECT_EQ(EffectsManager::increaseOrDecreaseByObject(7, 250, nullptr), 7);
  const Value percent { { "calc_type", "percent" }, { "amount", 10 } };
  const Value number { { "calc_type", "number" }, { "amount", 10.9 } };
  EXPECT_EQ(EffectsManager::increaseOrDecreaseByObject(7, 250, &percent), 32);
  EXPECT_EQ(EffectsManager::increaseOrDecreaseByObject(7, 250, &number), 17);
  // Under skip_turn, burn and regeneration do nothing while cp_burn still takes its 30. A
  // restoration with amount_cp 0 falls back on its amount and adds 10 CP; with 25 it adds 25.
  // Venom_spread and infection change none of the three figures in this call.
  struct Case {
    Value record;
    bool skip;
    int32_t hp, cp;
    int32_t sp = 50;
  } cases[] = {
    { { { "effect", "venom_spread" }, { "calc_type", "number" }, { "amount", 10 } }, false, 1000, 500, 50 },
    { { { "effect", "reduce_ss" }, { "calc_type", "number" }, { "amount", 10 } }, false, 1000, 500, 40 },
    { { { "effect", "sp_regen" }, { "calc_type", "number" }, { "amount", 10 } }, false, 1000, 500, 60 },
    { { { "effect", "burn" }, { "effect_name", "Burn" }, { "calc_type", "percent" }, { "amount", 5 } },
      false,
      950,
      500 },
    { { { "effect", "burn" }, { "effect_name", "Burn" }, { "calc_type", "percent" }, { "amount", 5 } },
      true,
      1000,
      500 },
    { { { "effect", "burn" },
        { "effect_name", "Burn" },
        { "calc_type", "percent" },
        { "amount", 5 },
        { "duration", 0 } },
      false,
      1000,
      500 },
    { { { "effect", "cp_burn" }, { "calc_type", "number" }, { "amount_cp", 30 } }, true, 1000, 470 },
    { { { "effect", "infection" }, { "calc_type", "number" }, { "amount_reduce", 50 } }, false, 1000, 500 },
    { { { "effect", "restoration" }, { "calc_type", "number" }, { "amount", 10 }, { "amount_cp", 0 } },
      false,
      900,
      410 },
    { { { "effect", "restoration" }, { "calc_type", "number" }, { "amount", 10 }, { "amount_cp", 25 } },
      false,
      900,
      425 },
    { { { "effect", "regeneration" }, { "calc_type", "number" }, { "amount", 40 } }, true, 900, 400 },
  };
  for (const auto& c : cases) {
    BattleScope b;
    auto unit = enemy(b);
    // The two recovering effects need a unit below its maxima, or a gain would be cut off and look
    // like no effect.
    if (platform::getString(c.record, "effect") == "restoration" ||
        platform::getString(c.record, "effect") == "regeneration") {
      unit->health_manager->current_cp = 400;
      unit->health_manager->current_hp = 900;
    }
    if (c.skip) unit->give("skip_turn", 2, 0, true);
    unit->health_manager->max_sp = 100;
    unit->health_manager->current_sp = 50;
    auto record = makeEffectRecord(c.record);
    // A duration given by the case is kept, so the burn row with 0 really arrives with 0.
    if (!platform::has(c.record, "duration")) (*record)["duration"] = 2;  // a record counted down to 0 does nothing
    std::vector<std::string> status;
    // The record is passed in directly and stands in neither list, so the figures come from this
    // one record without the rest of a turn start.
    unit->effects_manager->handleEffectIfImmediately(record, status);
    EXPECT_EQ(unit->health_manager->current_hp, c.hp) << c.record.dump();
    EXPECT_EQ(unit->health_manager->current_cp, c.cp) << c.record.dump();
    EXPECT_EQ(unit->health_manager->current_sp, c.sp) << c.record.dump();
  }
}

// A parasite on the acting unit feeds its source, at the start of the acting unit's turn, a share of the acting
// unit's maximum or current HP; both are wounded, so the two shares and the source's gain all differ.
TEST(EffectsManagerTest, AParasiteFeedsItsSourceAShareOfTheVictimsMaximumOrCurrentHp) {
  // MAX takes 20 percent of 1000, so 200 passes from 300 to leave 100 and lifts the source from
  // 900 to 1100. CURRENT takes 20 percent of 300, so 60 passes. A share of the source's own 2000
  // would give neither figure.
  struct Case {
    const char* reduceType;
    int32_t victimHp, sourceHp;
  } cases[] = { { "MAX", 100, 1100 }, { "CURRENT", 240, 960 } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reduceType);
    BattleScope b;
    auto victim = enemy(b, 0);
    victim->health_manager->current_hp = 300;
    auto source = b->add(Kind::Enemy, "player", 1, "ene_2");
    source->fill(2000, 500);
    source->health_manager->current_hp = 900;
    // The parasite acts in its victim's own turn, so the victim is the acting unit here.
    b->attacker = victim;
    // The members from_team and from_number lead to the source; they must match the team and slot
    // the source was added with.
    auto record = makeEffectRecord({ { "effect", "parasite" },
                                     { "calc_type", "percent" },
                                     { "amount", 20 },
                                     { "reduce_type", c.reduceType },
                                     { "from_team", "player" },
                                     { "from_number", 1 },
                                     { "duration", 2 } });
    std::vector<std::string> status;
    victim->effects_manager->handleEffectIfImmediately(record, status);
    EXPECT_EQ(victim->health_manager->current_hp, c.victimHp);
    EXPECT_EQ(source->health_manager->current_hp, c.sourceHp);
  }
}

TEST(EffectsManagerTest, InstantEffects) {
  // The target is wounded (300 of 1000 HP, 400 of 500 CP) and the attacker is too (900 of 2000 HP, 100 of 500 CP),
  // so that a share of a maximum, a share of a current figure, HP and CP each give their own figure, and what the
  // attacker gains is never cut by its maximum.
  struct Case {
    // The limit of kill_instant_under is strict: 30 percent of 1000 is 300, which survives, while
    // 299 dies. Lock works the same way at half the maximum: 499 becomes locked, 500 becomes
    // weaken. Current_hp_drain takes 60, a share of the 300 held, even when given MAX.
    Value record;
    int32_t hpBefore;
    // Some CP and SP rows traced: cp_drain by CURRENT takes 20 percent of 400, so 80, and by MAX
    // 100. Instant_drain_sp takes 45 of 90, and the attacker gains half of that cut to a whole,
    // 22. Instant_cp_recover adds 30 as a number and nothing as a percent.
    int32_t hp, cp, sp;  // the target's after (from 400 CP and 90 SP)
    int32_t attackerHp, attackerCp, attackerSp;
    const char* stored;  // a debuff that the effect stores instead, or ""
  } cases[] = {
    { { { "effect", "kill_instant_under" }, { "amount", 30 } }, 300, 300, 400, 90, 900, 100, 0, "" },
    { { { "effect", "kill_instant_under" }, { "amount", 30 } }, 299, 0, 400, 90, 900, 100, 0, "" },
    { { { "effect", "current_hp_drain" }, { "amount", 20 }, { "reduce_type", "MAX" } },
      300,
      240,
      400,
      90,
      960,
      100,
      0,
      "" },
    { { { "effect", "hp_drain" }, { "amount", 20 }, { "reduce_type", "MAX" } }, 300, 100, 400, 90, 1100, 100, 0, "" },
    { { { "effect", "hp_drain" }, { "amount", 20 }, { "reduce_type", "CURRENT" } },
      300,
      240,
      400,
      90,
      960,
      100,
      0,
      "" },
    { { { "effect", "current_cp_drain" }, { "amount", 20 }, { "reduce_type", "MAX" } },
      300,
      300,
      300,
      90,
      900,
      200,
      0,
      "" },
    { { { "effect", "cp_drain" }, { "amount", 20 }, { "reduce_type", "MAX" } }, 300, 300, 300, 90, 900, 200, 0, "" },
    { { { "effect", "cp_drain" }, { "amount", 20 }, { "reduce_type", "CURRENT" } },
      300,
      300,
      320,
      90,
      900,
      180,
      0,
      "" },
    { { { "effect", "instant_reduce_hp" }, { "amount", 20 }, { "calc_type", "percent" }, { "reduce_type", "MAX" } },
      300,
      100,
      400,
      90,
      900,
      100,
      0,
      "" },
    { { { "effect", "instant_reduce_hp" }, { "amount", 20 }, { "calc_type", "percent" }, { "reduce_type", "CURRENT" } },
      300,
      240,
      400,
      90,
      900,
      100,
      0,
      "" },
    { { { "effect", "instant_drain_sp" }, { "amount", 50 } }, 300, 300, 400, 45, 900, 100, 22, "" },
    { { { "effect", "instant_cp_recover" },
        { "effect_name", "Attack Recover CP" },
        { "amount", 30 },
        { "calc_type", "percent" } },
      300,
      300,
      400,
      90,
      900,
      100,
      0,
      "" },
    { { { "effect", "instant_cp_recover" },
        { "effect_name", "Attack Recover CP" },
        { "amount", 30 },
        { "calc_type", "number" } },
      300,
      300,
      430,
      90,
      900,
      100,
      0,
      "" },
    { { { "effect", "lock" }, { "duration", 2 }, { "amount", 10 } }, 499, 499, 400, 90, 900, 100, 0, "locked" },
    { { { "effect", "lock" }, { "duration", 2 }, { "amount", 10 } }, 500, 500, 400, 90, 900, 100, 0, "weaken" },
    { { { "effect", "sacrifice_self_health" } }, 300, 1, 400, 90, 900, 100, 0, "" },
  };
  for (const auto& c : cases) {
    BattleScope b;
    auto target = enemy(b, 0);
    target->fill(1000, 500, 100);
    target->health_manager->current_hp = c.hpBefore;
    target->health_manager->current_cp = 400;
    target->health_manager->current_sp = 90;
    auto attacker = b->add(Kind::Enemy, "player", 0, "ene_2");
    attacker->fill(2000, 500, 100);
    attacker->health_manager->current_hp = 900;
    attacker->health_manager->current_cp = 100;
    b->attacker = attacker;
    const std::string id = platform::getString(c.record, "effect");
    const std::string what = c.record.dump();
    // Passes a temporary copy, so the handler may change its record without touching the case that
    // the messages below were made from.
    target->effects_manager->addDebuff(Value(c.record));
    EXPECT_EQ(target->health_manager->current_hp, c.hp) << what << " from " << c.hpBefore;
    EXPECT_EQ(target->health_manager->current_cp, c.cp) << what;
    EXPECT_EQ(target->health_manager->current_sp, c.sp) << what;
    EXPECT_EQ(attacker->health_manager->current_hp, c.attackerHp) << what;
    EXPECT_EQ(attacker->health_manager->current_cp, c.attackerCp) << what;
    EXPECT_EQ(attacker->health_manager->current_sp, c.attackerSp) << what;
    if (*c.stored) {
      EXPECT_NE(stored(target->effects_manager->debuffs(), c.stored), nullptr) << id;
    } else {
      EXPECT_TRUE(target->effects_manager->debuffs().empty()) << id << ": an instant effect stores no record";
    }
  }
  {  // a shield replaces what is left of the last one
    BattleScope b;
    auto unit = enemy(b);
    unit->health_manager->amount_shield = 500;
    unit->effects_manager->addBuff(Value { { "effect", "shield" }, { "amount", 80 } });
    EXPECT_EQ(unit->health_manager->amount_shield, 80);
    EXPECT_TRUE(unit->effects_manager->buffs().empty());
  }
  {  // a heal of 10 percent of 2000 under "plus_extra_hp" 50 heals 300
    BattleScope b;
    auto unit = enemy(b);
    unit->fill(2000, 0);
    unit->health_manager->current_hp = 100;
    unit->give("plus_extra_hp", 2, 50);
    // The base heal is 200; the extra 50 percent is taken of that heal, not of the maximum, which
    // adds 100 and brings 100 HP to 400.
    unit->effects_manager->addBuff(Value { { "effect", "heal" }, { "amount", 10 }, { "calc_type", "percent" } });
    EXPECT_EQ(unit->health_manager->current_hp, 400);
  }
}

// Which effect forbids a skill depends on its type: restriction stops type 1 but not type 6,
// meridian_seal stops type 6, and snake_mark stops type 11. With restriction and meridian_seal
// together, the message is the one for restriction. The barrier row refuses without a message,
// since nothing was clicked.
TEST(EffectsManagerTest, SkillUseRules) {
  struct Case {
    std::vector<const char*> effects;
    int32_t skillType;
    bool clicked;
    bool allowed;
    const char* message;
  } cases[] = {
    { { "restriction", "meridian_seal" }, 1, true, false, "Cannot use that while restricted." },
    { { "restriction" }, 6, true, true, "" },
    { { "ecstasy" }, 6, true, true, "" },
    { { "meridian_seal" }, 6, true, false, "Cannot use that while under Meridian Seal." },
    { { "snake_mark" }, 11, true, false, "Cannot use that while under Snake Mark." },
    { {}, 11, true, true, "" },
    { { "barrier" }, 3, false, false, "" },
  };
  for (const auto& c : cases) {
    BattleScope b;
    auto unit = character(b, "");
    for (const char* e : c.effects) unit->give(e, 2, 0, true);
    const bool allowed =
        unit->effects_manager->canPlayerUseSkill("player", 1, Value { { "skill_type", c.skillType } }, c.clicked);
    EXPECT_EQ(allowed, c.allowed) << c.skillType;
    EXPECT_EQ(b->messages.empty() ? "" : FIRST_OF(b->messages), c.message);
  }
}

// A sheet stat takes the flat sum of its talent and senjutsu stats and then their summed percentage; a stat limited
// to skills the battle is not using, and every stat while passives are off, count for nothing.
TEST(EffectsManagerTest, ASheetStatTakesFlatAndPercentStatsOfTalentsAndSenjutsu) {
  TalentSkillLevel::constructData(Value::parse(R"([
    {"id":"skill_1301:1","passive_stats":[{"field":"dodge","calc":"number","amount":4},
                                          {"field":"dodge","calc":"percent","amount":10},
                                          {"field":"accuracy","calc":"percent","amount":50},
                                          {"field":"dodge","calc":"number","amount":100,"skills":["skill_9"]}]}])"));
  SenjutsuSkillLevel::constructData(Value::parse(R"([
    {"id":"skill_3301:1","passive_stats":[{"field":"dodge","calc":"number","amount":6},
                                          {"field":"dodge","calc":"percent","amount":20},
                                          {"field":"critical","calc":"number","amount":3}]}])"));
  // For dodge, 50 + 4 + 6 = 60 is raised by 10 + 20 = 30 percent to 78. Raising by the two
  // percentages one after the other would give another figure. The row of 100 stays out because it
  // is limited to skill_9, and a stat with no rows gives back the base.
  struct Case {
    const char* field;
    bool passivesOff;
    double stat;
  } cases[] = {
    { "dodge", false, (50 + 4 + 6) * 1.3 },
    { "accuracy", false, 50 * 1.5 },
    { "critical", false, 53 },
    { "combustion", false, 50 },
    { "dodge", true, 50 },
  };
  for (const Case& c : cases) {
    BattleScope b;
    auto unit = b->add(Kind::Character, "player", 1, "char_7");
    Value record = effectsCharacter("skill_1301:1");
    // Must be written before record() hands the value to the unit.
    record["character_inventory"]["char_senjutsu_skills"] = "skill_3301:1";
    unit->record(record);
    unit->fill(1000, 500);
    if (c.passivesOff) unit->give("disable_passives", 2, 0, true);
    EXPECT_DOUBLE_EQ(unit->effects_manager->applyPassiveSheetStat(unit.get(), c.field, 50), c.stat)
        << c.field << (c.passivesOff ? ", passives off" : "");
  }
}

TEST(EffectsManagerTest, PassiveQueriesFromTalentsSenjutsuAndGear) {
  TalentSkillLevel::constructData(Value::parse(R"([
    {"id":"skill_1003:1","increase_max_hp":10},
    {"id":"skill_1046:1","increase_max_hp":77},
    {"id":"skill_1010:2","increase_max_cp":5,"increase_charge":10},
    {"id":"skill_100001:1","increase_max_cp":8,"cooldown_decrease":2},
    {"id":"skill_1300:1","passive_stats":[{"field":"critical","calc":"percent","amount":20},
                                          {"field":"weapon_accuracy","calc":"percent","amount":50},
                                          {"field":"damage","calc":"number","amount":5,"element":3},
                                          {"field":"damage","calc":"number","amount":7,"skills":["skill_9"]}]}])"));
  SenjutsuSkillLevel::constructData(Value::parse(R"([{"id":"skill_3005:1","increase_max_hp":10}])"));
  WeaponBuffs::constructData(Value::parse(R"([{"id":"wpn_1","effects":[
      {"effect":"increase_accuracy","amount":10},{"effect":"increase_accuracy","amount":0},
      {"effect":"dodge_ignore","amount":3}]}])"));
  BattleScope b;
  auto unit = b->add(Kind::Character, "player", 1, "char_7");
  // The order of the talents is part of the test. Two of them raise maximum HP and two raise
  // maximum CP, and the queries below pick from opposite ends of the list: 10 percent of 1000 from
  // the first, and 8 from the last.
  Value record = effectsCharacter("skill_1003:1,skill_1046:1,skill_1010:2,skill_100001:1,skill_1300:1", "wpn_1");
  record["character_inventory"]["char_senjutsu_skills"] = "skill_3005:1";
  unit->record(record);
  unit->fill(1000, 500);
  auto& engine = *unit->effects_manager;

  EXPECT_EQ(engine.getIncreaseMaxHPByTalent(1000), 100) << "the first talent that is on decides";
  EXPECT_EQ(engine.getIncreaseMaxCPByTalent(), 8) << "the last talent that is on decides";
  EXPECT_EQ(engine.getIncreaseMaxHPBySenjutsu(1000), 100);
  EXPECT_EQ(engine.getIncreaseChargeCPByTalent(), 10);
  EXPECT_DOUBLE_EQ(engine.applyPassiveSheetStat(unit.get(), "critical", 50), 60);
  EXPECT_DOUBLE_EQ(engine.applyPassiveSheetStat(unit.get(), "dodge", 50), 50);

  // The damage of 5 is bound to element 3 and counts for a "skill" attack of type 3, but not for a
  // "talent" attack of the same type. The 7 is bound to skill_9, whatever its element. The weapon
  // attack meets neither condition.
  struct Scope {
    const char* attackType;
    int32_t skillType;
    const char* skill;
    double damage;
  } scopes[] = {
    { "skill", 3, "skill_1", 5 }, { "talent", 3, "skill_1", 0 }, { "skill", 1, "skill_9", 7 }, { "weapon", 0, "", 0 }
  };
  for (const auto& s : scopes) {
    b->attack_type = s.attackType;
    b->skill_type = s.skillType;
    b->skill_id = s.skill;
    EXPECT_DOUBLE_EQ(engine.sumPassiveStatFor(unit.get(), "damage", "number"), s.damage) << s.attackType << s.skill;
  }

  // One list per equipped piece: weapon, back item and accessory, with the weapon's rows first.
  // The weapon_accuracy passive of 50 percent turns an increase_accuracy of 10 into 15 and leaves
  // 0 at 0.
  const Value& gear = engine.getAllCharacterSetEffects();
  ASSERT_EQ(gear.size(), 3u);
  EXPECT_DOUBLE_EQ(platform::getNumber(ITEM_OF(gear[0], 0), "amount"), 15) << "weapon accuracy scaled by the passive";
  EXPECT_DOUBLE_EQ(platform::getNumber(ITEM_OF(gear[0], 1), "amount"), 0);
  // Both increase_accuracy rows belong to the family, the one with amount 0 included; dodge_ignore
  // does not.
  EXPECT_EQ(engine.getEquippedSetForEffects("accuracy").size(), 2u);
  EXPECT_TRUE(engine.getEquippedSetForEffects("cp_costing", false).empty());
  // Shared ownership keeps these lists alive when the manager builds new ones. The check after the
  // rebuild goes through this pointer, not through the reference taken earlier.
  const std::shared_ptr<const Value> held = engine.heldSetEffects();
  // Switches off the weapon's list alone, so 3 lists become 2; disable_items_effect below takes
  // away the remaining ones.
  unit->give("disable_weapon_effect", 2, 0, true);
  EXPECT_EQ(engine.getAllCharacterSetEffects().size(), 2u);
  EXPECT_EQ(held->size(), 3u) << "lists held through a rebuild stand as they were";
  EXPECT_TRUE(engine.getEquippedSetForEffects("accuracy").empty()) << "a family's rows follow the rebuilt lists";
  unit->give("disable_items_effect", 2, 0, true);
  EXPECT_TRUE(engine.getAllCharacterSetEffects().empty());

  unit->give("disable_passives", 2, 0, true);
  EXPECT_EQ(engine.getIncreaseMaxHPByTalent(1000), 0);
  EXPECT_EQ(engine.getIncreaseMaxHPBySenjutsu(1000), 100) << "senjutsu ignores the passive switch";

  // An NPC answers with 0 and with empty lists, though the tables are still filled at this point.
  BattleScope other;
  auto npc = other->add(Kind::Npc, "player", 1, "npc_1");
  EXPECT_EQ(npc->effects_manager->getIncreaseChargeCPByTalent(), 0);
  EXPECT_TRUE(npc->effects_manager->getAllCharacterSetEffects().empty());
  TalentSkillLevel::reset();
  SenjutsuSkillLevel::reset();
  WeaponBuffs::reset();
}

TEST(EffectsManagerTest, PerTurnGearAndPassives) {
  WeaponBuffs::constructData(Value::parse(R"([
    {"id":"wpn_loss","effects":[{"effect":"hp_cp_loss_per_turn","amount":100,"calc_type":"percent"}]},
    {"id":"wpn_power","effects":[{"effect":"power_up_when","chance":50}]}])"));
  // A loss of 100 percent would take all 40 HP but stops at 1, so this gear does not kill its
  // wearer. The power_up_when row acts strictly below its 50 percent: 50 of 100 HP does nothing,
  // 49 brings power_up.
  struct Case {
    const char* weapon;
    int32_t hp, maxHp;
    int32_t hpAfter;
    bool strengthened;
  } cases[] = {
    { "wpn_loss", 40, 40, 1, false },
    { "wpn_power", 50, 100, 50, false },
    { "wpn_power", 49, 100, 49, true },
  };
  for (const auto& c : cases) {
    BattleScope b;
    auto unit = character(b, "", c.weapon);
    // Replaces the 1000 HP that character() gave with the maximum of the case, so this must come
    // before the current HP is set.
    unit->fill(c.maxHp, 0);
    unit->health_manager->current_hp = c.hp;
    unit->effects_manager->checkPassiveEffects();
    EXPECT_EQ(unit->health_manager->current_hp, c.hpAfter) << c.weapon << c.hp;
    EXPECT_EQ(unit->effects_manager->hadEffect("power_up"), c.strengthened) << c.weapon << c.hp;
  }
  WeaponBuffs::reset();
}

TEST(EffectsManagerTest, CooldownCutsOncePerSkill) {
  // The cooldown_chance of 100 makes the cut certain; a refusal below therefore comes from the
  // skill having been asked before, or from the passives being off.
  TalentSkillLevel::constructData(Value::parse(R"([{"id":"skill_1057:1","cooldown_chance":100,"chance":0}])"));
  BattleScope b;
  auto unit = character(b, "skill_1057:1");
  auto& engine = *unit->effects_manager;
  EXPECT_TRUE(engine.getCooldownReduceFromTalent("skill_5"));
  EXPECT_FALSE(engine.getCooldownReduceFromTalent("skill_5")) << "the second cast of a skill gets no cut";
  EXPECT_TRUE(engine.getCooldownReduceFromTalent("skill_6"));
  unit->give("disable_passives", 2, 0, true);
  EXPECT_FALSE(engine.getCooldownReduceFromTalent("skill_7"));
  // The skill is written down before the passives are looked at, so the refusal above has used up
  // the one chance of skill_7.
  EXPECT_FALSE(engine.checkTempForTalent("skill_7")) << "a skill asked with passives off is still recorded";
  EXPECT_EQ(engine.getCooldownReduceBySenjutsu("skill_5"), 0);

  auto npc = b->add(Kind::Npc, "player", 2, "npc_1");
  EXPECT_FALSE(npc->effects_manager->getCooldownReduceFromTalent("skill_5"));
  // The same holds for a unit without talents: the answer is no, yet the skill is in the list.
  EXPECT_EQ(npc->effects_manager->cooldownListFromTalent.size(), 1u);
  TalentSkillLevel::reset();
}

TEST(EffectsManagerTest, TalentGearAndScopeQueries) {
  TalentSkillLevel::constructData(Value::parse(R"([
    {"id":"skill_1001:1","amount_deduct":40},
    {"id":"skill_1006:1","increase_accuracy":6,"increase_dodge":4},
    {"id":"skill_1033:1","chance":30,"amount":12},
    {"id":"skill_1007:1","receive_damage_prc":15,"stun_chance":9,"reduce_damage_taken":5},
    {"id":"skill_1107:1","reduce_damage_taken":50},
    {"id":"skill_1400:1","effects":[{"effect":"attack_extra_accuracy","amount":3,"duration":0}],
     "passive_stats":[{"field":"cast_heal_hp","calc":"number","amount":20,"element":3},
                      {"field":"cast_heal_cp","calc":"percent","amount":10}]}])"));
  // Supplies the skill types that checkCastHeal needs to match a cast against a passive limited to
  // an element.
  SkillLibrary::constructData(Value::parse(R"([{"id":"skill_30","type":3},{"id":"skill_40","type":1}])"));
  WeaponBuffs::constructData(Value::parse(R"([{"id":"wpn_g","effects":[
      {"effect":"dodge_ignore","amount":2.5},{"effect":"ignore_dodge","amount":1},
      {"effect":"block_damage","duration":2},{"effect":"block_damage","duration":4}]}])"));
  BattleScope b;
  auto unit = character(b, "skill_1001:1,skill_1006:1,skill_1033:1,skill_1007:1,skill_1107:1,skill_1400:1", "wpn_g");
  auto& e = *unit->effects_manager;
  EXPECT_EQ(e.getReduceTaijutsuImprove(), 40);
  EXPECT_EQ(e.getIncreaseAccuracyByTalent(), 6);
  EXPECT_EQ(e.getIncreaseDodgeByTalent(), 4);
  EXPECT_DOUBLE_EQ(e.getChanceToRecoverPercentHPCP().chance, 30);
  EXPECT_DOUBLE_EQ(e.getChanceToRecoverPercentHPCP().amount, 12);
  EXPECT_DOUBLE_EQ(e.getReboundAsDamageByTalent(), 15);
  EXPECT_DOUBLE_EQ(e.getReduceDamageTakenByTalent(unit.get()), 5) << "skill_1107 does not count";
  // The two rows, 2.5 and 1, add up to 3.5, and the whole number returned is 4.
  EXPECT_EQ(e.getDodgeIgnore(), 4);
  // Two block_damage rows with 2 and 4 turns do not add up to 6; one of them decides, and here it
  // is 4.
  EXPECT_EQ(e.getParryStunTurns(), 4);

  auto defender = enemy(b);
  defender->give("power_up");
  defender->give("energize");
  // The talent's amount of 3 counts once for each of the defender's two buffs, giving 6. With the
  // sides swapped the attacker has no such talent, so the result is 0.
  EXPECT_EQ(EffectsManager::getAttackExtraAccuracy(unit.get(), defender.get()), 6);
  EXPECT_EQ(EffectsManager::getAttackExtraAccuracy(defender.get(), unit.get()), 0);

  // Skill_30 has type 3 and meets the element of the HP passive, so it heals 20; skill_40 has type
  // 1 and does not. The CP passive has no element and gives both casts 10 percent of the maximum
  // 500, so 50, not a share of the 100 held.
  struct Cast {
    const char* skill;
    int32_t hpGained, cpGained;
  } casts[] = { { "skill_30", 20, 50 }, { "skill_40", 0, 50 } };
  for (const auto& c : casts) {
    // Starts both casts from the same figures, so the second does not build on what the first
    // healed.
    unit->fill(1000, 500);
    unit->health_manager->current_hp = 500;
    unit->health_manager->current_cp = 100;
    e.checkCastHeal(c.skill);
    EXPECT_EQ(unit->health_manager->current_hp, 500 + c.hpGained) << c.skill;
    EXPECT_EQ(unit->health_manager->current_cp, 100 + c.cpGained) << c.skill;
  }

  // For a talent the skill id decides, with the level after the colon left aside, and the type of
  // 9 plays no part. For "skill" and "senjutsu" attacks type 6 makes it taijutsu, but a weapon
  // attack with type 6 is not.
  struct Taijutsu {
    const char* attackType;
    const char* skill;
    int32_t type;
    bool taijutsu;
  } attacks[] = { { "talent", "skill_1003:2", 9, true },
                  { "talent", "skill_131871", 9, true },
                  { "talent", "skill_1006", 9, false },
                  { "skill", "skill_5", 6, true },
                  { "weapon", "", 6, false },
                  { "senjutsu", "skill_3001", 6, true } };
  for (const auto& a : attacks) {
    b->attack_type = a.attackType;
    b->skill_id = a.skill;
    b->skill_type = a.type;
    EXPECT_EQ(e.isTaijutsuAttack(), a.taijutsu) << a.attackType << " " << a.skill;
  }

  unit->give("disable_passives", 2, 0, true);
  EXPECT_EQ(e.getIncreaseAccuracyByTalent(), 0);
  EXPECT_DOUBLE_EQ(e.getReduceDamageTakenByTalent(unit.get()), 5) << "the whole-list scans ignore the switch";
  TalentSkillLevel::reset();
  SkillLibrary::reset();
  WeaponBuffs::reset();
}

TEST(EffectsManagerTest, OneUnitsTeardownLeavesTheOthersTexts) {
  BattleScope b;
  auto gone = enemy(b, 0);
  auto staying = enemy(b, 1);
  // The unit is torn down by hand while the battle goes on, and the shared pointer keeps the
  // object itself alive. The other unit must still be able to show its texts in the battle both
  // belong to.
  gone->effects_manager->destroy();
  gone->health_manager->destroy();
  staying->effects_manager->addBuff(Value { { "effect", "power_up" }, { "duration", 2 }, { "amount", 10 } });
  EXPECT_EQ(b->texts, (std::vector<std::string> { "enemy1 Strengthen" }));
  // A destroyed manager still has to answer queries, with empty lists, as other units may ask it
  // before the battle lets go of the unit.
  EXPECT_TRUE(gone->effects_manager->buffs().empty());
  EXPECT_TRUE(gone->effects_manager->getActiveBuff("").empty());
}

}  // namespace
}  // namespace dw::test
