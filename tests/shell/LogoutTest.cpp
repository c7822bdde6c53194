// Leaving play: logout clears the running state and the kept screens, so the next character enters a village of
// its own; and the screens hidden under a battle come back however often they were hidden.
#include <gtest/gtest.h>

#include "Managers/AmfManager.h"
#include "amf/amfConnect.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "support/FeedbackFixture.h"
#include "support/ShellFixture.h"
#include "village/Village.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectPtr;
using platform::display::Sprite;
using platform::display::TextField;

class Logout : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    shell->setScreenClass("Panels.Village", [](main& m, const Value& arg) {
      return ScreenRegistry::instance().make("Panels.Village", m, arg);
    });
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    stage->addChild(shell);
  }
  void TearDown() override {
    amfConnect::useGateway({});
    amfConnect::resetAll();
    ShellTest::TearDown();
  }
  // Character select's way in for a character of a clan season.
  std::shared_ptr<Village> enter(int charId, int clanSeason) {
    Character::char_id = charId;
    Character::sessionkey = "session-" + std::to_string(charId);
    Character::clan_season_number = clanSeason;
    shell->loadVillageAndHUD(true);
    shell->loadPanel("Panels.HUD");
    return std::dynamic_pointer_cast<Village>(shell->keptScreen("Panels.Village"));
  }
  static std::string season(const std::shared_ptr<Village>& village) {
    auto text = std::dynamic_pointer_cast<TextField>(village->art()->getChildByName("seasonTxt"));
    return text ? text->text() : "(none)";
  }
  platform::amf::ScriptedGateway gateway { runtime };
};

TEST_F(Logout, ASecondCharacterEntersAFreshVillageAfterTheFirstLoggedOut) {
  auto first = enter(70001, 5);
  ASSERT_TRUE(first);
  EXPECT_EQ(season(first), "5");
  DisplayObjectPtr hud = shell->keptScreen("Panels.HUD");
  ASSERT_TRUE(hud);
  shell->combat = std::make_shared<Sprite>();
  Character::battle_code = "b-1";
  auto combatQueue = shell->getLoader("combat");
  combatQueue->add("enemy/ene_1.dwm");

  shell->logout();
  EXPECT_TRUE(first->destroyed());
  EXPECT_EQ(journal->destroyed, (std::vector<std::string> { "Panels.HUD" }));
  EXPECT_EQ(shell->keptScreen("Panels.Village"), nullptr);
  EXPECT_EQ(shell->keptScreen("Panels.HUD"), nullptr);
  EXPECT_EQ(shell->HUD, nullptr);
  EXPECT_EQ(shell->combat, nullptr);
  EXPECT_EQ(Character::battle_code, "");
  EXPECT_EQ(combatQueue->itemsTotal(), 0u);
  EXPECT_EQ(hostNames(), (std::vector<std::string> { "Managers.LoginManager" }));

  auto second = enter(70002, 6);
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(season(second), "6");
  EXPECT_NE(shell->keptScreen("Panels.HUD"), hud);
}

TEST_F(ShellTest, HidesBeforeARestoreAddUpAndTheRestoreShowsEveryScreenTheyHid) {
  auto add = [&](bool visible) {
    auto screen = std::make_shared<Sprite>();
    screen->setVisible(visible);
    shell->loader()->addChild(screen);
    return screen;
  };
  auto a = add(true), b = add(true), c = add(true), off = add(false);
  shell->hideLoaderChildrenForBattle();
  for (const auto& s : { a, b, c, off }) EXPECT_FALSE(s->visible());
  // A screen shown in between, hidden by a second call before any restore.
  auto d = add(true);
  shell->hideLoaderChildrenForBattle();
  EXPECT_FALSE(d->visible());
  shell->loader()->removeChild(b);

  shell->restoreLoaderChildrenAfterBattle();
  EXPECT_TRUE(a->visible());
  EXPECT_TRUE(c->visible());
  EXPECT_TRUE(d->visible());
  EXPECT_FALSE(b->visible()) << "a screen that left the host is left alone";
  EXPECT_FALSE(off->visible()) << "what was hidden before stays hidden";

  // The list is empty after a restore: a second restore changes nothing.
  a->setVisible(false);
  shell->restoreLoaderChildrenAfterBattle();
  EXPECT_FALSE(a->visible());
}

}  // namespace
}  // namespace dw::test
