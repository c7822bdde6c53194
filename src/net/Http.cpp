/*
 * Sends JSON requests and turns each outcome into a value or an error text for the callback. A
 * sent request is owned by the live set; the timer and the transport hold only weak references to
 * it. Whichever of complete and timedOut comes first takes the callback out, releases the request
 * and then calls it, so the other finds nothing left to do.
 */
#include "net/Http.h"

#include <set>

#include "com/net/Network.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/JsonBudget.h"

namespace dw {
namespace {

// Holds the owning reference of each request under way. Without it the wrapper would be destroyed
// when send returns, and its callback would never run.
std::set<std::shared_ptr<RequestWrapper>>& live() {
  static std::set<std::shared_ptr<RequestWrapper>> requests;
  return requests;
}

// Whether a text starts the way a JSON value does (after blanks); anything else is handed over as text.
bool beginsLikeJson(const std::string& text) {
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    return c == '{' || c == '[' || c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' || c == 'n';
  }
  return false;
}

}  // namespace

void Http::post(const std::string& url, const platform::Value& body, HttpCallback callback,
                const platform::HttpHeaders& headers) {
  RequestWrapper::send(url, "POST", body, std::move(callback), headers);
}

void Http::get(const std::string& url, HttpCallback callback, const platform::HttpHeaders& headers) {
  RequestWrapper::send(url, "GET", nullptr, std::move(callback), headers);
}

void RequestWrapper::send(const std::string& url, const std::string& method, const platform::Value& body,
                          HttpCallback callback, const platform::HttpHeaders& headers) {
  // Uses new because the constructor is private and make_shared could not reach it.
  std::shared_ptr<RequestWrapper> self(new RequestWrapper());
  self->m_callback = std::move(callback);
  platform::HttpRequest request;
  request.method = method;
  request.url = url;
  request.headers = headers;
  request.maxBodyBytes = MAX_BODY_BYTES;
  // A null value means no body at all; dumping it would send the text "null".
  if (!body.is_null()) request.body = body.dump();
  live().insert(self);
  std::weak_ptr<RequestWrapper> weak = self;
  platform::HttpClient& client = Network::http();
  self->m_runtime = &client.runtime();
  // The timer is set before the transfer starts, so the limit covers the whole request, connecting
  // included.
  self->m_timer = self->m_runtime->setTimeout(TOTAL_TIMEOUT_MS, [weak] {
    if (auto request = weak.lock()) request->timedOut();
  });
  self->m_request = client.send(std::move(request), [weak](platform::HttpResponse& response) {
    if (auto request = weak.lock()) request->complete(response);
  });
}

void RequestWrapper::timedOut() {
  // release erases the owning reference from the live set, so this local one keeps the object
  // alive to the end of the method.
  auto self = shared_from_this();
  // The timer has just fired; with 0 here, release does not try to clear it.
  m_timer = 0;
  if (m_request) Network::http().cancel(m_request);
  // The callback is taken out before release, which empties m_callback, and called last, when the
  // request no longer counts as live. A callback may therefore start a new request at once.
  HttpCallback callback = std::move(m_callback);
  release();
  if (callback) callback(std::nullopt, "no reply: timed out after " + std::to_string(TOTAL_TIMEOUT_MS / 1000) + " s");
}

void RequestWrapper::decode(const platform::HttpResponse& response, std::optional<platform::Value>& value,
                            std::optional<std::string>& error) {
  value.reset();
  error.reset();
  if (response.error == platform::HttpError::Tls || response.error == platform::HttpError::Invalid) {
    error = std::string("security error: ") + platform::httpErrorName(response.error) + " " + response.errorText;
    return;
  }
  // A body cut off by its limit or its time-out is never read, whatever part of it came.
  if (response.error == platform::HttpError::TooLarge || response.error == platform::HttpError::Timeout) {
    error = std::string("no reply: ") + platform::httpErrorName(response.error) + " " + response.errorText;
    return;
  }
  // Other transport errors are final only when nothing arrived. If part of a body came, it is
  // decoded below: a cut-off {"a": then ends as malformed JSON.
  if (response.error != platform::HttpError::None && response.body.empty()) {
    error = std::string("no reply: ") + platform::httpErrorName(response.error) + " " + response.errorText;
    return;
  }
  if (!beginsLikeJson(response.body)) {
    value = platform::Value(response.body);
    return;
  }
  if (response.body.size() > MAX_BODY_BYTES) {
    error = "reply too large: more than " + std::to_string(MAX_BODY_BYTES) + " bytes";
    return;
  }
  // Within the budget, or no JSON at all (which the parser below names).
  if (const auto budget = platform::checkJsonBudget(response.body, MAX_VALUES, MAX_DEPTH); !budget.over.empty()) {
    error = "reply too large: " + budget.over;
    return;
  }
  std::string problem;
  platform::Value parsed = platform::parseJson(response.body, &problem);
  if (parsed.is_discarded()) {
    error = "malformed JSON: " + problem;
    return;
  }
  value = std::move(parsed);
}

void RequestWrapper::complete(platform::HttpResponse& response) {
  auto self = shared_from_this();
  std::optional<platform::Value> value;
  std::optional<std::string> error;
  decode(response, value, error);
  HttpCallback callback = std::move(m_callback);
  release();
  if (callback) callback(value, error);
}

// Ends the request for good. The live set is emptied of it last, since that may drop the last
// reference; both callers hold one of their own meanwhile.
void RequestWrapper::release() {
  if (m_timer && m_runtime) m_runtime->clearTimer(m_timer);
  m_timer = 0;
  m_callback = nullptr;
  m_request = 0;
  live().erase(shared_from_this());
}

size_t RequestWrapper::liveCount() { return live().size(); }

}  // namespace dw
