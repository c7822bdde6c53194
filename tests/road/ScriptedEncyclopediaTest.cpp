// The encyclopedia as the player meets it: the input script (fixtures/scripts/encyclopedia.txt) opens it from the
// village, browses the enemies with a preview, sets the practice options to HARD, fights a practice battle against
// three straw dummies to its end and claims its result back into the village, then shows the NPC browser and the
// status-effect page.
#include "RoadScript.h"
#include "Storage/Character.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedEncyclopedia, ThePracticeBattleAtHardIsWonWithNothingGainedAndTheOptionsStay) {
  auto run =
      playRoad("encyclopedia.txt",
               { "encyclopedia-menu.png", "encyclopedia-enemies.png", "encyclopedia-enemy-preview.png",
                 "encyclopedia-enemy-attack.png", "encyclopedia-enemies-page2.png", "encyclopedia-options.png",
                 "encyclopedia-line-up.png", "encyclopedia-practice-battle.png", "encyclopedia-practice-cast.png",
                 "encyclopedia-practice-won.png", "village-after-practice.png", "encyclopedia-npcs.png",
                 "encyclopedia-npc-preview.png", "encyclopedia-pets.png", "encyclopedia-pet-preview.png",
                 "encyclopedia-effects.png", "encyclopedia-effects-control.png", "village-after-encyclopedia.png" });
  ASSERT_TRUE(run);
  const platform::Value& options = Character::encyclopedia_battle;
  EXPECT_EQ(platform::getString(options, "difficulty"), "HARD");
  EXPECT_DOUBLE_EQ(platform::getNumber(options, "multiplier"), 1.2);
  EXPECT_FALSE(platform::toBoolean(platform::at(options, "battle"))) << "the battle's end turns it off";
  EXPECT_FALSE(Character::teammate_controllable);
}

// The item browser as the player meets it (fixtures/scripts/encyclopedia-items.txt): a weapon and a set tried on
// the figure, a search on the clothing tab, then the skill browser's talent tab, a skill's detail and its preview;
// the character's own equipment stays as the server gave it.
TEST(ScriptedEncyclopedia, ItemsTriedOnInTheItemBrowserLeaveTheCharactersEquipment) {
  auto run = playRoad("encyclopedia-items.txt",
                      { "encyclopedia-items.png", "encyclopedia-items-weapon-on.png", "encyclopedia-items-set-on.png",
                        "encyclopedia-items-search.png", "encyclopedia-skills.png", "encyclopedia-skills-detail.png",
                        "encyclopedia-skills-preview.png", "village-after-items.png" });
  ASSERT_TRUE(run);
  // The local server's equipment of the account.
  EXPECT_EQ(Character::character_weapon, "wpn_05");
  EXPECT_EQ(Character::character_set, "set_01_%s");
}

}  // namespace
}  // namespace dw::test
