#pragma once
// WebSocket client (RFC 6455) for ws:// and wss:// addresses. TLS verifies the certificate chain against the system's
// trust store (plus an optional extra CA file) and that the certificate matches the host name.
//
// I/O runs on the runtime's network context, polled at the start of every Runtime::step (see NetIo), so every notice
// arrives on the game thread and nothing blocks it. Notices: onOpen once the handshake is done; onMessage for each
// complete message; onError with a description when the connection fails (refused, TLS, handshake, broken frame,
// oversized message, time-out); onClose exactly once at the end of every connection that was started, after
// onError when it ended in failure. A notice may destroy the socket or call connect() again.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/runtime/Runtime.h"

namespace platform {

class NetIo;

struct WebSocketOptions {
  // Sent as the Origin header of the opening handshake when not empty.
  std::string origin;
  // Further handshake headers (no cookie is ever sent unless given here).
  std::map<std::string, std::string> headers;
  // Time from connect() to the open notice, on the runtime's clock; 0 waits without limit.
  int64_t connectTimeoutMs { 10'000 };
  // Largest message accepted; a bigger one ends the connection with an error.
  size_t maxMessageBytes { 16 * 1024 * 1024 };
  // PEM file of further trusted certificates (a local test CA), on top of the system's.
  std::string caFile;
};

// Close codes of the protocol that callers meet.
namespace close_code {
constexpr int NORMAL = 1000;
constexpr int GOING_AWAY = 1001;
constexpr int PROTOCOL_ERROR = 1002;
constexpr int ABNORMAL = 1006;  // no close frame: the connection failed or was cut
constexpr int TOO_BIG = 1009;
}  // namespace close_code

class WebSocket {
 public:
  enum class State { Idle, Connecting, Open, Closing, Closed };

  explicit WebSocket(Runtime& runtime, WebSocketOptions options = {});
  // Drops the connection at once; no notice follows.
  ~WebSocket();
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  // Opens a connection to url ("ws://host[:port]/path?query" or "wss://..."); a connection still open is dropped
  // without notices first. A bad address is reported through onError and onClose like any other failure.
  void connect(const std::string& url);
  // Queues a text (or binary) message; false when the socket is not open.
  bool send(std::string text);
  bool sendBinary(std::string bytes);
  // Starts the closing handshake (or abandons a connection still being made); onClose follows.
  void close(int code = close_code::NORMAL, const std::string& reason = "");

  State state() const;
  bool isOpen() const { return state() == State::Open; }
  const std::string& url() const { return m_url; }

  std::function<void()> onOpen;
  std::function<void(const std::string& data, bool binary)> onMessage;
  std::function<void(const std::string& error)> onError;
  std::function<void(int code, const std::string& reason)> onClose;

  class Session;

 private:
  Runtime& m_runtime;
  WebSocketOptions m_options;
  std::string m_url;
  std::shared_ptr<NetIo> m_io;  // declared before the session: released after it
  std::shared_ptr<Session> m_session;
};

// "ws://host:port/path?query" taken apart; ok is false (and error says why) for anything else.
struct SocketUrl {
  bool ok { false };
  std::string error;
  bool secure { false };
  std::string host;
  uint16_t port { 0 };
  std::string target;  // path and query, at least "/"
};
SocketUrl parseSocketUrl(const std::string& url);

}  // namespace platform
