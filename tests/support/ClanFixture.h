#pragma once
// The clan screens against the local server's clan service (devserver/fixtures/clans.json): a real login of a fixture
// account, the village, and the router's clan route from the village's clan building. The clan accounts:
// shinobu / lanternhall (the master of Lantern Hall, 3 onigiri, 6000 tokens), isamu / secondseat (its elder),
// kaede / mossgate (a plain member, no onigiri, 800 tokens, stamina 0 of 200) and jiro / newbanner (in no clan).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/CharacterSelect.h"
#include "account/LoginManager.h"
#include "clan/ClanHall.h"
#include "clan/ClanVillage.h"
#include "net/AssetLoaders.h"
#include "net/Clan.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/AppManager.h"
#include "shell/Messages.h"
#include "shell/Notices.h"
#include "support/CloseNotices.h"
#include "support/ListReads.h"
#include "support/LoginFixture.h"
#include "village/Village.h"

namespace dw::test {

class ClanServerTest : public LoginRoadTest {
 protected:
  void SetUp() override {
    LoginRoadTest::SetUp();
    AssetLoaders::use(assets.get());
    stage->addChild(shell);
    if (!AppManager::exists()) app = std::make_unique<AppManager>(*shell, *stage);
  }
  void TearDown() override {
    shell->removeAllLoadedPanels();
    if (auto* client = Clan::current()) {
      client->delayDestroy(false);
      client->destroy();
    }
    app.reset();
    AssetLoaders::use(nullptr);
    LoginRoadTest::TearDown();
  }
  bool until(const std::function<bool()>& done, int64_t ms = 30000) { return runtime.runUntil(done, ms); }

  // From the login screen into the village with the account's first character.
  void enterVillage(std::string_view user, std::string_view password) {
    toCharacterSelect<LoginManager, CharacterSelect>(user, password);
    auto select = screen<CharacterSelect>();
    click(select->part("btn_play"));
    ASSERT_TRUE(until([&] { return screen<Village>() && !overlayUp(); }));
    closeVillageWelcome();
  }
  // The village's clan building, and the route's three steps until their last reply.
  void pressClanBuilding() {
    auto village = screen<Village>();
    ASSERT_TRUE(village);
    dismissNotices();
    click(village->part("clanBtn"));
    ASSERT_TRUE(overlayUp());
    // The route ends in the clan village, in clan creation or in a notice.
    ASSERT_TRUE(
        until([&] { return clanVillage() || shell->panel_class == "Panels.ClanCreate" || !notices().empty(); }));
    ASSERT_TRUE(until([&] { return !overlayUp(); }));
  }
  // Logged in as the account and in its clan village.
  std::shared_ptr<ClanVillage> enterClanVillage(std::string_view user, std::string_view password) {
    enterVillage(user, password);
    if (HasFatalFailure()) return nullptr;
    pressClanBuilding();
    auto village = clanVillage();
    EXPECT_TRUE(village) << "the route ended on " << shell->panel_class
                         << ", notices: " << ::testing::PrintToString(notices()) << ", calls: " << clanCalls().dump();
    // The village's first stamina request has its answer.
    if (village) {
      EXPECT_TRUE(until([&] { return village->cycleArmed(); }));
    }
    return village;
  }
  // Logged in as the account, in its clan village and through the village's hall button into the clan hall.
  std::shared_ptr<ClanHall> openHall(std::string_view user, std::string_view password) {
    auto village = enterClanVillage(user, password);
    if (!village) return nullptr;
    click(village->part("btn_clanHall"));
    return village->hall();
  }
  std::shared_ptr<ClanVillage> clanVillage() const {
    return std::dynamic_pointer_cast<ClanVillage>(shell->keptScreen(ClanVillage::NAME));
  }

  // A text part of a screen.
  static std::string text(const Screen& s, std::string_view name) {
    auto field = s.part<platform::display::TextField>(name);
    return field ? field->text() : "<no " + std::string(name) + ">";
  }
  static int frame(const Screen& s, std::string_view name) {
    auto clip = s.part<platform::display::MovieClip>(name);
    return clip ? clip->currentFrame() : -1;
  }
  // The first child of the type under the holder.
  template <class T>
  static std::shared_ptr<T> child(const platform::display::DisplayObjectContainer& holder) {
    for (const auto& c : holder.children())
      if (auto t = std::dynamic_pointer_cast<T>(c)) return t;
    return nullptr;
  }
  // The texts of the notices shown, the latest last.
  std::vector<std::string> notices() const {
    std::vector<std::string> out;
    collect(*shell, out);
    return out;
  }
  void dismissNotices() { remove(*shell); }
  // The notices' texts, read and then closed as the player closes them: by their close buttons, the topmost first.
  std::vector<std::string> readNotices() {
    std::vector<std::string> texts = notices();
    EXPECT_TRUE(closeNotices(*shell));
    return texts;
  }
  // The latest notice's text ("" when none is up), read and then every notice closed as the player closes it.
  std::string readLastNotice() {
    const std::vector<std::string> texts = readNotices();
    return texts.empty() ? std::string() : LAST_OF(texts);
  }
  // The texts of the short messages (giveMessage) on the screen host, the latest last.
  std::vector<std::string> smallMessages() const {
    std::vector<std::string> out;
    for (const auto& c : shell->loader()->children())
      if (auto m = std::dynamic_pointer_cast<Popup_msg>(c)) out.push_back(m->text());
    return out;
  }

  // What the clan service carried out for signed-in players: {char_id, path, body, answer} each.
  platform::Value clanCalls() { return send("DevServer.clanCalls")["result"]; }
  std::vector<std::string> clanPaths() {
    std::vector<std::string> out;
    for (const platform::Value& call : clanCalls()) out.push_back(platform::getString(call, "path"));
    return out;
  }
  // Spoils the next call of a clan service path (rule of devserver/lib/hostile.js, the path as target).
  void spoil(const std::string& path, const std::string& kind, platform::Value reply = nullptr) {
    platform::Value rule { { "target", path }, { "kind", kind } };
    if (!reply.is_null()) rule["reply"] = std::move(reply);
    send("DevServer.hostile", platform::Value::array({ platform::Value::array({ rule }) }));
  }

  std::unique_ptr<AppManager> app;

 private:
  static void collect(const platform::display::DisplayObject& object, std::vector<std::string>& out) {
    if (auto* notice = dynamic_cast<const GetNotice*>(&object)) {
      out.push_back(notice->txt_msg()->text());
      return;
    }
    if (auto* container = dynamic_cast<const platform::display::DisplayObjectContainer*>(&object))
      for (const auto& c : container->children()) collect(*c, out);
  }
  static void remove(platform::display::DisplayObjectContainer& holder) {
    for (const auto& c : std::vector<platform::display::DisplayObjectPtr>(holder.children())) {
      if (dynamic_cast<GetNotice*>(c.get())) {
        c->removeFromParent();
        continue;
      }
      if (auto* container = dynamic_cast<platform::display::DisplayObjectContainer*>(c.get())) remove(*container);
    }
  }
};

}  // namespace dw::test
