#include "net/Http.h"

#include <set>

#include "net/Network.h"

namespace dw {
namespace {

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
  std::shared_ptr<RequestWrapper> self(new RequestWrapper());
  self->m_callback = std::move(callback);
  platform::HttpRequest request;
  request.method = method;
  request.url = url;
  request.headers = headers;
  if (!body.is_null()) request.body = body.dump();
  live().insert(self);
  std::weak_ptr<RequestWrapper> weak = self;
  self->m_request = Network::http().send(std::move(request), [weak](platform::HttpResponse& response) {
    if (auto request = weak.lock()) request->complete(response);
  });
}

void RequestWrapper::decode(const platform::HttpResponse& response, std::optional<platform::Value>& value,
                            std::optional<std::string>& error) {
  value.reset();
  error.reset();
  if (response.error == platform::HttpError::Tls || response.error == platform::HttpError::Invalid) {
    error = std::string("security error: ") + platform::httpErrorName(response.error) + " " + response.errorText;
    return;
  }
  if (response.error != platform::HttpError::None && response.body.empty()) {
    error = std::string("no reply: ") + platform::httpErrorName(response.error) + " " + response.errorText;
    return;
  }
  if (!beginsLikeJson(response.body)) {
    value = platform::Value(response.body);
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

void RequestWrapper::release() {
  m_callback = nullptr;
  m_request = 0;
  live().erase(shared_from_this());
}

size_t RequestWrapper::liveCount() { return live().size(); }

}  // namespace dw
