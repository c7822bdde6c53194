#pragma once
// The co-op connection: one WebSocket to the co-op server carrying one JSON object per text frame, keyed by "action".
// The lobby (Panels.PVE_Menu) makes it when it is first shown; the room popups reach it through the lobby and the
// raid battle through getSelf(), the last one made, which the shell keeps (a hidden child of it) after the lobby is
// gone.
//
// Address: DeploymentCoop::scheme() ("wss" unless the deployment names "ws") + "://" + Character::pveHost + ":" +
// Character::pvePort + "/", the same address as the handshake's origin, given up after HANDSHAKE_TIMEOUT_MS.
// On open: the lobby loads its data, a "ping" goes out and then one every PING_INTERVAL_MS, and "setCharacterInfo"
// announces the character (its appearance and the session key). send() drops a message while not connected.
//
// Every frame is handled by one guarded dispatch on its action: a frame that is no JSON object or is over the reader's
// bounds (PveNetworkMessage), an unknown action or a handler that throws is dropped (and logged) and the connection
// stays. Battle messages arriving while no battle screen exists are dropped, and so is a raid's end while no raid
// runs. A first connection of a lobby that fails is tried once more at once; a second failure hides the loading
// overlay and tells CONNECT_FAILED. A connection that closes later while the lobby is up is told (CONNECTION_LOST)
// and tried again RECONNECT_DELAY_MS later, up to RECONNECT_ATTEMPTS times, the last failure telling CONNECT_FAILED;
// once it opens again the lobby loads its data anew. An attempt counts as a success only once its connection has
// stayed open STEADY_MS: one that the server opens and closes again is a failed attempt, tried again without another
// notice, so a server that turns every connection out ends in CONNECT_FAILED after the attempts. During a raid the
// battle is told instead.
//
// A request the lobby waits for (request()) raises the loading overlay; when no reply has taken it down within
// REQUEST_TIMEOUT_MS, it goes and NO_ANSWER is told, so the lobby's buttons can try again. A request while the
// connection is down raises nothing and tells CONNECTION_LOST (and tries to connect again).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/ws/WebSocket.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"

namespace dw {

class main;
class PVE_Menu;

class PveNetwork : public std::enable_shared_from_this<PveNetwork> {
 public:
  using Value = platform::Value;
  using Handler = std::function<void(const Value& message)>;

  static constexpr int64_t PING_INTERVAL_MS = 10'000;
  static constexpr int64_t HANDSHAKE_TIMEOUT_MS = 10'000;
  static constexpr int FIRST_PING = 100;
  static constexpr std::string_view CONNECT_FAILED = "Could not connect to PVE server. Please try again.";
  static constexpr std::string_view START_FAILED = "Cannot start battle.";
  static constexpr std::string_view RECONNECT_OFFER = "Reconnect to your last match? (auto-reconnecting...)";
  static constexpr std::string_view LOG_ERROR = "[PVE_DEBUG] PveNetwork.onMessage ERROR: ";
  static constexpr int64_t REQUEST_TIMEOUT_MS = 15'000;
  static constexpr int64_t RECONNECT_DELAY_MS = 3'000;
  static constexpr int RECONNECT_ATTEMPTS = 3;
  // How long a connection made again must stay open before its attempts are used up no more.
  static constexpr int64_t STEADY_MS = PING_INTERVAL_MS;
  static constexpr std::string_view NO_ANSWER = "The PVE server did not answer. Please try again.";
  static constexpr std::string_view CONNECTION_LOST = "The connection to the PVE server was lost. Reconnecting...";
  static constexpr std::string_view RESUME_FAILED = "Your last match could not be resumed.";

  // Closes the last connection when it is still connected, opens a new one for the lobby and becomes getSelf().
  static std::shared_ptr<PveNetwork> create(main& shell, const std::shared_ptr<PVE_Menu>& lobby);
  // The last connection made (null before the first and once its shell is gone).
  static std::shared_ptr<PveNetwork> getSelf();
  ~PveNetwork();
  PveNetwork(const PveNetwork&) = delete;
  PveNetwork& operator=(const PveNetwork&) = delete;

  // "scheme://host:port/" of the co-op server.
  static std::string address();

  // One JSON text frame when connected; nothing at all otherwise. A failed send ends the connected state.
  void send(const Value& message);
  // A message whose reply the lobby waits for behind the loading overlay (see above).
  void request(const Value& message);
  bool requestPending() const { return m_requestTimer != 0; }
  bool reconnecting() const { return m_reconnectTimer != 0; }
  // Not connected, timers stopped, the socket's notices detached and the socket closed.
  void closeConnection();
  void disconnectPlayer();
  // {"action": action, "message": text}: the lobby chat.
  void sendMessage(std::string_view action, std::string_view text);
  void pingServer();

  // Starts the raid battle of a battle room record; with reconnect, asks for the battle's state afterwards. A record
  // whose figures do not stand starts nothing and says so.
  void setBattleRoom(const Value& room, bool reconnect = false);
  // The server's offer of a raid this character was in ("reconnectAvailable"): told, then asked for
  // ("getDisconnectedBattleData") behind the overlay, and opened only on the server's answer ("reconnectData"). An
  // offer that names no raid of this character is told and dropped; one the server does not answer within
  // REQUEST_TIMEOUT_MS opens nothing, RESUME_FAILED is told. A second offer while one waits is dropped.
  void offerRaid(const Value& room);
  bool resumePending() const { return m_resumeTimer != 0; }
  // The battle room's "allowPets"; false without a battle room.
  bool arePetsAllowed() const;

  // Battle senders ("pveManager" functions).
  void sendSubmitAction(std::string_view actionType, std::string_view skillId, int target);

  bool connected() const { return m_connected; }
  int ping() const { return m_ping; }
  const Value& battleRoom() const { return m_battleRoom; }
  const Value& battleRoomReconnect() const { return m_battleRoomReconnect; }
  const std::string& reconnectedResourceId() const { return m_reconnectedResourceId; }
  std::shared_ptr<PVE_Menu> lobby() const { return m_lobby.lock(); }

  // The dispatch table: the handler of an action, replaced by a later one of the same action.
  void handle(std::string action, Handler handler) { m_handlers[std::move(action)] = std::move(handler); }
  // One frame as it arrived.
  void onMessage(const std::string& data);

 private:
  PveNetwork(main& shell, const std::shared_ptr<PVE_Menu>& lobby);
  std::shared_ptr<main> shell() const { return m_shell.lock(); }

  void open();
  void wireHandlers();
  void onOpen();
  void onClosed();
  void stopKeepAlive();
  void stopRequestTimer();
  // The connection is gone while the lobby is up: the overlay goes, the player is told, and a new attempt follows.
  void lostInLobby(std::string_view text);
  void scheduleReconnect();
  void resumeRaid();
  // An attempt to connect again failed: the next one, or CONNECT_FAILED after the last.
  void attemptFailed();
  void sendCharacterInfo();
  // The battle screen, or null (then a battle message is dropped).
  void toBattle(const Value& message, const std::function<void(const Value&)>& play);
  void showText(std::string_view text);
  void startBattleError(const Value& message);
  void onBattleEnd(const Value& message);
  void onTeamMate(const Value& message, bool reconnected);

  std::weak_ptr<main> m_shell;
  std::weak_ptr<PVE_Menu> m_lobby;
  platform::Runtime& m_runtime;
  std::unique_ptr<platform::WebSocket> m_socket;
  std::map<std::string, Handler, std::less<>> m_handlers;
  bool m_connected { false };
  bool m_opened { false };  // the attempt under way reached the open notice
  int64_t m_pingSentAt { 0 };
  int m_ping { FIRST_PING };
  platform::TimerId m_keepAlive { 0 };
  platform::TimerId m_requestTimer { 0 };
  platform::TimerId m_reconnectTimer { 0 };
  platform::TimerId m_steadyTimer { 0 };
  platform::TimerId m_resumeTimer {
    0
  };  // an offered raid waiting for the server's word  // an attempt's connection standing until STEADY_MS
  int m_reconnects { 0 };  // attempts since the connection was lost, 0 while none is under way
  Value m_battleRoom;
  Value m_battleRoomReconnect;
  std::string m_reconnectedResourceId;
};

}  // namespace dw
