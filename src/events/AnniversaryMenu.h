#pragma once
// The anniversary event hub, the external screen "AnniversaryMenu" (swfpanels/AnniversaryMenu; parts under panelMC)
// on the service "AnniversaryEvent2026": the current boss the server names (its paid refresh, twelve energy hearts,
// their refill), the special boss "ene_525", eight battle milestones, the reward preview list, the memory quiz's
// cover with its own eight hearts, the wishing tree and the thirteen spending rewards, and the links to the event's
// gacha, leaderboard and bath house, which open over the hub while it stays open beneath them. The event record is
// the game data's "anniv2026". The server keeps both energies, the boss, the counts and every claim; the hub shows
// what it says. The village and the HUD are hidden while it is open. After a battle the player is in the village.
// Opened from the event menu. Art: fixtures/art/Anniversary.cpp. On the boss-event host
// (events/bossmenu/BossEventMenu.h), which opens it, draws and refills the battle hearts, opens the screens over it and
// closes it; the quiz's energy is the menu's own.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/AnniversaryParts.h"
#include "events/BossEvent.h"
#include "events/bossmenu/BossEventMenu.h"
#include "events/bossmenu/EnergyPage.h"
#include "events/bossmenu/Previews.h"
#include "events/bossmenu/RewardList.h"

namespace dw {

class AnniversaryMenu : public bossevent::BossEventMenu {
 public:
  static constexpr std::string_view NAME = "AnniversaryMenu";
  static constexpr std::string_view SERVICE = "AnniversaryEvent2026";
  static constexpr std::string_view RECORD = "anniv2026";
  static constexpr std::string_view SPECIAL_BOSS = "ene_525";
  static constexpr int REFRESH_COST = 50;
  static constexpr int BATTLE_HEARTS = 12;
  static constexpr int MINIGAME_HEARTS = 8;
  static constexpr int BOSS_ICONS = 5;
  static constexpr int MILESTONES = 8;
  static constexpr int MINIGAME_ICONS = 6;
  static constexpr int WISH_ICONS = 12;
  static constexpr int SPENDING_TIERS = 13;
  static constexpr std::string_view HELP_TEXT =
      "The boss will automatically refresh daily at 00:00 AM (GMT+7). You can also manually refresh the enemy for ";

  struct Boss {
    std::vector<std::string> ids;  // the enemy team
    std::string name, gold, xp, background;  // gold and xp are formulas over `level`
    std::vector<std::string> rewards;
  };
  using Row = anniversary::Row;
  struct BattleState {
    int64_t energy { 0 };
    std::string enemy;
  };
  struct Spending {
    int64_t spent { 0 };
    std::vector<bool> claimed;
  };

  AnniversaryMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~AnniversaryMenu() override;

  const std::optional<BattleState>& battleState() const { return m_battle; }
  const std::optional<int64_t>& minigameEnergy() const { return m_minigameEnergy; }
  bool isMinigameOpen() const { return m_minigameOpen; }
  const std::vector<Row>& milestones() const { return m_milestones; }
  const std::vector<Row>& spendingRows() const { return m_spendingRows; }
  const std::optional<Spending>& spending() const { return m_spending; }
  // The boss's gold and experience at the character's level: the integer parts of its formulas.
  static int64_t figureOf(const std::string& formula);

 private:
  void readRecord();
  void opened(const Reply& reply) override;
  void hideAll();
  void showMenu();
  void drawMinigameHearts();
  void drawIcons(const std::string& holder, const std::vector<std::string>& rewards);
  void emptyIcons(const std::string& holder, int count);
  // The prizes `ids` in the slots holder0 .. holder<count - 1>, each with its ownership and preview; the slots beyond
  // them hidden.
  void drawPrizes(const std::string& holder, const std::vector<std::string>& ids, int count);
  // The boss detail and the special boss detail.
  void openBossDetail();
  void openSpecialDetail();
  void closeDetail(const std::string& part);
  void confirmRefresh();
  void onRefreshed(const Reply& reply);
  void confirmRefill();
  void refilled() override;
  void startBattle();
  void onStart(const Reply& reply);
  // The battle milestones.
  void openMilestones();
  void onMilestones(const Reply& reply);
  void claimMilestone(int index);
  void closeMilestones();
  // The reward preview list.
  void openRewardList();
  // The memory quiz's cover.
  void askMinigame();
  void openCover();
  void closeCover();
  void startMinigame();
  // The wishing tree and the spending rewards (AnniversaryMenuRewards.cpp).
  void openWishingTree();
  void closeWishingTree();
  void wish();
  void onWish(const Reply& reply);
  void closePrize();
  void openWishList();
  void closeWishList();
  void openSpending();
  void onSpending(const Reply& reply);
  void drawSpending();
  void claimTier(int index);
  void onTierClaimed(int index);
  void closeSpending();
  // The previews.
  void preview(const std::string& id);
  void closing() override;

  std::map<std::string, Boss, std::less<>> m_bosses;
  std::vector<std::string> m_minigameIds, m_wishIds;
  std::vector<Row> m_milestones, m_spendingRows;
  std::optional<BattleState> m_battle;
  std::optional<int64_t> m_minigameEnergy;
  std::optional<Spending> m_spending;
  std::string m_selected;  // the selected boss key
  bool m_minigameOpen { false };
  bool m_claiming { false };
  // The refill of the quiz's energy (the battle energy's is the host's).
  std::unique_ptr<bossevent::EnergyPage> m_minigameRefill;
  std::unique_ptr<bossevent::RewardList> m_rewardList;
  std::unique_ptr<bossevent::Previews> m_previews;
};

}  // namespace dw
