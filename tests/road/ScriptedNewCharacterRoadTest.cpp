// A new character's road as the player meets it (fixtures/scripts/new-character-road.txt through the application
// object against the local server): created on the roster, it starts with the tutorial's opening line, fights the
// guided battle step by step, hears the closing lines and enters the village; the server then knows the tutorial as
// done, so the character's next entry goes straight to the village.
#include <gtest/gtest.h>

#include <string>

#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedNewCharacterRoad, CreationTheTutorialBattleAndTheVillage) {
  auto run = playRoad("new-character-road.txt", { "tutorial-opening.png", "tutorial-battle.png", "tutorial-closing.png",
                                                  "tutorial-village.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::character_name, "Yuki");
  EXPECT_FALSE(Character::is_new_char);
  EXPECT_TRUE(Character::mission_id.empty()) << "the tutorial mission is over";
  auto data = replyTo(*run, "SystemLogin.getCharacterData",
                      platform::Value::array({ Character::char_id, Character::sessionkey }));
  ASSERT_TRUE(data);
  EXPECT_EQ(platform::toInt((*data)["events"]["tutorial_complete"]), 1) << "the server heard the tutorial's end";
}

}  // namespace
}  // namespace dw::test
