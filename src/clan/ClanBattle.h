#pragma once
// The clan battle target list "Panels.ClanBattle", a popup of the clan village (its battle_panel): the clans the
// clan service offers as opponents, ROWS to a page; a look-up by id in the loaded list (the single-clan view, row 0
// alone) and then on the server; the marks of bleeding clans, refreshed every BLEED_MS; the member's clan stamina;
// and, for the chosen clan, the attack-mode popup ClanBattleMode when the member holds ATTACK_COST stamina.
//
// The bleed refresh only sets the `bleeding` flags of the clans its reply lists (the others keep theirs) and the
// marks of the rows on show: it never touches paging, the choice or the single-clan view, and a failed refresh shows
// nothing. The player's own clan (clan::ownId of the clan record) can never be chosen, in either view. The stamina
// is drawn again only when its pair (stamina, maximum) changed; the bar fills no further than full.
//
// Art: "Panels.ClanBattle" (fixtures/art/ClanBattle.cpp): the background first; rows `clan_0` to `clan_6` (frame 1
// normal, frame 2 chosen) with `clan_id`, `clan_name`, `clan_reputation`, `clan_members` and optionally a ready-made
// `bleed_icon` (without one the row gets a drawn drop, "bleed_mark"); the paging, search, fight and close parts; the
// optional stamina bar `stamBar`, its text and the stamina popup's button.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "clan/ClanPopup.h"
#include "clan/ClanTable.h"
#include "net/ClanData.h"

namespace dw {

class ClanBattleMode;

class ClanBattle : public ClanPopup {
 public:
  static constexpr std::string_view NAME = "Panels.ClanBattle";
  static constexpr int ROWS = 7;
  static constexpr int64_t BLEED_MS = 30000;
  static constexpr int ATTACK_COST = 10;
  static constexpr uint32_t BLEED_COLOR = 0xA30110;
  static constexpr std::string_view OWN_CLAN = "You can not attack own clan!";
  static constexpr std::string_view OUT_OF_STAMINA = "Out of stamina!";

  ClanBattle(main& shell, ClanVillage& village);

  // The bar's horizontal scale for a stamina pair: full x min(1, stamina / maximum); none at a maximum of 0.
  static std::optional<double> barScale(double stamina, double most, double full);

  const ClanTable& table() const { return m_table; }
  bool singleView() const { return m_isSearch; }
  int selectedIndex() const { return m_selectedIndex; }
  int selectedSlot() const { return m_selectedSlot; }
  // The index in the list of the clan being attacked, -1 before an attack began.
  int attackingIndex() const { return m_attackingIndex; }
  // The clan being attacked (null before an attack began).
  const platform::Value& attackTarget() const;
  const std::shared_ptr<ClanBattleMode>& secondPopup() const { return m_secondPopup; }
  // The attack-mode popup closed: it is forgotten when it is the one held.
  void forgetSecondPopup(const ClanBattleMode* popup);
  // Clicks are taken or not (off while a quick attack's result is shown over the list).
  void setInput(bool on);
  // The pair drawn last (stamina, maximum).
  const std::optional<std::pair<double, double>>& staminaShown() const { return m_staminaShown; }

 protected:
  void teardown() override;

 private:
  std::string row(int r) const { return "clan_" + std::to_string(r); }
  void layoutStamina();
  void getClanTable();
  void displayClans();
  void hideRows();
  void fillRow(int r, int entry);
  void showBleed(int r, bool on);
  // The entry row r shows in the view on show, -1 for none.
  int entryOfRow(int r) const;
  void onSelectClan(int r);
  void onSearch();
  void onFightPopup();
  void onBleedTick();
  void onBleedRes(const service::Result& result);
  void updateStamina();

  ClanTable m_table { ROWS };
  bool m_isSearch { false };
  int m_searchIndex { -1 }, m_selectedSlot { -1 }, m_selectedIndex { -1 }, m_attackingIndex { -1 };
  std::shared_ptr<ClanBattleMode> m_secondPopup;
  std::optional<std::pair<double, double>> m_staminaShown;
  double m_barScale { 1 };
};

}  // namespace dw
