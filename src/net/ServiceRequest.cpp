/*
 * Builds request paths and sends them, and makes the check values and random texts for request
 * bodies. A value that cannot be encoded marks its PathPart as refused, joinPath() then gives no
 * path, and post() answers with an error in place of a request. Callers thus learn of a bad
 * segment through their usual callback.
 */
#include "net/ServiceRequest.h"

#include "Storage/Character.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Random.h"
#include "platform/log/Log.h"
#include "platform/net/UrlEncode.h"
#include "platform/runtime/Runtime.h"

namespace dw::service {

PathPart PathPart::segment(const platform::Value& value) {
  PathPart part;
  std::optional<std::string> encoded = platform::url::encodeSegment(platform::toString(value));
  part.m_refused = !encoded;
  if (encoded) part.m_text = std::move(*encoded);
  return part;
}

std::optional<std::string> joinPath(std::initializer_list<PathPart> parts) {
  std::string path;
  for (const PathPart& part : parts) {
    if (part.refused()) return std::nullopt;
    path += part.text();
  }
  return path;
}

platform::HttpHeaders fixedHeaders() {
  return {
    { "Accept", "application/json" },
    { "Content-Type", "application/json" },
    { "Agent", "Duskwarden " + Character::build_num },
  };
}

void post(const std::string& base, std::initializer_list<PathPart> path, const platform::Value& body,
          HttpCallback callback, const platform::HttpHeaders& headers, std::string_view service) {
  std::optional<std::string> joined = joinPath(path);
  if (joined) {
    Http::post(base + *joined, body, std::move(callback), headers);
    return;
  }
  std::string error = std::string(service) + ": a path segment of only dots is not sent";
  platform::Log::warning(error);
  if (!callback) return;
  auto answer = [callback = std::move(callback), error] { callback(std::nullopt, error); };
  if (platform::Runtime* runtime = platform::Runtime::current()) {
    // The zero timeout lets post() return before the callback runs, as with a real request.
    runtime->setTimeout(0, std::move(answer));
  } else {
    // With no runtime there is no timer, so the callback runs before post() returns.
    answer();
  }
}

std::string checkValue(std::initializer_list<platform::Value> values) {
  std::string joined;
  bool first = true;
  for (const platform::Value& v : values) {
    // The separator keeps the borders between values: 1 and 23 give "1|23", 12 and 3 give "12|3".
    // The order of the values counts too.
    if (!first) joined += '|';
    joined += platform::toString(v);
    first = false;
  }
  return platform::crypto::md5Hex(joined);
}

std::string randomText(size_t length) {
  static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  // Skipped bytes can leave the text short, so another batch is drawn until it is full. If the
  // random source fails, the text ends where it stands.
  while (out.size() < length) {
    auto bytes = platform::crypto::randomBytes(length);
    if (!bytes) break;
    // Bytes of 248 and up would favour the first letters; they are skipped.
    for (uint8_t b : bytes.value()) {
      // 248 is 4 times 62, so each character has exactly four byte values; 248 itself would give
      // "A" a fifth.
      if (b < 248 && out.size() < length) out += alphabet[b % alphabet.size()];
    }
  }
  return out;
}

}  // namespace dw::service
