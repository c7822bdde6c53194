/*
 * Sends each call as an HTTP POST of its own and turns the HTTP response into at most one handler
 * call. call() files the handlers in m_calls under a new id and gives the HTTP client a callback
 * that leads to finish(), which searches the decoded reply for the call's response address. The
 * entry in m_calls is what keeps a call live: cancel() and close() erase it, and finish() ignores
 * an id it cannot find.
 */
#include "platform/net/amf/Remoting.h"

#include "platform/log/Log.h"

namespace platform::amf {

RemotingConnection::RemotingConnection(HttpClient& http, std::string gatewayUrl)
    : m_http(http), m_gateway(std::move(gatewayUrl)) {}

RemotingConnection::~RemotingConnection() { close(); }

void RemotingConnection::addHeader(std::string name, bool mustUnderstand, AmfValue value) {
  // Keeps at most one header per name; it has to run before name is moved from.
  removeHeader(name);
  m_headers.push_back(EnvelopeHeader { std::move(name), mustUnderstand, std::move(value) });
}

void RemotingConnection::removeHeader(std::string_view name) {
  std::erase_if(m_headers, [&](const EnvelopeHeader& h) { return h.name == name; });
}

CallId RemotingConnection::call(std::string command, std::vector<AmfValue> parameters, CallHandlers handlers) {
  CallId id = m_nextCall++;
  PendingCall& pending = m_calls[id];
  pending.responseId = "/" + std::to_string(m_nextResponse++);
  pending.handlers = std::move(handlers);

  Envelope envelope;
  envelope.version = m_version;
  envelope.headers = m_headers;
  envelope.messages.push_back(
      EnvelopeMessage { std::move(command), pending.responseId, AmfValue(makeArray(std::move(parameters))) });
  HttpRequest request;
  request.method = "POST";
  request.url = m_gateway;
  request.headers = m_httpHeaders;
  request.headers.emplace_back("Content-Type", "application/x-amf");
  request.idleTimeoutMs = m_idleTimeoutMs;
  request.maxBodyBytes = MAX_REPLY_BYTES;
  try {
    request.body = encodeEnvelope(envelope);
  } catch (const std::exception& e) {
    // A parameter too large for the format: report it like any call that cannot go out, on the next step.
    request.url.clear();
    Log::error(std::string("AMF call not encoded: ") + e.what());
  }
  // m_alive dies with the connection, so a callback that arrives after that stops before it
  // touches this.
  std::weak_ptr<bool> alive = m_alive;
  pending.request = m_http.send(std::move(request), [this, alive, id](HttpResponse& response) {
    if (alive.expired()) return;
    finish(id, response);
  });
  return id;
}

bool RemotingConnection::cancel(CallId id) {
  auto it = m_calls.find(id);
  if (it == m_calls.end()) return false;
  m_http.cancel(it->second.request);
  m_calls.erase(it);
  return true;
}

void RemotingConnection::close() {
  for (auto& [id, call] : m_calls) m_http.cancel(call.request);
  m_calls.clear();
}

void RemotingConnection::finish(CallId id, HttpResponse& response) {
  auto it = m_calls.find(id);
  if (it == m_calls.end()) return;
  // Taken out of the map before a handler runs, so the handler can start new calls or close the
  // connection, and cancel() of this id already returns false.
  PendingCall call = std::move(it->second);
  m_calls.erase(it);
  auto status = [&](const char* code, std::string description) {
    if (call.handlers.onStatus) call.handlers.onStatus(NetStatus { code, "error", std::move(description) });
  };
  if (response.error != HttpError::None) return status(STATUS_CALL_FAILED, "HTTP: Failed (" + response.errorText + ")");
  if (response.status < 200 || response.status >= 300) {
    return status(STATUS_CALL_FAILED, "HTTP: Status " + std::to_string(response.status));
  }
  ReplyResult decoded = decodeReply(response.body);
  // error is set in this case too, so tooLarge is tested before ok().
  if (decoded.tooLarge) return status(STATUS_BAD_VERSION, "reply too large: " + decoded.error);
  if (!decoded.ok()) return status(STATUS_BAD_VERSION, "malformed reply: " + decoded.error);
  // The closing slash keeps the numbers apart: "/1/" matches "/1/onResult" but not "/12/onResult".
  const std::string prefix = call.responseId + "/";
  for (auto& message : decoded.messages) {
    if (message.target.rfind(prefix, 0) != 0) continue;
    std::string_view kind = std::string_view(message.target).substr(prefix.size());
    if (kind != "onResult" && kind != "onStatus") continue;
    if (kind == "onResult") {
      if (call.handlers.onResult) call.handlers.onResult(message.body);
    } else if (call.handlers.onFault) {
      call.handlers.onFault(message.body);
    }
    // The first answer ends the call, even when its handler is not set; later messages are
    // ignored.
    return;
  }
  status(STATUS_BAD_VERSION, "the reply has no answer for " + call.responseId);
}

}  // namespace platform::amf
