// The crew memory-steps minigame: the drawn sequences as a table, the countdown's rules, then against the local
// server's crew service on the virtual clock, opened from the crew war board's minigame popup with a seeded draw: the
// three stages and their times, a time purchase at 7 s that leaves 17 s, the purchases refused outside the answering
// phase, clicks on a cleared board, the third stage cleared and the finish with result 1 and its digest, then a
// second attempt ended by a wrong click at one heart.
#include <gtest/gtest.h>

#include <set>

#include "Storage/Character.h"
#include "crew/CrewMiniGame.h"
#include "shell/GetReward.h"
#include "support/CrewFixture.h"
#include "support/ListReads.h"
#include "support/Regex.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;

// Checks the crew memory game from its smallest rules up to whole attempts. The plain tests call
// the sequence draw and the countdown directly, with no server. The fixture after them opens the
// game through the battle screen's own buttons and gives it a fixed seed, and its helpers then
// read the drawn sequence back from the game to pick right or wrong cells. Time passes only when a
// test or helper moves the clock, so an attempt runs in a strict order: open, press go, wait until
// answering is allowed, click cells, then wait for the popup or the server call.
TEST(CrewMiniGameRules, SequencesAreDistinctCellsOfTheBoard) {
  for (uint32_t seed : { 1u, 7u, 12345u }) {
    // One generator serves every level for a given seed, so the later levels are drawn from
    // wherever the earlier draws left it, not from a fresh seed.
    PM_PRNG random(seed);
    for (const CrewMiniGame::Level& level : CrewMiniGame::levelData) {
      const std::vector<int> drawn = CrewMiniGame::drawSequence(level.size, level.step, random);
      ASSERT_EQ(drawn.size(), static_cast<size_t>(level.step)) << seed << " stage " << level.level;
      EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), drawn.size()) << "no cell twice";
      for (int cell : drawn) {
        EXPECT_GE(cell, 0);
        EXPECT_LT(cell, level.size);
      }
    }
  }
  // Each draw has its own generator at the same seed, so equal results can only come from the seed
  // and not from shared state.
  PM_PRNG a(99), b(99);
  EXPECT_EQ(CrewMiniGame::drawSequence(25, 6, a), CrewMiniGame::drawSequence(25, 6, b)) << "a seed makes it exact";
}

TEST(CrewMiniGameRules, TheCountdownCountsItsRepeatsAndAZeroStartEndsAtOnce) {
  platform::Runtime runtime(std::make_unique<platform::VirtualClock>());
  auto holder = std::make_shared<platform::display::Sprite>();
  auto timer = std::make_shared<platform::display::TextField>();
  timer->setName("timer");
  holder->addChild(timer);
  EnergyRefillSystem countdown(runtime);
  int ticks = 0, done = 0;
  countdown.startTimer(
      holder, 3, [&] { ++done; }, [&] { ++ticks; }, "[time]s");
  // The text is written by the start itself, before the clock has moved: the [time] mark in the
  // pattern is replaced by the seconds left.
  EXPECT_EQ(timer->text(), "3s");
  runtime.advance(2000);
  EXPECT_EQ(timer->text(), "1s");
  EXPECT_EQ(ticks, 2);
  // Started again while it runs: the new seconds and callbacks, the old repeats.
  countdown.startTimer(
      holder, 10, [&] { done += 10; }, [&] { ++ticks; }, "[time]s");
  runtime.advance(1000);
  // Two of the three repeats were used before the restart, so one second is enough to finish
  // although 10 was asked for. The sum is 10 and not 1 or 11, which shows that only the second
  // callback ran.
  EXPECT_EQ(done, 10) << "its third and last repeat ran out";
  EXPECT_FALSE(countdown.running());
  countdown.startTimer(
      holder, 0, [&] { ++done; }, {}, "[time]s");
  // No clock movement comes between the start and this check: the zero start calls its end
  // callback before returning, taking done from 10 to 11.
  EXPECT_EQ(done, 11);
  EXPECT_FALSE(countdown.running());
}

class CrewMiniGameServer : public CrewServerTest {
 protected:
  // Destroyed games are passed over because one may still be among the loader's children, so a
  // null result means no live game.
  std::shared_ptr<CrewMiniGame> game() const {
    for (const auto& c : shell->loader()->children())
      if (auto g = std::dynamic_pointer_cast<CrewMiniGame>(c); g && !g->destroyed()) return g;
    return nullptr;
  }
  // Returns null after a recorded failure, since the ASSERT macros cannot be used in a function
  // that returns a value; callers must check it. The seed is set while the game is still at stage
  // 0, before go is pressed, so that the first stage's sequence is drawn from it.
  std::shared_ptr<CrewMiniGame> openGame(CrewBattle& battle, uint32_t seed) {
    click(battle.part("miniGameBtn"));
    auto popup = battle.part<MovieClip>("popupMiniGame")->getChild<DisplayObjectContainer>("panel");
    EXPECT_TRUE(popup);
    if (!popup) return nullptr;
    click(popup->getChildByName("claimBtn"));
    EXPECT_TRUE(until([&] { return game() != nullptr; }));
    auto g = game();
    if (g) g->random() = PM_PRNG(seed);
    return g;
  }
  std::shared_ptr<DisplayObjectContainer> gamePart(const CrewMiniGame& g, const std::string& path) const {
    return g.part<DisplayObjectContainer>(path);
  }
  // The board is looked up by the current stage, so the same number means a different clip after a
  // stage change. Gives null when the board or the cell is absent, as at stage 0.
  std::shared_ptr<MovieClip> cell(const CrewMiniGame& g, int number) const {
    auto board = gamePart(g, "mainGameStageMc" + std::to_string(g.currStage()));
    return board ? board->getChild<MovieClip>("iconMc_" + std::to_string(number)) : nullptr;
  }
  // The clock moves a frame at a time, as the game's animations need.
  bool playUntil(const std::function<bool()>& done, int64_t mostMs = 20000) {
    // The condition is tested before each 25 ms step and once more at the end, so the default
    // limit allows 800 steps and a condition met by the last one still counts. It must be free of
    // side effects, as it is called again after it has held.
    for (int64_t t = 0; t < mostMs && !done(); t += 25) {
      runtime.advance(25);
      until([] { return false; }, 1);
    }
    return done();
  }
  std::string timerText(const CrewMiniGame& g) const { return text(g, "timer"); }
  // Clicks the stage's sequence in order and waits for the next stage's clear popup (or the end).
  void clearStage(CrewMiniGame& g) {
    // Walks a copy, so the loop stays valid even if a click changes the game's own sequence.
    for (int number : std::vector<int>(g.correctStep())) click(cell(g, number));
  }
  void pressNext(CrewMiniGame& g) {
    auto win = g.part<MovieClip>("popupWin");
    // The panel is fetched anew on each try and may be null until the popup's animation brings it
    // in. A failed ASSERT here leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(playUntil([&] {
      auto panel = win->getChild<DisplayObjectContainer>("panel");
      return panel && childText(*panel, "titleTxt") == "Stage Clear";
    }));
    click(win->getChild<DisplayObjectContainer>("panel")->getChildByName("btnNext"));
  }
  // The placeholder keeps a missing field apart from one whose text is empty.
  static std::string childText(const DisplayObjectContainer& holder, const char* name) {
    auto field = holder.getChild<platform::display::TextField>(name);
    return field ? field->text() : "<none>";
  }
  // The service's last call of the path.
  Value lastCall(const std::string& path) {
    // Each match overwrites the one before, so the latest call wins; with no match the result is a
    // default Value.
    Value found;
    for (const Value& c : crewCalls())
      if (platform::getString(c, "path") == path) found = c;
    return found;
  }
};

TEST_F(CrewMiniGameServer, ThreeStagesWithATimePurchaseClearedAndFinishedWithResultOne) {
  auto battle = openCrewWar("shinobu", "lanternhall");
  ASSERT_TRUE(battle);
  auto g = openGame(*battle, 4242);
  ASSERT_TRUE(g);
  auto tutorial = g->part<MovieClip>("popupTutorial");
  EXPECT_EQ(tutorial->currentFrame(), 11);
  EXPECT_EQ(text(*g, "stageLT"), "Stage 0 / 3");
  EXPECT_EQ(text(*g, "payPanel.costTxt"), "5");
  EXPECT_EQ(text(*g, "heartBarMC.costTxt"), "10");
  picture("crew-minigame", "tutorial.png");
  auto inst = tutorial->getChild<DisplayObjectContainer>("panel")->getChild<DisplayObjectContainer>("instMC");
  click(inst->getChildByName("btnGo"));
  ASSERT_TRUE(until([&] { return g->currStage() == 1; }));
  EXPECT_EQ(callsOf("/crew/player/minigame/start"), 1);

  // Before the answering phase: no purchase; with three hearts no heart.
  click(g->part("payPanel.confirmBtn"));
  EXPECT_EQ(LAST_OF(shell->messages), CrewMiniGame::WAIT_START);
  click(g->part("heartBarMC.confirmBtn"));
  EXPECT_EQ(LAST_OF(shell->messages), CrewMiniGame::HEART_FULL);

  const char* times[] = { "45s", "30s", "20s" };
  for (int stage = 1; stage <= 3; ++stage) {
    ASSERT_EQ(g->currStage(), stage);
    EXPECT_EQ(timerText(*g), times[stage - 1]) << "the stage's time before its sequence";
    EXPECT_EQ(text(*g, "stageLT"), "Stage " + std::to_string(stage) + " / 3");
    ASSERT_TRUE(playUntil([&] { return g->isPlayed(); })) << "the sequence shown";
    // Stages count from 1 and the level table from 0, hence the minus one.
    EXPECT_EQ(g->correctStep().size(), static_cast<size_t>(CrewMiniGame::levelData[stage - 1].step));
    EXPECT_EQ(g->energyRefillRemainTime(), CrewMiniGame::levelData[stage - 1].time);
    if (stage == 1) {
      picture("crew-minigame", "answering.png");
      // 7 s left, then 10 more bought: 17.
      runtime.advance((ITEM_OF(CrewMiniGame::levelData, 0).time - 7) * int64_t { 1000 });
      // The first stage has 45 s, so the clock was moved by 38 times 1000 ms, leaving 7. The wait
      // above must stop as soon as answering opens, or the full time would already be running
      // down.
      ASSERT_EQ(g->energyRefillRemainTime(), 7);
      EXPECT_EQ(timerText(*g), "7s");
      click(g->part("payPanel.confirmBtn"));
      ASSERT_TRUE(until([&] { return !overlayUp(); }));
      EXPECT_EQ(g->energyRefillRemainTime(), 17);
      EXPECT_EQ(timerText(*g), "17s");
      EXPECT_EQ(Character::account_tokens.get(), 5995) << "the service's balance";
      EXPECT_EQ(text(*g, "Token.myTokenTxt"), "5995");
      runtime.advance(1000);
      // The bought seconds join the running countdown, which goes on ticking from 17 without a
      // restart.
      EXPECT_EQ(timerText(*g), "16s");
    }
    clearStage(*g);
    // All the clicks were made with no clock movement between them, so the phase has to end inside
    // the last correct click and not when its animation is over.
    EXPECT_FALSE(g->isPlayed()) << "a cleared stage ends its answering phase";
    EXPECT_FALSE(g->countdown().running());
    click(cell(*g, ITEM_OF(g->correctStep(), 0)));
    // Finds the lowest cell number outside the sequence: for 0, 1, 4 it gives 2. The search ends
    // because the sequence is finite.
    const int notInSequence = [&] {
      for (int n = 0;; ++n)
        if (std::find(g->correctStep().begin(), g->correctStep().end(), n) == g->correctStep().end()) return n;
    }();
    click(cell(*g, notInSequence));
    EXPECT_EQ(g->heartRemain(), 3) << "clicks on the cleared board cost nothing";
    click(g->part("payPanel.confirmBtn"));
    EXPECT_EQ(LAST_OF(shell->messages), CrewMiniGame::WAIT_START) << "no time bought between stages";
    // The last stage has no next button to press; its end is the finish call awaited after the
    // loop.
    if (stage < 3) {
      pressNext(*g);
      if (stage == 1) picture("crew-minigame", "stage-clear.png");
    }
  }
  // The third stage's last correct animation sends the finish.
  ASSERT_TRUE(playUntil([&] { return callsOf("/crew/player/minigame/finish") == 1 && !overlayUp(); }));
  const Value call = lastCall("/crew/player/minigame/finish");
  const Value& body = call["body"];
  EXPECT_EQ(body["r"], 1);
  const Value start = lastCall("/crew/player/minigame/start")["answer"];
  EXPECT_EQ(body["c"], start["c"]);
  EXPECT_EQ(body["t"], start["t"]);
  // The tolerance is needed because the current time is read again here, later than when the
  // request was built.
  EXPECT_NEAR(platform::toNumber(body["n"]), static_cast<double>(platform::epochMs()), 60000);
  EXPECT_TRUE(std::regex_match(platform::getString(body, "h"), std::regex("[0-9a-f]{32}")));
  EXPECT_EQ(call["answer"]["r"], Value::array({ "material_941" })) << "the service's MD5 of c|t|r|n matched";
  ASSERT_TRUE(until([&] { return g->destroyed(); }));
  EXPECT_EQ(Character::getMaterialAmount("material_941"), 3) << "two rolls and the reward";
  bool rewardShown = false;
  for (const auto& c : shell->loader()->children()) rewardShown |= std::dynamic_pointer_cast<GetReward>(c) != nullptr;
  EXPECT_TRUE(rewardShown);
  picture("crew-minigame", "reward.png");
  ASSERT_TRUE(until([&] { return text(*battle, "miniGameBtn.txt") == "Mini Game: x1"; }))
      << "the board asks for the attempts left";
}

TEST_F(CrewMiniGameServer, AWrongClickAtOneHeartEndsTheAttemptWithResultZero) {
  auto battle = openCrewWar("shinobu", "lanternhall");
  ASSERT_TRUE(battle);
  auto g = openGame(*battle, 77);
  ASSERT_TRUE(g);
  auto inst = g->part<MovieClip>("popupTutorial")
                  ->getChild<DisplayObjectContainer>("panel")
                  ->getChild<DisplayObjectContainer>("instMC");
  click(inst->getChildByName("btnGo"));
  ASSERT_TRUE(until([&] { return g->currStage() == 1; }));
  ASSERT_TRUE(playUntil([&] { return g->isPlayed(); }));
  int wrong = 0;
  while (std::find(g->correctStep().begin(), g->correctStep().end(), wrong) != g->correctStep().end()) ++wrong;
  auto hearts = g->part<MovieClip>("heartBarMC");
  auto flash = g->part<MovieClip>("popUpGetReward");
  // Each wrong click flashes red over the whole board; the player clicks again once the flash is gone.
  for (int miss = 0; miss < 2; ++miss) {
    click(cell(*g, wrong));
    EXPECT_EQ(flash->currentLabel(), "show") << miss;
    // Waiting for frame 1 lets the flash rewind, so the next pass sees a newly started flash and
    // not the remains of the last one.
    ASSERT_TRUE(playUntil([&] { return flash->currentFrame() == 1; })) << miss;
  }
  EXPECT_EQ(g->heartRemain(), 1);
  // The heart bar's frame is four minus the hearts left: frame 3 for one heart, frame 4 for none.
  EXPECT_EQ(hearts->currentFrame(), 3);
  EXPECT_TRUE(g->isPlayed());
  click(cell(*g, wrong));
  EXPECT_EQ(flash->currentLabel(), "show") << "the wrong-click flash plays";
  EXPECT_EQ(hearts->currentFrame(), 4);
  // Losing the last heart closes the answering phase within the click, while the flash is still
  // playing.
  EXPECT_FALSE(g->isPlayed());
  ASSERT_TRUE(until([&] { return callsOf("/crew/player/minigame/finish") == 1 && !overlayUp(); }));
  EXPECT_EQ(lastCall("/crew/player/minigame/finish")["body"]["r"], 0);
  auto lose = g->part<MovieClip>("popupLose");
  // The finish call is answered before the popup has played in, so the clock must be stepped until
  // the title can be read.
  ASSERT_TRUE(playUntil([&] {
    auto panel = lose->getChild<DisplayObjectContainer>("panel");
    return panel && childText(*panel, "titleTxt") == "Mission Fail";
  }));
  auto panel = lose->getChild<DisplayObjectContainer>("panel");
  EXPECT_EQ(childText(*panel, "detailTxt"), "Sorry, please try again.");
  picture("crew-minigame", "failed.png");
  click(panel->getChildByName("btnQuit"));
  EXPECT_TRUE(g->destroyed());
  // The amount held before the attempt is unchanged, where a won attempt brings it to 3.
  EXPECT_EQ(Character::getMaterialAmount("material_941"), 2) << "no reward";
}

}  // namespace
}  // namespace dw::test
