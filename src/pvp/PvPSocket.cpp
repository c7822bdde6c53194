/*
 * Keeps one shared socket.io connection and, apart from it, the lists of who listens, so the
 * socket can be replaced without the screens noticing. connect() builds the socket, registers the
 * kept subscriptions on it, attaches the core listeners and only then opens it. Those listeners
 * lead to handleConnect and handleDisconnect, which run the callback lists. Outgoing events pass
 * through emit, which sends them to the server or to the replay that is set; receive feeds events
 * in from the local side. connect() has to come first: without a socket, subscribing, emitting and
 * receiving do nothing.
 */
#include "pvp/PvPSocket.h"

#include <exception>
#include <utility>

#include "Storage/Character.h"
#include "com/net/Deployment.h"
#include "com/utils/DisplayNames.h"
#include "platform/log/Log.h"

namespace dw {

// The single owner that getInstance fills and destroy empties; returned by reference so that both
// can change it.
std::shared_ptr<PvPSocket>& PvPSocket::slot() {
  static std::shared_ptr<PvPSocket> s;
  return s;
}

std::shared_ptr<PvPSocket> PvPSocket::getInstance() {
  auto& s = slot();
  if (!s) s = std::shared_ptr<PvPSocket>(new PvPSocket());
  return s;
}

std::string PvPSocket::address() { return Deployment::pvpHost() + std::string(NAMESPACE); }

platform::SocketIoOptions PvPSocket::options() {
  platform::SocketIoOptions o;
  o.engineVersion = 4;
  o.path = "/socket.io/";
  o.multiplex = true;
  o.reconnection = true;
  o.reconnectionAttempts = RECONNECT_ATTEMPTS;
  o.reconnectionDelayMs = RECONNECT_DELAY_MS;
  o.reconnectionDelayMaxMs = RECONNECT_DELAY_MAX_MS;
  o.timeoutMs = CONNECT_TIMEOUT_MS;
  // The origin is the bare host, without the namespace that address() appends.
  o.webSocket.origin = Deployment::pvpHost();
  return o;
}

// The closing dot belongs to the prefix: "Battle.readyToFight" is diverted, while "System.auth"
// still goes to the server during a replay.
bool PvPSocket::divertedToReplay(std::string_view event) {
  return event.starts_with("Battle.") || event.starts_with("Conversation.battle.");
}

void PvPSocket::connect(platform::Runtime& runtime) {
  if (m_socket && m_socket->connected()) return;
  m_runtime = &runtime;
  if (m_socket) {
    // The reconnect button, or the automatic reconnection still trying: this socket goes, its successor takes over
    // every subscription.
    detachCore();
    // Moved out first, so m_socket is null while the old socket closes and a call that comes back
    // in meanwhile finds no socket to use. With the core listeners detached, this closing runs no
    // disconnect callbacks.
    auto old = std::move(m_socket);
    old->offAll();
    old->disconnect();
  }
  m_socket = platform::SocketIo::socket(runtime, address(), options());
  // Each subscription gets a new socketId here, as the old one belonged to the old socket.
  // Handlers and core listeners are in place before the socket opens, so the first events find
  // them.
  for (auto& s : m_subscriptions) subscribe(s);
  attachCore();
  m_socket->connect();
}

void PvPSocket::disconnect() {
  if (!m_socket) return;
  try {
    // The socket object stays, so subscribing still works afterwards, and a later connect()
    // replaces it.
    m_socket->disconnect();
  } catch (const std::exception& e) { platform::Log::warning(std::string("disconnect: ") + e.what()); }
}

void PvPSocket::attachCore() {
  if (m_coreAttached || !m_socket) return;
  // The socket is owned by this object; a strong pointer in its listeners would close a cycle and
  // neither would be freed.
  std::weak_ptr<PvPSocket> weak = weak_from_this();
  m_socket->onConnect = [weak] {
    if (auto self = weak.lock()) self->handleConnect();
  };
  m_socket->onDisconnect = [weak](const std::string& reason) {
    if (auto self = weak.lock()) self->handleDisconnect(reason);
  };
  m_socket->onError = [](const std::string& description) {
    if (description.empty())
      platform::Log::warning("PvP socket error");
    else
      platform::Log::warning("PvP socket error: " + description);
  };
  m_coreAttached = true;
}

void PvPSocket::detachCore() {
  if (m_socket) {
    m_socket->onConnect = nullptr;
    m_socket->onDisconnect = nullptr;
    m_socket->onError = nullptr;
  }
  m_coreAttached = false;
}

void PvPSocket::subscribe(Subscription& s) {
  // The Subscription holds the handler and the listener only watches it. Once the subscription is
  // erased the listener does nothing, and the locked copy keeps a handler alive that unsubscribes
  // itself while running.
  std::weak_ptr<Handler> handler = s.handler;
  s.socketId = m_socket->on(s.event, [handler](const platform::SocketIoEvent& e) {
    if (auto h = handler.lock()) (*h)(e);
  });
}

void PvPSocket::handleConnect() {
  // Sent before the callbacks run, so whatever they emit follows the authentication. This happens
  // again on each reconnection.
  emit(std::string(AUTH_EVENT), { Value { { "character_id", Character::char_id },
                                          { "session_key", Character::sessionkey },
                                          { "ver", Character::build_num } } });
  // The loop runs over a copy, because a callback may add or remove callbacks. One removed during
  // the round still runs in it.
  auto callbacks = m_connectCallbacks;
  for (auto& c : callbacks) {
    try {
      (*c.f)();
    } catch (const std::exception& e) {
      platform::Log::error(std::string("Error calling connect callback: ") + e.what());
    }
  }
}

void PvPSocket::handleDisconnect(const std::string& reason) {
  // The core listeners stay on this socket: its own reconnection brings the next "connect" to them. A rebuild
  // attaches them to its new socket.
  auto callbacks = m_disconnectCallbacks;
  // As on connect, an exception from one callback is logged and the others still run.
  for (auto& c : callbacks) {
    try {
      (*c.f)(reason);
    } catch (const std::exception& e) {
      platform::Log::error(std::string("Error calling disconnect callback: ") + e.what());
    }
  }
}

PvPSocket::Id PvPSocket::on(const std::string& event, Handler handler) {
  if (!m_socket || !handler) return 0;
  // Subscriptions and both callback lists draw from one counter that starts at 1, so an id names
  // one entry across all three and 0 can mean none.
  Subscription s { m_nextId++, event, std::make_shared<Handler>(std::move(handler)) };
  // subscribe fills in socketId, so it comes before the move into the list. The handler itself
  // stays where it is on the heap, and the listener's weak pointer remains valid.
  subscribe(s);
  m_subscriptions.push_back(std::move(s));
  return m_subscriptions.back().id;
}

PvPSocket::Id PvPSocket::onConnect(ConnectCallback callback) {
  if (!m_socket || !callback) return 0;
  m_connectCallbacks.push_back({ m_nextId++, std::make_shared<ConnectCallback>(std::move(callback)) });
  return m_connectCallbacks.back().id;
}

PvPSocket::Id PvPSocket::onDisconnect(DisconnectCallback callback) {
  if (!m_socket || !callback) return 0;
  m_disconnectCallbacks.push_back({ m_nextId++, std::make_shared<DisconnectCallback>(std::move(callback)) });
  return m_disconnectCallbacks.back().id;
}

void PvPSocket::off(Id id) {
  if (!m_socket || id == 0) return;
  std::erase_if(m_connectCallbacks, [id](const auto& c) { return c.id == id; });
  std::erase_if(m_disconnectCallbacks, [id](const auto& c) { return c.id == id; });
  std::erase_if(m_subscriptions, [&](const Subscription& s) {
    if (s.id != id) return false;
    m_socket->off(s.socketId);
    return true;
  });
}

void PvPSocket::off(const std::string& event) {
  if (!m_socket) return;
  if (event == "connect") {
    m_connectCallbacks.clear();
  } else if (event == "disconnect") {
    m_disconnectCallbacks.clear();
  } else {
    std::erase_if(m_subscriptions, [&](const Subscription& s) {
      if (s.event != event) return false;
      m_socket->off(s.socketId);
      return true;
    });
  }
}

void PvPSocket::offAll() {
  if (!m_socket) return;
  for (auto& s : m_subscriptions) m_socket->off(s.socketId);
  m_subscriptions.clear();
}

void PvPSocket::emit(const std::string& event, Value args) {
  if (!m_socket) return;
  if (m_replay && divertedToReplay(event)) {
    // The replay gets the first argument alone, not the argument list.
    m_replay->onEmit(event, platform::at(args, size_t(0)));
    return;
  }
  m_socket->emit(event, std::move(args));
}

void PvPSocket::receive(const std::string& event, const Value& payload) {
  if (!m_socket) return;
  // The payload is wrapped as a list of one argument, the counterpart of what emit unwraps for the
  // replay.
  m_socket->receive(event, Value::array({ payload }));
}

void PvPSocket::setReplay(std::shared_ptr<Replay> replay) {
  // Setting the same replay again leaves it running. Another one, or null, stops the old one,
  // which is taken out of m_replay first so that emits made during its stop are no longer routed
  // to it.
  if (m_replay && m_replay != replay) {
    auto old = std::move(m_replay);
    old->stop();
  }
  m_replay = std::move(replay);
}

void PvPSocket::destroy() {
  if (m_socket) {
    // The core listeners go first, so closing runs no disconnect callbacks; offAll needs m_socket
    // and so comes before the move.
    detachCore();
    offAll();
    auto socket = std::move(m_socket);
    socket->offAll();
    try {
      socket->disconnect();
    } catch (const std::exception& e) { platform::Log::warning(std::string("destroy: ") + e.what()); }
    if (m_runtime) platform::SocketIo::removeManager(*m_runtime, address());
  }
  setReplay(nullptr);
  m_connectCallbacks.clear();
  m_disconnectCallbacks.clear();
  m_subscriptions.clear();
  // This must stay last: the slot may hold the final reference, and then the object is gone after
  // the reset. The comparison keeps a newer instance in the slot.
  if (slot().get() == this) slot().reset();
}

}  // namespace dw
