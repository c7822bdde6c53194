// The gear screen's sale, item use and presets, and the battle's item bag, as the player meets them
// (fixtures/scripts/gear-sell-presets.txt and battle-bag.txt through the application object against the local
// server). The scripts wait for each answer themselves; what the server kept shows in the record afterwards.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "Storage/OwnedList.h"

namespace dw::test {
namespace {

int owned(const std::string& list, const std::string& id) {
  for (const std::string& e : OwnedList::split(list))
    if (OwnedList::entryId(e) == id) return OwnedList::entryCount(e);
  return 0;
}

TEST(ScriptedGearBag, ASaleAUseAndAWornPresetEndInTheRecord) {
  auto run =
      playRoad("gear-sell-presets.txt",
               { "gear-sell-mode.png", "gear-sell-popup.png", "gear-sold.png", "gear-use-popup.png", "gear-used.png",
                 "gear-presets-none.png", "gear-preset-unlock.png", "gear-preset-saved.png", "gear-preset-worn.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(owned(Character::character_materials, "material_1"), 250 - 31);
  EXPECT_EQ(owned(Character::character_consumables, "item_2"), 25 - 10);
  EXPECT_EQ(Character::character_weapon, "wpn_05") << "the preset's weapon, worn again";
}

TEST(ScriptedGearBag, TheBagHealsRefusesAScrollAndRunsAway) {
  auto run = playRoad("battle-bag.txt", { "bag-open.png", "bag-tonic.png", "bag-refused.png", "bag-ran-away.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(owned(Character::character_consumables, "item_13"), 4) << "the tonic";
  EXPECT_EQ(owned(Character::character_consumables, "item_52"), 2) << "the refused scroll is kept";
  EXPECT_EQ(owned(Character::character_consumables, "item_01"), 2) << "the run spends its smoke bomb";
}

}  // namespace
}  // namespace dw::test
