// Talents against the local server, as the player meets them: the input script (fixtures/scripts/talents.txt)
// discovers the first secret talent through the village's talent hall, with a picture of each step
// (snapshots/talents/); then the talent tree of the same run buys TP, raises a skill in max mode and exits, and the
// player record holds what the server keeps.
#include <gtest/gtest.h>

#include <filesystem>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "app/RealStart.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/render/Png.h"
#include "shell/main.h"
#include "skills/TalentPanel.h"
#include "skills/TalentPopups.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectPtr;
using platform::display::MovieClip;
using platform::display::TextField;

void click(const DisplayObjectPtr& target) { EXPECT_TRUE(dw::test::clickOnStage(target)); }

TEST(ScriptedTalents, DiscoveryThenTheTreeBoostsRaisesInMaxModeAndExits) {
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  const std::string pictures = std::string(DW_BINARY_DIR) + "/snapshots/talents";
  std::filesystem::remove_all(pictures);
  app::Application app(start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/talents.txt", pictures));
  PictureTexts texts;
  texts.watch(app);
  ASSERT_EQ(app.run(), 0) << app.script()->error();
  expectReadablePictures(texts);
  for (const char* picture : { "talent-hall.png", "talent-extreme.png", "talent-secret.png", "talent-confirm.png",
                               "talent-learned.png", "talent-village.png" })
    EXPECT_TRUE(platform::readPng(pictures + "/" + picture)) << picture;
  EXPECT_EQ(Character::character_talent_1, "eye");
  EXPECT_EQ(Character::character_talent_2, "ember");
  EXPECT_FALSE(Character::character_talent_3.has_value());
  const int tokensAfterDiscovery = Character::account_tokens.get();
  EXPECT_LT(tokensAfterDiscovery, 5000) << "the server's balance after the discovery";

  auto& runtime = app.runtime();
  auto shell = app.document();
  auto panel = std::dynamic_pointer_cast<TalentPanel>(shell->loadPanel(std::string(TalentPanel::NAME), true));
  ASSERT_TRUE(panel);
  ASSERT_TRUE(runtime.runUntil([&] { return !panel->talentSkills().empty(); }, 10000));
  auto bloodline = panel->part<MovieClip>("BloodlineMC");
  auto levelText = [&] { return bloodline->getChild<TextField>("skillLvTxt_1")->text(); };
  EXPECT_EQ(levelText(), "Lv. 4/10");
  EXPECT_EQ(panel->part<MovieClip>("SecretMC_1")->currentLabel(), "SecSkill_1") << "the new secret talent's tree";

  // 600 TP for 400 tokens.
  click(panel->part("btnConvertBP"));
  auto boost = panel->boostPopup();
  click(boost->part("p4"));
  click(boost->part("convertBtn"));
  click(panel->confirmBox()->getChildByName("yesBtn"));
  ASSERT_TRUE(runtime.runUntil([] { return Character::character_tp == "640"; }, 10000));
  EXPECT_EQ(Character::account_tokens.get(), tokensAfterDiscovery - 400);
  click(boost->part("btnClose"));

  // From level 4 the 640 TP reach level 7 (100 + 200 + 300).
  click(bloodline->getChildByPath("btnUpgrade_1.addBtn"));
  auto levelUp = panel->levelUpPopup();
  click(levelUp->part("btnTrainMax"));
  EXPECT_EQ(levelUp->shownTarget(), 7);
  EXPECT_EQ(levelUp->shownCost(), 600);
  click(levelUp->part("btnTrain"));
  click(panel->confirmBox()->getChildByName("yesBtn"));
  ASSERT_TRUE(runtime.runUntil([&] { return levelText() == "Lv. 7/10"; }, 10000));
  EXPECT_EQ(Character::character_tp, "40");
  EXPECT_TRUE(app.saveSnapshot(pictures + "/talent-tree.png"));

  click(panel->part("btnExit"));
  ASSERT_TRUE(runtime.runUntil([&] { return panel->destroyed(); }, 10000));
  EXPECT_EQ(Character::character_talent_skills, "skill_1001:7");
}

}  // namespace
}  // namespace dw::test
