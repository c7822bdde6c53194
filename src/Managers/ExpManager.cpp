/*
 * Answers how much XP a level takes and how far a pet has come inside its level. The character
 * table holds running totals, the pet table is derived from it at compile time, and the bar's
 * ratio and text are built from the same in-level XP and span. No changing state is kept, so calls
 * may come in any order.
 */
#include "Managers/ExpManager.h"

#include <algorithm>
#include <array>

#include "platform/value/Value.h"

namespace dw {
namespace {

// Entry i belongs to level i + 1 and is a running total, so the figures must keep rising; the pet
// table is built from their differences.
constexpr std::array<int32_t, ExpManager::MAX_LEVEL> CHARACTER_XP = {
  141,       445,       938,       1649,      2610,      3857,      5431,      7376,      9742,      12585,
  15967,     19956,     24629,     30071,     36377,     43650,     52007,     61576,     72498,     84931,
  99048,     115040,    133120,    153521,    176502,    202347,    231371,    263919,    300373,    341153,
  386722,    437589,    494314,    557515,    627869,    706123,    793096,    889689,    996891,    1115790,
  1247580,   1393571,   1555203,   1734053,   1931854,   2150506,   2392093,   2658899,   2953429,   3278429,
  3636907,   4032160,   4467800,   4947782,   5476438,   6058511,   6699195,   7404175,   8179672,   9032494,
  9970092,   11000615,  12132979,  13376935,  14743146,  16243272,  17890061,  19697449,  21680670,  23856372,
  26242749,  28859682,  31728893,  34874110,  38321256,  42098642,  46237189,  50770663,  55735935,  61173261,
  67126589,  73643893,  80777541,  88584686,  97127703,  106474659, 116699826, 127884240, 140116310, 153492483,
  168117964, 184107505, 201586261, 220690723, 241569736, 264385604, 289315295, 316551753, 346305328, 378805328,
};

// Each pet span is the character span over 5, rounded; no character span ends in a half, so there are no ties.
constexpr std::array<int32_t, ExpManager::MAX_LEVEL> buildPetTable() {
  std::array<int32_t, ExpManager::MAX_LEVEL> pet {};
  int32_t previousCharacter = 0;
  int32_t sum = 0;
  for (size_t i = 0; i < pet.size(); ++i) {
    const int32_t span = CHARACTER_XP[i] - previousCharacter;
    // Doubling first keeps the rounding in whole numbers: spans 141, 304 and 493 give 28, 61 and
    // 99, hence totals 28, 89 and 188.
    sum += (span * 2 + 5) / 10;  // span / 5 rounded to the nearest whole number
    pet[i] = sum;
    previousCharacter = CHARACTER_XP[i];
  }
  return pet;
}

constexpr std::array<int32_t, ExpManager::MAX_LEVEL> PET_XP = buildPetTable();
static_assert(PET_XP[0] == 28 && PET_XP[1] == 89 && PET_XP[2] == 188 && PET_XP[99] == 75761063);

int32_t lookup(const std::array<int32_t, ExpManager::MAX_LEVEL>& table, int32_t level) {
  if (level < 1 || level > ExpManager::MAX_LEVEL) return ExpManager::OUT_OF_TABLE_XP;
  return table[static_cast<size_t>(level - 1)];
}

}  // namespace

int32_t ExpManager::calculate_xp(int32_t level) { return lookup(CHARACTER_XP, level); }

int32_t ExpManager::calculate_pet_xp(int32_t level) { return lookup(PET_XP, level); }

int32_t ExpManager::previousPetXp(int32_t level) { return level > 1 ? calculate_pet_xp(level - 1) : 0; }

int32_t ExpManager::petInLevelXp(int32_t level, double xp) {
  // 64 bits keep a very negative XP from overflowing in the subtraction. At level 2, 50.9 XP gives
  // 50 - 28 = 22.
  const int64_t inLevel = int64_t { platform::toInt(xp) } - previousPetXp(level);
  return static_cast<int32_t>(std::max<int64_t>(0, inLevel));
}

int32_t ExpManager::petLevelSpan(int32_t level) {
  // Levels 101 and 102 share the out-of-table figure and differ by 0; the minimum of 1 keeps
  // petXpRatio from dividing by zero.
  const int64_t span = int64_t { calculate_pet_xp(level) } - previousPetXp(level);
  return static_cast<int32_t>(std::max<int64_t>(1, span));
}

double ExpManager::petXpRatio(int32_t level, double xp) {
  const double ratio = static_cast<double>(petInLevelXp(level, xp)) / petLevelSpan(level);
  return std::clamp(ratio, 0.0, 1.0);
}

std::string ExpManager::petXpText(int32_t level, double xp) {
  // Unlike the ratio, the text has no upper limit: 100 XP at level 2 reads "72/61" while the ratio
  // stays at 1.
  return std::to_string(petInLevelXp(level, xp)) + "/" + std::to_string(petLevelSpan(level));
}

}  // namespace dw
