#pragma once
// The PvP trophy leaderboard, the external screen "PvpLeaderboard" (swfpanels/PvpLeaderboard; parts under panelMC),
// opened from the PvP lobby: "PvPService.getLeaderboard" brings the whole board once; the player's own place,
// trophies and league on top, the first three on a podium with their heads, the others seven a page. A row opens its
// player's profile above the board. Every figure goes through the reply reader with its range; a board that does not
// stand is not drawn and says so. The lower rows' bgMC has the frames "player" and "normal".
// Art: fixtures/art/PvpLeague.cpp.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;

class PvpLeaderboard : public Screen {
 public:
  static constexpr std::string_view NAME = "PvpLeaderboard";
  static constexpr std::string_view TITLE = "PvP Leaderboard";
  static constexpr int LEAGUE_FRAMES = 6, ROWS = 10, PODIUM = 3, PER_PAGE = ROWS - PODIUM;

  struct Row {
    platform::Value id, charId;
    std::string name;
    int64_t trophy { 0 }, rank { 1 };
    platform::Value league, sets;
  };

  PvpLeaderboard(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~PvpLeaderboard() override;

  // The badge frame of a league value: its whole part when it is a number (else 0), kept to 0..5, plus 1.
  static int leagueFrame(const platform::Value& league);
  // The pages of a board of that many rows: the rows after the podium seven a page, at least one page.
  static int pagesOf(size_t rows);

  // One page on ("btnNext") or back ("btnPrev").
  void changePage(std::string_view button);

  int currentPage() const { return m_pager.page(); }
  int totalPages() const { return m_pager.pages(); }
  const std::vector<Row>& rows() const { return m_rows; }
  size_t heads() const { return m_heads.size(); }

 private:
  void getLeaderboardData();
  void onReply(const Reply& reply);
  void currentCharacterRank(const platform::Value& raw, int64_t trophy);
  void upperRank();
  void lowerRank();
  void drawLower(int pageSlot, std::optional<size_t> index);
  void drawRow(int slot, size_t index);
  void applyLeague(const std::string& row, const platform::Value& league);
  void openFriendProfile(int slot);
  void emptyHeads();
  std::string row(int slot, std::string_view part = "") const;
  void teardown() override;

  std::vector<Row> m_rows;
  std::vector<long> m_rowEntry = std::vector<long>(ROWS, -1);
  std::vector<std::shared_ptr<OutfitManager>> m_heads;
  static constexpr Pager::Options PAGING { .slots = PER_PAGE, .before = PODIUM };
  Pager m_pager { PAGING };
};

}  // namespace dw
