// The lantern-catching minigame on its library art against a scripted gateway, on the test's clock and tweener with
// scripted draws: the rules as tables (the catch band, the difficulty, the category pick, the drag, the countdown),
// games played to a catch of each kind (golden under double points, the score floored at 0, the venom's rhythm, an
// instant kill), the hearts and the basket's frames, the finish call and its digest, the result panel, Escape and a
// finish reply that comes after Escape closed the game.
#include <gtest/gtest.h>

#include <deque>

#include "EventScreenFixture.h"
#include "Managers/REVAD.h"
#include "Storage/Character.h"
#include "events/CatchingLantern.h"
#include "platform/display/TextField.h"
#include "support/ListReads.h"
#include "support/TextOverlaps.h"

namespace dw::test {
namespace {

using Game = CatchingLantern;
using platform::Value;

TEST(CatchingLanternRules, TheCatchBandOfTheBasketOrigin) {
  struct Case {
    double dx, dy;
    bool caught;
  };
  const Case cases[] = {
    { 0, 0, true },   { -110, 0, false }, { 110, 0, false },   { -109.5, 0, true }, { 109.5, 0, true },
    { 0, -42, true }, { 0, 120, true },   { 0, -42.5, false }, { 0, 120.5, false }, { 60, 100, true },
  };
  for (const Case& c : cases)
    EXPECT_EQ(Game::catches(500, 900, 500 + c.dx, 900 + c.dy), c.caught) << c.dx << ", " << c.dy;
}

TEST(CatchingLanternRules, TheDifficultyByLanternsCaught) {
  struct Case {
    int n;
    double delay, fall, yokai;
  };
  const Case cases[] = { { 0, 1.2, 3.4, 0 },      { 7, 1.2, 3.4, 0 },      { 8, 1.2, 3.4, 0.18 },
                         { 9, 1.2, 3.4, 0.18 },   { 10, 0.95, 2.9, 0.18 }, { 24, 0.95, 2.9, 0.18 },
                         { 25, 0.7, 2.4, 0.28 },  { 44, 0.7, 2.4, 0.28 },  { 45, 0.6, 2.2, 0.35 },
                         { 69, 0.6, 2.2, 0.35 },  { 70, 0.6, 2, 0.35 },    { 99, 0.6, 2, 0.35 },
                         { 100, 0.5, 1.5, 0.35 }, { 5000, 0.5, 1.5, 0.35 } };
  for (const Case& c : cases) {
    const auto d = Game::difficulty(c.n);
    EXPECT_DOUBLE_EQ(d.spawnDelay, c.delay) << c.n;
    EXPECT_DOUBLE_EQ(d.fallDuration, c.fall) << c.n;
    EXPECT_DOUBLE_EQ(d.yokaiChance, c.yokai) << c.n;
  }
}

TEST(CatchingLanternRules, ACategoryAndAYokaiKindAreTheFirstTestThatHoldsEachWithItsOwnDraw) {
  struct Case {
    double yokaiChance;
    std::vector<double> draws;
    int category;
    size_t used;
  };
  const Case cases[] = {
    { 0.18, { 0.1 }, Game::CAT_DEBUFF, 1 },
    { 0.18, { 0.2, 0.05 }, Game::CAT_BUFF, 2 },
    { 0.18, { 0.2, 0.06, 0.07 }, Game::CAT_GOLDEN, 3 },
    { 0.18, { 0.2, 0.5, 0.08 }, Game::CAT_LANTERN, 3 },
    // No yokai at all before the eighth lantern, whatever the draw.
    { 0, { 0.0, 0.5, 0.5 }, Game::CAT_LANTERN, 3 },
  };
  for (const Case& c : cases) {
    size_t used = 0;
    EXPECT_EQ(Game::pickCategory(c.yokaiChance, [&] { return c.draws.at(used++); }), c.category);
    EXPECT_EQ(used, c.used);
  }
  struct Kind {
    std::vector<double> draws;
    std::string_view kind;
  };
  for (const Kind& k :
       { Kind { { 0.14 }, "instakill" }, Kind { { 0.15, 0.49 }, "normal" }, Kind { { 0.9, 0.5 }, "venom" } }) {
    size_t used = 0;
    EXPECT_EQ(Game::yokaiKind([&] { return k.draws.at(used++); }), k.kind);
    EXPECT_EQ(used, k.draws.size());
  }
}

TEST(CatchingLanternRules, TheDragTheBasketFramesTheCountdownAndTheDigestText) {
  EXPECT_DOUBLE_EQ(Game::dragged(150, -300), 110);
  EXPECT_DOUBLE_EQ(Game::dragged(1800, 50), 1810);
  EXPECT_DOUBLE_EQ(Game::dragged(960, 100), 1060);
  const std::pair<int64_t, int> frames[] = { { 0, 1 }, { 199, 1 }, { 200, 2 }, { 499, 2 }, { 500, 3 }, { 9000, 3 } };
  for (const auto& [score, frame] : frames) EXPECT_EQ(Game::basketFrame(score), frame) << score;
  const std::pair<int64_t, std::string> countdowns[] = { { 10000, "10s" }, { 9001, "10s" }, { 9000, "9s" },
                                                         { 1, "1s" },      { 0, "0s" },     { -500, "0s" } };
  for (const auto& [ms, text] : countdowns) EXPECT_EQ(Game::countdownText(ms), text) << ms;
  EXPECT_EQ(Game::digestText("123", 450, 37, 12, "abc"), "123_450_37_12_abc");
}

class CatchingLanternTest : public MinigameFixture {
 protected:
  void SetUp() override {
    MinigameFixture::SetUp();
    Character::battle_code = "abc";
  }

  std::shared_ptr<Game> start() {
    auto game = startGame<Game>();
    game->useDraws([this] {
      if (draws.empty()) return fallback;
      const double d = FIRST_OF(draws);
      draws.pop_front();
      return d;
    });
    started = runtime.now();
    return game;
  }
  // The draws of one spawn, in the order the game takes them; x 0.5 puts it over the basket (960), 0.99 far right.
  void lantern(bool golden = false, double x = 0.5) {
    draws.insert(draws.end(), { 0.99, 0.99, golden ? 0.0 : 0.99, 0.0, x });
  }
  void buff(bool doublePoints, double x = 0.5) {
    draws.insert(draws.end(), { 0.99, 0.0, doublePoints ? 0.0 : 0.99, x });
  }
  void yokai(std::string_view kind, double x = 0.5) {
    draws.push_back(0.0);
    if (kind == "instakill")
      draws.push_back(0.0);
    else
      draws.insert(draws.end(), { 0.5, kind == "normal" ? 0.0 : 0.9 });
    draws.push_back(x);
  }
  // Eight lanterns caught, then two buffs that fall far away, so that the eleventh spawn (at 13.2 s) may be a yokai.
  void eightLanterns() {
    for (int i = 0; i < 8; ++i) lantern();
    buff(true, 0.99);
    buff(false, 0.99);
  }
  // The time of the game's clock since the start, in ms; the spawn k (from 1) comes at k x 1.2 s while fewer than
  // ten lanterns are caught, and an object over the basket is caught 2.69 s after it came.
  void until(int64_t ms) { step(static_cast<int>(started + ms - runtime.now())); }
  std::vector<std::string> floating(const std::shared_ptr<Game>& game) const {
    std::vector<std::string> out;
    auto fx =
        std::dynamic_pointer_cast<DisplayObjectContainer>(game->art()->getChildAt(game->art()->numChildren() - 2));
    for (int i = 0; fx && i < fx->numChildren(); ++i)
      if (auto t = std::dynamic_pointer_cast<TextField>(fx->getChildAt(i))) out.push_back(t->text());
    return out;
  }
  std::vector<bool> heartsShown(const std::shared_ptr<Game>& game) const {
    std::vector<bool> out;
    for (int i = 0; i < 5; ++i) out.push_back(gamePart(game, "heartMC.heart_" + std::to_string(i))->visible());
    return out;
  }

  std::deque<double> draws;
  // Once the script is spent: a yokai far left, that falls through and costs nothing (and a venom loss of 20).
  double fallback { 0.0 };
  int64_t started { 0 };
};

TEST_F(CatchingLanternTest, AGoldenLanternCaughtUnderDoublePointsGivesAHundredAndCountsOnce) {
  auto game = start();
  buff(true);
  lantern(true);
  until(3950);
  EXPECT_TRUE(game->isOn(game->doubleUntil())) << "the double-points charm was caught";
  const auto charm = floating(game);
  EXPECT_NE(std::find(charm.begin(), charm.end(), "x2 POINT!"), charm.end());
  EXPECT_EQ(game->combo(), 0) << "a buff neither builds nor breaks the combo";
  EXPECT_EQ(game->score(), 0);
  until(5150);
  EXPECT_EQ(game->score(), 100);
  EXPECT_EQ(game->totalLanternCaught(), 1);
  EXPECT_EQ(game->combo(), 1);
  EXPECT_EQ(gamePart<TextField>(game, "scoreMC.txt_score")->text(), "100");
  const auto texts = floating(game);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "+100"), texts.end());
  // The icon row: double points alone, at the first place below the hearts, counting down.
  const auto icons = game->buffIcons();
  EXPECT_FALSE(ITEM_OF(icons, 0));
  ASSERT_TRUE(ITEM_OF(icons, 1));
  auto hearts = gamePart(game, "heartMC");
  EXPECT_DOUBLE_EQ(ITEM_OF(icons, 1)->x(), hearts->x());
  EXPECT_DOUBLE_EQ(ITEM_OF(icons, 1)->y(), hearts->y() + Game::BUFF_ICON_OFFSET_Y);
}

TEST_F(CatchingLanternTest, ALanternFallingPastTheCountersPassesUnderTheirFigures) {
  auto game = start();
  // Spawn 1 (at 1.2 s) half over the combo's figure (x 672), a third of a second into its fall: level with them.
  lantern(false, (672.0 - (Game::BASKET_W / 2 + Game::SPAWN_EDGE_INSET)) /
                     (Game::STAGE_W - Game::BASKET_W - 2 * Game::SPAWN_EDGE_INSET));
  until(1500);
  auto figure = gamePart<TextField>(game, "comboMC.txt_score");
  ASSERT_TRUE(figure);
  const platform::display::Rectangle figureBox = figure->getBounds(stage.get());
  bool over = false;
  for (int i = 0; i < game->art()->numChildren(); ++i)
    if (auto layer = std::dynamic_pointer_cast<DisplayObjectContainer>(game->art()->getChildAt(i));
        layer && layer->name().empty())
      for (int j = 0; j < layer->numChildren(); ++j)
        over = over || layer->getChildAt(j)->getBounds(stage.get()).intersects(figureBox);
  ASSERT_TRUE(over) << "the lantern stands where the combo's figure is";
  for (const CoveredText& covered : coveredTexts(*stage, "lantern over the counters"))
    ADD_FAILURE() << covered.describe();
}

TEST_F(CatchingLanternTest, ANormalYokaiFloorsTheScoreAtZeroAndStillShowsMinusTwenty) {
  auto game = start();
  eightLanterns();
  for (int i = 0; i < 5; ++i) yokai("normal");
  until(12400);
  ASSERT_EQ(game->totalLanternCaught(), 8);
  EXPECT_EQ(game->score(), 80);
  EXPECT_EQ(game->bestCombo(), 8);
  EXPECT_EQ(game->hearts(), 5) << "buffs that fall through cost nothing";
  // Spawns 11 to 15 (13.2 s to 18 s) are normal yokai over the basket: 80, 60, 40, 20, 0, 0.
  const int64_t expected[] = { 60, 40, 20, 0, 0 };
  for (int i = 0; i < 5; ++i) {
    until(13200 + i * 1200 + 2750);
    EXPECT_EQ(game->score(), expected[i]) << "yokai " << i + 1;
    EXPECT_EQ(game->combo(), 0);
  }
  EXPECT_EQ(floating(game), std::vector<std::string> { "-20" })
      << "the last yokai's text, though nothing was left to lose";
  EXPECT_EQ(game->bestCombo(), 8);
}

TEST_F(CatchingLanternTest, AVenomCostsFourLossesAtTwoFourSixAndEightSeconds) {
  auto game = start();
  eightLanterns();
  yokai("venom");
  // Spawn 11 comes at 13.2 s and is caught 2.69 s later, on a frame tick.
  until(15850);
  ASSERT_EQ(game->venomUntil(), 0);
  until(15900);
  ASSERT_GT(game->venomUntil(), 0) << "caught";
  const int64_t caughtAt = game->venomUntil() - Game::VENOM_DURATION_MS;
  const auto texts = floating(game);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "VENOM!"), texts.end());
  ASSERT_TRUE(ITEM_OF(game->buffIcons(), 2));
  EXPECT_DOUBLE_EQ(ITEM_OF(game->buffIcons(), 2)->x(), gamePart(game, "heartMC")->x())
      << "alone, the venom takes the first place";
  // Each loss is 20 (the fallback draw); none before its tick.
  const int64_t scores[] = { 80, 60, 40, 20, 0 };
  for (int tick = 0; tick < 4; ++tick) {
    step(static_cast<int>(caughtAt + (tick + 1) * 2000 - 20 - runtime.now()));
    EXPECT_EQ(game->score(), scores[tick]) << "before the tick at " << (tick + 1) * 2 << " s";
    step(40);
    EXPECT_EQ(game->score(), scores[tick + 1]) << "after the tick at " << (tick + 1) * 2 << " s";
  }
  const auto losses = floating(game);
  EXPECT_EQ(std::count(losses.begin(), losses.end(), "-20"), 1) << "one venom text rising at a time";
  step(static_cast<int>(caughtAt + 10020 - runtime.now()));
  EXPECT_EQ(game->venomUntil(), 0) << "the tick at 10 s finds it over and stops it";
  EXPECT_FALSE(ITEM_OF(game->buffIcons(), 2));
  EXPECT_TRUE(game->playing());
}

TEST_F(CatchingLanternTest, ASecondVenomExtendsTheLossesInTheFirstOnesRhythm) {
  auto game = start();
  eightLanterns();
  yokai("venom");  // spawn 11, 13.2 s: caught about 15.9 s
  buff(true, 0.99);  // spawns 12 to 14 fall far away
  buff(true, 0.99);
  buff(true, 0.99);
  draws.push_back(0.0);  // the first tick's loss, before spawn 15
  yokai("venom");  // spawn 15, 18.0 s: caught about 20.7 s, 4.8 s after the first
  until(15900);
  ASSERT_GT(game->venomUntil(), 0);
  const int64_t first = game->venomUntil() - Game::VENOM_DURATION_MS;
  // A loss text right after each tick of the first rhythm, none between them, until the second venom is over.
  auto venomTexts = [&] {
    const auto texts = floating(game);
    return std::count(texts.begin(), texts.end(), "-20");
  };
  int64_t end = first + Game::VENOM_DURATION_MS;
  int ticks = 0;
  for (int64_t tick = first + 2000; tick < end; tick += 2000, ++ticks) {
    step(static_cast<int>(tick + 100 - runtime.now()));
    EXPECT_EQ(venomTexts(), 1) << "tick " << ticks + 1;
    // Caught between the second and the third tick, the second venom moves the end.
    end = std::max(end, game->venomUntil());
    step(1000);
    EXPECT_EQ(venomTexts(), 0) << "between ticks";
  }
  EXPECT_GT(end, first + Game::VENOM_DURATION_MS) << "the second venom was caught";
  EXPECT_EQ(ticks, 7) << "four of the first venom and three more to ten seconds after the second";
  step(static_cast<int>(end + 2000 - runtime.now()));
  EXPECT_EQ(game->venomUntil(), 0) << "the next tick finds it over";
  EXPECT_EQ(venomTexts(), 0);
}

TEST_F(CatchingLanternTest, ABuffCaughtAgainRestartsItsTenSeconds) {
  auto game = start();
  buff(true);  // spawn 1: caught about 3.9 s
  buff(true, 0.99);  // spawn 2 falls far away
  buff(true);  // spawn 3: caught about 6.3 s
  until(3950);
  const int64_t first = game->doubleUntil();
  until(6350);
  EXPECT_GT(game->doubleUntil(), first + 2000);
  EXPECT_LE(game->doubleUntil(), runtime.now() + Game::BUFF_DURATION_MS) << "restarted from now, not added up";
  step(300);
  auto icon = std::dynamic_pointer_cast<DisplayObjectContainer>(ITEM_OF(game->buffIcons(), 1));
  ASSERT_TRUE(icon);
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(icon->getChildByName("txt"))->text(), "10s");
}

TEST_F(CatchingLanternTest, AnInstantKillBreaksEveryHeartAndEndsTheGameAfterNineTenthsOfASecond) {
  Character::char_id = 123;
  auto game = start();
  eightLanterns();
  yokai("instakill");
  until(15800);
  ASSERT_FALSE(game->ending());
  while (!game->ending() && runtime.now() < started + 16000) step(20);
  ASSERT_TRUE(game->ending());
  const int64_t caughtAt = runtime.now();
  EXPECT_EQ(game->hearts(), 0);
  EXPECT_TRUE(game->playing());
  const auto texts = floating(game);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "GAME OVER!"), texts.end());
  const size_t falling = game->activeObjects().size();
  step(500);
  EXPECT_EQ(heartsShown(game), std::vector<bool>(5, false)) << "every heart played its break at once";
  EXPECT_LE(game->activeObjects().size(), falling) << "no new object comes";
  EXPECT_EQ(callsOf(std::string(Game::FINISH)), 0u);
  step(static_cast<int>(caughtAt + 900 - runtime.now()) - 40);
  EXPECT_EQ(callsOf(std::string(Game::FINISH)), 0u) << "not before 0.9 s";
  step(80);
  ASSERT_EQ(callsOf(std::string(Game::FINISH)), 1u);
  EXPECT_FALSE(game->playing());
  EXPECT_TRUE(game->activeObjects().empty());
  EXPECT_TRUE(overlayUp());
  // What the server is sent: char_id, sessionkey, score, lanterns, best combo, the digest of their text, the code.
  const Value args = lastArgs(std::string(Game::FINISH));
  ASSERT_EQ(args.size(), 7u);
  EXPECT_EQ(args[0], 123);
  EXPECT_EQ(args[1], "session-1");
  EXPECT_EQ(args[2], 80);
  EXPECT_EQ(args[3], 8);
  EXPECT_EQ(args[4], 8);
  EXPECT_EQ(args[5], REVAD::hash("123_80_8_8_abc"));
  EXPECT_EQ(args[6], "abc");
}

TEST_F(CatchingLanternTest, FiveLanternsFallingThroughBreakTheHeartsFromTheTopAndSendTheNoughtGame) {
  auto game = start();
  fallback = 0.99;  // every spawn a lantern far right of the basket
  // Spawn k (at k x 1.2 s) falls through 3.4 s later.
  until(4650);
  EXPECT_EQ(game->hearts(), 4);
  step(1000);
  EXPECT_EQ(heartsShown(game), (std::vector<bool> { true, true, true, true, false })) << "heart_4 broke first";
  until(5850);
  EXPECT_EQ(game->hearts(), 3);
  step(1000);
  EXPECT_EQ(heartsShown(game), (std::vector<bool> { true, true, true, false, false }));
  until(9500);
  EXPECT_FALSE(game->playing());
  ASSERT_EQ(callsOf(std::string(Game::FINISH)), 1u);
  const Value args = lastArgs(std::string(Game::FINISH));
  EXPECT_EQ(ITEM_OF(args, 2), 0);
  EXPECT_EQ(ITEM_OF(args, 3), 0);
  EXPECT_EQ(ITEM_OF(args, 4), 0);
}

TEST_F(CatchingLanternTest, TheResultPanelShowsTheFiguresAndFourOfSixRewardsAndAddsAllSix) {
  auto game = start();
  fallback = 0.99;
  until(9500);
  ASSERT_TRUE(pending(std::string(Game::FINISH)));
  EXPECT_FALSE(gamePart(game, "resultMC")->visible());
  const Value rewards =
      Value::array({ "material_1", "material_2", "material_3", "material_4", "material_5", "gold_100" });
  ASSERT_TRUE(answerPending(std::string(Game::FINISH), { { "status", 1 }, { "rewards", rewards } }));
  EXPECT_FALSE(overlayUp());
  EXPECT_TRUE(gamePart(game, "resultMC")->visible());
  EXPECT_EQ(gamePart<TextField>(game, "resultMC.lanternCaughtMC.txt_desc")->text(), "Lantern Caught");
  EXPECT_EQ(gamePart<TextField>(game, "resultMC.lanternScoreMC.txt_desc")->text(), "Total Score");
  EXPECT_EQ(gamePart<TextField>(game, "resultMC.lanternComboMC.txt_desc")->text(), "Highest Combo");
  EXPECT_EQ(gamePart<MovieClip>(game, "resultMC.lanternComboMC.icon")->currentFrame(), 3);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(gamePart(game, "resultMC.iconMc_" + std::to_string(i))->visible()) << i;
  for (int m = 1; m <= 5; ++m) EXPECT_EQ(Character::getMaterialAmount("material_" + std::to_string(m)), 1) << m;
  feedback_test::click(*gamePart(game, "resultMC.btn_close"));
  step(60);
  EXPECT_TRUE(game->destroyed());
  EXPECT_EQ(host->shown, 1);
}

TEST_F(CatchingLanternTest, ARefusedFinishSaysSoAndGoesBackToTheMenu) {
  auto game = start();
  fallback = 0.99;
  until(9500);
  ASSERT_TRUE(answerPending(std::string(Game::FINISH), { { "status", 0 }, { "result", "Game session expired." } }));
  EXPECT_EQ(toasts(), std::vector<std::string> { "Game session expired." });
  EXPECT_TRUE(game->destroyed());
  EXPECT_EQ(host->shown, 1);
  EXPECT_FALSE(overlayUp());
}

TEST_F(CatchingLanternTest, TheDragMovesTheBasketByThePointersMotionWithinItsBounds) {
  auto game = start();
  auto basket = gamePart(game, "basketMC");
  auto mask = game->art()->getChildAt(game->art()->numChildren() - 1);
  basket->setX(150);
  // The player's drag on the stage: the press lands on the game's pointer mask, the moves follow the pointer.
  const auto pressed = stage->hitTarget(1500, 540);
  ASSERT_EQ(pressed.get(), mask.get()) << stagePath(pressed.get());
  stage->handleMouseDown(1500, 540);
  stage->handleMouseMove(1200, 540);
  EXPECT_DOUBLE_EQ(basket->x(), 110);
  stage->handleMouseMove(1300, 540);
  EXPECT_DOUBLE_EQ(basket->x(), 210);
  stage->handleMouseUp(1300, 540);
  stage->handleMouseMove(1900, 540);
  EXPECT_DOUBLE_EQ(basket->x(), 210) << "released: the basket stays";
}

TEST_F(CatchingLanternTest, EscapeGoesBackToTheMenuWithNoFinishCall) {
  auto game = start();
  until(5000);
  platform::display::KeyboardEvent escape(std::string(platform::display::KeyboardEvent::KEY_DOWN), 27);
  shell->stage()->dispatchEvent(escape);
  EXPECT_TRUE(game->destroyed());
  EXPECT_EQ(host->shown, 1);
  EXPECT_TRUE(shell->HUD->visible());
  step(20000);
  EXPECT_EQ(callsOf(std::string(Game::FINISH)), 0u);
}

TEST_F(CatchingLanternTest, AFinishReplyAfterEscapeTakesTheOverlayDownAndAddsTheRewards) {
  auto game = start();
  fallback = 0.99;
  until(9500);
  ASSERT_TRUE(pending(std::string(Game::FINISH)));
  platform::display::KeyboardEvent escape(std::string(platform::display::KeyboardEvent::KEY_DOWN), 27);
  shell->stage()->dispatchEvent(escape);
  ASSERT_TRUE(game->destroyed());
  EXPECT_TRUE(overlayUp()) << "the call is still under way";
  ASSERT_TRUE(
      answerPending(std::string(Game::FINISH), { { "status", 1 }, { "rewards", Value::array({ "material_7" }) } }));
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(Character::getMaterialAmount("material_7"), 1);
  EXPECT_EQ(game->art()->numChildren(), 0) << "the released art stays empty";
  EXPECT_EQ(host->shown, 1);
}

}  // namespace
}  // namespace dw::test
