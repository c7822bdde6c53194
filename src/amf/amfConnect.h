#pragma once
// One remote call to the game's AMF gateway (Deployment::webAddress("/amf")). Every attempt opens its own remoting
// connection and carries the header "rid", computed once when the call starts. An attempt that gets no answer
// within CALL_TIMEOUT, or whose connection fails, is retried after 3, 5 and 10 s; after the fourth failure the call
// waits behind the one reconnect notice shared by all calls, whose button sends every waiting call again (same
// "rid", a fresh budget of retries). A fault from the gateway is never retried.
//
// Every attempt of one call carries the same "rid": a server that keeps the answer of a call that changed its state
// (a battle's finish, a mission's start) answers a repeated attempt with that answer instead of carrying it out
// again, so an answer lost on the way is asked for again, not the change made twice.
//
// A first attempt with no answer after SLOW_CALL while the loading overlay is up says so on the overlay's status line,
// and every retry says so (on that line, or as a toast). A call that ends in a fault, a give-up or an unknown status without a fault callback still
// tells the player (faultText) and takes the loading overlay down, so that the screen stays usable.
//
// A call ends exactly once, and then exactly one of its callbacks runs (when it was given): the reply callback on a
// reply, the fault callback on a fault, a give-up or an unexpected connection status. The callbacks are taken
// before the call ends and run after, so they may start new calls. Calls in flight are kept alive by a registry
// of their own: the caller need not hold the object.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/amf/Remoting.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"

namespace dw {

class amfConnect : public std::enable_shared_from_this<amfConnect> {
 public:
  using ReplyCallback = std::function<void(const platform::Value& reply)>;
  using FaultCallback = std::function<void(const platform::Value& fault)>;

  static constexpr int maxReconnectAttempt = 3;
  static constexpr int64_t RETRY_DELAYS[3] = { 3000, 5000, 10000 };
  static constexpr int64_t CALL_TIMEOUT = 32000;
  static constexpr int64_t TOAST_GAP = 8000;
  static constexpr const char* RECONNECTING = "Reconnecting...";
  static constexpr const char* NOTICE_TEXT = "Connection error, please reconnect.";
  static constexpr int64_t SLOW_CALL = 4000;
  static constexpr const char* WAITING = "Waiting for the server to answer...";
  // The most of a server's fault text that is shown.
  static constexpr size_t FAULT_TEXT_MOST = 200;

  // What the player is told of a call's fault callback value: the server's own text when the fault brings one
  // (bounded), otherwise what went wrong on the way.
  static std::string faultText(const platform::Value& fault);

  // A call signed with the session key (its "rid" digests the key; empty before a login).
  static std::shared_ptr<amfConnect> create(std::string sessionKey = {}) {
    return std::shared_ptr<amfConnect>(new amfConnect(std::move(sessionKey)));
  }

  // Starts the call. args is sent as the call's single parameter (null when it is null). The flag has no effect.
  void service(std::string callName, platform::Value args, ReplyCallback callback = {}, bool flag = false,
               FaultCallback fault = {});

  // A status report of the current attempt's connection.
  void connectionHandler(const platform::amf::NetStatus& status);

  const std::string& amfName() const { return m_name; }
  const std::string& rid() const { return m_rid; }
  int reconnectAttempt() const { return m_reconnectAttempt; }
  bool ended() const { return m_ended; }
  // An attempt is on the wire (as opposed to waiting for a retry or behind the notice).
  bool sending() const { return m_connection != nullptr; }

  // --- shared by all calls ---------------------------------------------------------------------------------------
  static size_t inFlightCount();
  static size_t waitingCount();
  static bool noticeShown();
  // What a press of the notice's button does.
  static void reconnectAll();
  // Forgets every call (without callbacks), closes the notice and restarts the message throttle. Tests that
  // make calls end with it, so no call or timer of theirs reaches the next test's runtime.
  static void resetAll();

  // Where attempts connect: by default a remoting connection over HTTP to the deployment's gateway; tests of
  // screens hand in a scripted gateway's connect() (an empty function restores the default).
  using Connector = std::function<std::unique_ptr<platform::amf::RemotingClient>()>;
  static void useGateway(Connector connect);

 private:
  explicit amfConnect(std::string sessionKey) : m_sessionKey(std::move(sessionKey)) {}

  void connectAmf();
  void tryReconnect();
  void showReconnectNotice();
  void giveUp();
  void successfulResult(const platform::Value& reply);
  void erroneousResult(const platform::Value& fault);
  void endWithStatus(const platform::amf::NetStatus& status);
  void endWith(std::function<void(const platform::Value&)> callback, const platform::Value& value,
               const std::string& how, bool failed);
  void cleanup();
  void dropConnection();
  void stopTimer(platform::TimerId& id);

  std::string m_sessionKey;
  std::string m_name;
  platform::Value m_parameter;
  ReplyCallback m_callback;
  FaultCallback m_errorCallback;
  std::string m_rid;
  int m_reconnectAttempt { 0 };
  bool m_ended { false };
  platform::TimerId m_reconnectTimer { 0 };
  platform::TimerId m_callTimer { 0 };
  platform::TimerId m_slowTimer { 0 };
  std::unique_ptr<platform::amf::RemotingClient> m_connection;
  uint64_t m_attemptSerial { 0 };
};

}  // namespace dw
