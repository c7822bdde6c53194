#pragma once
// The one connection of the client to the PvP server: socket.io namespace "/pvp" on the PvP host (engine.io
// protocol 4, WebSocket only, no polling). Every PvP screen and the PvP battle client subscribe and emit through it;
// none of them touches the socket.io socket except to read whether it is connected.
//
// After every connect it sends "System.auth" {character_id, session_key, ver} and then runs its connect callbacks;
// after every disconnect it runs its disconnect callbacks with the reason. The socket.io client reconnects on its own
// (5 attempts, attempt x 1 s, at most 5 s); after the last one nothing happens until connect() is called again, which
// rebuilds the socket. The callback lists and every subscription made with on() survive that rebuild.
//
// While a replay is set, emits whose name begins with "Battle." or "Conversation.battle." go to the replay (its
// onEmit, with the first argument) and never to the server; receive() lets the replay feed recorded server events
// to the subscribers as if the server had sent them.
//
// One instance at a time, made on first getInstance(); destroy() closes it, forgets the shared connection manager of
// the PvP address and empties the slot, so the next getInstance() and connect() start afresh.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/socketio/SocketIo.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"

namespace dw {

class PvPSocket : public std::enable_shared_from_this<PvPSocket> {
 public:
  // What plays a recorded battle: it answers the battle emits itself.
  class Replay {
   public:
    virtual ~Replay() = default;
    virtual void onEmit(const std::string& event, const platform::Value& payload) = 0;
    virtual void stop() = 0;
  };

  using Handler = std::function<void(const platform::SocketIoEvent&)>;
  using ConnectCallback = std::function<void()>;
  using DisconnectCallback = std::function<void(const std::string& reason)>;
  using Id = uint64_t;

  static constexpr std::string_view NAMESPACE = "/pvp";
  static constexpr std::string_view AUTH_EVENT = "System.auth";
  static constexpr int64_t CONNECT_TIMEOUT_MS = 10'000;
  static constexpr int RECONNECT_ATTEMPTS = 5;
  static constexpr int64_t RECONNECT_DELAY_MS = 1000;
  static constexpr int64_t RECONNECT_DELAY_MAX_MS = 5000;

  // The current connection; a fresh one (without a socket) when there is none.
  static std::shared_ptr<PvPSocket> getInstance();
  // The PvP address: the deployment's PvP host followed by "/pvp".
  static std::string address();
  static platform::SocketIoOptions options();

  // Does nothing while connected; otherwise (re)builds the socket and opens it.
  void connect(platform::Runtime& runtime);
  void disconnect();

  // "connect" and "disconnect" are the callback lists (use onConnect / onDisconnect); any other name subscribes the
  // handler to that server event. Ignored (0) while there is no socket or without a handler.
  Id on(const std::string& event, Handler handler);
  Id onConnect(ConnectCallback callback);
  Id onDisconnect(DisconnectCallback callback);
  // Removes one subscription or callback by its id.
  void off(Id id);
  // "connect" or "disconnect": empties that list; another name: every handler of that event.
  void off(const std::string& event);
  // Every subscription (the callback lists stay).
  void offAll();

  void emit(const std::string& event, platform::Value args = platform::Value::array());
  // Delivers an event to its subscribers as a server event would be; nothing is sent.
  void receive(const std::string& event, const platform::Value& payload);

  const std::shared_ptr<Replay>& replay() const { return m_replay; }
  // Stops the replay that is set when another one is given; none ends replay routing.
  void setReplay(std::shared_ptr<Replay> replay);

  // The socket, or null; screens read its connected() before actions that need the server.
  const std::shared_ptr<platform::SocketIoSocket>& socket() const { return m_socket; }
  bool coreListenersAttached() const { return m_coreAttached; }

  void destroy();

  // Whether an emit of this name goes to the replay while one is set.
  static bool divertedToReplay(std::string_view event);

 private:
  struct Subscription {
    Id id;
    std::string event;
    std::shared_ptr<Handler> handler;
    platform::ListenerId socketId { 0 };
  };
  template <class F>
  struct Callback {
    Id id;
    std::shared_ptr<F> f;
  };

  void attachCore();
  void detachCore();
  void subscribe(Subscription& s);
  void handleConnect();
  void handleDisconnect(const std::string& reason);

  static std::shared_ptr<PvPSocket>& slot();

  platform::Runtime* m_runtime { nullptr };
  std::shared_ptr<platform::SocketIoSocket> m_socket;
  bool m_coreAttached { false };
  std::shared_ptr<Replay> m_replay;
  std::vector<Callback<ConnectCallback>> m_connectCallbacks;
  std::vector<Callback<DisconnectCallback>> m_disconnectCallbacks;
  std::vector<Subscription> m_subscriptions;
  Id m_nextId { 1 };
};

}  // namespace dw
