#pragma once
// The leaderboard board of fifteen rows (art "Panels.ClanWarLeaderboard", fixtures/art/ShadowWar.cpp; its panel
// also holds a title containing "Leaderboard"), with the helpers its views share. Every mode slides its panel up
// into place when it opens.
//
// Built by the screen host ("Panels.ClanWarLeaderboard", the clan village's board button) it is the live clan-war
// board: a socket.io connection of its own to the PvP host's "/clan-leaderboard" (reconnecting up to
// RECONNECT_ATTEMPTS times), "subscribe" to CHANNEL after every connect, and each "UpdateClanReputation" drawn on
// one page: rank, "[id] name", reputation, the gap to the clan above, the change since the clan was last drawn, and
// the gains of the last minute and quarter hour, each in the colour of its sign (the gap in the colour of its
// narrowing). Rows past a shorter update are hidden. A payload whose figures do not stand changes nothing and says
// so. Names are escaped before they go into the rows' markup.
//
// Built by an opener with the option `view` "shadow_war" (and the art lent by the opener: `squadIcon`, `leagueIcon`,
// `arrow`) it shows the Shadow War player ranking (clan/ShadowWarBoardView); with `season` set, the members of one
// clan in one past season (`title`, `members`), 15 a page with a pager of copies of `arrow` past 15. Such an opener
// adds it to the screen host and closes it with closePanel().
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace platform {
class SocketIoSocket;
}

namespace dw {

class ShadowWarBoardView;

class ClanWarLeaderboard : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.ClanWarLeaderboard";
  static constexpr int ROWS = 15;
  static constexpr double SEASON_SCALE = 0.92;
  static constexpr double SLIDE_SECONDS = 1.2;
  static constexpr std::string_view NAMESPACE = "/clan-leaderboard";
  static constexpr std::string_view CHANNEL = "clan.leaderboard";
  static constexpr std::string_view UPDATE = "UpdateClanReputation";
  static constexpr std::string_view CONNECT_FAILED = "Failed to connect to \nReal Time Clan Leaderboard";
  static constexpr int RECONNECT_ATTEMPTS = 5;
  static constexpr int64_t RECONNECT_DELAY_MS = 1000, RECONNECT_DELAY_MAX_MS = 5000;
  static constexpr std::string_view SAME = "#abbbfe", RISING = "#01ff10", FALLING = "#b91c1c";
  static constexpr std::string_view REP_GAINED = "#ff66ff";

  // The lent art of the Shadow War view; the season list's title and members.
  struct Options {
    std::string view;
    std::shared_ptr<platform::display::MovieClip> squadIcon, leagueIcon;
    std::shared_ptr<platform::display::DisplayObject> arrow;
    bool season { false };
    std::string title;
    platform::Value members;
  };

  // The live board, as the screen host builds it.
  ClanWarLeaderboard(main& shell, const platform::Value& argument);
  ClanWarLeaderboard(main& shell, const Options& options);
  ~ClanWarLeaderboard() override;

  // --- the live board's rules ---
  // What the board last drew of a clan.
  struct Record {
    double reputation { 0 }, gap { 0 };
  };
  using Records = std::map<std::string, Record>;
  struct LiveRow {
    std::string id, name;
    double reputation { 0 }, gap { 0 }, change { 0 }, minute { 0 }, quarter { 0 };
    // The colour of the gap: that of the previous gap less this one.
    double narrowing { 0 };
  };
  // One update read and applied to the records: a row for each of the first ROWS clans (none for an entry without
  // a reputation, whose row keeps what it showed). first: the board's first update, which records every clan.
  static Typed<std::vector<std::optional<LiveRow>>> update(Records& records, bool first, const platform::Value& board);
  static std::string_view colourOf(double value);
  // A value as markup in a colour.
  static std::string coloured(std::string_view text, std::string_view colour);

  // --- the season list's rules ---
  static std::string roleWord(std::string_view role);
  static std::string_view roleColour(std::string_view role);
  // Groups of three digits from the right joined by ",", the minus in front.
  static std::string groupDigits(int64_t n);
  static int seasonPages(size_t members) { return members == 0 ? 1 : static_cast<int>((members + ROWS - 1) / ROWS); }

  std::shared_ptr<platform::display::DisplayObjectContainer> panel() const;
  std::shared_ptr<platform::display::DisplayObjectContainer> row(int i) const;
  // The Shadow War view, null in the other modes.
  ShadowWarBoardView* view() const { return m_view.get(); }

  // The helpers of the views.
  void setLabel(std::string_view child, std::string_view text);
  // A one-line text that keeps the field's horizontal centre.
  static void setFieldText(platform::display::TextField& field, std::string_view text);
  void hideNamed(const std::vector<std::string_view>& names);
  void replaceTitle(std::string_view text);
  // A clickable holder with a snapshot of the art as displayed, mirrored when asked, centred on its origin.
  std::shared_ptr<platform::display::Sprite> arrowCopy(const std::shared_ptr<platform::display::DisplayObject>& art,
                                                       bool mirrored);
  // The page arrows put on the panel either side of the page text, gap from it and level with its middle.
  static void placePageArrows(platform::display::DisplayObjectContainer& panel,
                              const platform::display::TextField& page,
                              const std::shared_ptr<platform::display::Sprite>& prev,
                              const std::shared_ptr<platform::display::Sprite>& next, double gap);

  void closePanel() { destroy(); }

  // The live board.
  bool live() const { return m_live; }
  const std::shared_ptr<platform::SocketIoSocket>& socket() const { return m_socket; }
  const Records& records() const { return m_records; }
  int updates() const { return m_updates; }
  // The season list.
  int page() const { return m_page; }
  int pages() const { return seasonPages(m_members.size()); }
  const std::shared_ptr<platform::display::TextField>& pageText() const { return m_pageText; }
  const std::shared_ptr<platform::display::Sprite>& prevArrow() const { return m_prev; }
  const std::shared_ptr<platform::display::Sprite>& nextArrow() const { return m_next; }
  void changePage(int delta);

 private:
  // The view's calls are the board's.
  friend class ShadowWarBoardView;

  void slideIn();
  void openChannel();
  void onUpdate(const platform::Value& board);
  void buildSeason(const Options& options);
  void buildPager(const std::shared_ptr<platform::display::DisplayObject>& arrow);
  void drawSeasonPage();
  void teardown() override;

  std::unique_ptr<ShadowWarBoardView> m_view;
  bool m_live { false };
  std::shared_ptr<platform::SocketIoSocket> m_socket;
  Records m_records;
  int m_updates { 0 };
  platform::Value m_members = platform::Value::array();
  int m_page { 1 };
  std::shared_ptr<platform::display::TextField> m_pageText;
  std::shared_ptr<platform::display::Sprite> m_prev, m_next;
  uint64_t m_slide { 0 };
};

}  // namespace dw
