/*
 * Checks the figures that StatManager gives for a request, in which level, points, gear and skill
 * lists are passed in or taken from the signed-in Character. A request that names a weapon, even
 * an unknown one, is worked out from its own numbers; one without a weapon gets the figures of the
 * record. Character and the temporary skill lists are static, so the fixture clears them between
 * tests.
 */
#include <gtest/gtest.h>

#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "Storage/GameDataCatalogues.h"

using namespace dw;
using platform::Value;

namespace {

class StatRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Character::reset();
    GameDataCatalogues::resetAll();
  }
  void TearDown() override {
    Character::reset();
    StatManager::temp_talent_skills.reset();
    StatManager::temp_senjutsu_skills.reset();
  }
};

}  // namespace

TEST_F(StatRequestTest, FiguresOfExplicitInputsComeInTheirShownForm) {
  struct Case {
    const char* stat;
    Value expected;
  };
  // hp, cp, sp and agility come as numbers, the chance figures as text with one decimal. A name
  // that is no figure gives the number 0, as does an empty one.
  const Case cases[] = {
    { "hp", 610 },      { "cp", 610 },       { "sp", -1800 },       { "agility", 27 }, { "critical", "6.2" },
    { "dodge", "8.2" }, { "purify", "2.0" }, { "accuracy", "0.0" }, { "fire", 0 },     { "", 0 },
  };
  for (const auto& c : cases) {
    Value got = StatManager::calculate_stats_with_data(c.stat, 10, 5, 5, 8, 3, "wpn_unknown", "", "", "", "");
    EXPECT_EQ(got, c.expected) << c.stat;
  }
  // SP follows the level alone, 40 x (level - 55): 1000 at 80, 1800 at 100 and, with no floor at
  // zero, -1800 at 10.
  EXPECT_EQ(StatManager::calculate_stats_with_data("sp", 80, 0, 0, 0, 0, "wpn_unknown"), 1000);
  EXPECT_EQ(StatManager::calculate_stats_with_data("sp", 100, 9, 9, 9, 9, "wpn_unknown"), 1800);
}

TEST_F(StatRequestTest, WithoutAWeaponOrLevelTheSignedInCharacterCounts) {
  Character::character_lvl = "10";
  Character::atrrib_earth = 5;
  Character::atrrib_water = 5;
  Character::atrrib_wind = 8;
  Character::atrrib_lightning = 3;
  StatManager instance;
  for (const char* stat : { "hp", "cp", "agility", "critical", "dodge", "purify" }) {
    Value own = instance.calculate_stats(stat);
    // A battle-start request gives level and points but no weapon: still the record's figure.
    EXPECT_EQ(StatManager::calculate_stats_with_data(stat, 50, 1, 1, 1, 1), own) << stat;
    EXPECT_EQ(own, StatManager::calculate_stats_with_data(stat, 10, 5, 5, 8, 3, "wpn_unknown", "", "", "", "")) << stat;
  }
  EXPECT_EQ(StatManager::agilityExact(), 27);
}

TEST_F(StatRequestTest, ListOverridesLastOnlyForTheRequest) {
  Character::character_talent_skills = "skill_1003:4";
  // The request's empty talent list stands in for the record's skill_1003:4 during this call. If
  // it stayed behind, later figures would go on using it.
  StatManager::calculate_stats_with_data("hp", 10, 0, 0, 0, 0, "wpn_unknown", "", "", std::string(""), "");
  EXPECT_FALSE(StatManager::temp_talent_skills.has_value());
  EXPECT_FALSE(StatManager::temp_senjutsu_skills.has_value());
}
