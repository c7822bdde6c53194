#pragma once
// The reset screens, the class change and the skill offers against the local server, signed in as Kusa of the
// account "hermit": screens they open by name are recorded, and the external screens come from the content host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Managers/Crypt.h"
#include "Managers/LoginManagerShell.h"
#include "shell/Messages.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/SkillScreensFixture.h"

namespace dw::test {

class HermitTest : public SkillScreensTest {
 protected:
  void SetUp() override {
    SkillScreensTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name :
         { "Panels.Recharge", "Popups.EmblemUpgrade", "Panels.CharacterSelect", "Panels.Village", "Panels.HUD" })
      shell->setScreenClass(name, [this, name = std::string(name)](main& m, const platform::Value& arg) {
        opened.push_back(name);
        return std::make_shared<TestScreen>(m, name, journal, arg);
      });
    if (hermitFirst) signInAsHermit();
  }

  // Kusa of the account "hermit" (devserver/fixtures/accounts.json): a free account with 3000 tokens, a level-80
  // woman with the elements wind, lightning and water, the talents eye, ember and tide, the sage mode toad, the
  // class skill_4001, 5, 4 and 5 Seal Gan for the element, talent and sage-mode resets and one Scroll of Wisdom.
  void signInAsHermit() {
    auto sealed = Crypt::encrypt("stillwater", Character::login_cipher_key, Crypt::ivText(Character::login_cipher_iv));
    ASSERT_TRUE(sealed);
    platform::Value reply =
        call("SystemLogin.loginUser", platform::Value::array({ "hermit", *sealed, Character::login_cipher_iv, "", "",
                                                               Character::login_cipher_key, "", "", 10 }));
    ASSERT_EQ(reply["status"], platform::Value(1));
    Character::sessionkey = platform::toString(reply["sessionkey"]);
    Character::char_id = 70201;
    Character::account_id = platform::toString(reply["uid"]);
    platform::Value data =
        call("SystemLogin.getCharacterData", platform::Value::array({ 70201, Character::sessionkey }));
    ASSERT_TRUE(Character::fillFromCharacterData(data, LoginRoadShell::hash));
    Character::account_type = 0;
    Character::emblem_duration = 0;
    Character::character_element_1 = "1";
    Character::character_element_2 = "3";
    Character::character_element_3 = "5";
    Character::character_gender = 1;
  }

  // The small messages in the screen host, oldest first.
  std::vector<std::string> smallMessages() {
    std::vector<std::string> out;
    for (const auto& child : shell->loader()->children())
      if (auto m = std::dynamic_pointer_cast<Popup_msg>(child)) out.push_back(m->text());
    return out;
  }
  std::string lastSmallMessage() {
    auto all = smallMessages();
    return all.empty() ? "" : LAST_OF(all);
  }
  // The controller the shell made for the external screen, once its movie arrived.
  template <class T>
  std::shared_ptr<T> openExternal(std::string_view name) {
    shell->loadExternalSwfPanel(std::string(name), std::string(name));
    EXPECT_TRUE(until([&] { return shell->extContent != nullptr; })) << name;
    auto screen = std::dynamic_pointer_cast<T>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
    EXPECT_TRUE(screen) << name;
    if (screen) { EXPECT_TRUE(screen->missingParts().empty()) << FIRST_OF(screen->missingParts()); }
    return screen;
  }
  static void hover(const platform::display::DisplayObjectPtr& target, bool over) {
    ASSERT_TRUE(target);
    platform::display::MouseEvent event(
        std::string(over ? platform::display::MouseEvent::MOUSE_OVER : platform::display::MouseEvent::MOUSE_OUT));
    target->dispatchEvent(event);
  }

  std::shared_ptr<ScreenJournal> journal = std::make_shared<ScreenJournal>();
  std::vector<std::string> opened;
  // Whether SetUp signs in as Kusa (else Kaito of the skill screens stays signed in).
  bool hermitFirst { true };
};

}  // namespace dw::test
