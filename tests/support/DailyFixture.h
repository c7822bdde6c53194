#pragma once
// The daily screens against the local server on the virtual clock: the login road's document object, art library and
// server, on the stage, signed in as Asahi of the account "sunrise" (devserver/fixtures/accounts.json: a free
// account with 1200 tokens and the words "daily-task" and "battle-pass"). The server's hostile rules spoil or hold
// back chosen calls, and it counts every call it receives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Managers/Crypt.h"
#include "Managers/LoginManagerShell.h"
#include "shell/GetReward.h"
#include "shell/Notices.h"
#include "support/LoginFixture.h"

namespace dw::test {

class DailyScreensTest : public LoginRoadTest {
 protected:
  static constexpr int ASAHI = 70901, YUHI = 70902;

  void SetUp() override {
    LoginRoadTest::SetUp();
    if (HasFatalFailure()) return;
    stage->addChild(shell);
    signIn(ASAHI);
  }

  void signIn(int charId) { signInAs("sunrise", "firstlight", charId); }
  // Another account of the fixture's, with the same balances set afterwards.
  void signInAs(std::string_view user, std::string_view password, int charId) {
    auto sealed = Crypt::encrypt(password, Character::login_cipher_key, Crypt::ivText(Character::login_cipher_iv));
    ASSERT_TRUE(sealed);
    platform::Value reply =
        send("SystemLogin.loginUser", platform::Value::array({ std::string(user), *sealed, Character::login_cipher_iv,
                                                               "", "", Character::login_cipher_key, "", "", 10 }));
    ASSERT_EQ(reply["status"], platform::Value(1));
    Character::sessionkey = platform::toString(reply["sessionkey"]);
    Character::char_id = charId;
    Character::account_id = platform::toString(reply["uid"]);
    platform::Value data =
        send("SystemLogin.getCharacterData", platform::Value::array({ charId, Character::sessionkey }));
    ASSERT_TRUE(Character::fillFromCharacterData(data, LoginRoadShell::hash));
    Character::account_type = 0;
    Character::account_tokens = 1200;
    Character::character_gold = "100000";
  }

  // The server's hostile rules from now on (an empty list clears them).
  void hostile(platform::Value rules) {
    ASSERT_EQ(platform::toInt(send("DevServer.hostile", platform::Value::array({ std::move(rules) }))["status"]), 1);
  }
  // One rule: the call's next `times` calls (0: all) answered as `kind` says, with `reply` where the kind takes one.
  static platform::Value rule(std::string_view target, std::string_view kind, platform::Value reply = nullptr,
                              int times = 1) {
    platform::Value r = { { "target", std::string(target) }, { "kind", std::string(kind) }, { "times", times } };
    if (!reply.is_null()) r["reply"] = std::move(reply);
    return r;
  }
  // The answers held back for the call go out now.
  int release(std::string_view target) {
    return platform::toInt(send("DevServer.release", platform::Value::array({ std::string(target) }))["result"]);
  }
  int callCount(std::string_view target) {
    return platform::toInt(send("DevServer.callCount", platform::Value::array({ std::string(target) }))["result"]);
  }
  // Waits in real time, the virtual clock standing, until the server has received n calls of the name.
  bool received(std::string_view target, int n) {
    for (int i = 0; i < 200; ++i) {
      if (callCount(target) >= n) return true;
      runtime.runUntil([] { return false; }, 10);
    }
    return false;
  }
  // Lets replies and frames in, in real time, the virtual clock standing.
  void settle(int ms = 200) {
    runtime.runUntil([] { return false; }, ms);
  }
  bool until(const std::function<bool()>& done, int ms = 30000) { return runtime.runUntil(done, ms); }

  std::vector<std::string> notices() const {
    std::vector<std::string> out;
    for (const auto& child : shell->loader()->children())
      if (auto notice = std::dynamic_pointer_cast<GetNotice>(child))
        out.push_back(notice->txt_msg() ? notice->txt_msg()->text() : std::string());
    return out;
  }
  // The reward popups standing in the screen host.
  size_t rewardPopups() const {
    size_t n = 0;
    for (const auto& child : shell->loader()->children()) n += std::dynamic_pointer_cast<GetReward>(child) ? 1 : 0;
    return n;
  }
  void dismissNotices() {
    for (const auto& child : std::vector(shell->loader()->children()))
      if (std::dynamic_pointer_cast<GetNotice>(child)) child->removeFromParent();
  }
  // The named child at the end of a dotted path below the object, or null.
  static platform::display::DisplayObjectPtr path(const platform::display::DisplayObjectPtr& from,
                                                  std::string_view dotted) {
    platform::display::DisplayObjectPtr at = from;
    while (at && !dotted.empty()) {
      const size_t dot = dotted.find('.');
      auto holder = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(at);
      at = holder ? holder->getChildByName(dotted.substr(0, dot)) : nullptr;
      dotted = dot == std::string_view::npos ? std::string_view() : dotted.substr(dot + 1);
    }
    return at;
  }
  static std::string text(const platform::display::DisplayObjectPtr& from, std::string_view dotted) {
    auto field = std::dynamic_pointer_cast<platform::display::TextField>(path(from, dotted));
    return field ? field->text() : std::string("<none>");
  }
};

}  // namespace dw::test
