/*
 * Keeps one engine connection per manager and carries many namespaces over it. A connecting socket
 * asks its manager for the engine; once the handshake is in, the manager has each waiting socket
 * join its namespace. Incoming frames are decoded, matched with their binary attachments and
 * routed by namespace to a socket, which runs handlers or acknowledgements. Sockets own their
 * manager, while the manager and the table at the end hold only weak pointers back, so a
 * connection lives as long as its sockets. Callbacks may disconnect or drop a socket, so state is
 * settled before they run and checked again after.
 */
#include "platform/net/socketio/SocketIo.h"

#include <algorithm>
#include <mutex>
#include <tuple>

#include "platform/log/Log.h"
#include "platform/net/UrlEncode.h"

namespace platform {

namespace {

// Gives arg() something of static lifetime to refer to when the index is past the end.
const Value NULL_VALUE;

}  // namespace

// With args ["a"], arg(0) is "a" and arg(1) is null. The reference points into args, so it must
// not outlive the event.
const Value& SocketIoEvent::arg(size_t i) const { return args.is_array() && i < args.size() ? args[i] : NULL_VALUE; }

// ---------------------------------------------------------------------------------------------------------------
// Socket (one namespace)

SocketIoSocket::SocketIoSocket(std::shared_ptr<SocketIoManager> manager, std::string nsp)
    : m_manager(std::move(manager)), m_nsp(std::move(nsp)) {}

// Repeats the work of leave() without calling it: shared_from_this() cannot be used in a
// destructor, and no callback should run for an object that is going away.
SocketIoSocket::~SocketIoSocket() {
  if (m_state != State::Idle && m_manager) {
    if (m_state == State::Connected) {
      SocketIoPacket bye;
      bye.type = SocketIoPacket::Type::Disconnect;
      bye.nsp = m_nsp;
      m_manager->send(encodeSocketIoPacket(bye).text, {});
    }
    m_state = State::Idle;
    m_manager->socketLeft(this);
  }
}

// Runs a callback while holding a strong reference, so a callback that drops the last outside
// pointer does not destroy the socket under its own feet. Callers also copy the std::function
// first, so that it may replace itself while running.
template <class F>
void SocketIoSocket::notify(const F& f) {
  auto keep = shared_from_this();
  f();
}

void SocketIoSocket::connect() {
  if (m_state != State::Idle) return;
  // Set before the manager is asked, because an open engine can confirm the root namespace within
  // the call and becomeConnected() accepts only Connecting.
  m_state = State::Connecting;
  m_manager->socketWantsConnection(this);
}

void SocketIoSocket::disconnect() {
  if (m_state == State::Idle) return;
  // The goodbye has to go out before leave(), which may close the engine; after that send() drops
  // everything.
  if (m_state == State::Connected) {
    SocketIoPacket bye;
    bye.type = SocketIoPacket::Type::Disconnect;
    bye.nsp = m_nsp;
    sendPacket(bye);
  }
  leave("io client disconnect");
}

void SocketIoSocket::disconnectQuietly() {
  // The callbacks must be gone before disconnect(), since leave() would otherwise still report
  // through onDisconnect.
  offAll();
  onConnect = nullptr;
  onDisconnect = nullptr;
  onError = nullptr;
  onReconnectFailed = nullptr;
  disconnect();
}

// Waiting emits and open acknowledgements are discarded here without their handlers being called.
void SocketIoSocket::leave(const std::string& reason) {
  bool wasConnected = m_state == State::Connected;
  m_state = State::Idle;
  m_pendingOut.clear();
  m_pendingAcks.clear();
  m_pendingIn.clear();
  m_acks.clear();
  auto keep = shared_from_this();
  m_manager->socketLeft(this);
  // Reported last, so onDisconnect may call connect() again. If socketLeft() came afterwards, it
  // would skip this socket in its search and could close the connection just started.
  if (wasConnected)
    notify([&] {
      if (auto f = onDisconnect) f(reason);
    });
}

void SocketIoSocket::emit(const std::string& event, Value args, AckHandler ack) {
  // A bare value counts as a single argument: emit("move", 5) sends ["move", 5]. To send one
  // argument that is itself an array, wrap it in another array.
  if (!args.is_array()) args = Value::array({ std::move(args) });
  if (m_state == State::Idle) return;
  if (m_state == State::Connecting) {
    m_pendingOut.emplace_back(event, std::move(args));
    // Pushed even when empty, because becomeConnected() pairs both lists by index.
    m_pendingAcks.push_back(std::move(ack));
    return;
  }
  SocketIoPacket p;
  p.type = SocketIoPacket::Type::Event;
  p.nsp = m_nsp;
  p.hasData = true;
  p.data = Value::array({ event });
  for (auto& a : args) p.data.push_back(std::move(a));
  if (ack) {
    // Ids start at 0 and are not reset on a reconnect, so an answer to an older emit cannot reach
    // the handler of a newer one.
    p.id = m_nextAck++;
    m_acks[p.id] = std::move(ack);
  }
  sendPacket(p);
}

ListenerId SocketIoSocket::on(const std::string& event, Handler handler) {
  ListenerId id = m_nextHandler++;
  // Appending keeps the running order. The shared pointer lets dispatch() copy the list without
  // copying the handlers.
  m_handlers.emplace_back(id, std::make_shared<std::pair<std::string, Handler>>(event, std::move(handler)));
  return id;
}

void SocketIoSocket::off(ListenerId id) {
  std::erase_if(m_handlers, [id](const auto& h) { return h.first == id; });
}

void SocketIoSocket::offEvent(const std::string& event) {
  std::erase_if(m_handlers, [&](const auto& h) { return h.second->first == event; });
}

void SocketIoSocket::offAll() { m_handlers.clear(); }

// Skips the state check of handlePacket(), so it works on an idle socket too. The event's ack
// stays empty.
void SocketIoSocket::receive(const std::string& event, Value args) {
  SocketIoEvent e;
  e.name = event;
  e.args = args.is_array() ? std::move(args) : Value::array({ std::move(args) });
  dispatch(e);
}

// Walks a snapshot of the list: a handler added during the pass first runs at the next event, and
// one removed during the pass is left out even if its turn had not come.
void SocketIoSocket::dispatch(SocketIoEvent& event) {
  auto keep = shared_from_this();
  auto handlers = m_handlers;  // a handler may change the list
  for (auto& [id, entry] : handlers) {
    if (entry->first != event.name) continue;
    // Skip handlers removed by an earlier one in this pass.
    bool present =
        std::any_of(m_handlers.begin(), m_handlers.end(), [key = id](const auto& h) { return h.first == key; });
    if (!present) continue;
    Handler h = entry->second;
    if (h) h(event);
  }
}

void SocketIoSocket::sendPacket(SocketIoPacket& packet) {
  auto encoded = encodeSocketIoPacket(packet);
  m_manager->send(encoded.text, encoded.attachments);
}

// Asks to join the namespace once the engine is open. Only the server's Connect packet finishes
// the join, except for a protocol 3 root namespace that is already confirmed.
void SocketIoSocket::sendConnect() {
  if (m_manager->engineVersion() == 3) {
    // The server joins the root namespace by itself and confirms it at once.
    if (m_nsp == "/") {
      // The confirmation comes once per engine connection, so a root socket that arrives after it,
      // say when "/chat" opened the engine, must not wait for another.
      if (m_manager->m_rootConfirmed) becomeConnected();
      return;
    }
    SocketIoPacket p;
    p.type = SocketIoPacket::Type::Connect;
    p.nsp = m_nsp;
    sendPacket(p);
    return;
  }
  SocketIoPacket p;
  p.type = SocketIoPacket::Type::Connect;
  p.nsp = m_nsp;
  const Value& auth = m_manager->m_options.auth;
  // An auth value that is not an object, such as a string, is left out and the packet goes without
  // data.
  if (auth.is_object()) {
    p.hasData = true;
    p.data = auth;
  }
  sendPacket(p);
}

void SocketIoSocket::engineOpened() {
  if (m_state == State::Connecting) sendConnect();
}

// The order is onConnect, then early events, then queued emits. The state is already Connected
// during onConnect, so what it emits goes out ahead of the queue. A repeated Connect packet stops
// at the first check.
void SocketIoSocket::becomeConnected() {
  if (m_state != State::Connecting) return;
  m_state = State::Connected;
  auto keep = shared_from_this();
  notify([&] {
    if (auto f = onConnect) f();
  });
  // Events that came early, then what was emitted while connecting.
  auto held = std::move(m_pendingIn);
  // A moved-from vector has no promised content, so it is emptied explicitly.
  m_pendingIn.clear();
  for (auto& p : held) {
    // A handler may have disconnected; the remaining early events are then dropped.
    if (m_state != State::Connected) return;
    handlePacket(p);
  }
  auto out = std::move(m_pendingOut);
  auto acks = std::move(m_pendingAcks);
  m_pendingOut.clear();
  m_pendingAcks.clear();
  for (size_t i = 0; i < out.size() && m_state == State::Connected; ++i)
    emit(out[i].first, std::move(out[i].second), std::move(acks[i]));
}

void SocketIoSocket::handlePacket(SocketIoPacket& packet) {
  using T = SocketIoPacket::Type;
  switch (packet.type) {
    case T::Connect:
      // Stored before becomeConnected(), so that onConnect can already read id().
      if (packet.hasData && packet.data.is_object()) m_id = getString(packet.data, "sid");
      becomeConnected();
      return;
    case T::Disconnect:
      // Leaving also tells the manager, which closes the engine if no other socket is active.
      if (m_state != State::Idle) leave("io server disconnect");
      return;
    case T::Error: {
      // A string is the message itself, an object gives its "message" field or else its whole
      // text, and anything else gives the fixed wording.
      std::string message = packet.data.is_string()   ? packet.data.get<std::string>()
                            : packet.data.is_object() ? getString(packet.data, "message", packet.data.dump())
                                                      : std::string("refused by the server");
      auto keep = shared_from_this();
      // The empty reason is never reported, since leave() calls onDisconnect only for a connected
      // socket. A socket that is already connected stays so and just gets onError.
      if (m_state == State::Connecting) leave("");  // the namespace refused the connection
      notify([&] {
        if (auto f = onError) f(message);
      });
      return;
    }
    case T::Event:
    case T::BinaryEvent: {
      if (m_state == State::Connecting) {
        m_pendingIn.push_back(std::move(packet));
        return;
      }
      if (m_state != State::Connected) return;
      SocketIoEvent e;
      // Element 0 is the name and the rest are arguments: ["move", 1, 2] becomes name "move" with
      // args [1, 2].
      e.name = packet.data[0].get<std::string>();
      e.args = Value::array();
      for (size_t i = 1; i < packet.data.size(); ++i) e.args.push_back(std::move(packet.data[i]));
      if (packet.id >= 0) {
        std::weak_ptr<SocketIoSocket> weak = weak_from_this();
        // Shared by every copy of the ack function, so that one reply at most is sent however many
        // copies a handler keeps. The weak pointer lets a kept copy outlive the socket and do
        // nothing.
        auto sent = std::make_shared<bool>(false);
        int64_t id = packet.id;
        e.ack = [weak, sent, id](Value args) {
          auto self = weak.lock();
          if (!self || *sent || self->m_state != State::Connected) return;
          *sent = true;
          SocketIoPacket reply;
          reply.type = SocketIoPacket::Type::Ack;
          reply.nsp = self->m_nsp;
          reply.id = id;
          reply.hasData = true;
          reply.data = args.is_array() ? std::move(args) : Value::array({ std::move(args) });
          self->sendPacket(reply);
        };
      }
      dispatch(e);
      return;
    }
    case T::Ack:
    case T::BinaryAck: {
      auto it = m_acks.find(packet.id);
      // An unknown id, or a second answer to the same one, is ignored.
      if (it == m_acks.end()) return;
      AckHandler ack = std::move(it->second);
      // Erased before the call, so the handler runs once and may itself emit with a new ack, which
      // changes this map.
      m_acks.erase(it);
      Value args = packet.hasData ? std::move(packet.data) : Value::array();
      auto keep = shared_from_this();
      if (ack) ack(args);
      return;
    }
  }
}

void SocketIoSocket::engineLost(const std::string& reason) {
  // The answers would have come over the old connection, so these handlers are dropped uncalled.
  m_acks.clear();
  if (m_state == State::Connected) {
    // Rejoined when the manager reconnects; until then emits wait.
    m_state = m_manager->m_options.reconnection ? State::Connecting : State::Idle;
    notify([&] {
      if (auto f = onDisconnect) f(reason);
    });
  } else if (m_state == State::Connecting && !m_manager->m_options.reconnection) {
    m_state = State::Idle;
  }
}

// Called for each failed attempt and for a transport error on an open engine. With reconnection
// on, a waiting socket stays Connecting, which is what makes scheduleReconnect() try again.
void SocketIoSocket::failed(const std::string& description) {
  if (m_state == State::Idle) return;
  // Without reconnection a socket still waiting for its connection gives up; a connected one is told by engineLost.
  if (m_state == State::Connecting && !m_manager->m_options.reconnection) m_state = State::Idle;
  notify([&] {
    if (auto f = onError) f(description);
  });
}

void SocketIoSocket::reconnectFailed() {
  if (m_state == State::Idle) return;
  // Idle before the callback, so onReconnectFailed may call connect() to start a new round of
  // attempts.
  m_state = State::Idle;
  m_pendingOut.clear();
  m_pendingAcks.clear();
  notify([&] {
    if (auto f = onReconnectFailed) f();
  });
}

// ---------------------------------------------------------------------------------------------------------------
// Manager (the engine connection)

SocketIoManager::SocketIoManager(Runtime& rt, std::string engineUrl, SocketIoOptions options)
    : m_runtime(rt), m_engineUrl(std::move(engineUrl)), m_options(std::move(options)) {
  // Anything but 3 becomes 4, the same rule SocketIo::socket() uses for the EIO field, so the
  // address and the packet coding agree.
  if (m_options.engineVersion != 3) m_options.engineVersion = 4;
}

// Each socket owns its manager, so no socket is left at this point and there is nobody to notify.
SocketIoManager::~SocketIoManager() {
  clearTimers();
  if (m_ws && m_ws->isOpen()) m_ws->send(encodeEnginePacket({ EnginePacket::Type::Close, "", false }, engineVersion()));
}

std::shared_ptr<SocketIoSocket> SocketIoManager::socket(const std::string& nsp) {
  std::string name = nsp.empty() ? "/" : nsp;
  // The weak entry may be missing or expired; in both cases a new socket takes its place under the
  // same name.
  if (auto existing = m_sockets[name].lock()) return existing;
  std::shared_ptr<SocketIoSocket> s(new SocketIoSocket(shared_from_this(), name));
  m_sockets[name] = s;
  return s;
}

// Returns strong pointers in a separate list, so callbacks run during a loop over it may create or
// release sockets without disturbing m_sockets.
std::vector<std::shared_ptr<SocketIoSocket>> SocketIoManager::liveSockets() {
  std::vector<std::shared_ptr<SocketIoSocket>> out;
  for (auto& [name, weak] : m_sockets)
    if (auto s = weak.lock()) out.push_back(std::move(s));
  return out;
}

void SocketIoManager::socketWantsConnection(SocketIoSocket* socket) {
  switch (m_state) {
    case State::Open: socket->sendConnect(); break;
    case State::Closed:
      m_attempt = 0;
      open();
      break;
    case State::Opening:
    // Nothing to do: the socket is already Connecting, and engineOpened() will reach it after the
    // handshake.
    case State::WaitingToReconnect: break;
  }
}

// Also called from the socket's destructor, where its weak pointer no longer locks; the pointer
// comparison covers the calls from leave(). While a reconnect is waiting, closing cancels its
// timer as well.
void SocketIoManager::socketLeft(SocketIoSocket* leaving) {
  for (auto& [name, weak] : m_sockets) {
    auto s = weak.lock();
    if (s && s.get() != leaving && s->active()) return;
  }
  // No socket wants the connection any more.
  closeEngine();
}

// Returns the manager to Closed from whatever state it is in, with no notice to the sockets;
// callers that need one send it themselves.
void SocketIoManager::closeEngine() {
  clearTimers();
  if (m_ws) {
    if (m_ws->isOpen()) m_ws->send(encodeEnginePacket({ EnginePacket::Type::Close, "", false }, engineVersion()));
    m_ws->close();  // a connection still being made is abandoned
    // The socket stays until its close handshake ends; its notices are no longer ours.
    m_ws->onOpen = nullptr;
    m_ws->onMessage = nullptr;
    m_ws->onError = nullptr;
    m_ws->onClose = nullptr;
    // Kept until the next opening, so that it is never destroyed inside its own notice.
    m_closing.push_back(std::shared_ptr<WebSocket>(std::move(m_ws)));
  }
  m_state = State::Closed;
  m_rootConfirmed = false;
  // A half-received packet belongs to the old connection. Left here, it would make the first text
  // message of the next one look like a parse error.
  m_partial.reset();
  m_partialAttachments.clear();
}

void SocketIoManager::send(const std::string& text, const std::vector<std::string>& attachments) {
  // Dropped without a report when the engine is not open. Sockets hold back their own emits until
  // they are connected.
  if (m_state != State::Open || !m_ws) return;
  int v = engineVersion();
  // The text goes first and the attachments follow in order, one binary frame each, because the
  // receiver matches them by position.
  m_ws->send(encodeEnginePacket({ EnginePacket::Type::Message, text, false }, v));
  for (const auto& bytes : attachments)
    m_ws->sendBinary(encodeEnginePacket({ EnginePacket::Type::Message, bytes, true }, v));
}

void SocketIoManager::open() {
  clearTimers();
  // Only transports that have finished closing are released; the others stay until a later
  // opening.
  std::erase_if(m_closing, [](const auto& ws) { return ws->state() == WebSocket::State::Closed; });
  m_state = State::Opening;
  m_rootConfirmed = false;
  m_partial.reset();
  m_partialAttachments.clear();
  WebSocketOptions wsOptions = m_options.webSocket;
  wsOptions.connectTimeoutMs = 0;  // the engine's own time-out below covers the whole opening
  m_ws = std::make_unique<WebSocket>(m_runtime, wsOptions);
  // The callbacks are set before connect() and use m_state to tell the phases apart: trouble
  // before the handshake is a failed attempt, trouble after it is a lost connection.
  m_ws->onMessage = [this](const std::string& data, bool binary) { onFrame(data, binary); };
  m_ws->onError = [this](const std::string& error) {
    if (m_state == State::Opening)
      failedAttempt(error);
    else if (m_state == State::Open) {
      // Sockets get onError here first, then onDisconnect through lost().
      for (auto& s : liveSockets()) s->failed(error);
      lost("transport error");
    }
  };
  m_ws->onClose = [this](int, const std::string&) {
    if (m_state == State::Opening)
      failedAttempt("the connection closed before the handshake");
    else if (m_state == State::Open)
      lost("transport close");
  };
  // A weak pointer, so that a pending timer does not keep an unused manager alive.
  std::weak_ptr<SocketIoManager> weak = weak_from_this();
  if (m_options.timeoutMs > 0) {
    m_openTimer = m_runtime.setTimeout(m_options.timeoutMs, [weak] {
      auto self = weak.lock();
      if (!self) return;
      // The timer has fired, so its id is forgotten before clearTimers() could try to clear it.
      self->m_openTimer = 0;
      if (self->m_state == State::Opening) self->failedAttempt("timeout");
    });
  }
  m_ws->connect(m_engineUrl);
}

void SocketIoManager::onFrame(const std::string& data, bool binary) {
  std::string error;
  auto packet = decodeEnginePacket(data, binary, engineVersion(), &error);
  if (!packet) {
    Log::warning("socket.io: " + error);
    // A frame that cannot be decoded ends the connection; during the opening, lost() turns this
    // into a failed attempt.
    return lost("parse error");
  }
  // With protocol 3 every decoded frame proves that the server is alive; with protocol 4 only its
  // pings restart the count.
  if (engineVersion() == 3 && m_state == State::Open) resetHeartbeat();
  switch (packet->type) {
    case EnginePacket::Type::Open: {
      if (m_state != State::Opening) return;
      auto handshake = decodeHandshake(packet->data, &error);
      if (!handshake) {
        Log::warning("socket.io: " + error);
        return failedAttempt(error);
      }
      // Must be stored before resetHeartbeat() and the ping timer, which read their times from it.
      m_handshake = *handshake;
      if (m_openTimer) m_runtime.clearTimer(m_openTimer);
      m_openTimer = 0;
      m_state = State::Open;
      m_attempt = 0;
      resetHeartbeat();
      if (engineVersion() == 3) {
        std::weak_ptr<SocketIoManager> weak = weak_from_this();
        // The lower bound of 1 ms keeps a zero or negative interval from the server out of the
        // timer.
        m_pingTimer = m_runtime.setInterval(std::max<int64_t>(m_handshake.pingInterval, 1), [weak] {
          auto self = weak.lock();
          if (self && self->m_state == State::Open && self->m_ws)
            self->m_ws->send(encodeEnginePacket({ EnginePacket::Type::Ping, "", false }, 3));
        });
      }
      for (auto& s : liveSockets()) {
        // Read again for each socket, so the pass ends as soon as the engine is no longer open.
        if (m_state != State::Open) break;
        s->engineOpened();
      }
      return;
    }
    case EnginePacket::Type::Ping:
      // The answer carries back the data of the ping.
      if (m_ws) m_ws->send(encodeEnginePacket({ EnginePacket::Type::Pong, packet->data, false }, engineVersion()));
      resetHeartbeat();
      return;
    case EnginePacket::Type::Close: return lost("transport close");
    case EnginePacket::Type::Message:
      if (m_state != State::Open) return;
      if (packet->binary) return onEngineBinary(packet->data);
      return onEngineMessage(packet->data);
    default: return;
  }
}

void SocketIoManager::onEngineMessage(const std::string& text) {
  if (m_partial) {
    Log::warning("socket.io: text packet while binary attachments were due");
    return lost("parse error");
  }
  std::string error;
  auto packet = decodeSocketIoPacket(text, &error);
  if (!packet) {
    Log::warning("socket.io: " + error);
    return lost("parse error");
  }
  // The packet is held until its binary frames are in; nothing is routed before that.
  if (packet->attachments > 0) {
    m_partial = std::make_unique<SocketIoPacket>(std::move(*packet));
    m_partialAttachments.clear();
    return;
  }
  route(*packet);
}

// With 2 attachments announced, the first frame makes the count 1 and returns; the second makes it
// 2 and the packet is rebuilt and routed.
void SocketIoManager::onEngineBinary(const std::string& bytes) {
  if (!m_partial) {
    Log::warning("socket.io: binary frame without a packet that expects it");
    return lost("parse error");
  }
  m_partialAttachments.push_back(bytes);
  if (static_cast<int>(m_partialAttachments.size()) < m_partial->attachments) return;
  // Taken out of the member before routing, so the next text message is not mistaken for one that
  // interrupts a binary packet.
  auto packet = std::move(m_partial);
  auto attachments = std::move(m_partialAttachments);
  m_partialAttachments.clear();
  std::string error;
  if (!reconstructAttachments(packet->data, attachments, &error)) {
    Log::warning("socket.io: " + error);
    return lost("parse error");
  }
  route(*packet);
}

void SocketIoManager::route(SocketIoPacket& packet) {
  // Noted before the lookup, so it is remembered even when no root socket exists yet;
  // sendConnect() relies on it later.
  if (engineVersion() == 3 && packet.nsp == "/" && packet.type == SocketIoPacket::Type::Connect) m_rootConfirmed = true;
  auto it = m_sockets.find(packet.nsp);
  auto socket = it == m_sockets.end() ? nullptr : it->second.lock();
  if (!socket) return;  // a namespace nobody here joined
  socket->handlePacket(packet);
}

// Restarts a single timer. With a ping interval of 25000 and a time-out of 20000, the connection
// is given up after 45000 ms without a restart.
void SocketIoManager::resetHeartbeat() {
  if (m_heartbeatTimer) m_runtime.clearTimer(m_heartbeatTimer);
  std::weak_ptr<SocketIoManager> weak = weak_from_this();
  m_heartbeatTimer = m_runtime.setTimeout(m_handshake.pingInterval + m_handshake.pingTimeout, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->m_heartbeatTimer = 0;
    if (self->m_state == State::Open) self->lost("ping timeout");
  });
}

void SocketIoManager::clearTimers() {
  // Goes through addresses so that each id is also set to 0, which stands for no timer.
  for (TimerId* t : { &m_openTimer, &m_heartbeatTimer, &m_pingTimer, &m_reconnectTimer }) {
    if (*t) m_runtime.clearTimer(*t);
    *t = 0;
  }
}

void SocketIoManager::lost(const std::string& reason) {
  // A second report of the same loss finds another state and does nothing.
  if (m_state != State::Open && m_state != State::Opening) return;
  bool wasOpen = m_state == State::Open;
  // Callbacks may release the last socket, and with it the last owner of this manager.
  auto keep = shared_from_this();
  // Closed before anyone is told, so a callback that calls connect() opens a new engine;
  // scheduleReconnect() then sees the changed state and stays out of the way.
  closeEngine();
  if (!wasOpen) return failedAttempt(reason);
  for (auto& s : liveSockets()) s->engineLost(reason);
  scheduleReconnect();
}

void SocketIoManager::failedAttempt(const std::string& description) {
  auto keep = shared_from_this();
  // When lost() calls this, the engine is already closed, so it is not closed twice.
  if (m_state == State::Opening) closeEngine();
  for (auto& s : liveSockets()) s->failed(description);
  scheduleReconnect();
}

void SocketIoManager::scheduleReconnect() {
  if (m_state != State::Closed) return;  // a notice already started a new attempt
  bool wanted = false;
  for (auto& s : liveSockets()) wanted = wanted || s->active();
  if (!wanted || !m_options.reconnection) return;
  // With a limit of 5, the first five failures each schedule a retry and the sixth gives up. A
  // limit of 0 gives up at once.
  if (m_options.reconnectionAttempts >= 0 && m_attempt >= m_options.reconnectionAttempts) {
    m_attempt = 0;
    for (auto& s : liveSockets()) s->reconnectFailed();
    return;
  }
  ++m_attempt;
  // With the defaults the waits are 1000, 2000, 3000, 4000 and 5000 ms; without a limit, attempt 6
  // would give 6000 and is held at 5000.
  int64_t delay = std::min(m_options.reconnectionDelayMs * m_attempt, m_options.reconnectionDelayMaxMs);
  m_state = State::WaitingToReconnect;
  std::weak_ptr<SocketIoManager> weak = weak_from_this();
  m_reconnectTimer = m_runtime.setTimeout(delay, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->m_reconnectTimer = 0;
    if (self->m_state == State::WaitingToReconnect) self->open();
  });
}

// ---------------------------------------------------------------------------------------------------------------
// Entry point and the table of shared managers

namespace {

struct Address {
  bool ok { false };
  std::string error;
  std::string key;  // scheme, host and port
  std::string engineUrl;  // without the engine's query
  std::string nsp;
  std::string query;  // the address's own query, without "?"
};

Address parseAddress(const std::string& url, const SocketIoOptions& options) {
  Address a;
  std::string wsUrl = url;
  if (wsUrl.rfind("https://", 0) == 0)
    wsUrl = "wss://" + wsUrl.substr(8);
  else if (wsUrl.rfind("http://", 0) == 0)
    wsUrl = "ws://" + wsUrl.substr(7);
  SocketUrl u = parseSocketUrl(wsUrl);
  if (!u.ok) {
    a.error = u.error.empty() ? "bad address " + url : u.error;
    return a;
  }
  std::string path = u.target;
  if (size_t q = path.find('?'); q != std::string::npos) {
    a.query = path.substr(q + 1);
    path.resize(q);
  }
  a.nsp = path.empty() ? "/" : path;
  // Makes "/pvp/" and "/pvp" the same namespace; the root "/" is kept.
  if (a.nsp.size() > 1 && a.nsp.back() == '/') a.nsp.pop_back();
  // A colon in the host means an IPv6 address, which needs brackets to keep it apart from the
  // port: "::1" with port 80 becomes "[::1]:80".
  std::string host = u.host.find(':') != std::string::npos ? "[" + u.host + "]" : u.host;
  a.key = std::string(u.secure ? "wss://" : "ws://") + host + ":" + std::to_string(u.port);
  a.engineUrl = a.key + options.path;
  a.ok = true;
  return a;
}

// Guards the table only; the managers themselves have no lock.
std::mutex g_tableMutex;
// Shared managers by runtime, host and engine address (protocol version, path and query differ per connection).
using ManagerKey = std::tuple<Runtime*, std::string, std::string>;
// Weak pointers, so being listed does not keep a connection alive.
std::map<ManagerKey, std::weak_ptr<SocketIoManager>>& managers() {
  static std::map<ManagerKey, std::weak_ptr<SocketIoManager>> table;
  return table;
}

}  // namespace

std::shared_ptr<SocketIoSocket> SocketIo::socket(Runtime& rt, const std::string& url, const SocketIoOptions& options) {
  Address a = parseAddress(url, options);
  std::string engineUrl;
  if (a.ok) {
    engineUrl = a.engineUrl + "?EIO=" + std::to_string(options.engineVersion == 3 ? 3 : 4) + "&transport=websocket";
    if (!a.query.empty()) engineUrl += "&" + a.query;
    // The address's own query is added as written, while the option fields are encoded here.
    if (!options.query.empty()) engineUrl += "&" + url::encodeForm({ options.query.begin(), options.query.end() });
  } else {
    engineUrl = url;  // the WebSocket reports what is wrong with it
  }
  std::string nsp = a.ok ? a.nsp : "/";
  auto fresh = [&] { return std::shared_ptr<SocketIoManager>(new SocketIoManager(rt, engineUrl, options)); };
  // The new manager is not listed in the table; the returned socket is what keeps it alive.
  if (!options.multiplex || !a.ok) return fresh()->socket(nsp);

  std::lock_guard lock(g_tableMutex);
  std::erase_if(managers(), [](const auto& entry) { return entry.second.expired(); });
  // The full engine address is part of the key, so a different query gives a separate connection.
  // Options outside it, such as auth and reconnection, stay those of the call that made the
  // manager.
  auto& slot = managers()[{ &rt, a.key, engineUrl }];
  auto manager = slot.lock();
  if (manager) {
    auto it = manager->m_sockets.find(nsp);
    // A live socket already has this namespace, so the caller gets a connection of its own and the
    // table keeps pointing to the first.
    if (it != manager->m_sockets.end() && !it->second.expired()) return fresh()->socket(nsp);  // namespace taken
    return manager->socket(nsp);
  }
  manager = fresh();
  slot = manager;
  return manager->socket(nsp);
}

// Default options are enough here, because the path affects only engineUrl and entries are matched
// by runtime and host key. All entries of the host go, whatever their path or query.
void SocketIo::removeManager(Runtime& rt, const std::string& url) {
  Address a = parseAddress(url, {});
  if (!a.ok) return;
  std::lock_guard lock(g_tableMutex);
  std::erase_if(managers(), [&](const auto& entry) {
    return std::get<0>(entry.first) == &rt && std::get<1>(entry.first) == a.key;
  });
}

}  // namespace platform
