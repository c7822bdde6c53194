#pragma once
// The older hunting house "Panels.Hunting_House": eight hunting bosses, five to a page, each with the hunts the
// server still grants against it; the selected boss's story, rewards, drops and portraits; a reset of the hunts
// left for 50 tokens; and the start of a hunt. It also leads to the forge and the friends screen. No menu opens it
// (the hunting buttons open the external hunting house); the screen host builds it when asked by name. Its
// server calls are "HuntingHouse.getData", "HuntingHouse.buyTries" and "HuntingHouse.startHunting".
//
// Art (fixtures/art/MissionList.cpp), under "Panels.Hunting_House":
//   boss_0..boss_4   clip    rows, frames 1 idle, 2 hover, 3 selected: txt_name, txt_lvl, txt_attempt, rankMC,
//                            clickmask
//   lock_0..lock_4   object  each row's level lock
//   pageTxt, btn_prev, btn_next                  paging
//   txt_desc, txt_xp, txt_gold                   the selected boss's story and rewards
//   dropMC           holder  six drop slots iconMC0..iconMC5, each with an iconHolder
//   loader_0, loader_1  holder  the boss's portraits, one per enemy id
//   btn_fight, btn_reset, btn_Blacksmith, btn_Recruit, btn_close   buttons
//   popup            holder  the purchase popup: btn_confirm, btn_close, the backdrop bg
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "components/Pager.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"
#include "shell/ScreenView.h"

namespace dw {

class ToolTip;

class Hunting_House : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.Hunting_House";
  static constexpr int ROWS = 5, DROP_SLOTS = 6, BOSSES = 8;
  static constexpr int RESET_PRICE = 50;
  static constexpr int MIN_LEVEL = 10;
  static constexpr double DARKENED = -0.3;
  static constexpr const char* TOO_FEW_TOKENS = "You dont have enough tokens to reset the hunting attempts.";

  struct Boss {
    std::vector<std::string> id;  // the enemy ids
    std::string name, msn_bg, lvl;
    int rank { 0 };
    std::vector<std::string> rewards;
    int gold { 0 }, xp { 0 };
    std::string desc;
  };
  // The boss of a number; outside 0 to 7 a record with neither ids nor name.
  static Boss loadBossData(int num);

  Hunting_House(main& shell, const platform::Value& argument = nullptr);

  void getData();
  void loadBasicData(int first);
  void bossClick(int row);
  void selectBoss(int boss);
  void changePage(bool next);
  void openPop();
  void closePop();
  void resetTries();
  void startBattle();
  void openBlacksmith();
  void openSocial();
  void closePanel() { destroy(); }

  const std::vector<std::string>& enemy_data() const { return m_hunts; }
  int curr_page() const { return m_pager.page(); }
  int boss_num() const { return m_bossNum; }
  // The tooltip text of a drop id.
  static std::string dropTooltip(const std::string& dropId);

 private:
  void send(std::string service, platform::Value args, void (Hunting_House::*handler)(const platform::Value&));
  void dataResponse(const platform::Value& reply);
  void buyResponse(const platform::Value& reply);
  void onStartHuntingAmf(const platform::Value& reply);
  int huntsLeft(int boss) const;
  void teardown() override;

  std::vector<std::string> m_hunts;
  Pager m_pager { ROWS };
  int m_bossNum { -1 };
  std::vector<std::string> m_rewards;
  std::shared_ptr<ToolTip> m_tooltip;
  // The page's rows, and the chosen boss's fight button and drops, wired anew as each is drawn.
  Wirings m_wirings { *this };
};

}  // namespace dw
