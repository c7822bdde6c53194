#pragma once
// The chat panel's base: the channel socket and its protocol, the message pane, the send lock, the online list,
// the reconnect rule of a kept panel and the panel's life. The subclass (WorldChat) carries the art, names the
// channel's address and slides the panel in and out.
//
// Channel: a socket.io namespace on the chat host (engine.io protocol 3, WebSocket only). On every connect the
// panel sends "auth" {character_id, session_key} and then "open-chatbox"; the server sends "history" (the shown
// conversation), "message" (one more row), "announcement" (a toast), "online-users" (the count at once, the list
// at most every ONLINE_UPDATE_DELAY_MS) and "nickname-colors" (merged into the colour table). The player sends
// "sendMessage" with the line as typed, at most once every SEND_LOCK_MS; the line shows when the channel sends it
// back.
//
// Other players' names and lines are shown as text, never as markup: a name goes into its markup field escaped,
// and a nickname colour is used only when it is a "#" and six hexadecimal digits.
//
// A kept panel (manualClose) survives its close: it stays connected, and after a lost connection or a connection
// error it connects again after RECONNECT_DELAY_MS, at most MAX_RECONNECT times in a row. Any other panel shows a
// message when its connection goes and is destroyed when it is closed.
//
// Art (the subclass's): chatBoxMc with onlineMc.onlineTxt, onlineMc.offlineIcon, listOnlineUsers (markup),
// chatInputDesktop.chatInputMc (input) and chatInputDesktop.send_msg, chatInputAndroid and scrollPaneHolder;
// closeChat, btn_back, btn_clancht, btn_globalcht (no action), facebookPage, facebookGroup, discordChannel. The rows
// are the exported class "ChatDisplay" (bgMC, txt_name (markup), txt_lvl, chatContents, rankMC, emblemMC,
// btn_AddFriend); the pane's content is a fresh "iconMCHolder".
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/net/socketio/SocketIo.h"
#include "platform/runtime/Runtime.h"
#include "shell/Screen.h"

namespace platform {
class ScrollPane;
class PanGesture;
}  // namespace platform

namespace dw {

class RealtimeChat : public Screen {
 public:
  static constexpr double MESSAGE_ROW_HEIGHT = 105;
  static constexpr size_t maxMessages = 200;
  static constexpr double scrollThreshold = 50;
  static constexpr int64_t onlineUpdateDelay = 4000;
  static constexpr int maxReconnect = 10;
  static constexpr int64_t RECONNECT_DELAY_MS = 1500;
  static constexpr int64_t SEND_LOCK_MS = 3000;
  static constexpr int64_t CONNECT_TIMEOUT_MS = 20000;
  static constexpr double PANE_WIDTH = 441.2, PANE_HEIGHT = 700.8;
  static constexpr std::string_view DEFAULT_COLOR = "000000";

  static constexpr std::string_view COOLDOWN_TEXT = "Cooldown for 3 seconds";
  static constexpr std::string_view DISCONNECTED_TEXT = "Chat has been disconnected from the server...";
  static constexpr std::string_view ERROR_TEXT = "Something wrong with our end, please re-open the chat menu";
  static constexpr std::string_view FRIEND_PROFILE = "Panels.UI_Friend_Profile";

  // The parts every chat panel's art must have.
  static std::span<const Screen::Part> parts();

  // The text in a markup font element of the colour (six hexadecimal digits); the text is escaped.
  static std::string colorText(std::string_view text, std::string_view color);

  // Opens the connection: the message pane first, then the socket.
  void init();
  virtual void show();
  void manualClose() { m_manualClosePanel = true; }
  virtual void closeChatPanel();

  bool kept() const { return m_manualClosePanel; }
  bool connected() const { return m_socket && m_socket->connected(); }
  int reconnectTries() const { return m_reconnectTries; }
  bool userAtBottom() const { return m_isUserAtBottom; }
  size_t rowCount() const { return m_rows.size(); }
  // The rows shown, top to bottom.
  const std::deque<std::shared_ptr<platform::display::DisplayObjectContainer>>& rows() const { return m_rows; }
  platform::ScrollPane* pane() const { return m_pane.get(); }
  const std::map<std::string, std::string>& nicknameColors() const { return m_nicknameColors; }
  bool sendLocked() const { return m_timeOut; }
  // The channel socket of the moment (none before the connection opens and after destroy).
  const std::shared_ptr<platform::SocketIoSocket>& socket() const { return m_socket; }

 protected:
  RealtimeChat(main& shell, std::string_view artName);
  ~RealtimeChat() override;

  virtual std::string getSocketAddress() const { return ""; }
  platform::SocketIoOptions getSocketOptions() const;
  void teardown() override;

 private:
  void initSocket();
  void initChatBox();
  void dropSocket();

  void onSocketConnected();
  void onDisconnect(const std::string& reason);
  void onSocketError(const std::string& description);
  void reconnect();
  void onHistoryChatUpdate(const platform::Value& list);
  void onNewMessage(const platform::Value& record);
  void onAnnouncement(const platform::Value& text);
  void onTotalOnlineChange(const platform::Value& record);
  void onNicknameColors(const platform::Value& record);

  void renderHistoryMessages();
  std::shared_ptr<platform::display::DisplayObjectContainer> buildRow(size_t index, const platform::Value& record);
  void removeRow(const std::shared_ptr<platform::display::DisplayObjectContainer>& row);
  void ensureHolder();
  void checkAtBottom();
  void scrollToBottom();
  void checkProfile(const platform::Value& characterId);
  std::string colorOf(const platform::Value& characterId) const;
  void redrawOnlineList(const platform::Value& record);

  void chatInputHandler(std::optional<uint32_t> charCode);
  void emit(const std::string& event, platform::Value args = platform::Value::array());
  void timeoutChat();
  void openSocial(std::string_view path);

  std::shared_ptr<platform::SocketIoSocket> m_socket;
  bool m_timeOut { false };
  uint64_t m_timeOutTimer { 0 };
  bool m_manualClosePanel { false };
  int m_reconnectTries { 0 };
  uint64_t m_reconnectTimer { 0 };
  bool m_isUserAtBottom { true };
  int64_t m_lastOnlineUpdateTime { 0 };
  std::optional<platform::Value> m_pendingOnlineData;
  uint64_t m_onlineTimer { 0 };
  platform::Value m_messages = platform::Value::array();
  std::map<std::string, std::string> m_nicknameColors;
  std::shared_ptr<platform::ScrollPane> m_pane;
  std::unique_ptr<platform::PanGesture> m_pan;
  std::shared_ptr<platform::display::DisplayObjectContainer> m_holder;
  std::deque<std::shared_ptr<platform::display::DisplayObjectContainer>> m_rows;
  // Each row's profile button and the attachment of its click, so a removed row is unhooked.
  std::map<const platform::display::DisplayObject*, platform::display::DisplayObjectPtr> m_profileButtons;
};

}  // namespace dw
