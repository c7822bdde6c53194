#pragma once
// The Shadow War player ranking on the board of clan/ClanWarLeaderboard: six tabs (all players, then each of the
// five squads, "globalLeaderboard" or "squadLeaderboard"), 15 players a page with rank, name, squad, league and
// points, the three leaders and the player's own row tinted, the "You:" line with the player's own position, and the
// profile of a listed player on a click. The squad and league icons are the opener's art drawn once into bitmaps.
// A view of its board: it goes with the board at the latest, and its calls go through the board's.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "amf/Reply.h"
#include "platform/value/Value.h"
#include "shell/ScreenView.h"

namespace platform::display {
class BitmapData;
class DisplayObject;
class Sprite;
class TextField;
}  // namespace platform::display

namespace dw {

class ClanWarLeaderboard;

class ShadowWarBoardView : public Screen::View {
 public:
  static constexpr int ROWS = 15;
  static constexpr uint32_t TOP3[3] = { 0xFFD228, 0xD7DEEB, 0xE68C46 };
  static constexpr uint32_t YOU = 0x46A5D7;
  static constexpr const char* TAB_NAMES[6] = { "All", "Assault", "Ambush", "Medic", "Kage", "HQ" };
  static constexpr const char* NO_PLAYERS = "No ranked players yet";

  struct Player {
    int64_t id { 0 }, trophy { 0 };
    int squad { -1 }, rank { -1 };
    std::string name;
  };

  ShadowWarBoardView(ClanWarLeaderboard& board, const std::shared_ptr<platform::display::DisplayObject>& squadIcon,
                     const std::shared_ptr<platform::display::DisplayObject>& leagueIcon,
                     const std::shared_ptr<platform::display::DisplayObject>& arrow);
  ~ShadowWarBoardView() override;

  // The tint of row position `index` (0-based) for the player's own position (1-based, 0 unranked): a leader's
  // colour, the player's own, or none.
  static std::optional<uint32_t> tintOf(size_t index, int64_t ownPosition);
  // The own position and record of a reply: the player's entry in the list, else `me` with `pos` above 0, else 0.
  static int64_t ownPosition(const std::vector<Player>& players, int64_t charId, const platform::Value& me);

  int tab() const { return m_tab; }
  int page() const { return m_page; }
  int pages() const;
  int64_t position() const { return m_position; }
  bool pending() const { return m_pending; }
  std::string youText() const;

  void loadTab(int tab);
  void changePage(int step);
  void showOwnPage();
  void openProfile(int slot);

 protected:
  void teardown() override;

 private:
  void onReply(const Reply& reply);
  void drawPage();
  void drawTabs();
  void buildRows();
  void buildTabs();
  void buildFooter();

  ClanWarLeaderboard& m_board;
  std::vector<std::shared_ptr<platform::display::BitmapData>> m_squadIcons, m_leagueIcons;
  std::vector<std::shared_ptr<platform::display::Sprite>> m_tabs;
  std::shared_ptr<platform::display::TextField> m_pageText, m_youText, m_empty;
  std::shared_ptr<platform::display::Sprite> m_prev, m_next, m_you;
  std::vector<Player> m_players;
  platform::Value m_ownRecord;
  int m_tab { -1 }, m_page { 1 };
  int64_t m_position { 0 };
  bool m_pending { false };
};

}  // namespace dw
