#pragma once
// The JSON-over-HTTP client of the clan and crew services. Every request ends in exactly one callback, later, on
// the game thread, with (response, error):
//   the decoded JSON value, none        - the body was JSON
//   the body as text, none              - the body is empty or does not begin like JSON (plain text, a web page)
//   none, the decoding error            - no body at all, or a body that began like JSON and broke off
//   none, the security failure          - refused by the transport's security rules (certificate, scheme)
// The HTTP status is not looked at: an error status with a JSON body arrives like a success, and the callers read
// the body's own fields (errorMessage, statusCode, code).
//
// A request has TOTAL_TIMEOUT_MS on the runtime's clock from its send to its end, however slowly the bytes come;
// past it the transfer is dropped and the callback gets the error. A body is read within a budget, as the AMF
// reader's replies are: at most MAX_BODY_BYTES, nested at most MAX_DEPTH deep and of at most MAX_VALUES values, so
// that what it grows into stays within a small multiple of its size; a body past one of them is an error.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/http/HttpClient.h"
#include "platform/value/Value.h"

namespace dw {

using HttpCallback =
    std::function<void(const std::optional<platform::Value>& response, const std::optional<std::string>& error)>;

class Http {
 public:
  // One POST with the body as JSON text (a null body sends none).
  static void post(const std::string& url, const platform::Value& body, HttpCallback callback,
                   const platform::HttpHeaders& headers = {});
  static void get(const std::string& url, HttpCallback callback, const platform::HttpHeaders& headers = {});
};

// One request, alive from its construction until its callback has run.
class RequestWrapper : public std::enable_shared_from_this<RequestWrapper> {
 public:
  static void send(const std::string& url, const std::string& method, const platform::Value& body,
                   HttpCallback callback, const platform::HttpHeaders& headers);

  // What a finished transfer hands to the callback (public for its tests).
  static void decode(const platform::HttpResponse& response, std::optional<platform::Value>& value,
                     std::optional<std::string>& error);

  // Requests sent and not yet called back.
  static size_t liveCount();

  static constexpr int64_t TOTAL_TIMEOUT_MS = 30'000;
  static constexpr size_t MAX_BODY_BYTES = 4u << 20;
  static constexpr size_t MAX_DEPTH = 128;
  static constexpr size_t MAX_VALUES = 1u << 17;

 private:
  RequestWrapper() = default;
  void complete(platform::HttpResponse& response);
  void timedOut();
  void release();

  HttpCallback m_callback;
  platform::HttpRequestId m_request { 0 };
  platform::Runtime* m_runtime { nullptr };
  uint64_t m_timer { 0 };
};

}  // namespace dw
