#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "Managers/ExpManager.h"
#include "Managers/StatManager.h"
#include "platform/value/Value.h"

namespace dw {
namespace {

TEST(ExpManager, CharacterAndPetFiguresAtTheTableEdges) {
  struct Case {
    int32_t level;
    int32_t character;
    int32_t pet;
  };
  const Case cases[] = {
    { -1, 1215752191, 1215752191 },
    { 0, 1215752191, 1215752191 },
    { 1, 141, 28 },
    { 2, 445, 89 },
    { 3, 938, 188 },
    { 10, 12585, 2517 },
    { 50, 3278429, 655684 },
    { 99, 346305328, 69261063 },
    { 100, 378805328, 75761063 },
    { 101, 1215752191, 1215752191 },
  };
  const StatManager stats;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(ExpManager::calculate_xp(c.level), c.character);
    EXPECT_EQ(ExpManager::calculate_pet_xp(c.level), c.pet);
    EXPECT_EQ(stats.calculate_xp(c.level), c.character);
    EXPECT_EQ(StatManager::calculate_pet_xp(c.level), c.pet);
  }
}

// XP counts from the first level up, so a character of a level holds at least the figure of the level below and less
// than its own: the characters of the local server's accounts and profiles too, whose XP the HUD, the profiles and
// the battle panel show against their level's figure.
TEST(ExpManager, TheLocalServersCharactersHoldTheXpOfTheirLevel) {
  int checked = 0;
  std::function<void(const platform::Value&)> walk = [&](const platform::Value& v) {
    if (v.is_object() && v.contains("character_level") && v.contains("character_xp")) {
      const int32_t level = platform::toInt(v["character_level"]);
      const double xp = platform::toNumber(v["character_xp"]);
      SCOPED_TRACE(platform::toString(v.value("character_name", platform::Value())));
      EXPECT_GE(xp, level > 1 ? ExpManager::calculate_xp(level - 1) : 0) << "level " << level;
      EXPECT_LT(xp, ExpManager::calculate_xp(level)) << "level " << level;
      ++checked;
    }
    if (v.is_structured())
      for (const auto& child : v) walk(child);
  };
  for (const char* file : { "accounts.json", "profiles.json" }) {
    std::ifstream in(std::string(DW_SOURCE_DIR) + "/devserver/fixtures/" + file);
    ASSERT_TRUE(in) << file;
    walk(platform::Value::parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())));
  }
  EXPECT_GT(checked, 20);
}

TEST(ExpManager, TablesRiseLevelByLevel) {
  for (int32_t level = 2; level <= ExpManager::MAX_LEVEL; ++level) {
    EXPECT_GT(ExpManager::calculate_xp(level), ExpManager::calculate_xp(level - 1)) << level;
    EXPECT_GT(ExpManager::calculate_pet_xp(level), ExpManager::calculate_pet_xp(level - 1)) << level;
  }
}

TEST(ExpManager, PetProgressInsideItsLevel) {
  struct Case {
    int32_t level;
    double xp;
    int32_t inLevel;
    int32_t span;
    std::string text;
  };
  const Case cases[] = {
    { 1, 10, 10, 28, "10/28" },
    { 1, 10.9, 10, 28, "10/28" },  // the fraction is dropped
    { 2, 50, 22, 61, "22/61" },
    { 3, 50, 0, 99, "0/99" },  // less than the figure of the level below
    { 0, 500, 500, 1215752191, "500/1215752191" },
    { 101, 75761063 + 40, 40, 1215752191 - 75761063, "40/1139991128" },
    { 102, 5, 0, 1, "0/1" },  // two levels outside the table: the span is kept at 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(ExpManager::petInLevelXp(c.level, c.xp), c.inLevel);
    EXPECT_EQ(ExpManager::petLevelSpan(c.level), c.span);
    EXPECT_EQ(ExpManager::petXpText(c.level, c.xp), c.text);
    EXPECT_DOUBLE_EQ(ExpManager::petXpRatio(c.level, c.xp), static_cast<double>(c.inLevel) / c.span);
  }
  EXPECT_EQ(ExpManager::petXpRatio(1, 1000), 1.0);  // kept between 0 and 1
}

}  // namespace
}  // namespace dw
