#pragma once
// The Shadow War player ranking on the board of clan/ClanWarLeaderboard: six tabs (all players, then each of the
// five squads, "globalLeaderboard" or "squadLeaderboard"), 15 players a page with rank, name, squad, league and
// points, the three leaders marked (a larger bold name, a disc under the rank) and the player's own row tinted, the
// "You:" line with the player's own position, squad, league and points, and the profile of a listed player on a
// click. The squad and league icons are the opener's art drawn once into bitmaps.
// A view of its board: it goes with the board at the latest, and its calls go through the board's.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/amf/Reply.h"
#include "platform/display/TextMeasurer.h"
#include "platform/value/Value.h"
#include "shell/ScreenView.h"

namespace platform::display {
class Bitmap;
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
  // The ink of a leader's rank on its disc.
  static constexpr uint32_t DISC_INK = 0x1A1230;
  static constexpr uint32_t YOU = 0x46A5D7;
  static constexpr uint32_t POINTS = 0xFF66FF;
  static constexpr uint32_t CHOSEN = 0xFFD200;
  static constexpr double LEADER_NAME = 1.12;  // a leader's name size, of the art's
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
  void placeColumns();
  // A copy of the arrow button with its up, over and down looks, mirrored when asked; the board's snapshot copy when
  // the art is no such button.
  std::shared_ptr<platform::display::Sprite> arrowButton(const std::shared_ptr<platform::display::DisplayObject>& art,
                                                         bool mirrored);
  std::shared_ptr<platform::display::TextField> label(std::string_view text, double size, uint32_t colour) const;

  ClanWarLeaderboard& m_board;
  std::vector<std::shared_ptr<platform::display::BitmapData>> m_squadIcons, m_leagueIcons;
  std::vector<std::shared_ptr<platform::display::Sprite>> m_tabs;
  std::shared_ptr<platform::display::TextField> m_pageText, m_youText, m_youPoints, m_empty;
  std::shared_ptr<platform::display::Bitmap> m_youSquad, m_youLeague;
  // Each row's name format as the art has it, which a leader's name grows from.
  std::vector<platform::display::TextFormat> m_nameFormats;
  // Each row's rank colour as the art gives it.
  std::vector<uint32_t> m_rankColors;
  // Where each row's squad and league icons stand, left of their names.
  std::vector<double> m_squadIconX, m_leagueIconX;
  // Row 0's name font and size, which the view's own texts take; the icons' size, 0.8 of a row's height.
  std::string m_font;
  double m_icon { 40 }, m_fontSize { 20 };
  std::shared_ptr<platform::display::Sprite> m_prev, m_next, m_you;
  std::vector<Player> m_players;
  platform::Value m_ownRecord;
  int m_tab { -1 }, m_page { 1 };
  int64_t m_position { 0 };
  bool m_pending { false };
};

}  // namespace dw
