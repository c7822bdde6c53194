// The slime-popping minigame on its library art against a scripted gateway, on the test's clock: the rank bounds,
// the bar and the slot heights as tables; the clock, the slimes' slots and layers, clicks (several during one
// burst), the finish call with its digest (a score of 0 too), the result popup with the menu's energy, a refused
// finish, and a reply that comes after the game was closed.
#include <gtest/gtest.h>

#include "EventScreenFixture.h"
#include "Storage/Character.h"
#include "events/BossEvent.h"
#include "events/PetFrenzy.h"
#include "platform/display/TextField.h"

namespace dw::test {
namespace {

// The three rules are called on the class itself, so these tables need neither a running game nor
// the gateway.
TEST(PetFrenzyRules, RankBarAndSlotHeight) {
  // The scores stand in pairs on both sides of each bound. A bound belongs to the lower rank: 20
  // is still E and 21 is D, 120 is still A and 121 is S.
  const std::pair<int64_t, std::string_view> ranks[] = { { 0, "E" },  { 20, "E" },  { 21, "D" },  { 40, "D" },
                                                         { 41, "C" }, { 60, "C" },  { 61, "B" },  { 80, "B" },
                                                         { 81, "A" }, { 120, "A" }, { 121, "S" }, { 500, "S" } };
  for (const auto& [score, rank] : ranks) EXPECT_EQ(PetFrenzy::rankOf(score), rank) << score;
  // The bar fills in proportion to 120 points, so 60 gives 60 / 120 = 0.5. Above that it stays
  // full: 150 gives 1 and not 1.25.
  const std::pair<int64_t, double> bars[] = { { 0, 0 }, { 60, 0.5 }, { 120, 1 }, { 150, 1 } };
  for (const auto& [score, scale] : bars) EXPECT_DOUBLE_EQ(PetFrenzy::barScale(score), scale) << score;
  struct Height {
    int slot, random;
    double y;
  };
  // Slots 0 and 6 keep the random height as it is, while slot 7 lifts 199 to 200. Slots 14 and 15
  // both end at 900, although their random heights are 300 and 200.
  for (const Height& h :
       { Height { 0, 250, 250 }, Height { 6, 200, 200 }, Height { 7, 200, 200 }, Height { 7, 199, 200 },
         Height { 9, 300, 400 }, Height { 13, 400, 800 }, Height { 14, 300, 900 }, Height { 15, 200, 900 } })
    EXPECT_DOUBLE_EQ(PetFrenzy::slimeY(h.slot, h.random), h.y) << h.slot << " " << h.random;
}

class PetFrenzyTest : public MinigameFixture {
 protected:
  void SetUp() override {
    MinigameFixture::SetUp();
    // The battle code is the last part of the text under the finish digest, so it is fixed here
    // for the expected digest to be written out.
    Character::battle_code = "pf-1";
    // Energy 5 is the starting figure: an accepted finish replaces it, a refused one must leave it
    // at 5.
    host->minigameResponse = { { "status", 1 }, { "energy", 5 } };
  }
  std::string text(const std::shared_ptr<PetFrenzy>& game, const std::string& path) const {
    auto t = gamePart<TextField>(game, "panelMC." + path);
    return t ? t->text() : "<none>";
  }
  // Takes the first occupied slot, so calls in a row return the same slime until its slot is
  // emptied. Null when the field has no slime.
  std::shared_ptr<MovieClip> anySlime(const std::shared_ptr<PetFrenzy>& game) const {
    for (const auto& s : game->slots())
      if (s) return s;
    return nullptr;
  }
  // The slime must not be null and must still have its body, as both are dereferenced. The 20 ms
  // step is short enough that three clicks, 60 ms in all, fall within one burst.
  void clickSlime(const std::shared_ptr<MovieClip>& slime) {
    feedback_test::click(*slime->getChildByName("body"));
    step(20);
  }
  // Plays the clock out without a click.
  void playOut() { step(60 * 1000 + 100); }
};

TEST_F(PetFrenzyTest, TheGameStartsWithSlimesInTheirSlotsAndTheClock) {
  auto game = startGame<PetFrenzy>();
  EXPECT_EQ(text(game, "timer"), "60s");
  EXPECT_GE(game->slimeCount(), 8);
  EXPECT_LE(game->slimeCount(), 15);
  EXPECT_FALSE(gamePart(game, "panelMC.winPopupMC")->visible());
  EXPECT_DOUBLE_EQ(gamePart(game, "panelMC.pointBar.bar")->scaleX(), 0);
  // A slime of a higher slot is drawn in front; the two topmost children of the field stay above every slime.
  auto field = gamePart<DisplayObjectContainer>(game, "panelMC");
  // Starts below every child index, so a first slime at index 0 passes too. Empty slots are
  // skipped and leave the last index standing.
  int previous = -1;
  for (const auto& slime : game->slots()) {
    if (!slime) continue;
    const int index = field->getChildIndex(slime.get());
    EXPECT_GT(index, previous);
    EXPECT_LT(index, field->numChildren() - 2);
    previous = index;
  }
  step(1000);
  EXPECT_EQ(text(game, "timer"), "59s");
}

TEST_F(PetFrenzyTest, EveryClickScoresEvenDuringTheBurstAndADeadSlimeFreesItsSlot) {
  auto game = startGame<PetFrenzy>();
  step(100);
  auto slime = anySlime(game);
  ASSERT_TRUE(slime);
  // The slot is noted before the clicks, because the slime can't be looked up in the slots once
  // its burst has ended.
  const auto at = std::find(game->slots().begin(), game->slots().end(), slime) - game->slots().begin();
  clickSlime(slime);
  clickSlime(slime);
  clickSlime(slime);
  EXPECT_EQ(game->score(), 3);
  EXPECT_EQ(text(game, "t.t.t"), "3");
  EXPECT_DOUBLE_EQ(gamePart(game, "panelMC.pointBar.bar")->scaleX(), 3.0 / 120);
  step(400);
  // Compared with the old slime and not with null, so the check holds even if a new slime has
  // taken the freed slot.
  EXPECT_NE(game->slots()[static_cast<size_t>(at)], slime) << "the burst ended and emptied the slot";
  EXPECT_EQ(slime->numChildren(), 0);
}

TEST_F(PetFrenzyTest, AFullFieldPlacesNothing) {
  auto game = startGame<PetFrenzy>();
  // A call to spawn may place nothing, so the loop is bounded at 2000 tries; the assertion after
  // it tells whether the field really filled up.
  for (int i = 0; i < 2000 && game->slimeCount() < PetFrenzy::SLOTS; ++i) game->spawn();
  ASSERT_EQ(game->slimeCount(), PetFrenzy::SLOTS);
  EXPECT_FALSE(game->spawn());
  EXPECT_EQ(game->slimeCount(), PetFrenzy::SLOTS);
}

TEST_F(PetFrenzyTest, ANoughtScoreIsSentAtTheEndOfTheClockUnderItsDigest) {
  Character::char_id = 123;
  auto game = startGame<PetFrenzy>();
  // Stops 50 ms after the 59th second, so the next step of 1000 ms crosses the 60th and must be
  // the one that sends the finish call.
  step(59 * 1000 + 50);
  EXPECT_EQ(text(game, "timer"), "1s");
  EXPECT_EQ(callsOf(std::string(PetFrenzy::FINISH)), 0u);
  step(1000);
  EXPECT_EQ(text(game, "timer"), "0s");
  ASSERT_EQ(callsOf(std::string(PetFrenzy::FINISH)), 1u);
  EXPECT_TRUE(overlayUp());
  const Value args = lastArgs(std::string(PetFrenzy::FINISH));
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[0], 123);
  EXPECT_EQ(args[1], "session-1");
  EXPECT_EQ(args[2], 0);
  // The digest covers the first three arguments and the battle code, joined by bars in this order.
  // The code itself is not among the arguments.
  EXPECT_EQ(args[3], bossevent::digest("123|session-1|0|pf-1"));
  step(5000);
  EXPECT_EQ(callsOf(std::string(PetFrenzy::FINISH)), 1u) << "sent once";
}

TEST_F(PetFrenzyTest, AnAcceptedResultShowsTheRankGivesTheMenuItsEnergyAndStopsTheField) {
  auto game = startGame<PetFrenzy>();
  step(100);
  // The 25 clicks take 25 * 20 = 500 ms of the clock, so playOut still runs past the 60 seconds.
  // 25 points lie within 21 to 40, which is rank D.
  for (int i = 0; i < 25; ++i) clickSlime(anySlime(game));
  playOut();
  // Six rewards for a popup with five icons checked below: the sixth must still be added to the
  // character.
  const Value rewards =
      Value::array({ "material_1", "material_2", "material_3", "material_4", "material_5", "material_6" });
  ASSERT_TRUE(answerPending(std::string(PetFrenzy::FINISH),
                            { { "status", 1 }, { "current_energy", 2 }, { "rewards", rewards } }));
  EXPECT_FALSE(overlayUp());
  EXPECT_TRUE(game->won());
  EXPECT_EQ(host->minigameResponse["energy"], 2);
  EXPECT_TRUE(gamePart(game, "panelMC.winPopupMC")->visible());
  EXPECT_EQ(gamePart<MovieClip>(game, "panelMC.winPopupMC.rankMC")->currentLabel(), "d") << "25 points";
  EXPECT_EQ(text(game, "winPopupMC.scoreTxt"), "25");
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(gamePart(game, "panelMC.winPopupMC.iconMc" + std::to_string(i))->visible()) << i;
  for (int m = 1; m <= 6; ++m) EXPECT_EQ(Character::getMaterialAmount("material_" + std::to_string(m)), 1) << m;
  // The field still has free slots here, so spawn refuses because the result was accepted, not for
  // lack of room. The count may fall while bursts end, but must not rise.
  const int slimes = game->slimeCount();
  EXPECT_FALSE(game->spawn());
  step(10000);
  EXPECT_LE(game->slimeCount(), slimes) << "no slime is placed once the result was accepted";
  feedback_test::click(*gamePart(game, "panelMC.winPopupMC.btn_claim"));
  step(60);
  EXPECT_TRUE(game->destroyed());
  EXPECT_EQ(host->shown, 1);
}

TEST_F(PetFrenzyTest, ARefusedOrUnreadableResultSaysSoAndChangesNothing) {
  struct Case {
    Value reply;
    std::string told;
  };
  // An empty text means that only the number of messages is checked. The last reply has status 1,
  // but its energy of -3 makes all of it unusable, so its material is not granted either.
  const Case cases[] = {
    { { { "status", 2 }, { "result", "The event is over." } }, "The event is over." },
    { { { "status", 0 } }, "Unknown Error" },
    { { { "status", 1 }, { "current_energy", -3 }, { "rewards", Value::array({ "material_1" }) } }, "" },
  };
  for (const Case& c : cases) {
    // The counter is set back for each case, so that one showing of the menu is counted per game.
    host->shown = 0;
    auto game = startGame<PetFrenzy>();
    playOut();
    ASSERT_TRUE(answerPending(std::string(PetFrenzy::FINISH), c.reply));
    const auto told = toasts();
    ASSERT_EQ(told.size(), 1u);
    if (!c.told.empty()) { EXPECT_EQ(told[0], c.told); }
    EXPECT_TRUE(game->destroyed());
    EXPECT_EQ(host->shown, 1);
    EXPECT_EQ(host->minigameResponse["energy"], 5);
    EXPECT_EQ(Character::getMaterialAmount("material_1"), 0);
    EXPECT_FALSE(overlayUp());
  }
}

TEST_F(PetFrenzyTest, AReplyAfterTheGameWasClosedStillTakesTheOverlayDownAndGrants) {
  auto game = startGame<PetFrenzy>();
  playOut();
  ASSERT_TRUE(pending(std::string(PetFrenzy::FINISH)));
  // Closed while the finish call is still waiting: the reply must grant the reward and update the
  // energy without drawing a popup on the emptied art.
  game->destroy();
  ASSERT_TRUE(
      answerPending(std::string(PetFrenzy::FINISH),
                    { { "status", 1 }, { "current_energy", 4 }, { "rewards", Value::array({ "material_9" }) } }));
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(Character::getMaterialAmount("material_9"), 1);
  EXPECT_EQ(host->minigameResponse["energy"], 4);
  EXPECT_EQ(game->art()->numChildren(), 0);
}

}  // namespace
}  // namespace dw::test
