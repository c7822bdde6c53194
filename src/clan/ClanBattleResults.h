#pragma once
// How a clan attack ended, "Panels.ClanBattleResults": the player's clan with the reputation it gained and its new
// total, the attacked clan with its reputation, and the prestige the player earned, which is added to the member
// record. Built over the clan village after a quick attack (OK gives the target list its clicks back and closes the
// result), or on the screen host after a manual attack, settled at once or fought (OK closes the attack's popups and
// the village, empties the screen host and loads the clan village again from fresh clan data; "Panels.ClanCreate"
// when the player has no clan any more).
//
// Builders read the result first (clan::readAttackResult): a result whose figures do not stand is not shown.
//
// Art: "Panels.ClanBattleResults" (fixtures/art/ClanBattle.cpp).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "clan/ClanPopup.h"
#include "net/ClanData.h"

namespace dw {

class ClanBattle;

class ClanBattleResults : public ClanPopup {
 public:
  static constexpr std::string_view NAME = "Panels.ClanBattleResults";
  static constexpr std::string_view UNEXPECTED = "The clan could not be loaded again. Please enter it once more.";

  using Result = clan::AttackResult;
  // The attacked clan's reputation as shown: rounded to a whole number.
  static std::string wholeText(double n);

  // village and list: the quick attack's; none after a manual attack.
  explicit ClanBattleResults(main& shell, ClanVillage* village = nullptr, ClanBattle* list = nullptr);
  // After a manual attack fought in the battle, by name with the finish's record: shown when the record reads.
  ClanBattleResults(main& shell, const platform::Value& record);

  // A new result on the screen host after a settled manual attack, an earlier one there closed.
  static std::shared_ptr<ClanBattleResults> onScreenHost(main& shell);

  void updateDisplay(const Result& result);

 protected:
  void teardown() override;

 private:
  void onOk();
  void onClanData(const service::Result& result);
  void onNoClan();
  void toVillage(const std::string& why);

  std::weak_ptr<ClanBattle> m_list;
  bool m_withVillage { false }, m_pressed { false };
};

}  // namespace dw
