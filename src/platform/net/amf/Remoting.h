#pragma once
// Remote calls to an AMF gateway over HTTP. A connection holds the gateway address and the headers every call
// carries; each call is one POST of one envelope with the connection's headers and one message, so calls never
// wait for each other.
//
// A call ends in exactly one of:
//   onResult(reply)  - the gateway answered "/N/onResult"; the reply body as a Value
//   onFault(fault)   - the gateway answered "/N/onStatus"; the fault object as a Value (code, description, ...)
//   onStatus(status) - the call did not get through: STATUS_CALL_FAILED (no connection, time-out, an HTTP error
//                      status) or STATUS_BAD_VERSION (the reply was not a valid AMF envelope, or had no answer
//                      for the call)
// unless it is cancelled or the connection is closed or destroyed first; then nothing is called.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/amf/Envelope.h"
#include "platform/net/http/HttpClient.h"
#include "platform/value/Value.h"

namespace platform::amf {

// Status codes of a call that did not get through. Over HTTP every transport failure is a failed call; the two
// connection codes are never reported by RemotingConnection and are named for callers that match on the whole set.
inline constexpr const char* STATUS_CALL_FAILED = "NetConnection.Call.Failed";
inline constexpr const char* STATUS_BAD_VERSION = "NetConnection.Call.BadVersion";
inline constexpr const char* STATUS_CONNECT_FAILED = "NetConnection.Connect.Failed";
inline constexpr const char* STATUS_CONNECT_CLOSED = "NetConnection.Connect.Closed";

struct NetStatus {
  std::string code;  // one of the STATUS_ codes
  std::string level = "error";
  std::string description;  // what went wrong, for the log
};

struct CallHandlers {
  std::function<void(const Value& reply)> onResult;
  std::function<void(const Value& fault)> onFault;
  std::function<void(const NetStatus& status)> onStatus;
};

using CallId = uint64_t;

// One remoting connection, as the call layer sees it. RemotingConnection speaks to a real gateway over HTTP;
// ScriptedGateway (ScriptedGateway.h) makes connections whose calls a test answers by hand.
class RemotingClient {
 public:
  RemotingClient() = default;
  RemotingClient(const RemotingClient&) = delete;
  RemotingClient& operator=(const RemotingClient&) = delete;
  virtual ~RemotingClient() = default;
  // Adds or replaces a header sent with every later call.
  virtual void addHeader(std::string name, bool mustUnderstand, AmfValue value) = 0;
  virtual void removeHeader(std::string_view name) = 0;
  // Sends command ("Service.method") with the given parameters (each one a parameter of the call).
  virtual CallId call(std::string command, std::vector<AmfValue> parameters, CallHandlers handlers) = 0;
  // Cancels one call: none of its handlers will run. False when it had already ended.
  virtual bool cancel(CallId id) = 0;
  // Cancels every call in flight.
  virtual void close() = 0;
  virtual size_t pending() const = 0;
};

class RemotingConnection final : public RemotingClient {
 public:
  static constexpr int64_t DEFAULT_IDLE_TIMEOUT_MS = 60000;
  static constexpr size_t MAX_REPLY_BYTES = 16u << 20;

  // gatewayUrl: the full address of the gateway, such as "https://host/amf".
  RemotingConnection(HttpClient& http, std::string gatewayUrl);
  ~RemotingConnection();  // cancels every call in flight, silently

  const std::string& gatewayUrl() const { return m_gateway; }
  void addHeader(std::string name, bool mustUnderstand, AmfValue value) override;
  void removeHeader(std::string_view name) override;
  // Extra HTTP request headers (Content-Type is always "application/x-amf").
  void setHttpHeaders(HttpHeaders headers) { m_httpHeaders = std::move(headers); }
  void setIdleTimeoutMs(int64_t ms) { m_idleTimeoutMs = ms; }
  // Object encoding of the calls: 3 (AMF3, the default) or 0.
  void setObjectEncoding(uint16_t version) { m_version = version == 0 ? 0 : 3; }

  CallId call(std::string command, std::vector<AmfValue> parameters, CallHandlers handlers) override;
  bool cancel(CallId id) override;
  void close() override;
  size_t pending() const override { return m_calls.size(); }

 private:
  struct PendingCall {
    HttpRequestId request = 0;
    std::string responseId;  // "/N"
    CallHandlers handlers;
  };
  void finish(CallId id, HttpResponse& response);

  HttpClient& m_http;
  std::string m_gateway;
  std::vector<EnvelopeHeader> m_headers;
  HttpHeaders m_httpHeaders;
  int64_t m_idleTimeoutMs = DEFAULT_IDLE_TIMEOUT_MS;
  uint16_t m_version = 3;
  uint64_t m_nextResponse = 1;
  CallId m_nextCall = 1;
  std::map<CallId, PendingCall> m_calls;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace platform::amf
