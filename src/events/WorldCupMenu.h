#pragma once
// The World Cup event menu (external screen "WorldCupMenu" of swfpanels/, service "WorldCupEvent2026", event record
// "worldcup2026"), a member of the event boss menu design (events/EventBossMenu.h): ten hearts of battle energy, two
// named bosses, the start signed with SHA-256 and its reply's check compared (the boss event's start row), the
// milestones "getMilestones"/"claimMilestone" with a lock on each slot not yet open, a reward list of six rows of two
// cells (the pet row three), every training row the art has a slot for, the previews as the shell's popups and the
// purchase reward theme "worldcup". The menu's help button shows the data reply's `timestamp` as its tooltip.
//
// The penalty shoot-out (menu's btn_minigame): a cover over the menu with the minigame's own energy (eight hearts,
// "getMinigameData") and the first four of the record's `minigame_rewards`, and a game of 45 one-second ticks on the
// runtime's clock ("startMinigame" gives the battle code). Each click on a lane shoots; the keeper jumps to a lane of
// the injectable random source, and a goal scores 100, each further goal in a row 10 more than the one before (a save
// starts over at 100). 20000 lights the two-star mark, 25000 the three-star mark; the bar shows score / 25000. After
// the last tick the score goes to "finishMiniGame" with the digest kit's hash of char_id, "_", the score, "_" and the
// battle code, and the reply's rewards are granted. The cover's heart button stays hidden (the refill it would offer
// is the boss energy's), and the star marks are dimmed again at each game's start. Escape closes the cover, never
// the game; closing the screen stops the clock and the scene reset, and no finish is sent.
//
// Parts (panelMC.), beyond the shared menu's:
//   menuMC.btn_help
//   battleMC.{heart_8, heart_9, enemy_0.txt_name, enemy_1.txt_name}
//   milestoneMC.reward_0 .. reward_7.lockMc
//   rewardListMC.item_0 .. item_5.iconMC_0, iconMC_1 (item_5 also iconMC_2).icon   (each icon a prize slot)
//   trainingMC.skill_0 .. skill_2
//   menuMC.btn_minigame
//   minigameCoverMC.{btn_close, btn_start, heartBtn, getMoreBtn, tokenTxt, txt_desc, heart_0 .. heart_7,
//     iconMc_0 .. iconMc_3.icon}
//   minigameMC.{time_left_txt, score_txt, combo_txt, plus_score_txt, progress_bar, left_side_btn, center_side_btn,
//     right_side_btn, gk_mc (its frame "save"), large_ball_mc, goal_ball_mc, goal_mc, s2_0, s2_1, s3_0 .. s3_2}
// Art: fixtures/art/EventBossMenus.cpp.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "events/EventBossMenu.h"
#include "platform/runtime/Runtime.h"

namespace dw {

class WorldCupMenu : public EventBossMenu {
 public:
  static constexpr std::string_view NAME = "WorldCupMenu";
  static constexpr std::string_view SERVICE = "WorldCupEvent2026";
  static constexpr int HEARTS = 10, TRAINING_SLOTS = 3;
  static const Member MEMBER;
  // The penalty shoot-out.
  static constexpr int MINIGAME_HEARTS = 8, COVER_REWARDS = 4, GAME_SECONDS = 45, TICK_MS = 1000, RESET_MS = 200,
                       LANES = 3;
  static constexpr int64_t START_SCORE = 100, STREAK_STEP = 10, TWO_STARS = 20000, THREE_STARS = 25000;
  static constexpr std::string_view COVER_TEXT = "Shoot the ball to the goal. Earn 3 stars to earn massive rewards!";
  static constexpr std::string_view UNREADABLE_GAME = "The game's reply could not be read. Nothing was changed.";
  struct Lane {
    const char* button;
    double netX, netY, keeperX, keeperY;
  };
  static constexpr Lane LANE_TABLE[LANES] = { { "left_side_btn", 600, 450, 625, 580 },
                                              { "center_side_btn", 950, 450, 975, 580 },
                                              { "right_side_btn", 1300, 450, 1350, 580 } };
  // A game's count: the score, the value of the latest goal, the goals in a row after a streak's first, and whether
  // the latest shot was a goal.
  struct Count {
    int64_t score { 0 }, plus_score { START_SCORE }, combo { 0 };
    bool last_is_goal { false };
  };
  // The count after one shot.
  static Count setIsGoal(Count before, bool goal);
  // The star marks a score lights: 0, 2 or 3.
  static int starMarks(int64_t score);
  // The text the finish's digest is made of.
  static std::string minigameDigestInput(std::string_view charId, int64_t score, std::string_view battleCode);

  WorldCupMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~WorldCupMenu() override;

  // The keeper's lane of each shot (0 to 2); by default a uniform draw of the general random source.
  void useKeeperLanes(std::function<int()> draw) { m_keeperLane = std::move(draw); }
  const Count& count() const { return m_count; }
  int timeLeft() const { return m_timeLeft; }
  bool gameRunning() const { return m_clock != 0; }
  int64_t minigameEnergy() const { return m_minigameEnergy; }

 protected:
  void initPages() override;
  void openPreview(const std::string& id) override;
  void teardown() override;

 private:
  std::string cover(std::string_view path) const { return p("minigameCoverMC." + std::string(path)); }
  std::string game(std::string_view path) const { return p("minigameMC." + std::string(path)); }
  void readMinigameRewards();
  void openMinigameCover();
  void openMinigameUI();
  void updateMinigameEnergy();
  void closeMinigameCover();
  void startMinigame();
  void onStartMinigame(const Reply& reply);
  void initMinigame();
  void onShoot(int lane);
  void resetGame();
  void drawCount();
  void onTimerUpdate();
  void onMinigameFinished();
  void onFinishReply(const platform::Value& reply);
  void stopMinigame();

  std::vector<std::string> m_minigameData;
  int64_t m_minigameEnergy { 0 };
  Count m_count;
  int m_timeLeft { 0 };
  platform::TimerId m_clock { 0 }, m_reset { 0 };
  bool m_minigameCall { false };  // a start or a finish is out
  std::function<int()> m_keeperLane;
};

}  // namespace dw
