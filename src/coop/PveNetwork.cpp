/*
 * Holds the co-op server connection: it opens the socket, keeps it alive, connects again after a
 * loss and routes each message by its "action" to the lobby or the running battle. create makes
 * the one current connection; onOpen and onClosed drive the reconnect state, which lives in
 * m_opened, m_reconnects and the timers, where a timer id of 0 means none is pending. A raid
 * starts in setBattleRoom, either from the server's message or through offerRaid and resumeRaid.
 * Timers and socket callbacks hold the object weakly.
 */
#include "coop/PveNetwork.h"

#include <algorithm>
#include <exception>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/BossTables.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/net/DeploymentCoop.h"
#include "com/utils/DisplayNames.h"
#include "coop/PVE_Menu.h"
#include "coop/PveNetworkMessage.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

namespace {

// A weak reference, so that getSelf finds the latest connection without keeping it alive; the
// Keeper is what owns it.
std::weak_ptr<PveNetwork>& self() {
  static std::weak_ptr<PveNetwork> last;
  return last;
}

// What keeps the last connection after its lobby is gone: a hidden child of the shell, so that the connection goes
// with the shell, before the runtime its socket runs on.
class Keeper : public platform::display::DisplayObject {
 public:
  static constexpr const char* NAME = "pveNetworkKeeper";
  Keeper() {
    setName(NAME);
    setVisible(false);
    setMouseEnabled(false);
  }
  std::shared_ptr<PveNetwork> network;
};

// One keeper serves a shell, found again by its name. Storing a new connection releases the
// keeper's hold on the one before.
void keep(main& shell, const std::shared_ptr<PveNetwork>& network) {
  auto keeper = std::dynamic_pointer_cast<Keeper>(shell.getChildByName(Keeper::NAME));
  if (!keeper) {
    keeper = std::make_shared<Keeper>();
    shell.addChildAt(keeper, 0);
  }
  keeper->network = network;
}

constexpr Range BOSS_INDEX { "boss index", 0, 9 };
constexpr Range SLOT { "slot", 0, 2 };

void debug(std::string_view text) { platform::Log::debug("[PVE_DEBUG] " + std::string(text)); }

Value pveManager(std::string_view function) { return Value { { "action", "pveManager" }, { "function", function } }; }

// The character id is converted to a number so that it can be compared with the ids read from room
// records.
int64_t localCharacterId() { return static_cast<int64_t>(platform::toNumber(Character::char_id)); }

}  // namespace

// --- making and closing ---------------------------------------------------------------------------------------------

std::shared_ptr<PveNetwork> PveNetwork::create(main& shell, const std::shared_ptr<PVE_Menu>& lobby) {
  // The previous connection is closed first, so the server does not hear from two at once. open
  // comes last because it calls weak_from_this, which needs a shared_ptr already owning the
  // object; it could not be called from the constructor.
  if (auto previous = getSelf(); previous && previous->connected()) previous->closeConnection();
  std::shared_ptr<PveNetwork> made(new PveNetwork(shell, lobby));
  self() = made;
  keep(shell, made);
  made->open();
  return made;
}

std::shared_ptr<PveNetwork> PveNetwork::getSelf() { return self().lock(); }

// The raid battle asks the room it is fought in whether pets may fight (the room's rules come with the battle's
// room record); outside a room they may.
[[maybe_unused]] const bool RAID_PETS_RULE = [] {
  // Installed once at program start through the initialiser of this constant. The test for a room
  // record is needed because arePetsAllowed answers false without one, while a fight outside a
  // room allows pets.
  BattleVars::raidPetsRule() = [] {
    auto network = PveNetwork::getSelf();
    return !network || !network->battleRoom().is_object() || network->arePetsAllowed();
  };
  return true;
}();

PveNetwork::PveNetwork(main& shell, const std::shared_ptr<PVE_Menu>& lobby)
    : m_shell(std::static_pointer_cast<main>(shell.shared_from_this())), m_lobby(lobby), m_runtime(shell.runtime()) {
  wireHandlers();
}

PveNetwork::~PveNetwork() {
  closeConnection();
  // The battle's sender is this connection's only while it lives.
  Battle::coopSend = nullptr;
}

std::string PveNetwork::address() {
  return DeploymentCoop::scheme() + "://" + Character::pveHost + ":" + Character::pvePort + "/";
}

void PveNetwork::open() {
  const std::string url = address();
  platform::WebSocketOptions options;
  options.origin = url;
  options.connectTimeoutMs = HANDSHAKE_TIMEOUT_MS;
  // Without this a late close notice from the old socket would reach onClosed and be taken for the
  // new one's.
  if (m_socket) {
    // A socket of an earlier attempt says nothing more.
    m_socket->onOpen = nullptr;
    m_socket->onMessage = nullptr;
    m_socket->onError = nullptr;
    m_socket->onClose = nullptr;
  }
  m_socket = std::make_unique<platform::WebSocket>(m_runtime, options);
  std::weak_ptr<PveNetwork> weak = weak_from_this();
  m_socket->onOpen = [weak] {
    if (auto alive = weak.lock()) alive->onOpen();
  };
  m_socket->onMessage = [weak](const std::string& data, bool binary) {
    // Only text messages go on; binary ones are dropped here.
    if (auto alive = weak.lock(); alive && !binary) alive->onMessage(data);
  };
  m_socket->onClose = [weak](int, const std::string&) {
    if (auto alive = weak.lock()) alive->onClosed();
  };
  // Cleared for each attempt and set by onOpen. onClosed uses it to tell an attempt that never
  // opened from a connection that was lost.
  m_opened = false;
  m_socket->connect(url);
}

void PveNetwork::closeConnection() {
  // Timers are cleared even when there is no socket, since a reconnect may still be waiting.
  m_connected = false;
  stopKeepAlive();
  if (m_resumeTimer) m_runtime.clearTimer(m_resumeTimer);
  m_resumeTimer = 0;
  if (m_steadyTimer) m_runtime.clearTimer(m_steadyTimer);
  m_steadyTimer = 0;
  stopRequestTimer();
  if (m_reconnectTimer) m_runtime.clearTimer(m_reconnectTimer);
  m_reconnectTimer = 0;
  m_reconnects = 0;
  if (!m_socket) return;
  // The callbacks go before close, so that a deliberate close does not run onClosed and start
  // connecting again.
  m_socket->onOpen = nullptr;
  m_socket->onMessage = nullptr;
  m_socket->onError = nullptr;
  m_socket->onClose = nullptr;
  m_socket->close();
}

void PveNetwork::stopKeepAlive() {
  if (m_keepAlive) m_runtime.clearTimer(m_keepAlive);
  m_keepAlive = 0;
}

void PveNetwork::stopRequestTimer() {
  if (m_requestTimer) m_runtime.clearTimer(m_requestTimer);
  m_requestTimer = 0;
}

// --- the socket's notices -------------------------------------------------------------------------------------------

void PveNetwork::onOpen() {
  m_opened = true;
  // Must be set before the calls below: send drops everything while m_connected is false.
  m_connected = true;
  if (auto lobby = m_lobby.lock()) lobby->getData();
  pingServer();
  std::weak_ptr<PveNetwork> weak = weak_from_this();
  // The attempts made to get here are used up no more once the connection has stood a while.
  if (m_reconnects > 0 && !m_steadyTimer)
    m_steadyTimer = m_runtime.setTimeout(STEADY_MS, [weak] {
      if (auto alive = weak.lock()) {
        alive->m_steadyTimer = 0;
        alive->m_reconnects = 0;
      }
    });
  m_keepAlive = m_runtime.setInterval(PING_INTERVAL_MS, [weak] {
    if (auto alive = weak.lock()) alive->pingServer();
  });
  // Sent on each opening, so that a connection made again also tells the server which character it
  // serves.
  sendCharacterInfo();
}

void PveNetwork::onClosed() {
  m_connected = false;
  stopKeepAlive();
  // Must be read before the timer is cleared below. A pending timer means that a connection made
  // again fell within STEADY_MS; 0 means that the time ran out or that this was a first
  // connection.
  const bool steady = m_steadyTimer == 0;
  if (m_steadyTimer) m_runtime.clearTimer(m_steadyTimer);
  m_steadyTimer = 0;
  // An offered raid waiting for the server's word is not taken up over a lost connection.
  if (m_resumeTimer) m_runtime.clearTimer(m_resumeTimer);
  m_resumeTimer = 0;
  auto lobby = m_lobby.lock();
  auto host = shell();
  stopRequestTimer();
  if (m_opened) {
    // A raid still undecided cannot go on without its connection; a lobby connects again.
    if (auto battle = BattleManager::getBattle(); battle && !battle->destroyed() && BattleVars::IS_ONLINE_PVE) {
      // The raid is handed its loss and no reconnect is scheduled on this path.
      if (lobby && lobby->isActive && host) host->loading(false);
      battle->onCoopConnectionLost();
      return;
    }
    m_opened = false;
    if (!lobby || !lobby->isActive) return;
    // A connection made again that did not stand is one more failed attempt, not a new loss to tell.
    if (m_reconnects > 0 && !steady) {
      // If the second attempt opens and drops at once, m_reconnects is still 2 and the next
      // attempt is the third. Had it lasted STEADY_MS, the count would be back at 0 and the loss
      // treated as a new one.
      if (host) host->loading(false);
      return attemptFailed();
    }
    m_reconnects = 0;
    lostInLobby(CONNECTION_LOST);
    return;
  }
  // This attempt belonged to a running series and never opened; attemptFailed decides whether
  // another follows.
  if (m_reconnects > 0) return attemptFailed();
  if (lobby && !lobby->triedReconnect) {
    // A first connection that fails gets one immediate retry on the same socket, whose callbacks
    // are still in place. The flag is set beforehand, so a second failure passes this branch and
    // ends in the notice.
    lobby->triedReconnect = true;
    debug("connection failed, trying once more");
    m_socket->connect(address());
    return;
  }
  if (!host) return;
  host->loading(false);
  host->getNotice(CONNECT_FAILED);
}

void PveNetwork::lostInLobby(std::string_view text) {
  platform::Log::warning("[PVE_DEBUG] the co-op connection is down; connecting again");
  if (auto host = shell()) {
    host->loading(false);
    host->getNotice(text);
  }
  // request also comes here while the connection is down. The test keeps a click during the wait
  // from scheduling a second attempt beside the first.
  if (!m_reconnectTimer) scheduleReconnect();
}

void PveNetwork::attemptFailed() {
  auto lobby = m_lobby.lock();
  // m_reconnects counts attempts already scheduled, so the series ends when it reaches
  // RECONNECT_ATTEMPTS or when the lobby is no longer active. The player is told only then;
  // failures in between just schedule the next attempt.
  if (m_reconnects < RECONNECT_ATTEMPTS && lobby && lobby->isActive) return scheduleReconnect();
  m_reconnects = 0;
  auto host = shell();
  if (!host) return;
  host->loading(false);
  host->getNotice(CONNECT_FAILED);
}

void PveNetwork::scheduleReconnect() {
  // Counted when scheduled, not when it fails: a value above 0 is how onOpen and onClosed know
  // that a series is under way.
  ++m_reconnects;
  std::weak_ptr<PveNetwork> weak = weak_from_this();
  m_reconnectTimer = m_runtime.setTimeout(RECONNECT_DELAY_MS, [weak] {
    auto alive = weak.lock();
    if (!alive) return;
    // The id is cleared first, so that a later loss can schedule again.
    alive->m_reconnectTimer = 0;
    auto lobby = alive->m_lobby.lock();
    // The player left the lobby during the wait, so the series is given up and the count starts
    // afresh next time.
    if (!lobby || !lobby->isActive) {
      alive->m_reconnects = 0;
      return;
    }
    debug("connecting again, attempt " + std::to_string(alive->m_reconnects));
    alive->open();
  });
}

void PveNetwork::sendCharacterInfo() {
  send({ { "action", "setCharacterInfo" },
         { "characterId", localCharacterId() },
         { "characterName", Character::character_name },
         { "characterLevel", Character::intOf(Character::character_lvl) },
         { "weapon", Character::character_weapon },
         { "backItem", Character::character_back_item },
         { "clothing", Character::character_set },
         { "hairstyle", Character::character_hair },
         { "hairColor", Character::character_color_hair },
         { "skinColor", Character::character_color_skin },
         { "face", Character::character_face },
         { "sessionkey", Character::sessionkey } });
}

// --- sending --------------------------------------------------------------------------------------------------------

void PveNetwork::send(const Value& message) {
  // A message sent while disconnected is dropped without a word. Calls whose failure the player
  // should see go through request.
  if (!m_connected || !m_socket) return;
  // A refused send marks the connection as down and ends the pings, so the next request reports
  // the loss instead of waiting for an answer.
  if (!m_socket->send(message.dump())) {
    m_connected = false;
    stopKeepAlive();
  }
}

// A send that expects an answer: it shows the overlay and gives the server REQUEST_TIMEOUT_MS to
// reply. When the connection is already down, the message is not queued; the loss is told and a
// reconnect started.
void PveNetwork::request(const Value& message) {
  auto host = shell();
  if (!host) return;
  if (!m_connected || !m_socket) {
    lostInLobby(CONNECTION_LOST);
    return;
  }
  host->loading(true);
  send(message);
  // There is one timer for all requests, so a new request restarts the wait.
  stopRequestTimer();
  std::weak_ptr<PveNetwork> weak = weak_from_this();
  m_requestTimer = m_runtime.setTimeout(REQUEST_TIMEOUT_MS, [weak] {
    auto alive = weak.lock();
    if (!alive) return;
    alive->m_requestTimer = 0;
    auto host = alive->shell();
    // With the overlay already gone the request counts as answered, and no notice is shown.
    if (!host || !host->loadingShown()) return;
    platform::Log::warning("[PVE_DEBUG] no answer to a request within " + std::to_string(REQUEST_TIMEOUT_MS) + " ms");
    host->loading(false);
    host->getNotice(NO_ANSWER);
  });
}

void PveNetwork::disconnectPlayer() {
  // Tells the server only; the socket and its timers stay as they are.
  if (m_connected) send({ { "action", "disconnect" } });
}

void PveNetwork::sendMessage(std::string_view action, std::string_view text) {
  send({ { "action", action }, { "message", text } });
}

void PveNetwork::pingServer() {
  // The round trip is measured from here to the "pong" and reported with the ping after it: sent
  // at 1000 and answered at 1080, m_ping becomes 80 and the next ping carries 80.
  m_pingSentAt = m_runtime.now();
  send({ { "action", "ping" }, { "ping", m_ping } });
}

void PveNetwork::sendSubmitAction(std::string_view actionType, std::string_view skillId, int target) {
  Value message = pveManager("submitAction");
  message["actionType"] = actionType;
  message["skillId"] = skillId;
  message["target"] = target;
  // Goes out through send, so a battle action shows no overlay and starts no answer timer.
  debug("submitAction " + message.dump());
  send(message);
}

// --- the dispatch ---------------------------------------------------------------------------------------------------

void PveNetwork::onMessage(const std::string& data) {
  std::string refusal;
  const Value message = PveNetworkMessage::read(data, &refusal);
  if (message.is_discarded()) {
    platform::Log::warning(std::string(LOG_ERROR) + refusal);
    return;
  }
  const std::string action = platform::getString(message, "action");
  auto it = m_handlers.find(action);
  // An action without a handler is ignored without a log entry.
  if (it == m_handlers.end()) return;
  // A handler may replace itself or close the connection: it runs from a copy.
  const Handler handler = it->second;
  // An exception costs only the message that caused it: it is logged with its action and the
  // connection goes on.
  try {
    handler(message);
  } catch (const std::exception& e) {
    platform::Log::warning(std::string(LOG_ERROR) + e.what() + " (" + action + ")");
  } catch (...) { platform::Log::warning(std::string(LOG_ERROR) + "unknown error (" + action + ")"); }
  // The reply a request waited for took the overlay down.
  if (m_requestTimer) {
    // Any message may end the wait, but only if the overlay is down after it. A "pong" arriving
    // during a request leaves the overlay up and the timer running.
    if (auto host = shell(); !host || !host->loadingShown()) stopRequestTimer();
  }
}

// Runs play only while a battle exists and is not destroyed. The handlers passed in therefore call
// BattleManager::getBattle() again without testing it.
void PveNetwork::toBattle(const Value& message, const std::function<void(const Value&)>& play) {
  auto battle = BattleManager::getBattle();
  if (!battle || battle->destroyed()) {
    debug("no battle for " + platform::getString(message, "action"));
    return;
  }
  play(message);
}

void PveNetwork::showText(std::string_view text) {
  if (auto host = shell(); host && !text.empty()) host->showMessage(text);
}

void PveNetwork::wireHandlers() {
  // Builds a handler from a PVE_Menu method. The lobby is locked when the message arrives, not
  // when the handler is made, so a message for a lobby that is gone is dropped.
  auto lobbyCall = [this](void (PVE_Menu::*call)(const Value&)) {
    return [this, call](const Value& message) {
      if (auto lobby = m_lobby.lock()) (lobby.get()->*call)(message);
    };
  };
  handle("pong", [this](const Value&) { m_ping = static_cast<int>(m_runtime.now() - m_pingSentAt); });
  handle("setBattleRoom", [this](const Value& message) { setBattleRoom(platform::at(message, "battleRoom")); });
  handle("displayRooms", lobbyCall(&PVE_Menu::displayRooms));
  handle("backToLobby", lobbyCall(&PVE_Menu::backToLobby));
  handle("kickPlayerFailed", lobbyCall(&PVE_Menu::kickPlayerFailed));
  handle("updateRoom", lobbyCall(&PVE_Menu::updateRoom));
  handle("joinRoomResponse", lobbyCall(&PVE_Menu::joinRoomResponse));
  handle("createRoomResponse", lobbyCall(&PVE_Menu::createRoomResponse));
  handle("globalMessage", lobbyCall(&PVE_Menu::updateGlobalMessages));
  handle("active_players", lobbyCall(&PVE_Menu::updateActivePlayers));
  handle("startBattleError", [this](const Value& message) { startBattleError(message); });
  handle("roomMessage", [this](const Value& message) {
    // A room message goes to the lobby's chat and, when a battle is running, to the battle as
    // well.
    if (auto lobby = m_lobby.lock()) lobby->updateRoomMessages(message);
    toBattle(message,
             [](const Value& m) { BattleManager::getBattle()->onCoopRoomMessage(platform::getString(m, "message")); });
  });
  handle("battleMessage", [this](const Value& message) {
    toBattle(message, [this](const Value& m) { showText(platform::getString(m, "message")); });
  });
  handle("afterAttackChecksPve", [this](const Value& message) {
    toBattle(message, [](const Value&) { BattleManager::getBattle()->onHostAfterAttackRelay(); });
  });
  handle("startTurn", [this](const Value& message) {
    toBattle(message, [](const Value& m) { BattleManager::getBattle()->onServerStartTurn(m); });
  });
  handle("setActionUsed", [this](const Value& message) {
    toBattle(message, [](const Value& m) {
      BattleManager::getBattle()->onlineSetActionUsed(platform::getString(m, "actionUsed"));
    });
  });
  handle("executeAction", [this](const Value& message) {
    toBattle(message, [](const Value& m) { BattleManager::getBattle()->onServerExecuteAction(m); });
  });
  handle("setAttackResults", [this](const Value& message) {
    toBattle(message, [](const Value& m) {
      // Only clients that are not the host take results from the server here; on the host the
      // message changes nothing.
      if (!BattleVars::IS_ONLINE_HOST)
        BattleManager::getBattle()->onlineSetAttackResults(platform::at(m, "attackResults"));
    });
  });
  handle("changeTarget", [this](const Value& message) {
    toBattle(message, [](const Value& m) {
      // Slots run from 0 to 2. A missing or out-of-range target is logged and ENEMY_TARGET keeps
      // its value.
      const Typed<int64_t> target = Reply(m).read([](Figures& f) { return f.get("target", SLOT); });
      if (target)
        BattleVars::ENEMY_TARGET = static_cast<int32_t>(*target);
      else
        debug("changeTarget: " + target.refusal());
    });
  });
  // These actions are known but change nothing here; toBattle only leaves a debug line when no
  // battle is running.
  for (const char* ignored : { "changeAttackerModel", "meridianKekkai", "syncAfterRoundOnline" })
    handle(ignored, [this](const Value& message) { toBattle(message, [](const Value&) {}); });
  // Only the arrival counts: the message's content is not read, and the room comes from the offer
  // kept earlier.
  handle("reconnectData", [this](const Value&) { resumeRaid(); });
  handle("battleEnd", [this](const Value& message) { onBattleEnd(message); });
  handle("reconnectAvailable", [this](const Value& message) { offerRaid(platform::at(message, "battleRoom")); });
  handle("teamMateReconnected", [this](const Value& message) { onTeamMate(message, true); });
  handle("teamMateDisconnected", [this](const Value& message) { onTeamMate(message, false); });
  handle("backToVillage", [this](const Value& message) {
    toBattle(message, [](const Value&) { BattleManager::getBattle()->backToVillage(); });
    // Shown even when no battle was there to leave.
    showText(platform::getString(message, "message"));
  });
}

void PveNetwork::startBattleError(const Value& message) {
  auto host = shell();
  if (!host) return;
  host->loading(false);
  const std::string text = platform::getString(message, "message");
  host->getNotice(text.empty() ? START_FAILED : std::string_view(text));
}

void PveNetwork::onBattleEnd(const Value& message) {
  // A raid's end while no raid runs (in the lobby, or after the raid ended) is dropped: it leaves no raid to end.
  if (auto battle = BattleManager::getBattle(); !battle || battle->destroyed() || !BattleVars::IS_ONLINE_PVE) {
    platform::Log::warning("[PVE_DEBUG] battleEnd while no raid runs is dropped");
    return;
  }
  // The server is done with this client's raid either way.
  if (m_connected) send({ { "action", "disconnect" } });
  debug("battleEnd " + platform::at(message, "data").dump());
  // The server has been told "disconnect" by now, so that word goes out whatever the battle does
  // with its end data.
  toBattle(message, [](const Value& m) { BattleManager::getBattle()->onlinePveBattleEnd(platform::at(m, "data")); });
}

void PveNetwork::onTeamMate(const Value& message, bool reconnected) {
  if (reconnected) m_reconnectedResourceId = platform::getString(message, "reconnectedResourceId");
  if (m_battleRoom.is_object()) {
    // The kept room record is patched only with the keys the message carries, so a missing key
    // leaves the old value. hostResourceId is taken on a disconnect only.
    for (const char* key : { "hostCharacterId", "disconnectedCharacterIds" })
      if (platform::has(message, key)) m_battleRoom[key] = platform::at(message, key);
    if (!reconnected && platform::has(message, "hostResourceId"))
      m_battleRoom["hostResourceId"] = platform::at(message, "hostResourceId");
  }
  showText(platform::getString(message, "message"));
}

// --- the raid -------------------------------------------------------------------------------------------------------

namespace {

struct RaidStart {
  int64_t hostId { 0 };
  std::vector<int64_t> players;
  int64_t bossId { 0 };
};

// A battle room record as a raid starts from it; with mine, it must name the local character among its players.
Typed<RaidStart> readRaidStart(const Value& room, bool mine) {
  // Refusals are gathered by the reader, so callers test the result once and show its text.
  // offerRaid passes mine as true and setBattleRoom passes false.
  return Reply(room).read([mine](Figures& f) {
    RaidStart s;
    s.hostId = f.get("hostCharacterId", range::id);
    for (const Value& entry : f.list("players", 3)) s.players.push_back(f.in(entry).get("characterId", range::id));
    s.bossId = f.get("bossId", BOSS_INDEX);
    if (s.players.empty()) f.refuse("the room has no players");
    if (mine && std::find(s.players.begin(), s.players.end(), localCharacterId()) == s.players.end())
      f.refuse("this character is not one of its players");
    return s;
  });
}

}  // namespace

void PveNetwork::offerRaid(const Value& room) {
  auto host = shell();
  if (!host) return;
  // One offer at a time: a second while the first waits for the server's word is dropped.
  if (m_resumeTimer) return debug("reconnectAvailable while an offer waits is dropped");
  if (const Typed<RaidStart> start = readRaidStart(room, true); !start) {
    host->showMessage(start.refusal());
    return;
  }
  // The record waits here until resumeRaid uses it or the timer below discards it. From now on a
  // nonzero m_resumeTimer is the sign that an offer is pending.
  m_battleRoomReconnect = room;
  showText(RECONNECT_OFFER);
  // The raid opens once the server answers that it still has it; without that answer it does not open at all.
  host->loading(true);
  // Uses send rather than request, because the offer has its own timer and its own failure notice.
  send(pveManager("getDisconnectedBattleData"));
  std::weak_ptr<PveNetwork> weak = weak_from_this();
  m_resumeTimer = m_runtime.setTimeout(REQUEST_TIMEOUT_MS, [weak] {
    auto alive = weak.lock();
    if (!alive) return;
    alive->m_resumeTimer = 0;
    // The record is dropped together with the offer; a late "reconnectData" then finds no timer
    // and is ignored.
    alive->m_battleRoomReconnect = nullptr;
    platform::Log::warning("[PVE_DEBUG] the offered raid was not confirmed within " +
                           std::to_string(REQUEST_TIMEOUT_MS) + " ms");
    if (auto host = alive->shell()) {
      host->loading(false);
      host->getNotice(RESUME_FAILED);
    }
  });
}

void PveNetwork::resumeRaid() {
  if (!m_resumeTimer) return debug("reconnectData without an offer waiting is dropped");
  // Stopped before the raid opens, so that the timeout cannot report a failure over a raid already
  // running. It also makes a second "reconnectData" fall out at the test above.
  m_runtime.clearTimer(m_resumeTimer);
  m_resumeTimer = 0;
  // Passes false because the battle data was already asked for when the offer was made.
  setBattleRoom(m_battleRoomReconnect, false);
}

void PveNetwork::setBattleRoom(const Value& room, bool reconnect) {
  auto host = shell();
  if (!host) return;
  host->loading(false);
  const Typed<RaidStart> start = readRaidStart(room, false);
  // A refused record stops here, before m_battleRoom or any battle state has been touched.
  if (!start) {
    host->showMessage(start.refusal());
    return;
  }
  m_battleRoom = room;
  const int64_t me = localCharacterId();
  const bool isHost = start->hostId == me;
  std::vector<std::string> playerIds;
  // The slot is the local character's place in the server's order. With players 12, 7 and 30 and
  // local id 7, the ids become char_12, char_7 and char_30 and the slot is 1.
  int slot = 0;
  for (size_t i = 0; i < start->players.size(); ++i) {
    playerIds.push_back("char_" + std::to_string(start->players[i]));
    if (start->players[i] == me) slot = static_cast<int>(i);
  }
  std::vector<std::string> enemyIds;
  auto lobby = m_lobby.lock();
  // A raid taken up after the lobby is gone uses the static table instead. readRaidStart has
  // already held bossId to 0 to 9.
  for (const std::string& id : lobby ? lobby->bossSwfs.at(start->bossId) : PVE_Menu::bossRow(start->bossId))
    enemyIds.push_back(id);
  debug("room players matched: host " + std::string(isHost ? "yes" : "no") + ", slot " + std::to_string(slot));
  std::weak_ptr<PveNetwork> weak = weak_from_this();
  // Set before the fight starts, so the battle has its sender from the beginning. The weak hold
  // keeps a battle that outlives the connection from calling into a destroyed object.
  Battle::coopSend = [weak](const Value& message) {
    if (auto alive = weak.lock()) alive->send(message);
  };
  host->startFightPvE(playerIds, enemyIds, platform::getString(room, "battleStage"), isHost, slot);
  // The enemies are built on later ticks and read the difficulty as they are prepared.
  BattleVars::PVE_DIFFICULTY_CONFIG =
      platform::at(room, "difficultyConfig").is_object() ? platform::at(room, "difficultyConfig") : Value();
  if (auto battle = BattleManager::getBattle()) {
    // Filled in after startFightPvE, since getBattle is asked for the battle that call starts.
    battle->coopHostId = std::to_string(start->hostId);
    battle->coopBattleId = platform::getString(room, "roomId");
  }
  if (reconnect) send(pveManager("getDisconnectedBattleData"));
}

bool PveNetwork::arePetsAllowed() const {
  // Without a room record the answer is false; callers that want another default must test
  // battleRoom first, as the raid pets rule does.
  return m_battleRoom.is_object() && platform::toBoolean(platform::at(m_battleRoom, "allowPets"));
}

}  // namespace dw
