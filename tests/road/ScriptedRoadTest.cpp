// The login road as the player meets it, through the application object the program builds: the road's input
// script (fixtures/scripts/login-road.txt) played headless against the local server, with a desktop secret service
// of the test's own. The script's quick login gets through only when the password typed at the first login went
// to the secret service and came back from it. The pictures of the screens stay in the build folder
// (snapshots/road/).
#include <gtest/gtest.h>

#include <filesystem>

#include "RoadScript.h"
#include "account/LoginManager.h"
#include "app/RealStart.h"
#include "platform/render/Png.h"
#include "platform/store/Credentials.h"
#include "shell/main.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

TEST(ScriptedRoad, TheLoginRoadReachesTheVillageWithThePasswordKeptByTheSecretService) {
  ASSERT_TRUE(PrivateKeyring::installed()) << "needs dbus-daemon and gnome-keyring-daemon (scripts/install-deps.sh)";
  PrivateKeyring keyring;
  ASSERT_TRUE(keyring.busUp());
  auto answering = keyring.waitUntilAnswering();
  ASSERT_TRUE(answering.ok()) << "the keyring did not come up: " << answering.error();
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  const std::string pictures = std::string(DW_BINARY_DIR) + "/snapshots/road";
  std::filesystem::remove_all(pictures);

  {
    app::Application app(start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/login-road.txt", pictures));
    PictureTexts texts;
    texts.watch(app);
    EXPECT_EQ(platform::store::CredentialStore::current()->kind(), "secret service");
    ASSERT_EQ(app.run(), 0) << app.script()->error();
    expectReadablePictures(texts);
    EXPECT_EQ(Character::character_name, "Kaito") << "the first character plays";
    EXPECT_EQ(platform::toString(ITEM_OF(Character::character_names, 3)), "Yuki") << "the one created on the way";
  }

  // The password is the secret service's, under the client's name, and nowhere in the client's storage.
  auto service = platform::store::openSecretService("duskwarden");
  ASSERT_TRUE(service.ok()) << service.error();
  EXPECT_EQ((*service)->load(LoginManager::PASSWORD_KEY)->value_or(""), "shadowleaf");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(start.storage().path()))
    if (entry.is_regular_file()) {
      EXPECT_EQ(readFileBytes(entry.path()).find("shadowleaf"), std::string::npos) << entry.path();
    }

  for (const char* picture : { "splash.png", "login.png", "login-form.png", "character-select.png",
                               "character-create.png", "character-select-again.png", "village.png" }) {
    auto read = platform::readPng(pictures + "/" + picture);
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
}

}  // namespace
}  // namespace dw::test
