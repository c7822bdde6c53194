/*
 * Checks how a unit's health_manager changes HP, CP, SP and shield under hits, heals, costs,
 * charges, drains and revives. Each case opens its own BattleScope, adds units to it, fills their
 * values, gives effects where needed, and then calls the manager. The results are read from the
 * manager's fields and from what the battle recorded, such as texts, deaths and a pending death
 * trigger. Skill and gear tables are shared static state: a test loads them before it builds its
 * units and resets them at its end, so that no entry reaches the next test.
 */
#include <gtest/gtest.h>

#include "Combat/BattleRoll.h"
#include "Storage/Character.h"
#include "Storage/GearBuffs.h"
#include "Storage/SkillLevelTables.h"
#include "UnitFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// A character record owning the talents and senjutsu of the list texts, wearing the weapon.
Value healthCharacter(const std::string& talents, const std::string& senjutsu = "", const std::string& weapon = "",
                      int32_t water = 0) {
  // The two skill lists are texts of id and level, such as "skill_3101:2", which match the ids of
  // the level tables. The water key must keep the spelling used here, since the healing bonus is
  // read through it. An empty weapon or list means that the unit has none.
  return Value { { "char_id", 7 },
                 { "character_data", { { "character_id", 7 }, { "character_level", 60 } } },
                 { "character_sets", { { "weapon", weapon } } },
                 { "character_points", { { "atrrib_water", water } } },
                 { "character_inventory",
                   { { "char_talent_skills", talents }, { "char_senjutsu_skills", senjutsu } } } };
}

// Units that are not the player's own slot read their talents from their record.
std::shared_ptr<TestUnit> character(BattleScope& b, const Value& record, int32_t slot = 1) {
  // Slot 1 is the default, so the battle texts of these units begin with "player1".
  auto unit = b->add(Kind::Character, "player", slot, "char_7");
  unit->record(record);
  return unit;
}

TEST(HealthManagerTest, PinnedHpValues) {
  // In "TEST" mode ene_9001 is set to the dummy value for both current and maximum HP, whatever is
  // asked. In "MISSION" it is held at 1 even when 500 is asked. An immortal unit only has a floor
  // of 1, so 20 stays 20. The last case shows that setCurrentHP does not stop at 0 for an ordinary
  // unit: -3 is stored as -3.
  struct Case {
    const char* id;
    const char* mode;
    bool immortal;
    double asked;
    int32_t hp;
    int32_t maxHp;
  } cases[] = {
    { "ene_9001", "TEST", false, -50, HealthManager::TRAINING_DUMMY_HP, HealthManager::TRAINING_DUMMY_HP },
    { "ene_9001", "MISSION", false, 500, 1, 1000 },
    { "ene_2086", "MISSION", false, -3, 1, 1000 },
    { "ene_1", "MISSION", true, -3, 1, 1000 },
    { "ene_1", "MISSION", true, 20, 20, 1000 },
    { "ene_1", "MISSION", false, -3, -3, 1000 },
  };
  for (const auto& c : cases) {
    BattleScope b;
    b->mode = c.mode;
    auto unit = b->add(Kind::Enemy, "enemy", 0, c.id);
    // Sets the maximum and the current HP and CP together. Tests that need a partly drained unit
    // lower the current value afterwards.
    unit->fill(1000, 100);
    unit->health_manager->debugImmortal = c.immortal;
    unit->health_manager->setCurrentHP(c.asked);
    EXPECT_EQ(unit->health_manager->current_hp, c.hp) << c.id << " " << c.mode;
    EXPECT_EQ(unit->health_manager->max_hp, c.maxHp) << c.id << " " << c.mode;
  }
}

// The head survives at 1 HP only when it is the boss head, stands in slot 1 of the enemy team and
// another part still lives. Each case after the first breaks one of the last two conditions and
// ends at 0.
TEST(HealthManagerTest, LimbHeadKeepsOneHpWhileAnotherPartLives) {
  struct Case {
    const char* team;
    int32_t slot;
    bool othersAlive;
    int32_t hpAfter;
  } cases[] = {
    { "enemy", 1, true, 1 },
    { "enemy", 1, false, 0 },
    { "enemy", 0, true, 0 },
    { "player", 1, true, 0 },
  };
  for (const auto& c : cases) {
    BattleScope b;
    b->bossHead = "ene_head";
    for (int32_t slot = 0; slot < 3; ++slot) {
      // Keeps the head's own slot free on the enemy side. For the player case nothing is skipped,
      // so all three enemy slots hold living parts and only the team differs.
      if (slot == c.slot && std::string(c.team) == "enemy") continue;
      // A part filled with 0 HP is on the field but dead, so it must not protect the head.
      b->add(Kind::Enemy, "enemy", slot, "ene_part")->fill(c.othersAlive ? 100 : 0, 0);
    }
    auto head = b->add(Kind::Enemy, c.team, c.slot, "ene_head");
    head->fill(500, 0);
    // More than the head's 500 HP, so without the rule it would fall in one hit.
    head->health_manager->reduceHealth(900);
    EXPECT_EQ(head->health_manager->current_hp, c.hpAfter) << c.team << c.slot << " alive " << c.othersAlive;
  }
}

TEST(HealthManagerTest, SkillCpCost) {
  // The entry for level 2 takes 25 percent off the cost. It applies only to the case whose record
  // lists "skill_3101:2".
  SenjutsuSkillLevel::constructData(Value::parse(R"([{"id":"skill_3101:2","reduce_cp_cost":25}])"));
  // "excitation" makes a skill free unless the caller ignores free casts. With the reduction, 30
  // less 25 percent is 22.5 and comes out as 23. When both cost fields are present the skill's own
  // cost wins, 30 over 90. A talent cost of 90.7 is cut to 90, and a negative cost becomes 0.
  struct Case {
    Value skill;
    const char* effect;
    bool sage;
    bool ignoreFree;
    int32_t cost;
  } cases[] = {
    { { { "skill_cp_cost", 40 } }, "excitation", false, false, 0 },
    { { { "skill_cp_cost", 40 } }, "excitation", false, true, 40 },
    { { { "skill_cp_cost", 30 } }, "", true, false, 23 },
    { { { "skill_cp_cost", 30 }, { "talent_skill_cp_cost", 90 } }, "", false, false, 30 },
    { { { "talent_skill_cp_cost", 90.7 } }, "", false, false, 90 },
    { { { "skill_cp_cost", -5 } }, "", false, false, 0 },
  };
  for (const auto& c : cases) {
    BattleScope b;
    auto unit = character(b, healthCharacter("", c.sage ? "skill_3101:2" : ""));
    unit->fill(1000, 100);
    if (*c.effect) unit->give(c.effect);
    EXPECT_EQ(unit->health_manager->getSkillCpAmount(c.skill, c.ignoreFree), c.cost) << c.skill.dump();
  }
  // Runs after the last case, since all cases read the same table.
  SenjutsuSkillLevel::reset();
}

TEST(HealthManagerTest, ChargeGainsAndItsReverse) {
  TalentSkillLevel::constructData(Value::parse(R"([{"id":"skill_1010:1","increase_charge":10}])"));
  // The charge is a percentage of the maximum CP: 25 percent of 1000 is 250. With the talent's 10
  // the gain is 270, which is 27 percent; an uncut 27.5 percent would give 275. The "Weapon" kind
  // takes neither the talent bonus nor the reversal, so both of those cases gain a plain 50, and
  // its text does not name the kind.
  struct Case {
    const char* talents;
    const char* effect;
    double percent;
    const char* kind;
    int32_t cpAfter;
    const char* text;
  } cases[] = {
    { "", "", 25, "Charge", 250, "player1 Charge + 250 CP" },
    { "skill_1010:1", "", 25, "Charge", 270, "player1 Charge + 270 CP" },
    { "skill_1010:1", "", 5, "Weapon", 50, "player1 + 50 CP" },
    { "", "reverse_charge", 5, "Weapon", 50, "player1 + 50 CP" },
  };
  for (const auto& c : cases) {
    BattleScope b;
    auto unit = character(b, healthCharacter(c.talents));
    unit->fill(1000, 1000);
    // The fill left CP at its maximum, where no gain could be seen. Starting from 0 makes the
    // final CP equal to the gain.
    unit->health_manager->current_cp = 0;
    if (*c.effect) unit->give(c.effect, 2, 0, true);
    unit->health_manager->chargePlayer(c.percent, c.kind);
    EXPECT_EQ(unit->health_manager->current_cp, c.cpAfter) << c.kind << " " << c.talents;
    ASSERT_FALSE(b->texts.empty());
    EXPECT_EQ(b->texts.back(), c.text);
  }
  {
    BattleScope b;
    auto unit = character(b, healthCharacter(""));
    unit->fill(1000, 1000);
    unit->health_manager->current_cp = 600;
    unit->give("reverse_charge", 2, 0, true);
    // Called without arguments it charges 25 percent. Under the reversal those 250 are taken away:
    // 600 - 250 = 350.
    unit->health_manager->chargePlayer();
    EXPECT_EQ(unit->health_manager->current_cp, 350);
    EXPECT_EQ(LAST_OF(b->texts), "player1 Reverse Charge -250 CP");
  }
  {  // the charge malus of "decrease_charge" is its record's amount: 25 percent less a fifth of it
    BattleScope b;
    auto unit = character(b, healthCharacter(""));
    unit->fill(1000, 1000);
    unit->health_manager->current_cp = 0;
    // The amount of 20 works on the percentage and not on the CP: 25 less a fifth is 20 percent,
    // and 20 percent of 1000 is 200.
    unit->give("decrease_charge", 2, 20, true);
    unit->health_manager->chargePlayer();
    EXPECT_EQ(unit->health_manager->current_cp, 200);
  }
  TalentSkillLevel::reset();
}

// With the plain label "-" the shield of 500 takes the hit first and only the rest reaches HP: 700
// leaves 200, so HP ends at 800. A hit equal to the shield empties it and still shows "-0 HP". The
// sign of the hit does not matter, so -700 acts like 700. Under the label "Burn -" the shield is
// passed by and stays at 500.
TEST(HealthManagerTest, PlainHitsAgainstTheShield) {
  struct Case {
    const char* label;
    int32_t hit;
    int32_t hpAfter;
    int32_t shieldAfter;
    const char* text;
  } cases[] = {
    { "-", 300, 1000, 200, "enemy0 Shield: 200" },
    { "-", 500, 1000, 0, "enemy0 -0 HP" },
    { "-", 700, 800, 0, "enemy0 -200 HP" },
    { "-", -700, 800, 0, "enemy0 -200 HP" },
    { "Burn -", 300, 700, 500, "enemy0 Burn -300 HP" },
  };
  for (const auto& c : cases) {
    BattleScope b;
    auto unit = b->add(Kind::Enemy, "enemy", 0, "ene_1");
    unit->fill(1000, 0);
    unit->health_manager->amount_shield = 500;
    unit->health_manager->reduceHealth(c.hit, c.label);
    EXPECT_EQ(unit->health_manager->current_hp, c.hpAfter) << c.label << c.hit;
    EXPECT_EQ(unit->health_manager->amount_shield, c.shieldAfter) << c.label << c.hit;
    EXPECT_EQ(LAST_OF(b->texts), c.text);
    // Compared without its sign, so the hit of -700 counts as 700 here as well.
    EXPECT_EQ(b->total_damage, std::abs(c.hit)) << "the latest damage is the hit before the shield";
  }
}

TEST(HealthManagerTest, HitsThatTakeNoHp) {
  {  // stored while "fast_forward" runs, then paid out when it has one turn left
    BattleScope b;
    auto unit = b->add(Kind::Enemy, "enemy", 0, "ene_1");
    unit->fill(1000, 0);
    // The returned record is the one the effect runs on, so changing it later changes the running
    // effect.
    auto record = unit->give("fast_forward", 3, 0, true);
    unit->health_manager->reduceHealth(100);
    // The second text shows the running sum, 100 + 50 = 150, and not the latest hit.
    unit->health_manager->reduceHealth(50);
    EXPECT_EQ(unit->health_manager->current_hp, 1000);
    EXPECT_EQ(b->texts, (std::vector<std::string> { "enemy0 Stored damage: 100", "enemy0 Stored damage: 150" }));
    unit->effects_manager->resetKnowledgeOfTime();
    EXPECT_EQ(unit->health_manager->current_hp, 1000) << "two turns left: kept";
    (*record)["duration"] = 1;
    // Now the whole sum is paid at once: 1000 - 150 = 850.
    unit->effects_manager->resetKnowledgeOfTime();
    EXPECT_EQ(unit->health_manager->current_hp, 850);
    EXPECT_EQ(LAST_OF(b->texts), "enemy0 Fast Forward: -150 HP");
    // The store is emptied with the payout, otherwise a further call would take the same damage
    // again.
    EXPECT_EQ(unit->knowledge_of_time.stored_damage, 0);
  }
  {  // "unyielding" takes nothing, yet the hit is the battle's latest damage
    BattleScope b;
    auto unit = b->add(Kind::Enemy, "enemy", 0, "ene_1");
    unit->fill(1000, 0);
    unit->give("unyielding");
    unit->health_manager->reduceHealth(400);
    EXPECT_EQ(unit->health_manager->current_hp, 1000);
    EXPECT_EQ(b->total_damage, 400);
    EXPECT_TRUE(b->texts.empty());
  }
  {  // a 0 hit of a self-targeted skill shows nothing; outside one it shows "-0 HP"
    BattleScope b;
    auto unit = b->add(Kind::Enemy, "enemy", 0, "ene_1");
    unit->fill(1000, 0);
    // This flag alone silences the zero hit. The same call below, with the flag off, shows a text.
    b->selfSkill = true;
    unit->health_manager->reduceHealth(0);
    EXPECT_TRUE(b->texts.empty());
    b->selfSkill = false;
    // A critical hit puts its word before the amount even when the amount is 0.
    b->critical = true;
    unit->health_manager->reduceHealth(0);
    EXPECT_EQ(LAST_OF(b->texts), "enemy0 Critical -0 HP");
  }
}

// The queue entry depends on the unit's kind and not on its side: an NPC on the player's team is
// queued as "ENEMY&NPC". A pet is added under "player" but queued with the team "player_pet".
TEST(HealthManagerTest, DeathsAreQueuedByKind) {
  struct Case {
    Kind kind;
    const char* team;
    const char* queued;
  } cases[] = {
    { Kind::Enemy, "enemy", "ENEMY&NPC enemy0" },
    { Kind::Npc, "player", "ENEMY&NPC player0" },
    { Kind::Pet, "player", "PET player_pet0" },
    { Kind::Character, "player", "CHAR player0" },
  };
  for (const auto& c : cases) {
    BattleScope b;
    auto unit = b->add(c.kind, c.team, 0, "unit");
    if (c.kind == Kind::Character) unit->record(healthCharacter(""));
    unit->fill(100, 50);
    unit->health_manager->amount_shield = 0;
    // This effect does two jobs. It is something for death to clear, and because it was running at
    // that moment passives_off_at_death must be set. The flag has to outlive the effect, since the
    // list is already empty when both are checked.
    unit->give("disable_passives", 2, 0, true);
    // Only the character case gets a pet. It takes no hit itself, so its fall from 80 to 0 HP can
    // only come from its owner's death.
    auto pet = c.kind == Kind::Character ? b->add(Kind::Pet, "player", 0, "pet_1") : nullptr;
    if (pet) pet->fill(80, 0);
    unit->health_manager->reduceHealth(150);
    EXPECT_EQ(b->deaths, (std::vector<std::string> { c.queued }));
    EXPECT_TRUE(unit->effects_manager->debuffs().empty()) << "death clears the effects";
    EXPECT_TRUE(unit->effects_manager->passives_off_at_death);
    EXPECT_TRUE(unit->health_manager->play_dead_animation);
    if (pet) { EXPECT_EQ(pet->health_manager->current_hp, 0) << "the character's pet falls with it"; }
    // The unit is already at 0 here. A further hit must not add a second entry to the queue.
    unit->health_manager->reduceHealth(10);
    EXPECT_EQ(b->deaths.size(), 1u) << "a death is queued once";
  }
}

// A unit at 0 HP ignores a plain heal. Only the "Revived HP +" label raises it, and not while
// "unyielding" runs. "internal_injury" blocks a heal without a text, and under "reverse_healing"
// the amount of -100 is taken from HP.
TEST(HealthManagerTest, Healing) {
  struct Case {
    const char* label;
    const char* effect;
    int32_t hpBefore;
    int32_t water;
    double heal;
    int32_t hpAfter;
    const char* text;
  } cases[] = {
    { "HP +", "", 0, 0, 100, 0, "" },
    { "Revived HP +", "", 0, 0, 100, 100, "player1 Revived HP +100 HP" },
    { "Revived HP +", "unyielding", 0, 0, 100, 0, "" },
    { "Absorb HP +", "", 500, 0, 45, 522, "player1 Absorb HP +22 HP" },
    { "HP +", "", 970, 10, 100, 1000, "player1 HP +110 HP" },
    { "HP +", "internal_injury", 500, 0, 100, 500, "" },
    { "HP +", "reverse_healing", 500, 0, -100, 400, "player1 Reverse Healing -100 HP" },
  };
  for (const auto& c : cases) {
    BattleScope b;
    auto unit = character(b, healthCharacter("", "", "", c.water));
    unit->fill(1000, 0);
    unit->health_manager->current_hp = c.hpBefore;
    // Every case runs with a shield up. An absorbed 45 then gives 22, half of it cut to a whole
    // number, while a plain heal keeps its full amount and "reverse_healing" takes its 100 from HP
    // in spite of the shield.
    unit->health_manager->amount_shield = 300;
    if (*c.effect) unit->give(c.effect, 2, 0, true);
    // With water at 10 a heal of 100 becomes 110. From 970 HP that stops at the maximum of 1000,
    // yet the text shows the full 110 and not the 30 that were gained.
    unit->health_manager->addHealth(c.heal, c.label);
    EXPECT_EQ(unit->health_manager->current_hp, c.hpAfter) << c.label << " " << c.effect;
    EXPECT_EQ(b->texts.empty() ? "" : LAST_OF(b->texts), c.text) << c.label << " " << c.effect;
  }
}

// A "turn" gain does not come from its amount, which is 0 here: it gives 11, in line with a tenth
// of the maximum 105, 10.5, rounded up. An "attacked" call with 35 also gives 11, but a negative
// amount gives nothing. "Recover SP +" drops the sign, so -20 adds 20, and it is the only one of
// these modes that shows a text.
TEST(HealthManagerTest, SpGains) {
  struct Case {
    const char* mode;
    double amount;
    int32_t gained;
    size_t texts;
  } cases[] = {
    { "turn", 0, 11, 0 }, { "attacked", 35, 11, 0 },      { "attacked", -35, 0, 0 },
    { "SP +", 7, 7, 0 },  { "Recover SP +", -20, 20, 1 },
  };
  for (const auto& c : cases) {
    BattleScope b;
    auto unit = b->add(Kind::Enemy, "enemy", 0, "ene_1");
    // The third value sets the maximum SP only. Current SP starts at 0, so the value read after
    // the call is the gain itself.
    unit->fill(100, 0, 105);
    unit->health_manager->addSP(c.mode, c.amount);
    EXPECT_EQ(unit->health_manager->current_sp, c.gained) << c.mode;
    EXPECT_EQ(b->texts.size(), c.texts) << c.mode;
    // The same unit is used again, so SP must still stand at the first gain. A second gain would
    // show as a higher value.
    unit->give("sage_mode");
    unit->health_manager->addSP(c.mode, c.amount);
    EXPECT_EQ(unit->health_manager->current_sp, c.gained) << "nothing under sage mode";
  }
}

TEST(HealthManagerTest, CastCostsAndGearReductions) {
  // The percent weapon cuts a cost of 100 to 80. The fixed cut of 150 is larger than the cost,
  // which then stops at 0 and does not give CP back.
  WeaponBuffs::constructData(Value::parse(R"([
    {"id":"wpn_pct","effects":[{"effect":"reduce_cp_consumption","calc_type":"percent","amount":20}]},
    {"id":"wpn_num","effects":[{"effect":"reduce_cp_consumption","calc_type":"number","cost_cp":150}]}])"));
  // A chance of 100 makes the free cast certain, so this case does not hang on a random roll.
  TalentSkillLevel::constructData(Value::parse(
      R"([{"id":"skill_1099:1","passive_stats":[{"field":"free_cast_chance","calc":"number","amount":100}]}])"));
  // Gear applies to the cast labels "skill" and "talent". Under "CP -" the same percent weapon
  // changes nothing and the full 100 is taken. A free cast shows its own text first and then a
  // cost of 0.
  struct Case {
    const char* weapon;
    const char* talents;
    const char* label;
    int32_t cpAfter;
    std::vector<std::string> texts;
  } cases[] = {
    { "wpn_pct", "", "skill", 420, { "player1 - 80 CP" } },
    { "wpn_num", "", "talent", 500, { "player1 - 0 CP" } },
    { "wpn_pct", "", "CP -", 400, { "player1 CP -100 CP" } },
    { "", "skill_1099:1", "skill", 500, { "player1 No Chakra Cost", "player1 - 0 CP" } },
  };
  for (const auto& c : cases) {
    BattleScope b;
    auto unit = character(b, healthCharacter(c.talents, "", c.weapon));
    unit->fill(1000, 500);
    unit->health_manager->reduceCP(100, c.label);
    EXPECT_EQ(unit->health_manager->current_cp, c.cpAfter) << c.weapon << " " << c.label;
    EXPECT_EQ(b->texts, c.texts);
  }
  {
    BattleScope b;
    auto unit = character(b, healthCharacter(""));
    unit->fill(1000, 500);
    // The whole cost is refused, and unlike a free cast it leaves no text at all.
    unit->give("cannot_reduced_cp");
    unit->health_manager->reduceCP(100, "skill");
    EXPECT_EQ(unit->health_manager->current_cp, 500);
    EXPECT_TRUE(b->texts.empty());
  }
  WeaponBuffs::reset();
  TalentSkillLevel::reset();
}

TEST(HealthManagerTest, RevivesAndDeathTriggers) {
  {
    BattleScope b;
    auto unit = b->add(Kind::Enemy, "enemy", 2, "ene_1");
    unit->fill(1000, 500, 100);
    // The dead state is written by hand instead of through a hit, so no death is queued and the
    // revive is tested alone.
    unit->health_manager->current_hp = 0;
    unit->health_manager->current_cp = 0;
    unit->health_manager->current_sp = 60;
    unit->health_manager->play_dead_animation = true;
    // Both percentages refer to the maximum: 30 percent of 1000 HP is 300 and 20 percent of 500 CP
    // is 100. SP is not restored but emptied, from 60 to 0, and the request for the dead animation
    // is withdrawn.
    unit->health_manager->applyGenericRevive({ { "calc", "percent" }, { "recover_hp", 30 }, { "recover_cp", 20 } });
    EXPECT_EQ(unit->health_manager->current_hp, 300);
    EXPECT_EQ(unit->health_manager->current_cp, 100);
    EXPECT_EQ(unit->health_manager->current_sp, 0);
    EXPECT_FALSE(unit->health_manager->play_dead_animation);
    EXPECT_EQ(b->texts, (std::vector<std::string> { "enemy2 Revived CP +100 CP", "enemy2 Revived!" }));
    EXPECT_EQ(b->player_target, 2) << "a revived enemy becomes the target when there is none";
    // The battle notes the revive for the whole team, under the team's name.
    EXPECT_TRUE(b->genericRevived["enemy"]);
  }
  {  // a talent whose death record carries a revive parks its damage and arms its clip instead of dying
    TalentSkillLevel::constructData(Value::parse(R"([{"id":"skill_1200:1","talent_skill_damage":1.5,
      "on_death":{"recover_hp":10,"calc":"percent","lock_talent":["skill_1200"],"label":"Last Stand"}}])"));
    BattleScope b;
    auto unit = character(b, healthCharacter("skill_1200:1"));
    // The parked damage is the unit's level times the talent's factor: 60 x 1.5 = 90.
    unit->level = 60;
    unit->fill(1000, 100);
    unit->health_manager->reduceHealth(2000);
    EXPECT_TRUE(b->deaths.empty());
    // The checks below read through this pointer, so the test has to stop here when nothing was
    // parked.
    ASSERT_TRUE(b->pending);
    EXPECT_EQ(b->pending->damage, 90);
    EXPECT_EQ(b->pending->label, "Last Stand");
    EXPECT_EQ(b->pending->skill_id, "skill_1200");
    // The revive is only stored with the pending trigger at this point.
    EXPECT_TRUE(b->pending->revive.has_value());
    EXPECT_TRUE(b->armed);
    EXPECT_EQ(b->lockedTalents, (std::vector<std::string> { "skill_1200" }));
    EXPECT_TRUE(unit->effects_manager->getActivateDeathTrigger().empty()) << "once per battle";
    TalentSkillLevel::reset();
  }
}

TEST(HealthManagerTest, UnyieldingSavesOnce) {
  TalentSkillLevel::constructData(Value::parse(R"([{"id":"skill_1050:1","effects":[{"effect":"unyielding"}]}])"));
  BattleScope b;
  auto unit = character(b, healthCharacter("skill_1050:1"));
  unit->fill(1000, 100, 50);
  unit->health_manager->current_sp = 40;
  // The hit is larger than the HP, which ends at 0 and not below. The death is held back as long
  // as the talent can still save the unit.
  unit->health_manager->reduceHealth(1500);
  EXPECT_EQ(unit->health_manager->current_hp, 0);
  EXPECT_TRUE(b->deaths.empty()) << "the revive talent decides at the next run";
  // This call does the saving. It returns true, puts HP at 1, spends all 40 SP and sets
  // unyielding_mode.
  EXPECT_TRUE(unit->health_manager->checkActivateUnyielding());
  EXPECT_EQ(unit->health_manager->current_hp, 1);
  EXPECT_EQ(unit->health_manager->current_sp, 0);
  EXPECT_TRUE(unit->unyielding_mode);
  // Brings the unit from 1 HP down again. The talent is used up by now, so the next check returns
  // false and plays "dead" instead, which is the only animation of the whole test.
  unit->health_manager->reduceHealth(10);
  EXPECT_FALSE(unit->health_manager->checkActivateUnyielding());
  EXPECT_EQ(unit->animations, (std::vector<std::string> { "dead" }));
  TalentSkillLevel::reset();
}

TEST(HealthManagerTest, CpDrainFromARecord) {
  // The stun depends on how much CP there is: the same drain of 40 stuns at 70 CP, where 30
  // remain, but not at 100, where 60 remain. In "reduce_cp" a given amount_cp of 40 wins over the
  // amount of 10. Ten percent of "MAX" is 50 of 500, which leaves 20, and ten percent of "CURRENT"
  // is 7 of 70, which leaves 63.
  struct Case {
    Value record;
    int32_t cpBefore;
    int32_t cpAfter;
    // The default lets the records that cannot stun leave this column out.
    bool stunned = false;
  } cases[] = {
    { { { "effect", "drain_cp_stun" }, { "amount", 40 }, { "calc_type", "number" }, { "amount_stun", 2 } },
      70,
      30,
      true },
    { { { "effect", "drain_cp_stun" }, { "amount", 40 }, { "calc_type", "number" }, { "amount_stun", 2 } },
      100,
      60,
      false },
    { { { "effect", "reduce_cp" }, { "amount", 10 }, { "amount_cp", 40 }, { "calc_type", "number" } }, 70, 30 },
    { { { "effect", "reduce_cp" }, { "amount", 10 }, { "calc_type", "percent" }, { "reduce_type", "MAX" } }, 70, 20 },
    { { { "effect", "reduce_cp" }, { "amount", 10 }, { "calc_type", "percent" }, { "reduce_type", "CURRENT" } },
      70,
      63 },
  };
  for (const auto& c : cases) {
    BattleScope b;
    auto unit = b->add(Kind::Enemy, "enemy", 0, "ene_1");
    unit->fill(100, 500);
    // Lowered by hand so that the current and the maximum CP differ. Otherwise the "MAX" and
    // "CURRENT" cases would take the same amount.
    unit->health_manager->current_cp = c.cpBefore;
    unit->health_manager->reduceCPFromDebuff(c.record, "CP -");
    EXPECT_EQ(unit->health_manager->current_cp, c.cpAfter) << c.record.dump();
    EXPECT_EQ(unit->effects_manager->hadEffect("stun"), c.stunned) << c.record.dump();
  }
}

// A manager that outlives its battle finds no unit: its values still change, and nothing of the battle is asked.
TEST(HealthManagerTest, AManagerOutlivingItsBattleActsOnItsOwnValues) {
  BattleScope b;
  auto unit = b->add(Kind::Enemy, "enemy", 1, "ene_1");
  unit->fill(500, 100);
  // The manager finds its unit through the installed battle. This shows that the lookup works
  // before the release, so its failure below comes from the release alone.
  EXPECT_EQ(unit->effects_manager->getCurrentModel(), unit);
  unit->health_manager->reduceHealth(40);
  EXPECT_EQ(unit->health_manager->current_hp, 460);
  // The redraw and text counts are read while the battle still exists. They show that an ordinary
  // hit does reach it.
  EXPECT_EQ(b->barRedraws, 1);
  ASSERT_EQ(b->texts.size(), 1u);

  // Only the battle goes. The test's own pointer keeps the unit and its managers alive, so they
  // can be called afterwards.
  b.battle.reset();  // released while still installed
  EXPECT_FALSE(UnitBattle::current());
  EXPECT_FALSE(UnitBattle::unitOf("enemy", 1));
  EXPECT_FALSE(unit->effects_manager->getCurrentModel());
  unit->health_manager->reduceHealth(60);
  // The hit still counts without a battle: 460 - 60 = 400.
  EXPECT_EQ(unit->health_manager->current_hp, 400);
}

}  // namespace
}  // namespace dw::test
