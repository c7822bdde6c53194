// Enemy, NPC, pet and mission catalogues, and the named settings.
#include <gtest/gtest.h>

#include "Storage/Character.h"
#include "Storage/EnemyInfo.h"
#include "Storage/GameData.h"
#include "Storage/MissionLibrary.h"
#include "Storage/NpcInfo.h"
#include "Storage/PetInfo.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using platform::Value;

// The catalogues and the enemy context source are static, so records loaded by one test would
// still be there for the next. The reset runs before each test as well as after it, so a test also
// starts empty when something else in the same process has filled a catalogue.
class CombatantCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override { resetAll(); }
  void TearDown() override { resetAll(); }
  static void resetAll() {
    EnemyInfo::reset();
    NpcInfo::reset();
    PetInfo::reset();
    MissionLibrary::reset();
    GameData::reset();
    // With no source set, a battle copy takes its context from the Character fields, which the
    // player record test relies on.
    EnemyInfo::setContextSource(nullptr);
  }
};

TEST_F(CombatantCatalogueTest, EnemyBattleCopyFollowsTheLevelFormulas) {
  EnemyInfo::constructData(Value::parse(R"([
    {"id":"ene_1","name":"Marsh Stalker","hp":900,"cp":900,"agility":30,"level":12},
    {"id":"ene_2","calculation":120,"calculation_agility":-15},
    {"id":"ene_3","calculation":120,"calculation_agility":-15,"level_offset":2},
    {"id":"ene_4","calculation":100,"agility":33},
    {"id":"ene_5","calculation":10,"calculation_agility":-100},
    {"id":"ene_81","hp":5,"attacks":[{"name":"Quake Fist","dmg":0},{"name":"Ash Rain","dmg":150}]},
    {"id":"ene_83"}
  ])"));
  // Returning the upper bound makes the random level exact: at player level 50, ene_2 gets 55 and
  // ene_81 gets 60.
  EnemyInfo::setRandomSource([](int lo, int hi) { return hi; });
  struct Case {
    const char* id;
    EnemyBattleContext context;
    double level, hp, agility;
  };
  EnemyBattleContext at50 { 50, 10 };
  EnemyBattleContext hard50 { 50, 10, true };
  // Figures depend on which fields a row carries. ene_1 keeps its stored values; ene_2 gets 120 *
  // 50 = 6000 hp and 50 + 10 - 15 = 45 agility; ene_4 keeps its own agility of 33; ene_5 would
  // reach 60 - 100 = -40 and is held at 1. ene_81 and ene_83 use their own formulas, so the stored
  // hp of 5 is ignored. Hard mode doubles, and the encyclopedia factor applies before rounding
  // down: 45 * 1.5 gives 67, but 45 * 2 * 1.5 gives 135, not 134.
  const Case cases[] = {
    { "ene_missing", { 30, 10 }, 10, 330, 21 },
    { "ene_1", { 50, 10 }, 12, 900, 30 },
    { "ene_2", at50, 55, 6000, 45 },
    { "ene_3", at50, 52, 6000, 45 },
    { "ene_4", at50, 55, 5000, 33 },
    { "ene_5", at50, 55, 500, 1 },
    { "ene_81", at50, 60, 20000 + 49 * 190, 77 },
    { "ene_83", { 20, 10 }, 30, 22000 + 19 * (60 + 3.5 * 20), 43 },
    { "ene_81", hard50, 100, 2 * (20000 + 49 * 190), 154 },
    { "ene_2", { 50, 10, false, true, 1.5 }, 75, 9000, 67 },
    { "ene_2", { 50, 10, true, true, 1.5 }, 75, 18000, 135 },
  };
  for (const auto& c : cases) {
    EnemyRecord e = EnemyInfo::getCopy(c.id, c.context);
    EXPECT_EQ(e.enemy_level.number(), c.level) << c.id;
    EXPECT_EQ(e.enemy_hp.number(), c.hp) << c.id;
    // Both cp and maximum hp are expected to equal hp, including in rows that store no cp.
    EXPECT_EQ(e.enemy_cp.number(), c.hp) << c.id;
    EXPECT_EQ(e.enemy_max_hp.number(), c.hp) << c.id;
    EXPECT_EQ(e.enemy_agility.number(), c.agility) << c.id;
  }
  EXPECT_EQ(EnemyInfo::getCopy("ene_missing", { 30, 10 }).enemy_name.text(), "null");

  // The lower bound gives 40 where the upper gave 60, so this enemy's level ranges ten either side
  // of the player's.
  EnemyInfo::setRandomSource([](int lo, int hi) { return lo; });
  EXPECT_EQ(EnemyInfo::getCopy("ene_81", at50).enemy_level.number(), 40);
}

TEST_F(CombatantCatalogueTest, HardModeAndEncyclopediaScaleAttacksAndLeaveTheStoredRecord) {
  EnemyInfo::constructData(Value::parse(R"([
    {"id":"ene_7","hp":1001,"cp":1001,"dodge":20,"critical":7,"accuracy":3,"agility":15,"reactive":5,
     "attacks":[{"name":"Needle Storm","dmg":0},{"name":"Night Fang","dmg":101}]}
  ])"));
  // Hard mode doubles attack damage, dodge and accuracy too, and sets the level to twice the
  // player's, here 2 * 40.
  EnemyRecord hard = EnemyInfo::getCopy("ene_7", { 40, 1, true });
  EXPECT_EQ(hard.toValue()["attacks"],
            Value::parse(R"([{"name":"Needle Storm","dmg":0},{"name":"Night Fang","dmg":202}])"));
  EXPECT_EQ(hard.enemy_dodge.number(), 40);
  EXPECT_EQ(hard.enemy_accuracy.number(), 6);
  EXPECT_EQ(hard.enemy_level.number(), 80);

  // The encyclopedia factor scales hp, critical and damage but leaves dodge and accuracy alone. Hp
  // and critical round down (1001 * 1.5 to 1501, 7 * 1.5 to 10), while damage keeps its fraction
  // at 151.5.
  EnemyRecord ency = EnemyInfo::getCopy("ene_7", { 40, 1, false, true, 1.5 });
  EXPECT_EQ(ency.enemy_hp.number(), 1501);
  EXPECT_EQ(ency.enemy_dodge.number(), 20);
  EXPECT_EQ(ency.enemy_accuracy.number(), 3);
  EXPECT_EQ(ency.enemy_critical.number(), 10);
  EXPECT_EQ(ency.enemy_level.number(), 60);
  EXPECT_EQ(ITEM_OF(ency.toValue()["attacks"], 1)["dmg"], 151.5);

  // Scaling must not reach the catalogue through the shared record or its nested attacks, or each
  // battle would compound the last. Maximum hp is still absent because only the copy receives it.
  auto stored = EnemyInfo::getEnemyStats("ene_7");
  EXPECT_EQ(stored->enemy_hp.number(), 1001);
  EXPECT_FALSE(stored->enemy_max_hp.present());
  EXPECT_EQ(ITEM_OF(stored->toValue()["attacks"], 1)["dmg"], 101);
}

TEST_F(CombatantCatalogueTest, BattleCopyReadsThePlayerRecordThroughItsSource) {
  EnemyInfo::constructData(Value::parse(R"([{"id":"ene_2","calculation":120,"calculation_agility":-15}])"));
  EnemyInfo::setContextSource([] { return EnemyBattleContext { 50, 10 }; });
  EXPECT_EQ(EnemyInfo::getCopy("ene_2").enemy_hp.number(), 6000);
  EXPECT_EQ(EnemyInfo::getCopy("ene_x").toValue()["attacks"], Value::array());

  EnemyInfo::setContextSource(nullptr);
  Character::reset();
  // Levels are held as text here and must still count as numbers: 40 doubles to 80 in hard mode.
  Character::character_lvl = "40";
  Character::mission_level = "7";
  Character::is_hard_mode = true;
  Character::encyclopedia_battle["battle"] = false;
  EnemyRecord e = EnemyInfo::getCopy("ene_x");
  // An unknown enemy's hp follows the mission level: 7 gives 240 and 10 gives 330, before hard
  // mode doubles it.
  EXPECT_EQ(e.enemy_hp.number(), 2 * 240);
  EXPECT_EQ(e.enemy_level.number(), 80);
  Character::reset();
}

TEST_F(CombatantCatalogueTest, EnemyListsMergeAndInjection) {
  EnemyInfo::constructData(Value::parse(R"([{"id":"ene_10"},{"id":"ene_2","na":true},{"id":"ene_3_hard"}])"));
  // Rows marked na are left out, and the rest sort by the number in the id, so 3 comes before 10
  // whatever the load order or suffix.
  EXPECT_EQ(EnemyInfo::getEncyIds(), (std::vector<std::string> { "ene_3_hard", "ene_10" }));
  // Merging adds only ids not yet present and returns how many it added, so ene_10 keeps its
  // record and its name still reads "null".
  EXPECT_EQ(EnemyInfo::mergeData(Value::parse(R"([{"id":"ene_10","name":"x"},{"id":"ene_11"}])")), 1);
  EXPECT_EQ(EnemyInfo::getEnemyStats("ene_10")->enemy_name.text(), "null");
  // Injection replaces an existing record, unlike merging, and skips entries that are null or have
  // no id without counting them.
  EXPECT_EQ(EnemyInfo::injectTestData(Value::parse(R"([{"id":"ene_10","name":"Injected"},null,{"name":"no id"}])")), 1);
  EXPECT_EQ(EnemyInfo::getEnemyStats("ene_10")->enemy_name.text(), "Injected");
  EXPECT_EQ(EnemyInfo::injectTestData(Value()), 0);
  EXPECT_TRUE(EnemyInfo::hasEntry("ene_11"));
  EXPECT_FALSE(EnemyInfo::hasEntry("ene_12"));
}

TEST_F(CombatantCatalogueTest, NpcAndPetRecordsAreCompletedAtLookup) {
  NpcInfo::constructData(Value::parse(R"([{"id":"npc_1","hp":700},{"id":"npc_2","na":true,"combustion":9}])"));
  // Lookup fills the maximum hp from hp and gives combustion its default of 5. For an unknown id,
  // hp is null and the maximum stays absent.
  auto npc = NpcInfo::getNpcStats("npc_1");
  EXPECT_EQ(npc->npc_max_hp.number(), 700);
  EXPECT_EQ(npc->npc_combustion.number(), 5);
  EXPECT_FALSE(NpcInfo::getNpcStats("npc_9")->npc_max_hp.present());
  EXPECT_TRUE(NpcInfo::getNpcStats("npc_9")->npc_hp.isNull());
  EXPECT_EQ(NpcInfo::getEncyIds(), (std::vector<std::string> { "npc_1" }));
  EXPECT_EQ(NpcInfo::getCopy("npc_1").toValue()["npc_max_hp"], 700);

  // The combine values cover the ways a row can say no: "0", an empty text, false and a missing
  // member all exclude the pet, while null counts as combinable just as 1 does.
  PetInfo::constructData(Value::parse(R"([
    {"id":"pet_1","hp":0,"level":12,"combine":"0"},
    {"id":"pet_2","hp":500,"level":3,"combine":null},
    {"id":"pet_3","level":"4","combine":""},
    {"id":"pet_4","combine":1},
    {"id":"pet_5","combine":false},
    {"id":"pet_6"}
  ])"));
  auto pet = PetInfo::getPetStats("pet_1");
  // An hp of zero counts as not given and is worked out from the level: 40 * 12 + 60 = 540. A
  // stored 500 is kept.
  EXPECT_EQ(pet->pet_hp.number(), 540);
  EXPECT_EQ(pet->pet_cp.number(), 540);
  EXPECT_EQ(pet->pet_agility.number(), 21);
  EXPECT_EQ(pet->pet_combustion.number(), 0);
  pet->pet_level = 20;
  // Level 20 would give 860 if the formula ran again.
  EXPECT_EQ(PetInfo::getPetStats("pet_1")->pet_hp.number(), 540);  // computed once
  EXPECT_EQ(PetInfo::getPetStats("pet_2")->pet_hp.number(), 500);
  // The level "4" is text and still gives 40 * 4 + 60 = 220.
  EXPECT_EQ(PetInfo::getCopy("pet_3").pet_hp.number(), 220);
  EXPECT_EQ(PetInfo::getCombinePet(), (std::vector<std::string> { "pet_2", "pet_4" }));
  EXPECT_EQ(PetInfo::getEncyIds().size(), 6u);
}

TEST_F(CombatantCatalogueTest, MissionRewardsAndGrades) {
  MissionLibrary::constructData(Value::parse(R"([
    {"id":"msn_1","grade":"s","rewards":{"xp":100,"gold":50,"ss":2,"materials":["material_1"]},"enemies":["ene_1"]},
    {"id":"msn_2","grade":"s"},
    {"id":"msn_3","grade":"daily","rewards":null}
  ])"));
  Value one = MissionLibrary::getCopy("msn_1").toValue();
  EXPECT_EQ(one["msn_reward_xp"], 100);
  // A reward missing from a given rewards object stays absent, whereas a mission with no rewards
  // member at all gets zeros. An explicit null leaves the rewards absent.
  EXPECT_FALSE(one.contains("msn_reward_tp"));
  EXPECT_EQ(one["msn_enemy"], Value::parse(R"(["ene_1"])"));
  EXPECT_EQ(MissionLibrary::getCopy("msn_2").toValue()["msn_reward_tp"], 0);
  EXPECT_FALSE(MissionLibrary::getCopy("msn_3").msn_reward_gold.present());
  EXPECT_EQ(MissionLibrary::getMissionIds("s"), (std::vector<std::string> { "msn_1", "msn_2" }));
  Value missing = MissionLibrary::getMissionInfo("msn_9")->toValue();
  EXPECT_EQ(missing["msn_grade"], "a");
  EXPECT_EQ(missing["msn_rewards"], Value::array());
}

TEST_F(CombatantCatalogueTest, NamedSettingsAreSharedAndAMissingKeyGivesAFreshObject) {
  GameData::constructData(
      Value::parse(R"([{"id":"shop","data":{"items":["wpn_1"]}},{"id":"pvp_rules","data":"text"}])"));
  // The returned pointer refers to the stored setting itself, so the item pushed through it shows
  // up in the next lookup.
  auto shop = GameData::get("shop");
  (*shop)["items"].push_back("wpn_2");
  EXPECT_EQ((*GameData::get("shop"))["items"].size(), 2u);
  EXPECT_EQ(*GameData::get("pvp_rules"), "text");
  auto a = GameData::get("nothing"), b = GameData::get("nothing");
  // Each lookup of an unknown key makes its own empty object, so writing to one cannot leak into
  // another caller's.
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(*a, Value::object());
}

}  // namespace
}  // namespace dw
