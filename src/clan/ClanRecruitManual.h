#pragma once
// The recruit popup "Panels.ClanRecruitManual", a child of the attack-mode popup: the own clan's members that can
// fight beside the player in a manual attack, ROWS to a page. At most MOST_RECRUITS are chosen, in the order chosen
// (a chosen row clicked again is freed; a third choice is ignored); the player's own row cannot be chosen. The choice
// is kept in the player record as battle ids ("char_" + id) and names. Fight needs an equipped skill and starts the
// manual attack (ClanBattleMode::startClanBattle) with zero, one or two recruits; the popup then closes alone.
//
// Art: "Panels.ClanRecruitManual" (fixtures/art/ClanBattle.cpp): rows `member_0` to `member_10` (frame 1 normal,
// frame 2 chosen) with `member_name`, `member_level`, `member_stamina` and `member_reputation`.
#include <memory>
#include <string_view>
#include <vector>

#include "clan/ClanPopup.h"
#include "net/ClanData.h"

namespace dw {

class ClanBattleMode;

class ClanRecruitManual : public ClanPopup {
 public:
  static constexpr std::string_view NAME = "Panels.ClanRecruitManual";
  static constexpr int ROWS = 11;
  static constexpr size_t MOST_RECRUITS = 2;
  static constexpr size_t MOST_MEMBERS = 1000;

  // The chosen entries after a click on entry k (own: the player's own entry, which is ignored).
  static std::vector<int> choose(std::vector<int> chosen, int k, bool own);

  ClanRecruitManual(main& shell, ClanVillage& village, ClanBattleMode& mode);

  // Closes this popup, and the attack-mode popup with it unless withMode is false.
  void close(bool withMode = true);

  const platform::Value& members() const { return m_members; }
  const std::vector<int>& chosen() const { return m_chosen; }
  int page() const { return m_page; }
  int pages() const { return m_pages; }

 protected:
  void teardown() override;

 private:
  std::string row(int r) const { return "member_" + std::to_string(r); }
  void showMembersInfo(const service::Result& result);
  void displayMembers();
  void selectMember(int r);
  void record();
  void gotoBattleMode();

  std::weak_ptr<ClanBattleMode> m_mode;
  platform::Value m_members = platform::Value::array();
  std::vector<int> m_chosen;
  int m_page { 1 }, m_pages { 1 };
  bool m_listed { false }, m_withMode { true };
};

}  // namespace dw
