// Road tests that start at the login screen of the local server and walk into the village with the first character,
// with the player's store in a folder of their own and the figures' item movies taken from the content host, as the
// program does.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>

#include "account/CharacterSelect.h"
#include "account/LoginManager.h"
#include "com/utils/Util.h"
#include "net/AssetLoaders.h"
#include "shell/GetReward.h"
#include "support/CloseRewards.h"
#include "support/LoginFixture.h"
#include "support/TempFolder.h"

namespace dw::test {

class VillageRoadTest : public LoginRoadTest {
 protected:
  explicit VillageRoadTest(const std::string& storageTag) : storage(storageTag) {
    ::setenv("DUSKWARDEN_STORAGE_DIR", storage.path().c_str(), 1);
  }
  void SetUp() override {
    LoginRoadTest::SetUp();
    // On the stage, so that clicks reach the screens through its hit test as the player's do.
    stage->addChild(shell);
    AssetLoaders::use(assets.get());
  }
  void TearDown() override {
    AssetLoaders::use(nullptr);
    AppManager::reset();
    LoginRoadTest::TearDown();
    ::unsetenv("DUSKWARDEN_STORAGE_DIR");
    Util::resetCaches();
  }
  bool until(const std::function<bool()>& done) { return runtime.runUntil(done, 10000); }

  // From the login screen into the village with the account's first character (kaito / shadowleaf of the fixture
  // accounts unless another is named).
  void enter(std::string_view user = "kaito", std::string_view password = "shadowleaf") {
    shell->loadPanel("Managers.LoginManager");
    auto login = screen<LoginManager>();
    ASSERT_TRUE(login);
    click(login->child("ui_login", "btn_login"));
    type(login->field("ui_continue", "txt_user"), user);
    type(login->field("ui_continue", "txt_pass"), password);
    click(login->child("ui_continue", "btn_login"));
    ASSERT_TRUE(until([&] { return screen<CharacterSelect>() && screen<CharacterSelect>()->occupied() > 0; }));
    auto select = screen<CharacterSelect>();
    click(select->part("btn_play"));
    ASSERT_TRUE(until([&] { return !select->parent() && !overlayUp(); }));
    closeVillageWelcome();
  }
  // The login gift that waits for the character (its login_gift record in the fixture accounts) comes over the village
  // once its data is in, and over any screen opened after it: confirmed as the player confirms it, before the
  // village's screens are clicked.
  void confirmLoginGift() {
    ASSERT_TRUE(until([&] { return screen<GetReward>() != nullptr; })) << "no login gift came";
    ASSERT_TRUE(closeRewards(*shell->loader()));
    ASSERT_TRUE(until([&] { return !screen<GetReward>() && !overlayUp(); }));
  }

  TempFolder storage;
};

}  // namespace dw::test
