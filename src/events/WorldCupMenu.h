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
// The predictions: the champion and the runner-up picked on the menu (championMC, runnerUpMC, from the country list;
// neither an eliminated country nor the other side's pick) and placed once with btn_bet ("betChampion"), the voting
// periods' prices, the country list (16 a page, view only from btn_country), the match predictions by stage (4 a
// page; a team chosen, then its match's bet button, "betMatch") and the prediction prizes of the record's
// `bet_prize`. The server takes the tokens and answers the new balance. Escape closes the prizes, the cover, the
// match predictions, the country list and the voting periods in that order of entries.
// A flag clip has a frame labelled with each country's name; the match flags also one labelled "null".
// Art: fixtures/art/EventBossMenus.cpp.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "events/EventBossMenu.h"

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

  // The predictions.
  static constexpr int COUNTRIES_PER_PAGE = 16, MATCHES_PER_PAGE = 4, STAGES = 6;
  static constexpr std::string_view STAGE_LABELS[STAGES] = { "Group Stage",    "Round of 32", "Round of 16",
                                                             "Quarter Finals", "Semi Finals", "The Final" };
  static constexpr std::string_view ELIMINATED_PICK = "You cannot select eliminated country";
  static constexpr std::string_view SAME_PICK = "You cannot select the same country on both sides";
  static constexpr std::string_view BOTH_SIDES = "You must select both sides first before placing a prediction.";
  static constexpr std::string_view CHAMPION_QUESTION =
      "Are you sure to place a prediction for this country? You cannot reselect after placing a prediction.";
  static constexpr std::string_view PLACED = "Bet successfully placed.";
  static constexpr std::string_view PICK_FIRST = "Please select a country to predict first";
  static constexpr std::string_view MATCH_HELP =
      "You will receive x2 amount of tokens spent if you successfully predict a winner for this match. The rewards "
      "will be sent to your mailbox.";
  // What the country list was opened for.
  enum class Pick { View, Champion, RunnerUp };
  struct Country {
    std::string country;
    bool eliminated { false };
  };
  struct Match {
    int64_t id { 0 };
    int stage { 0 };
    std::string home, away, date, time, homeScore, awayScore, predicted;
    int64_t betToken { 0 };
    bool isBet { false };
  };

  WorldCupMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~WorldCupMenu() override;

  // The keeper's lane of each shot (0 to 2); by default a uniform draw of the general random source.
  void useKeeperLanes(std::function<int()> draw) { m_keeperLane = std::move(draw); }
  const Count& count() const { return m_count; }
  int timeLeft() const { return m_timeLeft; }
  bool gameRunning() const { return m_clock != 0; }
  int64_t minigameEnergy() const { return m_minigameEnergy; }
  const std::string& selectedChampion() const { return m_selectedChampion; }
  const std::string& selectedRunnerUp() const { return m_selectedRunnerUp; }
  const std::string& chosenTeam() const { return m_chosenTeam; }
  int64_t chosenMatch() const { return m_chosenMatch; }
  int selectedStage() const { return m_stage; }

 protected:
  void initPages() override;
  void openPreview(const std::string& id) override;

 private:
  static std::string coverPart(std::string_view path) { return "minigameCoverMC." + std::string(path); }
  static std::string game(std::string_view path) { return "minigameMC." + std::string(path); }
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
  void onFinishReply(const Reply& reply);
  // The game's end, whatever its finish reply said: the menu shown again with the minigame hearts.
  void endMinigame();
  void stopMinigame();
  // The predictions.
  void initPredictions();
  void betChampionConfirmation();
  void betChampionAmf(const std::string& champion, const std::string& runnerUp);
  void onChampionBetPlaced(const std::string& champion, const std::string& runnerUp, int64_t tokens);
  void openVotingPeriod();
  void onBetPrices(const std::vector<int64_t>& prices);
  void closeVotingPeriod();
  void openCountryList(Pick mode);
  void renderCountryList();
  void changePage(int delta);
  void selectCountry(int slot);
  void closeCountryList();
  void openMatchBetting();
  void onMatchData(std::vector<Match> matches);
  void sortStageData();
  void changeStage(int stage);
  const Match* matchAt(int slot) const;
  void renderMatchBet();
  void selectTeamBetMatch(int slot, bool home);
  void changePageBet(int delta);
  void confirmationMatchBet(int slot);
  void betMatchAmf(int64_t matchId, const std::string& team);
  void closeMatchBetting();
  void openBetRewardList();
  void closeBetPrizeList();

  std::vector<std::string> m_minigameData;
  int64_t m_minigameEnergy { 0 };
  Count m_count;
  int m_timeLeft { 0 };
  uint64_t m_clock { 0 }, m_reset { 0 };
  bool m_minigameCall { false };  // a start or a finish is out
  std::function<int()> m_keeperLane;
  // The predictions: the placed picks (the data reply's), the picks made while the screen is open, the country list
  // and its page, the matches, the stage shown (kept while the screen is open), its matches and their page, and the
  // team chosen with its match.
  std::string m_betChampion, m_betRunnerUp, m_selectedChampion, m_selectedRunnerUp;
  Pick m_pick { Pick::View };
  std::vector<Country> m_countries;
  int m_page { 1 }, m_pages { 1 };
  std::vector<Match> m_matches;
  int m_stage { 0 };
  std::vector<size_t> m_stageMatches;
  int m_betPage { 1 }, m_betPages { 1 };
  std::string m_chosenTeam;
  int64_t m_chosenMatch { -1 };
};

}  // namespace dw
