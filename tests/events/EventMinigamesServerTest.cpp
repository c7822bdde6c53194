// The event menus' minigames against the local server on the test's clock: a slime game of the winter menu and a
// lantern game of the Summer 2026 menu, each from the cover's start to the finish the server checks (the digest of
// char_id|sessionkey|score|code, and the deployment's result digest of char_id_score_lanterns_bestCombo_code), its
// result, and the menu handed back with the cover's hearts redrawn.
#include <gtest/gtest.h>

#include "EventServerFixture.h"
#include "events/CatchingLantern.h"
#include "events/ChristmasMenu.h"
#include "events/PetFrenzy.h"
#include "events/SummerMenu.h"
#include "platform/tween/Tweener.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

class EventMinigamesServerTest : public EventServerTest {
 protected:
  EventMinigamesServerTest() : EventServerTest("dw_event_minigames_test") {}

  std::shared_ptr<ChristmasMenu> menu() const { return controller<ChristmasMenu>(); }
  std::shared_ptr<SummerMenu> summer() const { return controller<SummerMenu>(); }
  std::vector<int> hearts() const {
    std::vector<int> out;
    for (int i = 0; i < 8; ++i)
      if (auto heart = at("minigameCoverMC.heart_" + std::to_string(i)); heart && heart->visible()) out.push_back(i);
    return out;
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
  // The first four a player's click reaches: a slime partly under another is skipped, as the click meets the other.
  int popped = 0;
  for (const auto& slime : game->slots())
    if (slime && popped < 4 && clickOnStage(slime->getChildByName("body"))) ++popped;
  EXPECT_EQ(popped, 4);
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
  EXPECT_EQ(ITEM_OF(finishes[0]["args"], 2), popped);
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
  EXPECT_EQ(ITEM_OF(finishes[0]["args"], 2), game->score());
  EXPECT_EQ(ITEM_OF(finishes[0]["args"], 3), game->totalLanternCaught());
  EXPECT_EQ(ITEM_OF(finishes[0]["args"], 6), Character::battle_code);
  EXPECT_EQ(finishes[0]["answer"]["status"], 1) << "the server's digest matches the client's";
  summer()->destroy();
}

}  // namespace
}  // namespace dw::test
