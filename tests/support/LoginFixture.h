#pragma once
// The login road over the local server: the document object (with the toast recorded) on the game harness, the art
// library, the call layer pointed at a fresh local server, a protected store in memory and the version check run,
// so that the login cipher of this server run is in the player record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Managers/AmfManager.h"
#include "Managers/LoginManagerShell.h"
#include "Storage/Character.h"
#include "account/SplashScreen.h"
#include "amf/amfConnect.h"
#include "com/net/Deployment.h"
#include "com/net/Network.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/Credentials.h"
#include "platform/store/LocalStore.h"
#include "shell/AppManager.h"
#include "shell/ErrorManager.h"
#include "shell/FeedbackServices.h"
#include "shell/GetPromotion.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"
#include "support/DevServer.h"
#include "support/FakeShell.h"
#include "support/GameHarness.h"
#include "support/ListReads.h"
#include "support/StageClick.h"
#include "support/StraightClicks.h"
#include "tasks/core/VersionCheckTask.h"
#include "village/News.h"

namespace dw::test {

// The document object with its toast and notice written down.
class RecordingMain : public main {
 public:
  using main::main;
  void showMessage(std::string_view text) override { messages.emplace_back(text); }
  std::vector<std::string> messages;
};

inline std::shared_ptr<const platform::movie::Movie> artLibrary() {
  static auto loaded = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/library.dwm");
  return loaded.movie;
}

class LoginRoadTest : public ::testing::Test, protected GameHarness {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok()) << server.error();
    start(server.httpUrl("/"));
    amfConnect::resetAll();
    ASSERT_TRUE(artLibrary()) << "build the dw_content target";
    platform::movie::ClassSpace::applicationSpace()->addMovie(artLibrary());
    Deployment::setWebHost(server.httpUrl());
    credentials = std::make_shared<platform::store::MemoryCredentialStore>();
    platform::store::CredentialStore::setCurrent(credentials);
    shell = std::make_shared<RecordingMain>(services());
    shell->amf_manager = std::make_shared<AmfManager>();
    // The program's document object stands on the stage, where the player's clicks reach its screens.
    stage->addChild(shell);
    // What the initialisation task makes that the road's screens use: the call layer and the icon hub.
    Tolvenhart::initTooltipAndEventHandler(*shell);
    Character::build_num = "0.9.17";
    if (versionFirst) checkVersion();
  }
  void TearDown() override {
    LoginRoadShell::resetAll();
    // The icon hub's loader and requests belong to this test's client and screens.
    Tolvenhart::reset();
    platform::store::CredentialStore::setCurrent(nullptr);
    amfConnect::resetAll();
    stop();
  }

  void checkVersion() {
    bool done = false;
    auto task = VersionCheckTask::create({}, shell->amf_manager.get());
    task->addEventListener(std::string(TaskEvent::COMPLETE), [&](platform::display::Event&) { done = true; });
    task->start(SplashScreen::create(makeSplashArt()));
    ASSERT_TRUE(runtime.runUntil([&] { return done; }, 30000));
    ASSERT_EQ(Character::login_cipher_key.size(), 16u);
  }

  // Whether the loading overlay is on the shell object, above the screen host.
  bool overlayUp() const {
    return shell->feedback && shell->feedback->loadingOverlay() &&
           shell->feedback->loadingOverlay()->parent() == shell.get();
  }
  // The call just made shows the overlay; true once its reply took the overlay away again.
  bool waitForReply() {
    if (!overlayUp()) return false;
    return runtime.runUntil([&] { return !overlayUp(); }, 10000);
  }
  // The error screens on the shell object, the latest last.
  std::vector<std::shared_ptr<ErrorManager>> errorScreens() const {
    std::vector<std::shared_ptr<ErrorManager>> found;
    for (const auto& child : shell->children())
      if (auto screen = std::dynamic_pointer_cast<ErrorManager>(child)) found.push_back(screen);
    return found;
  }
  // The code line of the latest error screen, "" when none is up.
  std::string errorCodeLine() const {
    auto screens = errorScreens();
    return screens.empty() ? "" : LAST_OF(screens)->errorCode()->text();
  }
  void dismissErrors() {
    for (const auto& screen : errorScreens()) screen->removeFromParent();
  }
  static void click(const platform::display::DisplayObjectPtr& target) { EXPECT_TRUE(dw::test::clickPart(target)); }
  static void type(const std::shared_ptr<platform::display::TextField>& field, std::string_view text) {
    ASSERT_TRUE(field);
    field->setText(text);
  }
  // The first screen of the type in the screen host, or null.
  template <class T>
  std::shared_ptr<T> screen() const {
    for (const auto& child : shell->loader()->children())
      if (auto s = std::dynamic_pointer_cast<T>(child)) return s;
    return nullptr;
  }
  template <class T>
  std::shared_ptr<T> top() const {
    auto host = shell->loader();
    return host->numChildren() ? std::dynamic_pointer_cast<T>(host->getChildAt(host->numChildren() - 1)) : nullptr;
  }

  // What opens over the village once a character is chosen (the day's banners over the news board), closed as the
  // player closes it: the topmost first, by its close button through the stage's hit test.
  void closeVillageWelcome() {
    auto host = shell->loader();
    for (int i = host->numChildren(); i-- > 0;) {
      if (i >= host->numChildren()) continue;
      auto welcome = host->getChildAt(i);
      auto* screen = dynamic_cast<Screen*>(welcome.get());
      if (!screen || !welcome->visible() || !welcome->stage()) continue;
      if (!dynamic_cast<GetPromotion*>(screen) && !dynamic_cast<News*>(screen)) continue;
      click(screen->part("btn_close"));
      ASSERT_TRUE(runtime.runUntil([&] { return !welcome->parent() || !welcome->visible(); }, 5000))
          << stagePath(welcome.get()) << " stays over the village";
    }
  }

  // From the login screen to the character select with the account's characters in (the fixture accounts:
  // kaito / shadowleaf). The screens are found by type: the caller includes their headers.
  template <class Login, class Select>
  void toCharacterSelect(std::string_view user, std::string_view password) {
    shell->loadPanel("Managers.LoginManager");
    auto login = top<Login>();
    ASSERT_TRUE(login);
    click(login->child("ui_login", "btn_login"));
    type(login->field("ui_continue", "txt_user"), user);
    type(login->field("ui_continue", "txt_pass"), password);
    click(login->child("ui_continue", "btn_login"));
    ASSERT_TRUE(runtime.runUntil([&] { return screen<Select>() && screen<Select>()->occupied() > 0; }, 30000));
  }

  // Makes a call through the call layer and waits for its reply.
  platform::Value send(const std::string& call, platform::Value args = platform::Value::array()) {
    platform::Value reply;
    bool done = false;
    shell->amf_manager->service(call, std::move(args), [&](const platform::Value& v) {
      reply = v;
      done = true;
    });
    EXPECT_TRUE(runtime.runUntil([&] { return done; }, 5000)) << call;
    return reply;
  }

  // A suite whose server plays fixtures of its own (a copy with edited files) names their folder here before its
  // tests run, and empties it after; empty, the server's own fixtures.
  static inline std::string fixturesFolder;
  // The content host serves this build's placeholder art (the preview body's item movies).
  DevServer server { DevServer::Options { .content = std::string(DW_BINARY_DIR) + "/content",
                                          .fixtures = fixturesFolder } };
  std::shared_ptr<platform::store::MemoryCredentialStore> credentials;
  std::shared_ptr<RecordingMain> shell;
  // Whether SetUp runs the version check itself (a test that boots the client lets the start-up do it).
  bool versionFirst { true };
};

}  // namespace dw::test
