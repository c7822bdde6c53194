// The sage modes against the local server, as the player meets them: the input script (fixtures/scripts/sage.txt)
// learns the toad mode in the sage-mode shop after its tutorial, raises two skills of the tree, buys a skill in the
// skill shop and equips two skills, with a picture of each step (snapshots/sage/); the player record then holds what
// the server keeps.
#include <gtest/gtest.h>

#include <filesystem>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "app/RealStart.h"
#include "platform/render/Png.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedSage, TheShopTheTreeTheSkillShopAndTheEquipView) {
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  const std::string pictures = std::string(DW_BINARY_DIR) + "/snapshots/sage";
  std::filesystem::remove_all(pictures);
  app::Application app(start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/sage.txt", pictures));
  PictureTexts texts;
  texts.watch(app, true);
  ASSERT_EQ(app.run(), 0) << app.script()->error();
  expectReadablePictures(texts);
  for (const char* picture :
       { "sage-tutorial-1.png", "sage-tutorial-2.png", "sage-tutorial-3.png", "sage-picker.png", "sage-toad.png",
         "sage-toad-confirm.png", "sage-toad-learned.png", "sage-tree.png", "sage-upgrade.png", "sage-tree-raised.png",
         "sage-skill-shop.png", "sage-skill-learned.png", "sage-equip.png", "sage-village.png" })
    EXPECT_TRUE(platform::readPng(pictures + "/" + picture)) << picture;
  EXPECT_EQ(Character::character_senjutsu, "toad");
  EXPECT_EQ(Character::character_ss, 105) << "300 less 190 for the first skill and 5 for the second";
  EXPECT_EQ(Character::character_senjutsu_skills, "skill_3001:5,skill_3002:1,skill_3101:1");
  EXPECT_EQ(Character::character_equipped_senjutsu_skills, "skill_3001,skill_3002");
  EXPECT_EQ(std::string(Character::character_gold), "1000000") << "2,000,000 gold for the toad mode";
}

}  // namespace
}  // namespace dw::test
