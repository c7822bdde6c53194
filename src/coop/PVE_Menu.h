#pragma once
// The co-op lobby "Panels.PVE_Menu", a kept screen opened from the village (level 20) and the second village map
// (level 60) and held in main::pveMenu while it is on the stage. It owns the co-op connection (PveNetwork, made when
// the lobby is first shown), loads the player's co-op data ("PveService.executeService" "getData") once the
// connection opens, shows the energy, the active players and the lobby chat, opens the room popups and hands them
// the room replies that arrive over the connection.
//
// The boss table in use (bossSwfs) starts as the battle's own (BossTables::bossSwfsStatic); the connection takes a
// raid's enemies from it.
//
// Chat: Enter sends the typed text as "globalMessage", at most CHAT_MAX_CHARS characters and one send every
// CHAT_GAP_MS; incoming lines are shown through the chat markup allow-list (colour, bold, italic, breaks).
//
// Closing keeps the village, the HUD and the clan village and removes every other screen of the host, the lobby with
// them, then shows the village and the HUD.
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/ChatLog.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;
class PveNetwork;
class PVE_Menu;

// A popup the lobby opens and talks to: the room list, the room screen, the create-room popup, the ranking.
class CoopPopup {
 public:
  virtual ~CoopPopup() = default;
  // Given the lobby and what the popup shows (the room record of the room screen; nothing for the others).
  virtual void setMenu(const std::shared_ptr<PVE_Menu>& lobby, const platform::Value& data) = 0;
  virtual void onClose() = 0;
};

class PVE_Menu : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.PVE_Menu";
  static constexpr std::string_view ROOM_LIST = "Popups.PVE_RoomList";
  static constexpr std::string_view ROOM_INFO = "Popups.PVE_RoomInfo";
  static constexpr std::string_view CREATE_ROOM = "Popups.PVE_CreateRoom";
  static constexpr std::string_view RANKING = "Popups.PVE_Ranking";
  static constexpr std::string_view RECOVER_ENERGY = "Popups.RecoverEnergy";
  static constexpr size_t CHAT_MAX_CHARS = 50;
  static constexpr int64_t CHAT_GAP_MS = 3000;
  static constexpr uint32_t ENTER = 13;
  static constexpr double SCALE = 2;
  static constexpr std::string_view TITLE = "PVE Co-op";
  static constexpr std::string_view CHAT_TITLE = "PVE Chat:";
  // The lobby chat and the room chat keep their last lines, drawn once a frame however many come (ChatLog).
  static constexpr size_t CHAT_LINES = 100;
  static constexpr std::string_view ACTIVE_PLAYERS = "Active Players: ";
  static constexpr std::string_view TOO_LONG = "Message is too long. Max 50 characters allowed.";
  static constexpr std::string_view TOO_SOON = "Wait at least 3 seconds before sending another message.";
  static constexpr std::string_view DATA_FAILED = "Failed to load PVE data.";

  // Why a chat line may not go out under the lobby's and the room's limits (too long, too soon after the last one
  // sent), or nothing when it may.
  static std::optional<std::string_view> chatRefusal(std::string_view text, const std::optional<int64_t>& lastSent,
                                                     int64_t now);

  using BossRow = std::array<std::string, 3>;
  // The enemy ids of a boss index (0 to 9) as the battle's table has them.
  static BossRow bossRow(size_t bossIndex);

  PVE_Menu(main& shell, const platform::Value& argument = nullptr);

  // --- called by the connection -----------------------------------------------------------------------------------
  void getData();
  void displayRooms(const platform::Value& message);
  void backToLobby(const platform::Value& message);
  void kickPlayerFailed(const platform::Value& message);
  void updateRoom(const platform::Value& message);
  void joinRoomResponse(const platform::Value& message);
  void createRoomResponse(const platform::Value& message);
  void updateRoomMessages(const platform::Value& message);
  void updateGlobalMessages(const platform::Value& message);
  void updateActivePlayers(const platform::Value& message);

  // --- called by the popups ---------------------------------------------------------------------------------------
  void joinRoomWithData(std::string_view roomId, std::string_view password = "");
  // A popup that closes tells the lobby (the room list, the room screen, the create-room popup).
  void forgetPopup(const CoopPopup* popup);
  // The lobby's close: with notify the server hears "disconnect"; a message is shown once the village stands.
  void onClose(bool notify = true, std::string_view message = "");

  const std::shared_ptr<PveNetwork>& network() const { return m_network; }
  const platform::Value& data() const { return m_data; }
  CoopPopup* pveRoomList() const { return m_roomList.get(); }
  CoopPopup* pveRoomInfo() const { return m_roomInfo.get(); }
  CoopPopup* createRoomPopup() const { return m_createRoom.get(); }
  // The chat output's lines as they were drawn, the last CHAT_LINES of them, and the room chat's.
  const std::deque<std::string>& chatLines() const { return m_chat.lines(); }
  const ChatLog& chat() const { return m_chat; }
  const ChatLog& roomChat() const { return m_roomChat; }

  bool isActive { true };
  bool triedReconnect { false };
  std::vector<BossRow> bossSwfs;

 private:
  void onAddedToStage();
  void onData(const Reply& reply);
  void onChatKey(uint32_t charCode);
  void drawChat(const std::deque<std::string>& lines);
  void drawRoomChat(const std::deque<std::string>& lines);
  void openRestore();
  void openCreateRoom();
  void openRoomList(bool evenIfOpen);
  void openRanking();
  void openRoomInfo(const platform::Value& room);
  std::shared_ptr<CoopPopup> openPopup(std::string_view name, const platform::Value& data,
                                       const platform::Value& argument = nullptr);
  void closePopup(std::shared_ptr<CoopPopup>& popup);
  void hideSpareClips();
  void teardown() override;

  std::shared_ptr<PveNetwork> m_network;
  std::shared_ptr<OutfitManager> m_outfit;
  platform::Value m_data;
  std::optional<int64_t> m_lastMessageTime;  // none before the first send
  ChatLog m_chat, m_roomChat;
  std::shared_ptr<CoopPopup> m_roomList, m_roomInfo, m_createRoom;
  bool m_shown { false };
};

}  // namespace dw
