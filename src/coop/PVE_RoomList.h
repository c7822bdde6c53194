#pragma once
// The co-op room list "Popups.PVE_RoomList": the open rooms, ROOMS_PER_PAGE to a page, as the co-op server lists
// them ("getRooms" over the lobby's connection; the lobby hands the answer to displayRooms). A click on a room joins
// it: a full room is refused here ("Room is full."), a public one is joined at once and the list closes, a private
// one asks for its password first in a prompt over the whole screen (Join joins through the lobby with the typed
// text and closes the list, Cancel keeps the list). A refresh keeps the page on view when it still exists, else shows
// the last page.
//
// A room list whose figures do not stand (a boss index outside the table, a level that is no level, more players
// than a room holds) is not drawn: the list keeps what it showed and says so.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "coop/PVE_Menu.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace platform::display {
class Sprite;
}

namespace dw {

class PVE_RoomList : public Screen, public CoopPopup {
 public:
  static constexpr std::string_view NAME = "Popups.PVE_RoomList";
  static constexpr int ROOMS_PER_PAGE = 8;
  static constexpr int PLAYERS_PER_ROOM = 3;
  static constexpr size_t MOST_ROOMS = 10000;
  static constexpr std::string_view ROOM_FULL = "Room is full.";
  static constexpr std::string_view PASSWORD_LABEL = "Enter Room Password:";
  static constexpr double PROMPT_WIDTH = 280, PROMPT_HEIGHT = 140;
  static constexpr double STAGE_WIDTH = 1920, STAGE_HEIGHT = 1080;

  PVE_RoomList(main& shell, const platform::Value& argument = nullptr);

  void setMenu(const std::shared_ptr<PVE_Menu>& lobby, const platform::Value& data) override;
  void getRooms();
  void displayRooms(const platform::Value& rooms);
  void onClose() override;

  int currentPage() const { return m_pager.page(); }
  int totalPages() const { return m_pager.pages(); }
  const platform::Value& rooms() const { return m_rooms; }
  // The open password prompt (named "passwordPrompt", its input "passwordInput", buttons "btn_join", "btn_cancel").
  const std::shared_ptr<platform::display::Sprite>& passwordPrompt() const { return m_prompt; }

 private:
  void drawSlot(int slot, std::optional<size_t> room);
  void joinSlot(int slot);
  void openPasswordPrompt(const std::string& roomId);
  void closePasswordPrompt();
  void teardown() override;

  struct Player {
    std::string name;
    int64_t level { 0 };
  };
  struct Room {
    std::string roomId;
    bool publicRoom { true };
    int64_t bossId { 0 };
    std::string fightMode;
    std::vector<Player> players;
  };

  std::weak_ptr<PVE_Menu> m_lobby;
  platform::Value m_rooms = platform::Value::array();
  std::vector<Room> m_list;
  Pager m_pager { ROOMS_PER_PAGE };
  std::shared_ptr<platform::display::Sprite> m_prompt;
  std::string m_promptRoomId;
};

}  // namespace dw
