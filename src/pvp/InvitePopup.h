#pragma once
// The room's invite popup, on the lobby's art part `inviteFriendMC`: the host of a custom room finds players who are
// in PvP by their id or name ("Room.lobby.list"), sees who is online or in a battle ("Room.presence", asked for the
// players of each page drawn) and invites one of them ("Room.invite"). It registers nothing on the PvP connection:
// the room hands it the two answers while it exists. Only the answer to the last query counts.
//
// Parts: btn_close, btn_prev, btn_next, btn_search with the text txt_search, btn_clearSearch, btn_refresh, txt_page,
// and the rows friend_0..friend_9 (txt_name, txt_lvl, the head holder `holder`, statusMC: frame 1 online, 2 in a
// battle; btn_invite). A missing part is skipped. It goes with the room's visit, and with the lobby at the latest.
//
// Every figure of an answer goes through the reply reader; an answer whose figures do not stand changes nothing and
// says why.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"
#include "shell/ScreenView.h"

namespace dw {

class BattleRoom;
class OutfitManager;

class InvitePopup : public Screen::View {
 public:
  static constexpr int ROWS_PER_PAGE = 10;
  static constexpr std::string_view HEAD_NAME = "inviteHead";
  static constexpr size_t QUERY_LIMIT = 30;
  static constexpr double HEAD_SCALE = 1.8, HEAD_X = -16, HEAD_Y = -46;
  static constexpr std::string_view EMPTY_SEARCH = "Type a Player ID or Name!";
  static constexpr std::string_view NOBODY = "No player with that ID or name is in PvP right now.";

  struct Row {
    int64_t id { 0 };
    std::string name;
    std::optional<int64_t> level;
    std::optional<platform::Value> sets;  // hairstyle, face, hair_color, skin_color
  };

  // A view of the lobby screen on its art part, for the room that opened it.
  InvitePopup(Screen& lobby, std::shared_ptr<platform::display::DisplayObjectContainer> art, BattleRoom* owner);
  ~InvitePopup() override;

  bool isOpen() const;
  void open();
  void close();
  // While open, the status marks and invite buttons of the rows on show again.
  void refresh();
  void onLobbyList(const platform::Value& payload);
  void onPresence(const platform::Value& payload);

  // The search text as it is sent: trimmed, then cut to QUERY_LIMIT characters.
  static std::string queryOf(std::string_view typed);

  // --- state, for tests ---------------------------------------------------------------------------------------------
  int currentPage() const { return m_pager.page(); }
  int totalPage() const { return m_pager.pages(); }
  const std::string& searchQuery() const { return m_query; }
  const std::vector<Row>& listRows() const { return m_rows; }
  std::string statusOf(int64_t id) const;

 private:
  platform::display::DisplayObjectPtr at(std::string_view path) const;
  std::string rowPath(int row, std::string_view part = "") const;
  void ask();
  void search();
  void clearSearch();
  void page(int step);
  void drawPage();
  void drawHead(int row, const Row* data);
  void drawState(int row);
  void invite(int row);
  void teardown() override;

  std::shared_ptr<platform::display::DisplayObjectContainer> m_art;
  BattleRoom* m_owner;
  // The page of the list on show; the popup draws it itself (its own registry wires the arrows).
  Pager m_pager { ROWS_PER_PAGE };
  std::string m_query;
  std::vector<Row> m_rows;
  std::vector<int> m_visible;  // index into m_rows of each row clip, -1 for none
  std::map<int64_t, std::string> m_presence;
  std::vector<std::shared_ptr<OutfitManager>> m_rowOutfits;
};

}  // namespace dw
