#pragma once
// The lobby's create-room and join-room panels, on the lobby's art parts `createRoomMC` and `joinRoomMC`. Each talks
// to the PvP server only by one emit and never waits for an answer itself: the lobby handles "Room.created",
// "Room.joinedAsEnemy", "Battle.started" and "Battle.spectator.join.error", goes on to the room or the battle and
// deactivates both panels on the way. Both live as long as the lobby; the lobby gives them itself when it is built.
//
// Create panel: the stages (the lobby's list, copied at every opening) in pages of six thumbnails (`stageMC.bg_0`..
// `bg_5`, each `bgContent` of two frames with the picture holder `bgHolder`; `btn_prev_bg`, `btn_next_bg`,
// `txt_page_bg`), the scrolls and spectators settings ("Yes"/"No" with their arrows), the battle mode as the art shows
// it (its arrows hidden), the pets setting (its arrows do nothing), the password and `btn_create_room`, `btn_close`.
//
// Join panel: `roomId`, `password`, `btn_join_room`, `btn_spectate_room`, `btn_close`. Both texts go as typed.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/utils/EventHandler.h"
#include "components/Pager.h"
#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"

namespace dw {

class PvP;

class CreateRoom {
 public:
  static constexpr int PAGE = 6;
  static constexpr std::string_view NO_STAGE = "Please select a stage.";
  // The room of a stage's picture in its thumbnail, inside the frame's border (the art's 250 by 150 frame, the
  // holder 4 px in from its corner): each background is scaled from its own size to fill it.
  static constexpr double THUMB_WIDTH = 242, THUMB_HEIGHT = 142;

  explicit CreateRoom(std::shared_ptr<platform::display::DisplayObjectContainer> art);
  ~CreateRoom();

  void setContext(PvP* lobby) { m_lobby = lobby; }
  void activate();
  void hidePanel();
  void deactivate();
  void destroy();

  // The payload of "Room.create" for what the panel shows.
  platform::Value roomSettings() const;
  const std::string& selectedMission() const { return m_selected; }
  int currentPage() const { return m_pager.page(); }
  int totalPages() const { return m_pager.pages(); }
  // Draws the backgrounds of the page on show.
  void showPage();
  void choose(int slot);
  void create();

 private:
  platform::display::DisplayObjectPtr at(std::string_view path) const;
  void setText(std::string_view path, std::string_view text);
  std::string textOf(std::string_view path) const;
  void emptyHolders();
  // Scales the holder so that the picture just put into it fills the thumbnail's room.
  static void fitThumbnail(platform::display::DisplayObjectContainer& holder,
                           platform::display::DisplayObject& picture);

  std::shared_ptr<platform::display::DisplayObjectContainer> m_art;
  PvP* m_lobby { nullptr };
  EventHandler m_events;
  std::vector<std::string> m_missionIDs;
  std::string m_selected;
  std::string m_slotIds[PAGE];
  Pager m_pager { PAGE };
};

class JoinRoom {
 public:
  static constexpr std::string_view NO_ID = "Room ID is required.";

  explicit JoinRoom(std::shared_ptr<platform::display::DisplayObjectContainer> art);
  ~JoinRoom();

  void setContext(PvP* lobby) { m_lobby = lobby; }
  void activate();
  void initUI();
  void closePanel() { deactivate(); }
  void deactivate();
  void destroy();

  void join();
  void spectate();
  // Opened for watching a room that has a password: the room id written in, the join button hidden.
  void prefillForSpectating(const std::string& roomId);
  bool passwordTyped() const { return !textOf("password").empty(); }

 private:
  platform::display::DisplayObjectPtr at(std::string_view path) const;
  std::string textOf(std::string_view path) const;

  std::shared_ptr<platform::display::DisplayObjectContainer> m_art;
  PvP* m_lobby { nullptr };
  EventHandler m_events;
};

}  // namespace dw
