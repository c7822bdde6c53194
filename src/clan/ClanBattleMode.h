#pragma once
// The attack-mode popup "Panels.ClanBattleMode", a child of the clan battle target list, for the clan chosen there:
// a quick attack that the clan service settles at once (a fresh code of CODE_LENGTH letters and digits for each),
// shown in ClanBattleResults over the village while the list takes no clicks; or a manual attack, whose recruit
// popup ClanRecruitManual leads to startClanBattle.
//
// The manual attack: startClanBattle keeps the clan client alive, remembers the mode popup in main::man_pan and asks
// the clan service to start it with the chosen recruits' ids. startClanBattleRes takes the reply: one holding
// `finished` was settled by the service (its results on the screen host, the attack's popups closed); one holding
// `enemies` and `battle_id` starts the battle in the mode "CLAN" on the background of the mission "stage5", the
// player and the recruits against the defenders, the player's own recruits parked for the battle; a refusal is a
// notice and the popup stays; a failed request is the error screen. The figures of a reply are read before any of
// it is kept: a reply whose figures do not stand changes nothing and says so.
//
// Closing with the list (the default) closes the target list too; the back button and a shown result close this
// popup alone.
//
// Art: "Panels.ClanBattleMode" (fixtures/art/ClanBattle.cpp).
#include <memory>
#include <string_view>

#include "clan/ClanPopup.h"
#include "net/ClanData.h"

namespace dw {

class ClanBattle;
class ClanRecruitManual;

class ClanBattleMode : public ClanPopup {
 public:
  static constexpr std::string_view NAME = "Panels.ClanBattleMode";
  static constexpr size_t CODE_LENGTH = 24;
  static constexpr std::string_view MISSION = "stage5";
  static constexpr int ATTACK_COST = 10;
  static constexpr size_t MOST_ENEMIES = 3;

  ClanBattleMode(main& shell, ClanVillage& village, ClanBattle& list);

  // Closes this popup, and the target list with it unless withList is false.
  void close(bool withList = true);
  // Closes the target list (and this popup with it).
  void destroyPopups();

  const std::shared_ptr<ClanBattle> list() const { return m_list.lock(); }
  const std::shared_ptr<ClanRecruitManual>& secondPopup() const { return m_secondPopup; }
  void forgetSecondPopup(const ClanRecruitManual* popup);
  // The code of the last quick attack.
  const std::string& lastCode() const { return m_code; }

  // The manual attack for this popup's target with the recruits of the player record.
  static void startClanBattle(main& shell, const std::shared_ptr<ClanBattleMode>& popup);
  static void startClanBattleRes(main& shell, const service::Result& result);

 protected:
  void teardown() override;

 private:
  void onQuick();
  void onGetQuickAttackRes(const service::Result& result);

  std::weak_ptr<ClanBattle> m_list;
  std::shared_ptr<ClanRecruitManual> m_secondPopup;
  std::string m_code;
  bool m_withList { true };
};

}  // namespace dw
