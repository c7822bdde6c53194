#include <gtest/gtest.h>

#include "Managers/ExpManager.h"
#include "Managers/StatManager.h"

namespace dw {
namespace {

TEST(ExpManager, CharacterAndPetFiguresAtTheTableEdges) {
  struct Case {
    int32_t level;
    int32_t character;
    int32_t pet;
  };
  const Case cases[] = {
      {-1, 1215752191, 1215752191}, {0, 1215752191, 1215752191}, {1, 141, 28},           {2, 445, 89},
      {3, 938, 188},                {10, 12585, 2517},           {50, 3278429, 655684},  {99, 346305328, 69261063},
      {100, 378805328, 75761063},   {101, 1215752191, 1215752191},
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
      {1, 10, 10, 28, "10/28"},
      {1, 10.9, 10, 28, "10/28"},  // the fraction is dropped
      {2, 50, 22, 61, "22/61"},
      {3, 50, 0, 99, "0/99"},  // less than the figure of the level below
      {0, 500, 500, 1215752191, "500/1215752191"},
      {101, 75761063 + 40, 40, 1215752191 - 75761063, "40/1139991128"},
      {102, 5, 0, 1, "0/1"},  // two levels outside the table: the span is kept at 1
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
