#pragma once
// The event leaderboard, the external screen "Leaderboard" (swfpanels/Leaderboard; parts under panelMC): one call,
// "LeaderboardService.getData", brings the board the server chooses (or the one of a tab): the top three with their
// heads, the others seven a page, the player's own standing, the freeze timer's text and the rewards of each rank
// range. The tabs are those of the first reply. A row opens its player's profile. It lies over the screen that
// opened it and leaves the village and the HUD as they are. Art: fixtures/art/Events.cpp.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "events/TabStrip.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;

class Leaderboard : public Screen {
 public:
  static constexpr std::string_view NAME = "Leaderboard";
  static constexpr int TABS = 5, ROWS = 10, PODIUM = 3, LIST_ROWS = ROWS - PODIUM, REWARD_ROWS = 4, REWARD_PLACES = 4;
  static constexpr std::string_view HELP = "Leaderboard points will be frozen after the timer ends.";

  struct Entry {
    platform::Value charId;
    std::string name, kill;
    int rank { 0 };
    platform::Value sets;
  };

  Leaderboard(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~Leaderboard() override;

  int currentPage() const { return m_pager.page(); }
  int totalPage() const { return m_pager.pages(); }
  int target() const { return m_target; }
  // The pages of n entries: the rows after the podium, seven a page, and at least one page.
  static int pagesOf(size_t entries);
  // The reward keys in the order the overlay lists them: by the number before their first "-".
  static std::vector<std::string> rewardOrder(const platform::Value& rewards);

 private:
  void ask(const platform::Value& category);
  void onData(const Reply& reply);
  void drawTabs();
  void selectTab(int index);
  void drawPodium();
  void drawListed(int pageSlot, std::optional<size_t> entry);
  void drawRow(int row, size_t entry);
  void openProfile(int row);
  void openRewards();
  void closeRewards();
  void emptyHeads();
  void teardown() override;

  std::vector<Entry> m_entries;
  std::vector<std::pair<platform::Value, std::string>> m_tabs;  // id, label
  platform::Value m_rewards;
  static constexpr Pager::Options PAGING { .slots = LIST_ROWS, .before = PODIUM };
  Pager m_pager { PAGING };
  int m_target { 0 };
  std::unique_ptr<TabStrip> m_tabStrip;
  std::vector<long> m_rowEntry = std::vector<long>(ROWS, -1);
  std::vector<std::shared_ptr<OutfitManager>> m_heads;
};

}  // namespace dw
