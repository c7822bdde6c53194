// The whole road against the local server, driven as a player would: the client starts on the splash, the version
// check hands over the login cipher, the player types a user name and password, picks among several characters,
// sees each one's body in the preview (one of them unavailable), creates a new one, logs in again with the saved
// login, presses play and enters the village, where the login gift waits. The select with the first body is kept
// as snapshots/character-select.png, the gift popup as snapshots/login-gift.png.
#include <filesystem>

#include "Managers/OutfitManager.h"
#include "Storage/EventBanners.h"
#include "account/CharacterCreate.h"
#include "account/CharacterSelect.h"
#include "account/LoginManager.h"
#include "com/utils/Util.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "shell/GetPromotion.h"
#include "shell/GetReward.h"
#include "shell/Messages.h"
#include "support/ListReads.h"
#include "support/LoginFixture.h"
#include "support/TempFolder.h"
#include "tasks/core/ImageDownloadTask.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

class LoginRoad : public LoginRoadTest {
 protected:
  LoginRoad() {
    versionFirst = false;
    ::setenv("DUSKWARDEN_STORAGE_DIR", storage.path().c_str(), 1);
  }
  void TearDown() override {
    AppManager::reset();
    LoginRoadTest::TearDown();
    ::unsetenv("DUSKWARDEN_STORAGE_DIR");
    Util::resetCaches();
    EventBanners::clear();
  }
  TempFolder storage { "dw_road_storage" };
  bool until(const std::function<bool()>& done) { return runtime.runUntil(done, 10000); }
  // The preview body has a face and an upper body, stands scaled within its box on its spot, and the details
  // name no failure.
  static void expectDressed(CharacterSelect& select) {
    auto body = select.part("previewBody")->as<DisplayObjectContainer>();
    ASSERT_TRUE(body);
    EXPECT_GT(body->getChildByPath("head.face")->as<DisplayObjectContainer>()->numChildren(), 0);
    EXPECT_GT(body->getChild<DisplayObjectContainer>("upper_body")->numChildren(), 0);
    EXPECT_FALSE(body->getChildByName("shadow")->visible());
    EXPECT_EQ(select.rosterDetails()->text().find("Outfit unavailable"), std::string::npos);
    auto box = body->getBounds(&select);
    EXPECT_NEAR(box.x + box.width / 2, CharacterSelect::PREVIEW_CENTRE_X, 0.01);
    EXPECT_NEAR(box.y + box.height, CharacterSelect::PREVIEW_BOTTOM_Y, 0.01);
    EXPECT_TRUE(box.width <= CharacterSelect::PREVIEW_MAX_WIDTH + 0.01 &&
                box.height <= CharacterSelect::PREVIEW_MAX_HEIGHT + 0.01);
    EXPECT_TRUE(std::abs(box.width - CharacterSelect::PREVIEW_MAX_WIDTH) < 0.01 ||
                std::abs(box.height - CharacterSelect::PREVIEW_MAX_HEIGHT) < 0.01 ||
                std::abs(body->scaleX() - CharacterSelect::PREVIEW_MAX_SCALE) < 1e-9)
        << "as large as the box or the largest scale allow";
  }
  // The stage as the player sees it, kept in the build folder's snapshots.
  platform::display::BitmapData snapshot(const std::string& name) {
    if (!shell->parent()) stage->addChild(shell);
    platform::Renderer renderer;
    platform::display::BitmapData picture = renderer.renderStage(*stage);
    std::error_code ignored;  // another test may make it at the same moment
    std::filesystem::create_directories(std::string(DW_BINARY_DIR) + "/snapshots", ignored);
    EXPECT_TRUE(platform::writePng(picture, std::string(DW_BINARY_DIR) + "/snapshots/" + name));
    return picture;
  }
};

TEST_F(LoginRoad, FromTheSplashIntoTheVillageWithANewCharacterOnTheWay) {
  // Start: the splash runs the version check and loads the event banners, then the login screen opens.
  AppManager::Chain chain { [](main& m, platform::display::Stage&) -> std::shared_ptr<ITask> {
                             return VersionCheckTask::create({}, m.amf_manager.get());
                           },
                            [](main& m, platform::display::Stage&) -> std::shared_ptr<ITask> {
                              return ImageDownloadTask::create(m);
                            } };
  AppManager::boot(*shell, *stage, nullptr, chain);
  ASSERT_TRUE(AppManager::getInstance().splash());
  ASSERT_TRUE(
      until([&] { return Character::login_cipher_key.size() == 16 && Character::event_data.contains("seasonal"); }));
  ASSERT_TRUE(EventBanners::of(ITEM_OF(Character::event_data["seasonal"], 0)));
  ITEM_OF(Character::event_data["seasonal"], 0)["name"] = "before the character load";
  runtime.advance(200);
  auto login = screen<LoginManager>();
  ASSERT_TRUE(login);
  EXPECT_FALSE(AppManager::getInstance().splash()) << "the splash is gone";

  // Login with a typed user name and password.
  click(login->child("ui_login", "btn_login"));
  type(login->field("ui_continue", "txt_user"), "kaito");
  type(login->field("ui_continue", "txt_pass"), "shadowleaf");
  click(login->child("ui_continue", "btn_login"));
  EXPECT_TRUE(overlayUp()) << "the loading overlay covers the login call";
  ASSERT_TRUE(until([&] { return screen<CharacterSelect>() && screen<CharacterSelect>()->occupied() > 0; }));
  auto select = screen<CharacterSelect>();
  EXPECT_FALSE(overlayUp()) << "the roster is in: no overlay";
  EXPECT_FALSE(login->parent());
  EXPECT_TRUE(OutfitManager::ENABLE_CLAN_LOGO_ON_BODY) << "this account's login turns clan logos on bodies on";
  EXPECT_EQ(select->occupied(), 3);
  EXPECT_EQ(select->rosterCount()->text(), "3 / 6 slots used");
  EXPECT_EQ(select->selectedIndex(), 0);
  EXPECT_EQ(select->rosterName()->text(), "KAITO");
  EXPECT_EQ(select->rosterDetails()->text(), "Level 42  \xC2\xB7  Male");
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(select->part("txt_account"))->text(), "Premium User");
  EXPECT_EQ(select->slot(1)->getChild<TextField>("txt_gender")->text(), "Female");

  // A second character picked while the first one's looks are still on their way: only the second is shown.
  auto body = select->part("previewBody")->as<DisplayObjectContainer>();
  click(select->slot(1));
  EXPECT_EQ(Character::character_name, "Suzume");
  EXPECT_EQ(Character::selected_char, 1);
  ASSERT_TRUE(until([&] { return body->visible(); }));
  expectDressed(*select);
  EXPECT_EQ(body->getChild<DisplayObjectContainer>("skirt")->numChildren(), 1) << "her set has a skirt";
  runtime.runUntil([] { return false; }, 300);
  EXPECT_EQ(Character::character_name, "Suzume");
  EXPECT_EQ(body->getChild<DisplayObjectContainer>("skirt")->numChildren(), 1)
      << "the first one's late answer is ignored";

  // The first character again: fetched anew, since the late answer was not kept; his set has no skirt.
  click(select->slot(0));
  ASSERT_TRUE(until([&] { return body->visible(); }));
  expectDressed(*select);
  EXPECT_EQ(select->appearanceRequests(), 3);
  EXPECT_EQ(body->getChild<DisplayObjectContainer>("skirt")->numChildren(), 0);
  auto picture = snapshot("character-select.png");
  auto centre = body->getChildByPath("head.face")->localToGlobal({ 0, 0 });
  EXPECT_EQ(picture.getPixel32(int(centre.x), int(centre.y)) & 0xFFFFFF, 0xFFCC99u) << "the face in the skin colour";

  // One whose looks the server cannot give; then back to those already seen, from the cache.
  click(select->slot(2));
  ASSERT_TRUE(until([&] { return select->rosterDetails()->text().find("Outfit unavailable") != std::string::npos; }));
  EXPECT_EQ(select->rosterDetails()->text(), "Level 7  \xC2\xB7  Male  \xC2\xB7  Outfit unavailable");
  EXPECT_FALSE(body->visible());
  int requests = select->appearanceRequests();
  click(select->slot(0));
  ASSERT_TRUE(until([&] { return body->visible(); }));
  click(select->slot(1));
  ASSERT_TRUE(until([&] { return body->visible(); }));
  EXPECT_EQ(select->appearanceRequests(), requests) << "from the cache";

  // Creation of a new character in the first empty slot.
  click(select->slot(3)->getChildByName("btn_create"));
  ASSERT_TRUE(until([&] { return screen<CharacterCreate>() != nullptr; }));
  auto create = screen<CharacterCreate>();
  EXPECT_FALSE(select->parent());
  auto name = std::dynamic_pointer_cast<TextField>(create->part("char_name"));
  type(name, "Y");
  click(create->part("btn_create"));
  EXPECT_FALSE(overlayUp()) << "a one-character name is not sent";
  EXPECT_TRUE(top<Popup_msg>()) << "the small message pops up over the creation screen";
  type(name, "Yuki");
  click(create->part("btn_gen_next"));
  click(create->part("btn_hair_prev"));
  click(create->part("btn_element_3"));
  EXPECT_EQ(ITEM_OF(create->shownItems(), 3), "hair_18_1");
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
  EXPECT_EQ(platform::toString(ITEM_OF(Character::character_names, 3)), "Yuki");

  // Play: the character's data fills the record and the village opens with the HUD.
  click(select->part("btn_play"));
  EXPECT_TRUE(overlayUp());
  ASSERT_TRUE(until([&] { return !select->parent(); }));
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(Character::character_weapon, "wpn_05");
  EXPECT_EQ(Character::character_set, "set_01_%s");
  // The character equips no pet: the server sends the pet group with nulls.
  EXPECT_EQ(Character::character_pet, "");
  EXPECT_EQ(Character::character_pet_id, 0);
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
  ASSERT_TRUE(until([&] {
    return !Character::event_data["seasonal"].empty() &&
           platform::getString(ITEM_OF(Character::event_data["seasonal"], 0), "name") == "Hanami Festival";
  }));
  EXPECT_EQ(platform::toString(ITEM_OF(Character::event_data["seasonal"], 0)["panel"]), "HanamiMenu");
  auto promotion = screen<GetPromotion>();
  ASSERT_TRUE(promotion) << "the login's banner is offered on entering";
  EXPECT_EQ(platform::getString(promotion->banner(), "title"), "Lantern Festival");
  // The banners loaded at start-up stay with their events through the character load's refresh.
  ASSERT_EQ(Character::event_data["seasonal"].size(), 4u);
  for (size_t i : { 0, 1, 2 }) EXPECT_TRUE(EventBanners::of(Character::event_data["seasonal"][i])) << i;
  EXPECT_FALSE(Character::event_data["seasonal"][3].contains("image")) << "an event without a banner";

  // Kaito's login gift waits: shown on top with the material's icon from the content, claimed by its confirm.
  ASSERT_TRUE(until([&] {
    auto gift = screen<GetReward>();
    auto holder = gift && gift->cell(1) ? gift->cell(1)->getChildByPath("icon.iconHolder") : nullptr;
    return holder && holder->as<DisplayObjectContainer>()->numChildren() > 0;
  }));
  auto gift = screen<GetReward>();
  EXPECT_EQ(LAST_OF(shell->loader()->children()), gift);
  EXPECT_EQ(gift->art()->getChild<TextField>("txt_title")->text(), "Daily Login Gift");
  EXPECT_EQ(gift->art()->getChild<platform::display::MovieClip>("backgroundMC")->currentLabel(), "winter");
  EXPECT_EQ(gift->cell(0)->getChild<TextField>("nameTxt")->text(), "5000 Gold");
  EXPECT_FALSE(gift->cell(1)->getChildByName("nameTxt")->visible()) << "the icon stands in for the name";
  EXPECT_EQ(gift->cell(1)->getChild<TextField>("amtTxt")->text(), "x5");
  snapshot("login-gift.png");
  const int tokens = Character::account_tokens.get();
  click(gift->btn_confirm());
  EXPECT_TRUE(gift->closed());
  ASSERT_TRUE(until([] { return amfConnect::inFlightCount() == 0; })) << "the claim and the check after it";
  shell->loadVillageAndHUD(true);  // entering again: the claimed gift is not offered twice
  ASSERT_TRUE(until([] { return amfConnect::inFlightCount() == 0; }));
  EXPECT_FALSE(screen<GetReward>());
  EXPECT_EQ(Character::account_tokens.get(), tokens) << "the claim carries nothing more";
  EXPECT_TRUE(errorScreens().empty());
}

}  // namespace
}  // namespace dw::test
