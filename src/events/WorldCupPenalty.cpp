// The World Cup menu's penalty shoot-out: its cover, the 45 ticks of a game, the shots and their count, and the
// finish with its digest.
#include <utility>

#include "Managers/AmfManager.h"
#include "Managers/REVAD.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/NumberUtil.h"
#include "events/WorldCupMenu.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

// Takes the count by value and returns the new one, so it can be tried without a screen. Three
// goals from a fresh count add 100, 110 and 120: score 330, combo 2. A save then leaves the score
// at 330 and puts the next goal back to 100.
WorldCupMenu::Count WorldCupMenu::setIsGoal(Count c, bool goal) {
  if (goal && c.last_is_goal) {
    // The step is added before the score, so the second goal in a row is already worth 110.
    c.plus_score += STREAK_STEP;
    c.score += c.plus_score;
    c.combo += 1;
  } else if (goal) {
    // A streak's first goal needs no reset of its value: a fresh count and the save branch both
    // leave plus_score at START_SCORE. The combo stays 0 until the second goal.
    c.score += c.plus_score;
  } else {
    c.plus_score = START_SCORE;
    c.combo = 0;
  }
  c.last_is_goal = goal;
  return c;
}

// The thresholds are inclusive: 19999 lights nothing, 20000 gives 2 and 25000 gives 3. There is no
// result of 1.
int WorldCupMenu::starMarks(int64_t score) { return score >= THREE_STARS ? 3 : score >= TWO_STARS ? 2 : 0; }

// For character "7", score 330 and code "abc" the text is "7_330_abc". The order and the
// separators are part of what gets hashed, so changing either changes the digest.
std::string WorldCupMenu::minigameDigestInput(std::string_view charId, int64_t score, std::string_view battleCode) {
  return std::string(charId) + "_" + std::to_string(score) + "_" + std::string(battleCode);
}

// Appends without clearing, so a second call on the same menu would double the rewards.
void WorldCupMenu::readMinigameRewards() {
  for (const std::string& id : bossevent::recordTexts(platform::at(record(), "minigame_rewards")))
    m_minigameData.push_back(bossevent::gendered(id));
}

// --- the cover -------------------------------------------------------------------------------------------------------

void WorldCupMenu::openMinigameCover() {
  // A start or finish still waiting for its reply would bring its own change to the game or its
  // energy, so the cover is not asked for meanwhile.
  if (m_minigameCall) return;
  askMinigameData("minigame_energy", [this](const Reply&, int64_t energy) {
    // Stored before the cover is drawn, because updateMinigameEnergy takes the hearts from this
    // field.
    m_minigameEnergy = energy;
    openMinigameUI();
  });
}

void WorldCupMenu::openMinigameUI() {
  part("minigameCoverMC")->setVisible(true);
  wire(coverPart("btn_close"), [this] { closeMinigameCover(); });
  wire(coverPart("btn_start"), [this] { startMinigame(); });
  wire(coverPart("getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  // The refill this button would offer is the boss energy's, which the minigame does not use.
  part(coverPart("heartBtn"))->setVisible(false);
  part<TextField>(coverPart("tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
  part<TextField>(coverPart("txt_desc"))->setText(std::string(COVER_TEXT));
  updateMinigameEnergy();
  for (int n = 0; n < COVER_REWARDS; ++n) {
    const std::string slot = coverPart("iconMc_" + std::to_string(n));
    // With two rewards, slots 0 and 1 are shown and 2 and 3 hidden; rewards past the fourth are
    // not drawn.
    const bool shown = static_cast<size_t>(n) < m_minigameData.size();
    part(slot)->setVisible(shown);
    if (!shown) continue;
    // Only a skill is previewed here.
    drawSkillSlot(slot + ".icon", m_minigameData[static_cast<size_t>(n)], "", true,
                  [this](const std::string& id) { openPreview(id); });
  }
}

void WorldCupMenu::updateMinigameEnergy() {
  bossevent::drawHearts(part("minigameCoverMC"), "heart_", MINIGAME_HEARTS, m_minigameEnergy);
}

void WorldCupMenu::closeMinigameCover() { part("minigameCoverMC")->setVisible(false); }

// --- a game ------------------------------------------------------------------------------------------------------------

void WorldCupMenu::startMinigame() {
  // One start at a time, and none while a game runs.
  if (m_minigameCall || m_clock) return;
  // Set before the call goes out, so a second click on start is turned away while the first waits.
  // The `first` hooks of the start and finish calls are the only places that clear it.
  m_minigameCall = true;
  call(
      std::string(SERVICE) + ".startMinigame", Value::array(), [this](const Reply& reply) { onStartMinigame(reply); },
      bossevent::toldShort(shell(), { .first = [this] { m_minigameCall = false; } }));
}

void WorldCupMenu::onStartMinigame(const Reply& reply) {
  const std::string code = reply.text("battle_code");
  // Without a battle code the finish could not be signed, so no game begins and the pages stay as
  // they are.
  if (code.empty()) return shell().showMessage(std::string(UNREADABLE_GAME));
  // Kept with the character until onMinigameFinished reads it back for the digest and the finish
  // call.
  Character::battle_code = code;
  initMinigame();
}

void WorldCupMenu::initMinigame() {
  m_timeLeft = GAME_SECONDS;
  // The first goal is worth 100 from here on, although the text for it shows "0" until drawCount
  // runs after the first shot.
  m_count = Count {};
  part<TextField>(game("score_txt"))->setText("0");
  part<TextField>(game("combo_txt"))->setText("0");
  part<TextField>(game("plus_score_txt"))->setText("0");
  part("minigameMC.progress_bar")->setScaleX(0);
  for (int lane = 0; lane < LANES; ++lane) wire(game(LANE_TABLE[lane].button), [this, lane] { onShoot(lane); });
  part<TextField>(game("time_left_txt"))->setText(std::to_string(GAME_SECONDS));
  // The star marks start dimmed in every game, whatever the game before lit.
  for (const char* star : { "s2_0", "s2_1", "s3_0", "s3_1", "s3_2" })
    part(std::string("minigameMC.") + star)->setFilters(shell().dimFilter);
  part("minigameMC.goal_mc")->setVisible(false);
  part<MovieClip>(game("gk_mc"))->gotoAndPlay(1);
  part("minigameMC.large_ball_mc")->setVisible(true);
  part("minigameMC.goal_ball_mc")->setVisible(false);
  part("minigameMC")->setVisible(true);
  part("menuMC")->setVisible(false);
  // Started last, when the scene is ready. A non-zero m_clock is also what marks a game as running
  // for startMinigame and gameRunning.
  m_clock = every(TICK_MS, [this] { onTimerUpdate(); });
}

// Puts keeper and balls back for the next shot. It runs from the timer 200 ms after a shot, or at
// once when the next shot comes sooner.
void WorldCupMenu::resetGame() {
  stopTimer(m_reset);
  part<MovieClip>(game("gk_mc"))->gotoAndPlay(1);
  // Once the time is up goal_mc is left as it stands, since onShoot no longer sets it either.
  if (m_timeLeft > 0) part("minigameMC.goal_mc")->setVisible(false);
  part("minigameMC.large_ball_mc")->setVisible(true);
  part("minigameMC.goal_ball_mc")->setVisible(false);
}

void WorldCupMenu::onShoot(int lane) {
  if (!part("minigameMC")->visible()) return;
  // Also cancels the reset of the shot before. Without that, a shot 150 ms after another would
  // have its scene wiped after only 50 ms.
  resetGame();
  const int drawn = m_keeperLane ? m_keeperLane() : NumberUtil::randomInt(0, LANES - 1);
  // An injected draw may be out of range and the result indexes LANE_TABLE, so -1 becomes lane 0
  // and 5 becomes lane 2.
  const int keeper = drawn < 0 ? 0 : drawn >= LANES ? LANES - 1 : drawn;
  // A goal is any shot the keeper did not follow, so a uniform draw lets two in three through.
  const bool goal = keeper != lane;
  // The page stays open after the last tick until the finish is answered. Shots in that gap still
  // move the scene but no longer count, so the score on show stays the one that was sent.
  if (m_timeLeft > 0) {
    m_count = setIsGoal(m_count, goal);
    drawCount();
    part("minigameMC.goal_mc")->setVisible(goal);
  }
  part("minigameMC.large_ball_mc")->setVisible(false);
  auto ball = part("minigameMC.goal_ball_mc");
  ball->setX(LANE_TABLE[lane].netX);
  ball->setY(LANE_TABLE[lane].netY);
  ball->setVisible(goal);
  auto keeperClip = part<MovieClip>(game("gk_mc"));
  // After a goal the clip is left playing from frame 1, where resetGame started it; only a save
  // jumps to its own frame.
  if (!goal) keeperClip->gotoAndStop("save");
  keeperClip->setX(LANE_TABLE[keeper].keeperX);
  keeperClip->setY(LANE_TABLE[keeper].keeperY);
  m_reset = after(RESET_MS, [this] {
    // This timer has already fired, so its id is dropped before resetGame would hand it to
    // stopTimer.
    m_reset = 0;
    resetGame();
  });
}

void WorldCupMenu::drawCount() {
  part<TextField>(game("plus_score_txt"))->setText("+" + std::to_string(m_count.plus_score));
  part<TextField>(game("combo_txt"))->setText(std::to_string(m_count.combo));
  part<TextField>(game("score_txt"))->setText(std::to_string(m_count.score));
  // Stars are only lit here, never dimmed: a score cannot fall during a game, and initMinigame
  // dims them for the next one.
  const int stars = starMarks(m_count.score);
  if (stars >= 2)
    for (const char* star : { "s2_0", "s2_1" }) part(std::string("minigameMC.") + star)->setFilters({});
  if (stars >= 3)
    for (const char* star : { "s3_0", "s3_1", "s3_2" }) part(std::string("minigameMC.") + star)->setFilters({});
  // A score of 12500 gives half the bar.
  part("minigameMC.progress_bar")->setScaleX(static_cast<double>(m_count.score) / static_cast<double>(THREE_STARS));
}

void WorldCupMenu::onTimerUpdate() {
  m_timeLeft -= 1;
  part<TextField>(game("time_left_txt"))->setText(std::to_string(m_timeLeft));
  if (m_timeLeft > 0) return;
  // The clock stops before the finish is sent, so no further tick can send a second one.
  stopTimer(m_clock);
  onMinigameFinished();
}

void WorldCupMenu::onMinigameFinished() {
  // Holds back a new start and a reopened cover until the finish is answered, as m_clock is no
  // longer set to do so.
  m_minigameCall = true;
  // One copy serves both the digest and the call, so the two cannot disagree.
  const std::string code = Character::battle_code;
  const std::string digest =
      REVAD::hash(minigameDigestInput(Character::textOf(Character::char_id), m_count.score, code));
  // Whatever the reply, the game ends and the menu comes back.
  call(std::string(SERVICE) + ".finishMiniGame", Value::array({ m_count.score, digest, code }),
       [this](const Reply& reply) { onFinishReply(reply); },
       { .refused =
             [this](const Reply& reply) {
               shell().showMessage(bossevent::refusalText(reply));
               endMinigame();
             },
         .first = [this] { m_minigameCall = false; } });
}

void WorldCupMenu::onFinishReply(const Reply& reply) {
  // Energy and rewards are both read before anything is granted: if either is unreadable,
  // addRewards is not called and the hearts keep their former number.
  const auto energy = reply.read([](Figures& f) { return f.get("minigame_energy", range::count); });
  const auto rewards = bossevent::rewardIds(reply["rewards"]);
  // An empty text stands for success here; any other is shown to the player as the reason nothing
  // was added.
  const std::string refused = energy && rewards ? Character::addRewards(*rewards) : std::string();
  if (!energy || !rewards) {
    shell().showMessage(!energy ? energy.refusal() : std::string(UNREADABLE_GAME));
  } else if (!refused.empty()) {
    shell().showMessage(refused);
  } else {
    // The reward popup needs at least one id.
    if (!rewards->empty()) shell().giveReward(1, *rewards, "default");
    bossevent::refreshHud(shell());
    m_minigameEnergy = *energy;
  }
  endMinigame();
}

// Shared by the answered and the refused finish, so the hidden menu comes back on both paths.
void WorldCupMenu::endMinigame() {
  stopMinigame();
  part("menuMC")->setVisible(true);
  updateMinigameEnergy();
}

// The clock has normally stopped by now, but the last shot's reset may still be pending and must
// not touch the scene after the page is hidden.
void WorldCupMenu::stopMinigame() {
  stopTimer(m_clock);
  stopTimer(m_reset);
  part("minigameMC")->setVisible(false);
}

}  // namespace dw
