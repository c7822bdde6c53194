#pragma once
// The co-op season ranking "Popups.PVE_Ranking" (opened by the lobby's ranking button) and its rewards popup
// "Popups.PVE_Rewards" (opened by the ranking's rewards button). The ranking shows the player's rank and points, the
// season's time left (counted down by 15 s every COUNTDOWN_MS), the leader's figure and the leaderboard, ROWS to a
// page; the rewards popup shows up to three season rewards with a preview button each (a pet's opens the pet
// preview, any other says NO_PREVIEW). Both ask "PveService.executeService" and double their size.
//
// A reply whose figures do not stand (a rank or points that are no figure, more entries than a board holds) draws
// nothing of it: the popup shows the unranked texts and says so.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "coop/PVE_Menu.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;

class PVE_Ranking : public Screen, public CoopPopup {
 public:
  static constexpr std::string_view NAME = "Popups.PVE_Ranking";
  static constexpr std::string_view REWARDS = "Popups.PVE_Rewards";
  static constexpr int ROWS = 9;
  static constexpr int64_t COUNTDOWN_MS = 15000;
  static constexpr int64_t COUNTDOWN_STEP_S = 15;
  static constexpr size_t MOST_ENTRIES = 100000;
  static constexpr int64_t LEAGUE_3_TROPHIES = 65000;

  PVE_Ranking(main& shell, const platform::Value& argument = nullptr);

  void setMenu(const std::shared_ptr<PVE_Menu>& lobby, const platform::Value& data) override;
  void onClose() override;

  // The league frame of a board position (from 1) with its trophies.
  static int leagueOf(int64_t position, int64_t trophies);
  int page() const { return m_pager.page(); }
  int pages() const { return m_pager.pages(); }
  int64_t timeLeft() const { return m_timeLeft; }
  bool counting() const { return m_countdown != 0; }

 private:
  struct Entry {
    std::string name;
    int64_t rank { 0 }, trophies { 0 };
    platform::Value record;
  };
  void getRanking();
  void onRanking(const platform::Value& reply);
  void drawTime();
  void drawRow(int row, std::optional<size_t> entry);
  void openRewards();
  void stopCountdown();
  void teardown() override;

  std::weak_ptr<PVE_Menu> m_lobby;
  std::vector<Entry> m_entries;
  Pager m_pager { ROWS };
  int64_t m_timeLeft { 0 };
  uint64_t m_countdown { 0 };
  std::shared_ptr<OutfitManager> m_outfit;
};

class PVE_Rewards : public Screen {
 public:
  static constexpr std::string_view NAME = "Popups.PVE_Rewards";
  static constexpr std::string_view NO_DATA = "No rewards data available.";
  static constexpr std::string_view NO_PREVIEW = "No Preview Available!";
  static constexpr std::string_view PET_PREVIEW = "Popups.PetPreview";
  static constexpr int SLOTS = 3;

  PVE_Rewards(main& shell, const platform::Value& argument = nullptr);
  void getRewards();
  const std::vector<std::string>& rewards() const { return m_rewards; }

 private:
  void onRewards(const platform::Value& reply);
  void preview(int slot);
  void teardown() override;

  std::vector<std::string> m_rewards;
};

}  // namespace dw
