#pragma once
// The daily task screen "Panels.DailyTask", opened from the HUD's btn_DailyTask: the day's one task from the server
// ("DailyTask.getData"), its progress, and the claim of the day's reward ("DailyTask.claimReward") once the target is
// reached, with the granted reward shown on the reward frames.
//
// Every call but the staff reroll waits REPLY_TIMEOUT_MS for its reply on top of the call layer's own time-out. A
// fetch is tried at most DATA_TRIES times; a claim is sent once per click and never again: when its reply does not
// come in time, a fresh fetch tells whether the day was claimed. Sequence numbers keep apart the tries, so a reply or a
// time-out that has been overtaken does nothing.
//
// Art (fixtures/art/DailyTask.cpp, 960 by 550): frame 1 the start, frame 11 the task view `showMc`
// (lbl_dailytask_title, typeTxt, descriptionTxt, giftMc, claimRewardBtn, closeBtn, btn_infodailytask), frames 16 to 19
// the reward view `rewardMc` (lbl_dailytask_title, iconsMc with the states "gold", "item", "skill" and "weapon",
// rewardTxt, shareBoxMC, btnMC with okBtn and forumBanner); `npcTxt` on every frame, with an unnamed dialogue strip at
// (2, 426.3) and an unnamed NPC portrait at (87.65, 543.45).
//
// When the record turns the board on (`board_enabled`), the screen hosts the weekly and monthly task board
// (TaskBoardView): it lends the board pictures of its claim button and gift book, its NPC line and its reward view,
// where the board's claims are shown too.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/utils/EventHandler.h"
#include "platform/display/Stage.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class Dialogue;
class TaskBoardView;

class DailyTask : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.DailyTask";
  static constexpr int DATA_TRIES = 3;
  static constexpr int64_t REPLY_TIMEOUT_MS = 10000;
  static constexpr double LAYOUT_SCALE = 1.88, BOARD_SCALE = 1.98, BOARD_DY = 14;
  static constexpr double WIDTH = 960, HEIGHT = 550;
  static constexpr double BOARD_BOTTOM_DY = 12;
  // Where the "?" stands on the board (its units): right of the tabs, left of the close button.
  static constexpr double BOARD_INFO_X = 716, BOARD_INFO_Y = 48;
  static constexpr int START_FRAME = 1, TASK_FRAME = 11;
  // Reward lists longer than this are refused.
  static constexpr size_t MOST_REWARDS = 100;
  static constexpr uint32_t REROLL_KEY = 82;  // R

  static constexpr std::string_view LOAD_FAILED = "Could not load the Daily Task. Please try again.";
  static constexpr std::string_view CLAIM_LOST =
      "No reply from the server. Reopen the Daily Task to check your reward.";
  static constexpr std::string_view NOT_THROUGH = "The claim did not go through. Please try again.";
  static constexpr std::string_view ALREADY_TODAY = "Already claimed today! Come back tomorrow.";
  static constexpr std::string_view NOT_COMPLETE = "Task not complete yet! Keep going.";

  DailyTask(main& shell, const platform::Value& argument);

  // What the player can do.
  void clickClaim();
  void openInfo();
  void onDebugKey(uint32_t keyCode);
  // The board's claim screen: the reward view for rewards the board was granted; back is called once on leaving it.
  void showBoardReward(const platform::Value& rewards, std::function<void()> back);

  // The task record shown (null before the first), and the frame of the art.
  const platform::Value& taskData() const { return m_task; }
  int frame() const;
  bool complete() const;
  bool claimed() const;
  const std::shared_ptr<TaskBoardView>& board() const { return m_board; }

 private:
  void getData(int attempt);
  void onData(const platform::Value& reply);
  void showTaskFrame();
  void onShow();
  void layoutPanel();
  void claimReward();
  void onClaim(const platform::Value& reply);
  void verifyDailyClaim();
  void onVerify(const platform::Value& reply, bool claimedBefore);
  void onReward();
  void onRerolled(const platform::Value& reply);
  void drawDailyBar();
  void buildBoard();
  void fitDialogueStrip();
  void placeInfoOnBoard();
  void boardReward();
  void mockClaim(const platform::Value& rewards, std::function<void()> done);
  void backToBoard();
  void dailyClaimDone();
  void clearBoardLayers();
  // A call of the screen's own sequences (with their time-outs and tries): the reply of any status goes to `reply`;
  // a fault takes the screen's cover down and is told with the call layer's text, as the call layer does for a call
  // that takes no fault itself.
  void send(std::string_view service, std::function<void(const Reply&)> reply);
  void label(const platform::display::DisplayObjectPtr& button, std::string_view words) const;
  void npcText(std::string_view html) const;
  void teardown() override;

  platform::Value m_task;  // the daily task record, null before the first
  platform::Value m_pending;  // the claim reply being shown, or a board claim's rewards
  bool m_pendingBoard { false };
  int m_dataSeq { 0 }, m_claimSeq { 0 };
  uint64_t m_dataTimer { 0 }, m_claimTimer { 0 };
  bool m_keys { false };
  std::weak_ptr<platform::display::Stage> m_stageKeys;
  platform::display::EventListenerId m_keyListener { 0 };
  // The task view's and reward view's controls: emptied before each drawing, so each has exactly one action.
  EventHandler m_view;
  // The hosted board and what it lent or laid over the screen.
  std::shared_ptr<TaskBoardView> m_board;
  std::function<void()> m_boardReturn;
  std::shared_ptr<platform::display::DisplayObject> m_dailyBar;
  std::string m_dailyLine;
  std::vector<platform::display::DisplayObjectPtr> m_hidden, m_added;
  std::shared_ptr<Dialogue> m_dialogue;
  bool m_stripFitted { false };
};

}  // namespace dw
