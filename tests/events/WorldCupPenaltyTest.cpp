// The World Cup menu's penalty shoot-out on its generated movie against a scripted gateway, with the keeper's lanes
// scripted: the cover, the count of a run of shots, the star marks and the bar, the 45 ticks and the finish with its
// digest, the refusals, a new game after a lit one, Escape during a game and a close that ends it; then one game
// against the local server on the test's clock.
#include <gtest/gtest.h>

#include <deque>

#include "EventServerFixture.h"
#include "Managers/REVAD.h"
#include "WorldCupFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

class WorldCupPenaltyTest : public WorldCupFixture {
 protected:
  void SetUp() override {
    WorldCupFixture::SetUp();
    setUpRecord(
        { { "minigame_rewards", Value::array({ "skill_12", "wpn_4", "hair_1_%s", "material_2:3", "gold_5000" }) } });
    openMenu(call("getData"), { { "status", 1 }, { "energy", 5 } });
    menu->useKeeperLanes([this] {
      if (keeper.empty()) return 0;
      const int lane = FIRST_OF(keeper);
      keeper.pop_front();
      return lane;
    });
  }
  void openCover(int energy = 3) {
    press("menuMC.btn_minigame");
    ASSERT_TRUE(answerPending(call("getMinigameData"), { { "status", 1 }, { "minigame_energy", energy } }));
  }
  void startGame(const std::string& code = "k1ck") {
    press("minigameCoverMC.btn_start");
    ASSERT_TRUE(answerPending(call("startMinigame"), { { "status", 1 }, { "battle_code", code } }));
    ASSERT_TRUE(menu->gameRunning());
  }
  // A shot at the lane with the keeper at the other.
  void shoot(int lane, int keeperLane) {
    keeper.push_back(keeperLane);
    press(std::string("minigameMC.") + WorldCupMenu::LANE_TABLE[lane].button);
  }
  bool lit(const char* star) const { return at(std::string("minigameMC.") + star)->filters().empty(); }
  // The calls of the penalty service that wait for their replies.
  size_t waiting(const char* method) const {
    size_t n = 0;
    for (const auto& c : gateway.unanswered()) n += c->command == call(method) ? 1 : 0;
    return n;
  }

  std::deque<int> keeper;
};

TEST_F(WorldCupPenaltyTest, TheCoverShowsItsEnergyFourPrizesAndNoRefill) {
  const std::pair<int, size_t> energies[] = { { 0, 0 }, { 3, 3 }, { 8, 8 }, { 12, 8 } };
  for (const auto& [energy, hearts] : energies) {
    SCOPED_TRACE(energy);
    if (visible("minigameCoverMC")) press("minigameCoverMC.btn_close");
    openCover(energy);
    EXPECT_EQ(shown("minigameCoverMC.heart_", 8).size(), hearts);
  }
  EXPECT_TRUE(visible("menuMC")) << "the cover opens over the menu";
  EXPECT_EQ(text("minigameCoverMC.txt_desc"), "Shoot the ball to the goal. Earn 3 stars to earn massive rewards!");
  EXPECT_EQ(text("minigameCoverMC.tokenTxt"), "500");
  EXPECT_FALSE(visible("minigameCoverMC.heartBtn")) << "the boss energy's refill is not offered here";
  EXPECT_EQ(shown("minigameCoverMC.iconMc_", 4), (std::vector<int> { 0, 1, 2, 3 })) << "five prizes, four slots";
  EXPECT_TRUE(visible("minigameCoverMC.iconMc_0.icon.btn_preview")) << "a skill";
  EXPECT_FALSE(visible("minigameCoverMC.iconMc_1.icon.btn_preview")) << "a weapon: only skills are previewed here";
  EXPECT_FALSE(visible("minigameCoverMC.iconMc_2.icon.btn_preview"));
  press("minigameCoverMC.iconMc_0.icon.btn_preview");
  EXPECT_EQ(LAST_OF(journal->made), "Popups.PreviewSkill");
  press("minigameCoverMC.btn_close");
  EXPECT_FALSE(visible("minigameCoverMC"));
  EXPECT_TRUE(visible("menuMC"));
}

TEST_F(WorldCupPenaltyTest, AStreakScoresTenMoreAGoalAndASaveStartsItOver) {
  openCover();
  startGame();
  EXPECT_EQ(Character::battle_code, "k1ck");
  EXPECT_TRUE(visible("minigameMC"));
  EXPECT_FALSE(visible("menuMC"));
  EXPECT_TRUE(visible("minigameCoverMC")) << "the cover stays beneath the game";
  struct Shot {
    int lane, keeper;
    int64_t score;
    const char *plus, *combo;
  };
  const Shot shots[] = {
    { 0, 1, 100, "+100", "0" }, { 1, 2, 210, "+110", "1" },
    { 2, 0, 330, "+120", "2" }, { 1, 1, 330, "+100", "0" },  // a save
    { 2, 1, 430, "+100", "0" }, { 0, 2, 540, "+110", "1" },
    { 2, 2, 540, "+100", "0" }, { 0, 0, 540, "+100", "0" },  // two saves in a row
    { 1, 0, 640, "+100", "0" },
  };
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.score);
    shoot(s.lane, s.keeper);
    const bool goal = s.lane != s.keeper;
    EXPECT_EQ(menu->count().score, s.score);
    EXPECT_EQ(text("minigameMC.score_txt"), std::to_string(s.score));
    EXPECT_EQ(text("minigameMC.plus_score_txt"), s.plus);
    EXPECT_EQ(text("minigameMC.combo_txt"), s.combo);
    EXPECT_EQ(visible("minigameMC.goal_mc"), goal);
    EXPECT_EQ(visible("minigameMC.goal_ball_mc"), goal);
    EXPECT_FALSE(visible("minigameMC.large_ball_mc"));
    EXPECT_EQ(at("minigameMC.goal_ball_mc")->x(), WorldCupMenu::LANE_TABLE[s.lane].netX);
    EXPECT_EQ(at("minigameMC.gk_mc")->x(), WorldCupMenu::LANE_TABLE[s.keeper].keeperX);
    EXPECT_EQ(at("minigameMC.gk_mc")->y(), WorldCupMenu::LANE_TABLE[s.keeper].keeperY);
    EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at("minigameMC.gk_mc"))->currentLabel() == "save", !goal);
    step(200);
    EXPECT_TRUE(visible("minigameMC.large_ball_mc")) << "the scene reset 200 ms after the shot";
    EXPECT_FALSE(visible("minigameMC.goal_mc"));
  }
  EXPECT_DOUBLE_EQ(at("minigameMC.progress_bar")->scaleX(), 640.0 / 25000);
}

TEST_F(WorldCupPenaltyTest, AStreakOfNGoalsMakesItsSumAndTheStarsLightAtTheirScores) {
  // 100 n + 5 n (n - 1) for a streak of n from a game's start.
  for (const int n : { 1, 2, 3, 10, 55 }) {
    WorldCupMenu::Count c;
    for (int i = 0; i < n; ++i) c = WorldCupMenu::setIsGoal(c, true);
    EXPECT_EQ(c.score, 100 * n + 5 * n * (n - 1)) << n;
    EXPECT_EQ(c.plus_score, 100 + 10 * (n - 1)) << n;
    EXPECT_EQ(c.combo, n - 1) << n;
  }
  struct Mark {
    int64_t score;
    int stars;
  };
  for (const Mark& m :
       { Mark { 19999, 0 }, Mark { 20000, 2 }, Mark { 24999, 2 }, Mark { 25000, 3 }, Mark { 40000, 3 } })
    EXPECT_EQ(WorldCupMenu::starMarks(m.score), m.stars) << m.score;

  // 55 goals in a row: 20350, the two-star mark lit and the bar past 80 percent; 62 make 25110, all lit, the bar
  // beyond full.
  openCover();
  startGame();
  for (const char* star : { "s2_0", "s2_1", "s3_0", "s3_1", "s3_2" }) EXPECT_FALSE(lit(star)) << star;
  for (int i = 0; i < 55; ++i) shoot(0, 1);
  EXPECT_EQ(menu->count().score, 20350);
  EXPECT_TRUE(lit("s2_0") && lit("s2_1"));
  EXPECT_FALSE(lit("s3_0") || lit("s3_1") || lit("s3_2"));
  for (int i = 0; i < 7; ++i) shoot(0, 1);
  EXPECT_EQ(menu->count().score, 25110);
  EXPECT_TRUE(lit("s3_0") && lit("s3_1") && lit("s3_2"));
  EXPECT_DOUBLE_EQ(at("minigameMC.progress_bar")->scaleX(), 25110.0 / 25000);

  // The next game starts over, whatever this one lit, though its last shot was a goal.
  step(45 * 1000);
  ASSERT_TRUE(answerPending(call("finishMiniGame"),
                            { { "status", 1 }, { "rewards", Value::array() }, { "minigame_energy", 2 } }));
  EXPECT_FALSE(rewardPopup()) << "no popup for no rewards";
  EXPECT_EQ(menu->minigameEnergy(), 2) << "the energy still taken from the reply";
  startGame("k2ck");
  EXPECT_EQ(menu->count().score, 0);
  EXPECT_FALSE(menu->count().last_is_goal);
  EXPECT_EQ(text("minigameMC.score_txt"), "0");
  EXPECT_EQ(text("minigameMC.plus_score_txt"), "0");
  EXPECT_DOUBLE_EQ(at("minigameMC.progress_bar")->scaleX(), 0);
  for (const char* star : { "s2_0", "s2_1", "s3_0", "s3_1", "s3_2" })
    EXPECT_FALSE(lit(star)) << star << " dimmed again";
  shoot(2, 0);
  EXPECT_EQ(menu->count().score, 100) << "no streak carried over";
}

TEST_F(WorldCupPenaltyTest, AfterTheFortyFifthTickTheScoreGoesOutWithItsDigestAndTheRewardsComeBack) {
  openCover(3);
  startGame("abc");
  shoot(0, 1);
  shoot(1, 2);
  shoot(2, 0);
  ASSERT_EQ(menu->count().score, 330);
  step(44 * 1000);
  EXPECT_EQ(text("minigameMC.time_left_txt"), "1");
  EXPECT_FALSE(pending(call("finishMiniGame")));
  step(1000);
  EXPECT_EQ(text("minigameMC.time_left_txt"), "0");
  const Value args = lastArgs(call("finishMiniGame"));
  EXPECT_EQ(args, Value::array({ 70401, "session-1", 330, REVAD::hash("70401_330_abc"), "abc" }));
  EXPECT_EQ(WorldCupMenu::minigameDigestInput("12", 330, "abc"), "12_330_abc");
  EXPECT_TRUE(overlayUp());
  // While the finish is out its overlay takes the player's shot: nothing counts, nothing is sent.
  EXPECT_FALSE(clickOnStage(at(std::string("minigameMC.") + ITEM_OF(WorldCupMenu::LANE_TABLE, 0).button)));
  EXPECT_EQ(menu->count().score, 330);
  EXPECT_EQ(text("minigameMC.score_txt"), "330");
  EXPECT_FALSE(visible("minigameMC.goal_mc"));
  EXPECT_EQ(waiting("finishMiniGame"), 1u);
  ASSERT_TRUE(answerPending(call("finishMiniGame"),
                            { { "status", 1 }, { "rewards", "material_2:3,gold_5000" }, { "minigame_energy", 2 } }));
  EXPECT_TRUE(rewardPopup());
  EXPECT_EQ(menu->minigameEnergy(), 2);
  EXPECT_EQ(shown("minigameCoverMC.heart_", 8).size(), 2u);
  EXPECT_FALSE(visible("minigameMC"));
  EXPECT_TRUE(visible("menuMC"));
  EXPECT_TRUE(visible("minigameCoverMC")) << "back on the cover";
  EXPECT_FALSE(menu->gameRunning());
  EXPECT_FALSE(overlayUp());
}

TEST_F(WorldCupPenaltyTest, RefusalsChangeNothing) {
  openCover(0);
  Character::battle_code = "old";
  // A start without energy is sent; its refusal leaves the cover and the code as they were. A second start meets
  // the overlay of the first's call.
  press("minigameCoverMC.btn_start");
  EXPECT_FALSE(clickOnStage(at("minigameCoverMC.btn_start")));
  EXPECT_EQ(waiting("startMinigame"), 1u);
  ASSERT_TRUE(
      answerPending(call("startMinigame"), { { "status", 2 }, { "result", "You do not have enough energy." } }));
  EXPECT_EQ(LAST_OF(toasts()), "You do not have enough energy.");
  EXPECT_EQ(Character::battle_code, "old");
  EXPECT_FALSE(menu->gameRunning());
  EXPECT_TRUE(visible("minigameCoverMC"));
  // A start reply without its code starts nothing.
  press("minigameCoverMC.btn_start");
  ASSERT_TRUE(answerPending(call("startMinigame"), { { "status", 1 } }));
  EXPECT_FALSE(menu->gameRunning());
  EXPECT_EQ(Character::battle_code, "old");

  // Refused and unreadable finishes grant nothing and keep the energy, and still lead back to the cover.
  struct Case {
    const char* name;
    Value reply;
    const char* toast;
  };
  const Case cases[] = {
    { "a refusal", { { "status", 2 }, { "result", "Invalid game result." } }, "Invalid game result." },
    { "no text", { { "status", 0 } }, "Unknown Error" },
    { "an energy out of range",
      { { "status", 1 }, { "rewards", Value::array({ "gold_1" }) }, { "minigame_energy", -4 } },
      nullptr },
    { "a reward that is no id",
      { { "status", 1 }, { "rewards", Value::array({ 7 }) }, { "minigame_energy", 1 } },
      nullptr },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startGame();
    step(45 * 1000);
    const size_t before = toasts().size();
    ASSERT_TRUE(answerPending(call("finishMiniGame"), c.reply));
    const auto told = toasts();
    ASSERT_GT(told.size(), before);
    if (c.toast) { EXPECT_EQ(LAST_OF(told), c.toast); }
    EXPECT_FALSE(rewardPopup());
    EXPECT_EQ(menu->minigameEnergy(), 0);
    EXPECT_FALSE(visible("minigameMC"));
    EXPECT_TRUE(visible("minigameCoverMC"));
    EXPECT_TRUE(visible("menuMC"));
  }
}

TEST_F(WorldCupPenaltyTest, EscapeClosesTheCoverUnderTheGameAndThenTheScreenWhichEndsTheGame) {
  openCover();
  startGame();
  escape();
  EXPECT_FALSE(visible("minigameCoverMC"));
  EXPECT_TRUE(menu->gameRunning()) << "the game goes on";
  shoot(0, 1);
  EXPECT_EQ(menu->count().score, 100);
  escape();
  EXPECT_TRUE(menu->destroyed());
  EXPECT_TRUE(villageShown());
  step(60 * 1000);
  EXPECT_FALSE(pending(call("finishMiniGame"))) << "no finish after the close";
}

TEST_F(WorldCupPenaltyTest, FiveClicksWithinTheResetAreFiveShots) {
  openCover();
  startGame();
  for (int i = 0; i < 5; ++i) {
    keeper.push_back(1);
    feedback_test::click(*at("minigameMC.left_side_btn"));
    step(20);
  }
  EXPECT_EQ(menu->count().score, 100 + 110 + 120 + 130 + 140);
  EXPECT_EQ(menu->count().combo, 4);
}

// One game against the local server: the cover's energy, the start's code, and a finish whose digest the server
// recomputes, answered with the prizes of its stars.
class WorldCupPenaltyServerTest : public EventServerTest {
 protected:
  WorldCupPenaltyServerTest() : EventServerTest("dw_worldcup_penalty_server_test") {}
};

TEST_F(WorldCupPenaltyServerTest, AGameStartedPlayedAndFinishedAsTheServerReceivesIt) {
  enter("kazan", "emberfall");
  shell->loadExternalSwfPanel("WorldCupMenu", "WorldCupMenu");
  ASSERT_TRUE(
      until([&] { return shown() && shown()->name() == "WorldCupMenu" && !overlayUp() && at("menuMC")->visible(); }));
  auto cup = std::dynamic_pointer_cast<WorldCupMenu>(shown());
  ASSERT_TRUE(cup);
  cup->useKeeperLanes([] { return 2; });
  press("menuMC.btn_minigame");
  ASSERT_TRUE(settle([&] { return at("minigameCoverMC")->visible() && !overlayUp(); })) << lastMessage();
  int hearts = 0;
  for (int i = 0; i < 8; ++i) hearts += at("minigameCoverMC.heart_" + std::to_string(i))->visible() ? 1 : 0;
  EXPECT_EQ(hearts, 8);
  press("minigameCoverMC.btn_start");
  ASSERT_TRUE(settle([&] { return cup->gameRunning(); })) << lastMessage();
  for (int i = 0; i < 3; ++i) press("minigameMC.left_side_btn");
  ASSERT_EQ(cup->count().score, 330);
  // The 45 ticks on the test's clock, then the finish's round trip.
  for (int tick = 0; tick < WorldCupMenu::GAME_SECONDS; ++tick) runtime.advance(WorldCupMenu::TICK_MS);
  EXPECT_FALSE(cup->gameRunning());
  ASSERT_TRUE(settle([&] { return !overlayUp() && !at("minigameMC")->visible(); })) << lastMessage();

  const Value starts = callsNamed("WorldCupEvent2026.startMinigame");
  ASSERT_EQ(starts.size(), 1u);
  const std::string code = platform::toString(starts[0]["answer"]["battle_code"]);
  const Value finishes = callsNamed("WorldCupEvent2026.finishMiniGame");
  ASSERT_EQ(finishes.size(), 1u);
  const Value& args = finishes[0]["args"];
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(args[2], 330);
  EXPECT_EQ(args[3], Value(REVAD::hash(platform::toString(args[0]) + "_330_" + code)));
  EXPECT_EQ(args[4], code);
  EXPECT_EQ(finishes[0]["answer"]["status"], 1) << "the server's digest of the same text";
  EXPECT_EQ(finishes[0]["answer"]["rewards"], Value::array({ "skill_12" })) << "one star's prize";
  EXPECT_EQ(cup->minigameEnergy(), 7);
  EXPECT_EQ(rewardPopups(), 1);
  EXPECT_TRUE(at("minigameCoverMC")->visible());
  shown()->destroy();
}

}  // namespace
}  // namespace dw::test
