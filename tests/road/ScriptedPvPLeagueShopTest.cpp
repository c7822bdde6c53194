// The PvP league shop as the player meets it from the lobby (fixtures/scripts/pvp-league-shop.txt through the
// application object against the local server): an exchange of a skill for points and gold, its reward, and the
// close back into the lobby, which still covers the village.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedPvPLeagueShop, ASkillExchangedInTheShopIsPaidAndTheLobbyStillCoversTheVillage) {
  auto run = playRoad("pvp-league-shop.txt",
                      { "pvp-league-shop.png", "pvp-league-shop-skills.png", "pvp-league-shop-confirm.png",
                        "pvp-league-shop-exchanged.png", "pvp-lobby-after-shop.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::character_pvp_point, 1900);
  EXPECT_EQ(Character::getMaterialAmount("material_1999"), 18);
  EXPECT_GT(Character::hasSkill("skill_3"), 0);
  auto village = run->app->document()->keptScreen("Panels.Village");
  ASSERT_TRUE(village);
  EXPECT_FALSE(village->visible()) << "the lobby is still open over it";
}

}  // namespace
}  // namespace dw::test
