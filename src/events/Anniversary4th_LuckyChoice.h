#pragma once
// The anniversary's pick-a-ball draw, the screen "Panels.Anniversary4th_LuckyChoice" (the hub's Lucky Choice
// building). A play (one event coin or 20 tokens; the server decides whether it may) fixes two prizes: the right
// ball's is shown before the pick, the left ball's hides behind a question mark. The player picks a ball, the server
// grants the prize and names the ball taken, and both prizes are shown. Beside the draw: the prize list (the grand
// prizes and the other prizes, 30 a page) and the ten latest winners.
//
// The draw lives in the frames of playDrawAnimation, whose art dispatches the screen's hooks as frame actions:
//   frame 65 "displayRightHandRewardStart"   the right prize into rightBall, the left slot hidden
//   frame 70 "stopRightHandRewardStart"      stop: waiting for the pick (a ball click counts only here)
//   frame 75 "stopAndDisplayLeftHandReward"  stop with both prizes shown (the left ball's opening, 73 to 75)
//   frame 86 "stopAndDisplayRightHandReward" the same (the right ball's opening, 84 to 86)
// After a shown draw a click on the animation puts it back to frame 1.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "events/Anniversary4th.h"
#include "platform/value/Value.h"

namespace dw {

class Anniversary4th_LuckyChoice : public Anniversary4thScreen {
 public:
  static constexpr std::string_view NAME = "Panels.Anniversary4th_LuckyChoice";
  static constexpr int COINS = 5, PAGE = 30, GRAND_SLOTS = 8;
  static constexpr int REVEAL_FRAME = 65, PICK_FRAME = 70, LEFT_SHOWN = 75, RIGHT_SHOWN = 86;
  static constexpr int LEFT_OPENING = 73, RIGHT_OPENING = 84;
  static constexpr int TOKEN_PRICE = 20;

  Anniversary4th_LuckyChoice(main& shell, const platform::Value& argument);
  ~Anniversary4th_LuckyChoice() override;

  int currentPage() const { return m_pager.page(); }
  int totalPages() const { return m_pager.pages(); }
  const std::string& rightHandReward() const { return m_right; }
  const std::string& leftHandReward() const { return m_left; }

 private:
  void setUp() override;
  void getLuckyChoiceDataResponse(const platform::Value& reply);
  void drawCoins(int64_t coins);
  void showRewards();
  void showReward(int slot, std::optional<size_t> prize);
  void changeRewardsPage(int step);
  void playLuckyChoice(std::string_view button);
  void startLuckyChoiceResponse(const Reply& reply);
  void continueLuckyChoice(const std::string& right);
  void displayRightHandRewardStart();
  void stopRightHandRewardStart();
  void chooseBall(std::string_view ball);
  void chooseLuckyBallResponse(const Reply& reply);
  void stopAndDisplay();
  void resetDraw();
  void toFirstFrames(bool playing);
  void onHistory();
  void getLuckyDrawHistoryResponse(const Reply& reply);
  void drawBall(std::string_view ball, const std::string& prize);
  void refreshTokens();

  std::vector<std::string> m_others;
  // No other prizes, no pages.
  Pager m_pager { Pager::Options { .slots = PAGE, .emptyHasPage = false } };
  std::string m_right, m_left;
  bool m_ballsWired { false };
};

}  // namespace dw
