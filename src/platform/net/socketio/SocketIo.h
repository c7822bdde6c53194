#pragma once
// socket.io client over the WebSocket transport only (no long-polling, no upgrade), for engine.io protocol 4
// (socket.io servers of major 3 and 4) and protocol 3 (major 2).
//
//   auto socket = platform::SocketIo::socket(runtime, "https://pvp.example/pvp", options);
//   socket->onConnect = [] { ... };
//   socket->on("System.activePlayers", [](const platform::SocketIoEvent& e) { e.arg(0); });
//   socket->connect();
//   socket->emit("System.auth", { payload });
//
// The address's path is the namespace; http and https stand for ws and wss. Sockets to the same host share one
// engine connection (a manager) unless options.multiplex is off or the namespace is already taken there.
//
// Everything runs on the game thread: the transport is platform::WebSocket, polled by the runtime, and every timer
// (connection time-out, heartbeat, reconnection back-off) is on the runtime's clock.
//
// Heartbeat: with protocol 4 the server pings and the client answers at once; with protocol 3 the client pings every
// ping interval. Either way the connection closes with "ping timeout" when the server stays silent past the ping
// interval plus the ping time-out.
//
// Reconnection: when the engine connection is lost (not closed by the client), every socket that was connected gets
// onDisconnect with the reason, and the manager tries again after min(attempt x delay, max delay); each connected
// socket then joins its namespace again and gets onConnect. After the last attempt every socket gets
// onReconnectFailed. A namespace closed by the server ("io server disconnect") is not rejoined on its own.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/socketio/SocketIoPacket.h"
#include "platform/net/ws/WebSocket.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"

namespace platform {

struct SocketIoOptions {
  int engineVersion { 4 };  // 4 or 3
  std::string path { "/socket.io/" };  // the engine's request path
  std::map<std::string, std::string> query;  // further query fields of the handshake
  Value auth;  // protocol 4 only: the namespace connect payload (null for none)
  bool multiplex { true };
  bool reconnection { true };
  int reconnectionAttempts { 5 };  // < 0: without limit
  int64_t reconnectionDelayMs { 1000 };
  int64_t reconnectionDelayMaxMs { 5000 };
  int64_t timeoutMs { 20'000 };  // from opening the transport to the engine handshake
  WebSocketOptions webSocket;  // origin, extra CA file, message size limit
};

// One event delivered to a handler.
struct SocketIoEvent {
  std::string name;
  Value args = Value::array();  // every argument, in order; binary ones as binary values
  std::function<void(Value args)> ack;  // set when the sender waits for an acknowledgement
  // The i-th argument, or null.
  const Value& arg(size_t i) const;
};

class SocketIoManager;

class SocketIoSocket : public std::enable_shared_from_this<SocketIoSocket> {
 public:
  using Handler = std::function<void(const SocketIoEvent&)>;
  using AckHandler = std::function<void(const Value& args)>;

  ~SocketIoSocket();

  // Joins the namespace, opening the engine connection when needed. Does nothing while connected or connecting.
  void connect();
  // Leaves the namespace (the engine connection closes with its last socket); onDisconnect("io client disconnect")
  // follows when the socket was connected. Automatic reconnection stops.
  void disconnect();
  // For an owner that goes away: drops every handler and callback, then disconnects, so that nothing reaches the
  // owner any more, not even the disconnect's report.
  void disconnectQuietly();

  bool connected() const { return m_state == State::Connected; }
  // Between connect() and disconnect(), connected or not.
  bool active() const { return m_state != State::Idle; }
  const std::string& nsp() const { return m_nsp; }
  // The namespace session id given by the server (protocol 4), or "".
  const std::string& id() const { return m_id; }

  // Sends an event with its arguments. While the socket is active but not yet connected the event waits and goes out
  // right after the connect; emits of an inactive socket are dropped. With an ack handler, the server's
  // acknowledgement arguments come back to it.
  void emit(const std::string& event, Value args = Value::array(), AckHandler ack = {});

  // Subscriptions. Handlers of one event run in the order they were added; a handler may add or remove handlers.
  ListenerId on(const std::string& event, Handler handler);
  void off(ListenerId id);
  void offEvent(const std::string& event);
  void offAll();
  // Delivers an event to this socket's handlers as if the server had sent it; nothing goes over the network.
  void receive(const std::string& event, Value args = Value::array());

  std::function<void()> onConnect;
  std::function<void(const std::string& reason)> onDisconnect;
  std::function<void(const std::string& description)> onError;
  std::function<void()> onReconnectFailed;

 private:
  friend class SocketIoManager;
  enum class State { Idle, Connecting, Connected };
  SocketIoSocket(std::shared_ptr<SocketIoManager> manager, std::string nsp);

  // From the manager.
  void engineOpened();
  void engineLost(const std::string& reason);
  void handlePacket(SocketIoPacket& packet);
  void failed(const std::string& description);
  void reconnectFailed();

  void dispatch(SocketIoEvent& event);
  void sendConnect();
  void sendPacket(SocketIoPacket& packet);
  void becomeConnected();
  // Back to idle: forgets what waits, lets the manager know, reports the disconnect when it was connected.
  void leave(const std::string& reason);
  template <class F>
  void notify(const F& f);

  std::shared_ptr<SocketIoManager> m_manager;
  std::string m_nsp;
  std::string m_id;
  State m_state { State::Idle };
  std::vector<std::pair<ListenerId, std::shared_ptr<std::pair<std::string, Handler>>>> m_handlers;
  ListenerId m_nextHandler { 1 };
  std::vector<SocketIoPacket> m_pendingIn;  // events that came before the connect was confirmed
  std::vector<std::pair<std::string, Value>> m_pendingOut;  // event name and args, with m_pendingAcks
  std::vector<AckHandler> m_pendingAcks;
  std::map<int64_t, AckHandler> m_acks;
  int64_t m_nextAck { 0 };
};

// One engine connection to one host, shared by the sockets of its namespaces.
class SocketIoManager : public std::enable_shared_from_this<SocketIoManager> {
 public:
  ~SocketIoManager();
  // The socket of one namespace of this connection (made on first use).
  std::shared_ptr<SocketIoSocket> socket(const std::string& nsp);
  int engineVersion() const { return m_options.engineVersion; }
  bool engineOpen() const { return m_state == State::Open; }
  // The engine session id of the current connection, or "".
  const std::string& sessionId() const { return m_handshake.sid; }

 private:
  friend class SocketIoSocket;
  friend class SocketIo;
  enum class State { Closed, Opening, Open, WaitingToReconnect };
  SocketIoManager(Runtime& rt, std::string engineUrl, SocketIoOptions options);

  void socketWantsConnection(SocketIoSocket* socket);
  void socketLeft(SocketIoSocket* socket);
  void send(const std::string& text, const std::vector<std::string>& attachments);
  void open();
  void closeEngine();
  void onFrame(const std::string& data, bool binary);
  void onEngineMessage(const std::string& text);
  void onEngineBinary(const std::string& bytes);
  void route(SocketIoPacket& packet);
  void lost(const std::string& reason);
  void failedAttempt(const std::string& description);
  void scheduleReconnect();
  void resetHeartbeat();
  void clearTimers();
  std::vector<std::shared_ptr<SocketIoSocket>> liveSockets();

  Runtime& m_runtime;
  std::string m_engineUrl;
  SocketIoOptions m_options;
  State m_state { State::Closed };
  std::unique_ptr<WebSocket> m_ws;
  std::vector<std::shared_ptr<WebSocket>> m_closing;  // finishing their closing handshake
  EngineHandshake m_handshake;
  bool m_rootConfirmed { false };  // protocol 3: the server joined the root namespace on its own
  std::map<std::string, std::weak_ptr<SocketIoSocket>> m_sockets;
  int m_attempt { 0 };
  TimerId m_openTimer { 0 };
  TimerId m_heartbeatTimer { 0 };
  TimerId m_pingTimer { 0 };
  TimerId m_reconnectTimer { 0 };
  // A binary packet waiting for its attachments.
  std::unique_ptr<SocketIoPacket> m_partial;
  std::vector<std::string> m_partialAttachments;
};

class SocketIo {
 public:
  // The socket of url's namespace; see the header comment for sharing. url: http(s)://host[:port][/namespace][?query]
  // (ws and wss are accepted too). A bad address gives a socket whose connect() reports the error.
  static std::shared_ptr<SocketIoSocket> socket(Runtime& rt, const std::string& url,
                                                const SocketIoOptions& options = {});
  // Forgets the shared manager of url's host, so the next socket() to it starts a new connection. Sockets already
  // made keep theirs.
  static void removeManager(Runtime& rt, const std::string& url);
};

}  // namespace platform
