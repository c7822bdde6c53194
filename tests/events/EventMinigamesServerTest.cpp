// The event menus' minigames against the local server on the test's clock: a slime game of the winter menu and a
// lantern game of the Summer 2026 menu, each from the cover's start to the finish the server checks (the digest of
// char_id|sessionkey|score|code, and the deployment's result digest of char_id_score_lanterns_bestCombo_code), its
// result, and the menu handed back with the cover's hearts redrawn.
#include <gtest/gtest.h>

#include "../Panels/AccountShopsFixture.h"
#include "events/ChristmasMenu.h"
#include "events/PetFrenzy.h"
#include "events/CatchingLantern.h"
#include "events/SummerMenu.h"
#include "platform/tween/Tweener.h"

namespace dw::test {
namespace {

using platform::Value;

class EventMinigamesServerTest : public AccountShopsTest {
 protected:
  EventMinigamesServerTest() : AccountShopsTest("dw_event_minigames_test") {}

  std::shared_ptr<ChristmasMenu> menu() const { return controller<ChristmasMenu>(); }
  std::shared_ptr<SummerMenu> summer() const { return controller<SummerMenu>(); }
  std::shared_ptr<Screen> shown() const { return std::dynamic_pointer_cast<Screen>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded)); }
  std::shared_ptr<platform::display::DisplayObject> at(const std::string& path) const {
    return shown() ? shown()->art()->getChildByPath("panelMC." + path) : nullptr;
  }
  std::vector<int> hearts() const {
    std::vector<int> out;
    for (int i = 0; i < 8; ++i)
      if (auto heart = at("minigameCoverMC.heart_" + std::to_string(i)); heart && heart->visible()) out.push_back(i);
    return out;
  }
  Value callsNamed(const std::string& name) {
    Value out = Value::array();
    const Value all = send("DevServer.eventCalls");
    for (const Value& c : platform::at(all, "result"))
      if (platform::toString(platform::at(c, "call")) == name) out.push_back(c);
    return out;
  }
  void press(const std::string& path) {
    auto target = at(path);
    ASSERT_TRUE(target) << path;
    click(target);
  }
  // Lets game time pass a frame at a time while the network answers.
  bool settle(const std::function<bool()>& done, int frames = 400) {
    for (int i = 0; i < frames && !done(); ++i) {
      runtime.advance(25);
      runtime.runUntil(done, 25);
    }
    return done();
  }
};

TEST_F(EventMinigamesServerTest, ASlimeGameFromTheCoverToTheServersFinishAndBackOntoTheCover) {
  enter("kazan", "emberfall");
  shell->loadExternalSwfPanel(std::string(ChristmasMenu::NAME), std::string(ChristmasMenu::NAME));
  ASSERT_TRUE(until([&] { return menu() != nullptr && !overlayUp(); })) << "the movie from the content host";
  press("menuMC.btn_minigame");
  ASSERT_TRUE(until([&] { return menu()->coverOpen() && !overlayUp(); }));
  EXPECT_EQ(hearts().size(), 8u);
  press("minigameCoverMC.btn_start");
  ASSERT_TRUE(until([&] { return menu()->minigame() != nullptr; }));
  auto game = menu()->minigame();
  EXPECT_FALSE(menu()->art()->visible());
  // A few pops, then the clock plays out; the finish goes to the server, which checks its digest.
  runtime.advance(100);
  int popped = 0;
  for (const auto& slime : game->slots())
    if (slime && popped < 4) {
      click(slime->getChildByName("body"));
      ++popped;
    }
  EXPECT_EQ(game->score(), popped);
  for (int i = 0; i < 61 * 40; ++i) runtime.advance(25);
  ASSERT_TRUE(settle([&] { return game->won(); })) << lastMessage();
  EXPECT_EQ(menu()->minigameResponse["energy"], 7) << "the start spent one of eight";
  EXPECT_GT(Character::getMaterialAmount("material_1"), 0) << "the minigame's prizes added";
  click(game->art()->getChildByPath("panelMC.winPopupMC.btn_claim"));
  EXPECT_TRUE(game->destroyed());
  EXPECT_TRUE(menu()->art()->visible());
  EXPECT_TRUE(at("minigameCoverMC")->visible());
  EXPECT_EQ(hearts(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6 })) << "redrawn from the server's energy";
  const Value finishes = callsNamed("ChristmasEvent2025.finishMinigame");
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(finishes[0]["args"][2], popped);
  EXPECT_EQ(finishes[0]["answer"]["status"], 1);
  menu()->destroy();
}

TEST_F(EventMinigamesServerTest, ALanternGameFromTheCoverToTheServersFinishAndBackOntoTheCover) {
  platform::Tweener tweener(runtime);
  tweener.makeShared();
  enter("kazan", "emberfall");
  shell->loadExternalSwfPanel(std::string(SummerMenu::NAME), std::string(SummerMenu::NAME));
  ASSERT_TRUE(until([&] { return summer() != nullptr && !overlayUp(); })) << "the movie from the content host";
  press("menuMC.btn_minigame");
  ASSERT_TRUE(until([&] { return summer()->isMinigameOpen() && !overlayUp(); }));
  EXPECT_EQ(hearts().size(), 8u);
  press("minigameCoverMC.btn_start");
  ASSERT_TRUE(until([&] { return summer()->lanternCatch() != nullptr; }));
  auto game = summer()->lanternCatch();
  EXPECT_EQ(hearts().size(), 7u) << "the start's energy";
  // The basket stays where it stands: the lanterns fall through, and the fifth lost heart ends the game.
  ASSERT_TRUE(settle([&] { return !game->playing(); }, 60 * 40)) << "hearts left: " << game->hearts();
  ASSERT_TRUE(settle([&] { return !overlayUp(); })) << lastMessage();
  ASSERT_TRUE(game->art()->getChildByPath("resultMC")->visible()) << lastMessage();
  click(game->art()->getChildByPath("resultMC.btn_close"));
  EXPECT_TRUE(game->destroyed());
  EXPECT_TRUE(at("minigameCoverMC")->visible()) << "back on the cover";
  EXPECT_EQ(hearts().size(), 7u);
  const Value finishes = callsNamed("SummerEvent2026.finishMinigame");
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(finishes[0]["args"][2], game->score());
  EXPECT_EQ(finishes[0]["args"][3], game->totalLanternCaught());
  EXPECT_EQ(finishes[0]["args"][6], Character::battle_code);
  EXPECT_EQ(finishes[0]["answer"]["status"], 1) << "the server's digest matches the client's";
  summer()->destroy();
}

}  // namespace
}  // namespace dw::test
