#pragma once
// The clans that take join requests, "Panels.ClanRequest": six to a page, a look-up by id in the loaded list and
// then on the server (unlisted clans too), and the join request for the chosen clan. Any redraw clears the choice,
// so a request goes for a row chosen on the view that is shown. Closing always leads to a new clan creation screen.
//
// Art: "Panels.ClanRequest" (fixtures/art/Clan.cpp); a row shows frame 1, and frame 2 while it is chosen.
#include <memory>
#include <string>
#include <string_view>

#include "clan/ClanTable.h"
#include "net/ClanData.h"
#include "shell/Screen.h"

namespace dw {

class ClanRequest : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.ClanRequest";
  static constexpr int ROWS = 6;

  ClanRequest(main& shell, const platform::Value& argument = nullptr);

  const ClanTable& table() const { return m_table; }
  int selectedClanId() const { return m_selectedClanId; }
  int selectedIndex() const { return m_selectedIndex; }

 protected:
  void teardown() override;

 private:
  std::string row(int r) const { return "panel.clan_" + std::to_string(r); }
  void getClanTable();
  void displayClans();
  void hideRows();
  void onSelectClan(int r);
  void onSearch();
  void onRequestReq();
  void onRequestToClanRes(const service::Result& result);
  void close();

  ClanTable m_table { ROWS };
  int m_selectedSlot { -1 }, m_selectedIndex { -1 }, m_selectedClanId { -1 };
};

}  // namespace dw
