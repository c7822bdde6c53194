#pragma once
// The 2025 summer event, the external screen "SummerMenu2025" (swfpanels/SummerMenu2025; parts under panelMC), on
// the service "SummerEvent2025": a menu of five labelled buttons and a help page, the paged battle panel (boss
// picture with its lock from the state reply's `bosses`, keyed by the boss's enemy ids joined by ",", eight energy
// hearts and their 50-token refill, the signed start), eight battle milestones, the reward list by kind, and the
// event's gacha and training over the menu. The event record is the game data's "summer2025". The village and the HUD
// are hidden while it is open; after a battle the player lands in the village. Opened from the event menu. Art:
// fixtures/art/SeasonalEvents.cpp.
//
// Parts (panelMC.):
//   menuMC.{btnClose, btnHelp, battleBtn, rewardListBtn, milestoneBtn, gachaBtn, trainingBtn (each txt)}
//   tutorialMC.btnClose
//   battleMC.{btnClose, attackBtn, energyMC.{heartBtn, heart_0 .. heart_7}, pageMC.{btn_prev, btn_next, txt_page},
//     enemyMC (a frame a boss; unlocked, locked), detailMc0.{nameTxt, decTxt, lvMc.{lvLow.txt, lvHigh.txt},
//     goldMc.txt, xpMc.txt, rewardItem0 .. rewardItem4 (holder)}}
//   milestoneMC.{btnClose, txt_draws, requiredBattleTxt0 .. 7, btn_claim_0 .. 7, IconMc_0 .. IconMc_7}
//   rewardListMC.panel.{btnClose, item_0 .. item_4.iconMC_0 .. iconMC_3}
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Event.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class SummerMenu2025 : public Screen {
 public:
  static constexpr std::string_view NAME = "SummerMenu2025";
  static constexpr std::string_view SERVICE = "SummerEvent2025";
  static constexpr std::string_view RECORD = "summer2025";
  static constexpr int REFILL_PRICE = 50;
  static constexpr int HEARTS = 8;
  static constexpr int MILESTONES = 8;
  static constexpr int PAGE_REWARDS = 5;

  struct Boss {
    std::vector<std::string> bossId;
    std::string bossName, bossDescription, bossBackground;
    int bossLevel[2] { 0, 0 };
    int64_t bossGold { 0 }, bossXp { 0 };
    std::vector<std::string> bossReward;
    // The boss's key in the state reply's `bosses`: its enemy ids joined by ",".
    std::string key() const;
  };
  struct Milestone {
    std::string rewardId;
    int64_t rewardReq { 0 }, rewardQty { 0 };
  };

  SummerMenu2025(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~SummerMenu2025() override;

  const std::vector<Boss>& bosses() const { return m_bosses; }
  int page() const { return m_page; }
  int pages() const { return m_pages; }
  void refillAmf();

 private:
  void readRecord();
  void onState(const platform::Value& reply);
  void drawHearts();
  void openBattle();
  void turn(bool next);
  void drawPage();
  void confirmRefill();
  void onRefilled(const platform::Value& reply);
  void startBattle();
  void onStartEventAmf(const platform::Value& reply);
  void openTrack();
  void onTrack(const platform::Value& reply);
  void claim(int index);
  void onClaimed(const platform::Value& reply);
  void closeTrack();
  void openRewardList();
  void closeRewardList();
  void openOver(const std::string& name);
  void overlay(bool show);
  void refreshHud();
  void teardown() override;

  std::vector<Boss> m_bosses;
  std::vector<Milestone> m_milestones;
  int64_t m_energy { 0 };
  platform::Value m_unlocked;  // the state reply's `bosses`
  bool m_ready { false };
  int m_page { 1 }, m_pages { 1 };
  bool m_overlay { false };
  std::shared_ptr<SummerMenu2025> m_keep;
  platform::display::EventListenerId m_removed { 0 };
};

}  // namespace dw
