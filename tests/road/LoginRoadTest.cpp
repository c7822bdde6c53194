// The whole road against the local server, driven as a player would: the client starts on the splash, the version
// check hands over the login cipher, the player types a user name and password, picks among several characters,
// creates a new one, logs in again with the saved login, presses play and enters the village.
#include "Managers/LoginFixture.h"
#include "Managers/LoginManager.h"
#include "Panels/CharacterCreate.h"
#include "Panels/CharacterSelect.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::TextField;

class LoginRoad : public LoginRoadTest {
 protected:
  LoginRoad() { versionFirst = false; }
  void TearDown() override {
    AppManager::reset();
    LoginRoadTest::TearDown();
  }
  bool until(const std::function<bool()>& done) { return runtime.runUntil(done, 10000); }
  template <class T>
  std::shared_ptr<T> screen() const {
    for (const auto& child : shell->loader()->children())
      if (auto s = std::dynamic_pointer_cast<T>(child)) return s;
    return nullptr;
  }
};

TEST_F(LoginRoad, FromTheSplashIntoTheVillageWithANewCharacterOnTheWay) {
  // Start: the splash runs the version check, then the login screen opens.
  AppManager::Chain chain { [](main& m, platform::display::Stage&) -> std::shared_ptr<ITask> {
    return VersionCheckTask::create({}, m.amf_manager.get());
  } };
  AppManager::boot(*shell, *stage, nullptr, chain);
  ASSERT_TRUE(AppManager::getInstance().splash());
  ASSERT_TRUE(until([&] { return Character::login_cipher_key.size() == 16; }));
  runtime.advance(200);
  auto login = screen<LoginManager>();
  ASSERT_TRUE(login);
  EXPECT_FALSE(AppManager::getInstance().splash()) << "the splash is gone";

  // Login with a typed user name and password.
  click(login->child("ui_login", "btn_login"));
  type(login->field("ui_continue", "txt_user"), "kaito");
  type(login->field("ui_continue", "txt_pass"), "shadowleaf");
  click(login->child("ui_continue", "btn_login"));
  ASSERT_TRUE(until([&] { return screen<CharacterSelect>() && screen<CharacterSelect>()->occupied() > 0; }));
  auto select = screen<CharacterSelect>();
  EXPECT_FALSE(login->parent());
  EXPECT_EQ(select->occupied(), 3);
  EXPECT_EQ(select->rosterCount()->text(), "3 / 6 slots used");
  EXPECT_EQ(select->selectedIndex(), 0);
  EXPECT_EQ(select->rosterName()->text(), "KAITO");
  EXPECT_EQ(select->rosterDetails()->text(), "Level 42  \xC2\xB7  Male");
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(select->part("txt_account"))->text(), "Premium User");
  EXPECT_EQ(select->slot(1)->getChild<TextField>("txt_gender")->text(), "Female");

  // Another character, then back: the appearance is fetched once per character.
  click(select->slot(1));
  EXPECT_EQ(Character::character_name, "Suzume");
  EXPECT_EQ(Character::selected_char, 1);
  ASSERT_TRUE(until([&] { return select->rosterDetails()->text().find("Outfit unavailable") != std::string::npos; }));
  click(select->slot(0));
  int requests = select->appearanceRequests();
  click(select->slot(1));
  EXPECT_EQ(select->appearanceRequests(), requests) << "from the cache";

  // Creation of a new character in the first empty slot.
  click(select->slot(3)->getChildByName("btn_create"));
  ASSERT_TRUE(until([&] { return screen<CharacterCreate>() != nullptr; }));
  auto create = screen<CharacterCreate>();
  EXPECT_FALSE(select->parent());
  auto name = std::dynamic_pointer_cast<TextField>(create->part("char_name"));
  type(name, "Y");
  size_t overlay = loadings.size();
  click(create->part("btn_create"));
  EXPECT_EQ(loadings.size(), overlay) << "a one-character name is not sent";
  type(name, "Yuki");
  click(create->part("btn_gen_next"));
  click(create->part("btn_hair_prev"));
  click(create->part("btn_element_3"));
  EXPECT_EQ(create->shownItems()[3], "hair_18_1");
  click(create->part("btn_create"));
  ASSERT_TRUE(until([&] { return screen<LoginManager>() != nullptr; }));

  // The saved login brings the player back; the new character is in the list.
  login = screen<LoginManager>();
  EXPECT_EQ(login->field("ui_continue", "txt_user")->text(), "kaito");
  EXPECT_EQ(login->field("ui_continue", "txt_pass")->text(), "") << "the saved password stays out of the form";
  click(login->child("ui_login", "btn_quicklogin"));
  ASSERT_TRUE(until([&] { return screen<CharacterSelect>() && screen<CharacterSelect>()->occupied() > 0; }));
  select = screen<CharacterSelect>();
  EXPECT_EQ(select->occupied(), 4);
  EXPECT_EQ(select->slot(3)->getChild<TextField>("txt_gender")->text(), "Female");
  EXPECT_EQ(platform::toString(Character::character_names[3]), "Yuki");

  // Play: the character's data fills the record and the village opens with the HUD.
  click(select->part("btn_play"));
  ASSERT_TRUE(until([&] { return !select->parent(); }));
  EXPECT_EQ(Character::character_weapon, "wpn_05");
  EXPECT_EQ(Character::character_set, "set_01_%s");
  EXPECT_EQ(Character::character_pet, "pet_kitsune");
  EXPECT_EQ(Character::character_pet_id, 5512);
  EXPECT_EQ(platform::toString(Character::equipped_animations["win"]), "ani_21");
  EXPECT_EQ(Character::equipped_animations.size(), 8u);
  EXPECT_EQ(Character::character_animations, ",ani_1,ani_3,ani_5,ani_7,ani_9,ani_10,ani_11");
  EXPECT_FALSE(Character::is_new_char);
  EXPECT_EQ(Character::clan_id, 0);
  EXPECT_TRUE(Character::clan_show_logo);
  EXPECT_EQ(Character::character_lvl, "42");
  EXPECT_FALSE(Character::character_talent_2.has_value()) << "\"null\" is no talent";
  std::vector<std::string> host;
  for (const auto& child : shell->loader()->children()) host.push_back(child->name());
  EXPECT_NE(std::find(host.begin(), host.end(), "Panels.Village"), host.end());
  EXPECT_NE(std::find(host.begin(), host.end(), "Panels.HUD"), host.end());
  ASSERT_TRUE(until([&] { return Character::event_data.is_object() && Character::event_data.contains("seasonal"); }));
  EXPECT_EQ(platform::toString(Character::event_data["seasonal"][0]["panel"]), "LanternEvent");
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace dw::test
