#pragma once
// Signed header values for the server: "rid" on every AMF call and "X-Request-Id" on every request to the clan
// service. Each carries a counter, figures of the player's recent input (time since the last press or key, the
// last press position, mouse moves between inputs, the press before) and a truncated HMAC-SHA256 signature whose
// key is a deployment setting (Deployment::signingKey). Without a key, or without a session key or token, the
// signature field is empty. The input figures come from the shell's stage, listened to in the capture phase from
// the first use on.
#include <string>
#include <string_view>

#include "platform/net/http/HttpClient.h"

namespace dw {

class HttpCache {
 public:
  static constexpr const char* AMF_HEADER = "rid";
  static constexpr const char* TAG = "X-Request-Id";
  static constexpr size_t TAG_LEN = 32;

  // The "rid" value of one AMF call: counter "." idle "." signature.
  static std::string amf(std::string_view callName, std::string_view sessionKey);
  // A copy of the headers with "X-Request-Id" added last: counter.idle.x.y.signature.span.px.py.gap.
  static platform::HttpHeaders apply(std::string_view url, const platform::HttpHeaders& headers = {});
  // Starts signing clan requests with the service's access token.
  static void open(std::string token = "");
  // Stops listening to the stage and forgets the token and the input figures (the positions stay).
  static void close();
  // The last "X-Request-Id" value made ("" before the first).
  static const std::string& peek();

  // The path of a request address: from the first "/" after "://", without the query, without trailing "/".
  static std::string route(std::string_view url);
  // First TAG_LEN hexadecimal characters of HMAC-SHA256(key, message); "" without a key.
  static std::string digest(std::string_view key, std::string_view message);

  // Input handling, as the stage listeners call it (public for the shell's own input paths and for tests).
  static void mark(bool press, double stageX = 0, double stageY = 0);
  static void ping();
};

}  // namespace dw
