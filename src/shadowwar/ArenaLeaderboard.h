#pragma once
// The Shadow War leaderboard and the league table, two external screens opened from the Shadow War home's menu
// (swfpanels/ArenaLeaderboard and swfpanels/ArenaLeague, art fixtures/art/ShadowWar.cpp; parts under panelMC); the
// home stays open beneath. The leaderboard asks "globalLeaderboard" once and shows the five squads in their ranking
// order with their points (the first squad's debuff and buff, or the one a player picks), and every ranked player
// five a page, each row opening that player's profile. The league table is art with a close button.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "shell/Screen.h"

namespace dw {

class ArenaLeaderboard : public Screen {
 public:
  static constexpr std::string_view NAME = "ArenaLeaderboard";
  static constexpr int SQUAD_SLOTS = 5;
  static constexpr int ROWS = 5;

  struct Squad {
    int squad { 0 };
    int64_t trophy { 0 };
  };
  struct Player {
    int64_t id { 0 }, trophy { 0 };
    int rank { 0 }, squad { 0 };
    std::string name;
  };

  ArenaLeaderboard(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  int page() const { return m_pager.page(); }
  int pages() const { return m_pager.pages(); }
  int chosenSlot() const { return m_slot; }

  void changePage(int step);
  void chooseSquad(int slot);
  void openProfile(int row);
  void closePanel() { destroy(); }

 private:
  void onReply(const Reply& reply);
  void drawSquads();
  void drawEffect();
  void drawRow(int row, std::optional<size_t> player);
  void teardown() override;

  std::vector<Squad> m_squads;
  std::vector<Player> m_players;
  // No players, no pages: the label reads "1/0".
  Pager m_pager { Pager::Options { .slots = ROWS, .emptyHasPage = false } };
  int m_slot { 0 };
};

class ArenaLeague : public Screen {
 public:
  static constexpr std::string_view NAME = "ArenaLeague";
  ArenaLeague(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
};

}  // namespace dw
