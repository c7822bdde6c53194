// The sage-mode screens against the local server, driven by their own buttons: a character of level 85 logs in,
// learns the toad mode, raises its skills in the profile's tree, equips them in the equip view and closes; the server
// keeps the points, the skills and the equipped list, and the character data of the next login brings them back.
#include "Storage/SkillLevelTables.h"
#include "platform/display/MovieClip.h"
#include "road/VillageRoad.h"
#include "skills/SenjutsuProfile.h"
#include "village/HUD.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::MovieClip;
using platform::display::TextField;

class SageRoad : public VillageRoadTest {
 protected:
  SageRoad() : VillageRoadTest("dw_sage_road") {}
  // The road starts at the login screen without the game data's files: the toad tree's level rows stand in.
  void SetUp() override {
    VillageRoadTest::SetUp();
    Value rows = Value::array();
    for (int n = 1; n <= 10; ++n)
      for (int level = 1; level <= 10; ++level)
        rows.push_back({ { "id", "skill_" + std::to_string(3000 + n) + ":" + std::to_string(level) },
                         { "name", "Toad " + std::to_string(n) },
                         { "damage", level },
                         { "sp_cost", level },
                         { "cooldown", n == 5 ? 0 : 3 } });
    SenjutsuSkillLevel::constructData(rows);
  }
  void TearDown() override {
    SenjutsuSkillLevel::reset();
    VillageRoadTest::TearDown();
  }

  // The controller of the external screen the shell holds, once its movie is in the host.
  template <class T>
  std::shared_ptr<T> external() {
    if (!until([&] { return shell->extContent && shell->extClassLoaded && !overlayUp(); })) return nullptr;
    return std::dynamic_pointer_cast<T>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
  }
  std::shared_ptr<SenjutsuProfile> openProfile(const std::string& type) {
    if (type == "equip") {
      auto hud = std::dynamic_pointer_cast<HUD>(shell->HUD);
      EXPECT_TRUE(hud);
      if (!hud) return nullptr;
      click(hud->art()->getChildByPath("btn_SenjutsuProfile"));
      return external<SenjutsuProfile>();
    }
    SenjutsuProfile::openFromMenu(*shell, type);
    std::shared_ptr<SenjutsuProfile> found;
    until([&] {
      found = screen<SenjutsuProfile>();
      return found && !overlayUp();
    });
    return found;
  }
  void press(const std::shared_ptr<SenjutsuProfile>& profile, const std::string& path) {
    click(profile->outer()->getChildByPath(path));
    ASSERT_TRUE(until([&] { return !overlayUp(); }));
    runtime.advance(50);
  }
  std::string text(const std::shared_ptr<SenjutsuProfile>& profile, const std::string& path) {
    auto t = std::dynamic_pointer_cast<TextField>(profile->outer()->getChildByPath(path));
    return t ? t->text() : "<none>";
  }
  Value characterData() {
    return send("SystemLogin.getCharacterData", Value::array({ Character::char_id, Character::sessionkey }));
  }
};

TEST_F(SageRoad, TheToadModeIsLearnedRaisedAndEquippedAndTheServerKeepsIt) {
  enter("sage", "hermitpeak");
  ASSERT_EQ(platform::toString(Character::char_id), "70201");
  EXPECT_EQ(Character::character_ss, 300);
  EXPECT_FALSE(SenjutsuProfile::hasSageMode());

  const Value learned =
      send("SenjutsuService.discoverSenjutsu", Value::array({ Character::char_id, Character::sessionkey, "toad" }));
  ASSERT_EQ(learned["status"], 1) << learned.dump();
  Character::character_senjutsu = platform::toString(learned["type"]);

  // The tree: the first skill is learned, then raised as far as the points go (10 + 25 + 50 + 100 = 185 to level 5),
  // which opens the second.
  auto profile = openProfile("upgrade");
  ASSERT_TRUE(profile);
  EXPECT_EQ(text(profile, "panelMC.txtTreeName"), "Toad Sage Mode");
  EXPECT_EQ(text(profile, "panelMC.skill_0.McSenjutsu_lv.txtSkillLevel"), "Lv. 0/10");
  EXPECT_FALSE(profile->outer()->getChildByPath("panelMC.skill_1.btnUpgrade")->visible());
  auto raise = [&](int slot, bool max, const std::string& expected) {
    const std::string path = "panelMC.skill_" + std::to_string(slot);
    press(profile, path + ".btnUpgrade");
    if (max) press(profile, "panelMC.upgradeSenjutsuMc.panelMC.btnTrainMax");
    press(profile, "panelMC.upgradeSenjutsuMc.panelMC.btnUpgrade");
    press(profile, "panelMC.confirmBox.yesBtn");
    EXPECT_TRUE(until([&] { return text(profile, path + ".McSenjutsu_lv.txtSkillLevel") == expected; })) << expected;
  };
  raise(0, false, "Lv. 1/10");
  EXPECT_EQ(Character::character_ss, 295);
  EXPECT_EQ(Character::character_senjutsu_skills, "skill_3001:1");
  raise(0, true, "Lv. 5/10");
  EXPECT_EQ(Character::character_ss, 110);
  EXPECT_TRUE(profile->outer()->getChildByPath("panelMC.skill_1.btnUpgrade")->visible());
  raise(1, false, "Lv. 1/10");
  EXPECT_EQ(Character::character_ss, 105);
  EXPECT_EQ(Character::character_senjutsu_skills, "skill_3001:5,skill_3002:1");
  press(profile, "panelMC.btnClose");
  EXPECT_TRUE(profile->destroyed());
  EXPECT_FALSE(screen<SenjutsuProfile>()) << "the menu-opened movie left the host";

  // The equip view from the HUD: both learned skills equipped, the close saves them.
  profile = openProfile("equip");
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->senjutsuSkills().size(), 2u);
  EXPECT_EQ(profile->equipLimit(), 6);
  press(profile, "learnedSenjutsu_0.btnEquip");
  press(profile, "learnedSenjutsu_1.btnEquip");
  EXPECT_EQ(profile->equipped(), (std::vector<std::string> { "skill_3001", "skill_3002" }));
  press(profile, "btnClose");
  EXPECT_TRUE(profile->destroyed());
  EXPECT_TRUE(errorScreens().empty());
  EXPECT_EQ(Character::character_equipped_senjutsu_skills, "skill_3001,skill_3002");
  EXPECT_FALSE(shell->extContent);

  const Value data = characterData();
  EXPECT_EQ(data["character_data"]["character_senjutsu"], "toad");
  EXPECT_EQ(data["character_data"]["character_ss"], 105);
  EXPECT_EQ(platform::toString(data["character_sets"]["senjutsu_skills"]), "skill_3001,skill_3002");
  EXPECT_EQ(platform::toString(data["character_inventory"]["char_senjutsu_skills"]),
            Character::character_senjutsu_skills);
}

TEST_F(SageRoad, TheServerRefusesWhatTheRulesDoNotAllow) {
  enter("sage", "hermitpeak");
  auto call = [&](const std::string& name, Value rest) {
    Value args = Value::array({ Character::char_id, Character::sessionkey });
    for (const Value& v : rest) args.push_back(v);
    return send(name, args);
  };
  EXPECT_EQ(call("SenjutsuService.upgradeSkill", Value::array({ "skill_3001", 0 }))["status"], 2) << "no mode yet";
  ASSERT_EQ(call("SenjutsuService.discoverSenjutsu", Value::array({ "toad" }))["status"], 1);
  EXPECT_EQ(call("SenjutsuService.discoverSenjutsu", Value::array({ "snake" }))["status"], 2) << "one mode at a time";
  EXPECT_EQ(call("SenjutsuService.upgradeSkill", Value::array({ "skill_3002", 0 }))["status"], 2) << "locked";
  EXPECT_EQ(call("SenjutsuService.upgradeSkill", Value::array({ "skill_3101", 0 }))["status"], 2) << "another tree";
  EXPECT_EQ(call("SenjutsuService.equipSkill", Value::array({ Value::array({ "skill_3001" }) }))["status"], 2)
      << "not learned";
  const Value bought = call("SenjutsuService.buyPackageSS", Value::array({ 3 }));
  EXPECT_EQ(bought["status"], 1);
  EXPECT_EQ(bought["ss"], 550);
  EXPECT_EQ(call("SenjutsuService.buyPackageSS", Value::array({ 4 }))["status"], 0);
}

}  // namespace
}  // namespace dw::test
