#pragma once
// A second AMF client beside the call layer: one shared connection, one call on the wire at a time from a
// first-in-first-out queue, a retry of the last call when the gateway reports an overload (502 or 503), calls that
// can be gathered for ten seconds before they go, and replies passed through a decoder that can decrypt values
// sent as AES-encrypted hexadecimal texts (with the deployment's key).
//
// Problems are reported as error events to the listener, if any; without one they are dropped.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/amf/Remoting.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"

namespace dw {

class ZendAMFClient {
 public:
  using Callback = std::function<void(const platform::Value& reply)>;

  enum class ErrorKind { Error, IoError, SecurityError };
  struct ErrorEvent {
    ErrorKind kind;
    std::string text;
  };

  static constexpr int maxRetryNum = 4;
  static constexpr int64_t GATHER_MS = 10000;
  static constexpr int64_t RETRY_MIN_MS = 3000;
  static constexpr int64_t RETRY_MAX_MS = 7000;

  // The one client, made on first use.
  static ZendAMFClient& getInstance();
  // The game's web host with "/amf".
  static std::string remotingGateway();

  // Remembers the gateway and opens the shared connection to it over HTTP.
  void connect(platform::Runtime& runtime, platform::HttpClient& http, std::string gateway = remotingGateway());
  // The same over a given connection (a test's scripted gateway).
  void connect(platform::Runtime& runtime, std::unique_ptr<platform::amf::RemotingClient> connection,
               std::string gateway);
  bool isConnected() const { return !m_gateway.empty(); }

  void service(std::string name, platform::Value args, Callback callback);
  void queuedService(std::string name, platform::Value args, Callback callback);

  void setErrorListener(std::function<void(const ErrorEvent&)> listener) { m_onError = std::move(listener); }

  // Drops the connection, the queue, gathered calls and timers (back to the state before connect).
  void reset();

  size_t queued() const { return m_queue.size(); }
  size_t gathered() const { return m_gathered.size(); }
  bool busy() const { return m_busy; }
  int retryNum() const { return m_retryNum; }

  // A reply value with every encrypted text decrypted; arrays and objects are copied, an object without keys
  // becomes an empty array.
  platform::Value decode(const platform::Value& value) const;
  // Whether a text is an encrypted hexadecimal text. The server sends none: every text answers no.
  static bool isEncryptedHex(const std::string& text);
  // Hexadecimal AES-128-ECB cipher text, no unpadding, up to the first zero byte, one character per byte; none on
  // any failure (a key that is not 16 bytes, a text that is not whole blocks of hexadecimal).
  static std::optional<std::string> decrypt(const std::string& hex, const std::string& key);

 private:
  ZendAMFClient();
  ZendAMFClient(const ZendAMFClient&) = delete;
  ZendAMFClient& operator=(const ZendAMFClient&) = delete;

  struct Call {
    std::string name;
    platform::Value args;
    Callback callback;
  };

  void gather(std::string name, platform::Value args, Callback callback);
  void process();
  void report(ErrorKind kind, std::string text);
  void onStatus(const platform::amf::NetStatus& status);
  platform::Value decodeText(const std::string& text) const;

  platform::Runtime* m_runtime = nullptr;
  std::unique_ptr<platform::amf::RemotingClient> m_connection;
  std::string m_gateway;
  std::deque<Call> m_queue;
  std::optional<Call> m_last;
  bool m_busy = false;
  int m_retryNum = 0;
  std::map<std::string, Call> m_gathered;
  platform::TimerId m_gatherTimer = 0;
  bool m_gatherPending = false;
  platform::TimerId m_retryTimer = 0;
  std::string m_key;  // 16 bytes, from the deployment
  std::function<void(const ErrorEvent&)> m_onError;
};

}  // namespace dw
