/*
 * Resolves the deployment's settings into one record that Deployment and DeploymentCoop share. A
 * Deployment getter fills its slot on first use through lookUp, which asks the environment before
 * the JSON file, and later calls return the kept string. A setter fills or overwrites the slot, so
 * neither source is asked for it again. The co-op functions keep only what was set and otherwise
 * look up at each call.
 */
#include "com/net/Deployment.h"

#include "com/net/DeploymentCoop.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/crypto/Digest.h"
#include "platform/log/Log.h"
#include "platform/value/Value.h"

namespace dw {
namespace {

// For the optionals, no value means not looked up yet, while an empty string is a final answer
// that is not looked up again. The co-op strings lack that distinction: empty there means ask the
// environment and the file.
struct Settings {
  std::optional<std::string> webHost;
  std::optional<std::string> chatHost;
  std::optional<std::string> pvpHost;
  std::optional<std::string> signingKey;
  std::optional<std::string> queuedReplyKey;
  std::optional<std::string> digestAlgorithm;
  std::optional<std::string> digestKey;
  std::string coopScheme, coopPort;
};

constexpr std::string_view SHA256 = "sha256";
constexpr std::string_view HMAC_SHA256 = "hmac-sha256";

Settings& settings() {
  static Settings s;
  return s;
}

// The file is read on the first call only and the outcome is kept even on failure, so an
// unreadable or malformed file is warned about once and then acts as an empty object.
const platform::Value& configFile() {
  static const platform::Value config = [] {
    const char* path = std::getenv("DUSKWARDEN_CONFIG");
    if (!path || !*path) return platform::Value::object();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      platform::Log::warning(std::string("deployment: cannot read ") + path);
      return platform::Value::object();
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    platform::Value parsed = platform::parseJson(text.str(), &error);
    if (!parsed.is_object()) {
      platform::Log::warning(std::string("deployment: ") + path + " is not a JSON object");
      return platform::Value::object();
    }
    return parsed;
  }();
  return config;
}

// A variable that is set but empty counts as unset, so the file's value still applies.
std::string lookUp(const char* variable, std::string_view key) {
  if (const char* v = std::getenv(variable); v && *v) return v;
  return platform::getString(configFile(), key);
}

std::string withoutTrailingSlash(std::string host) {
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

}  // namespace

// The reference points into the shared record, so a later setWebHost changes the text that an
// earlier caller still holds.
const std::string& Deployment::webHost() {
  auto& s = settings().webHost;
  if (!s) s = withoutTrailingSlash(lookUp("DUSKWARDEN_WEB_HOST", "web_host"));
  return *s;
}

std::string Deployment::webAddress(std::string_view path) { return webHost() + std::string(path); }

const std::string& Deployment::chatHost() {
  auto& s = settings().chatHost;
  if (!s) s = withoutTrailingSlash(lookUp("DUSKWARDEN_CHAT_HOST", "chat_host"));
  // The slot keeps the empty string rather than a copy of the web host, so a later setWebHost also
  // moves the chat address.
  return s->empty() ? webHost() : *s;
}

const std::string& Deployment::pvpHost() {
  auto& s = settings().pvpHost;
  if (!s) s = withoutTrailingSlash(lookUp("DUSKWARDEN_PVP_HOST", "pvp_host"));
  return s->empty() ? webHost() : *s;
}

const std::string& Deployment::signingKey() {
  auto& s = settings().signingKey;
  if (!s) s = lookUp("DUSKWARDEN_SIGNING_KEY", "signing_key");
  return *s;
}

const std::string& Deployment::queuedReplyKey() {
  auto& s = settings().queuedReplyKey;
  if (!s) s = lookUp("DUSKWARDEN_QUEUED_REPLY_KEY", "queued_reply_key");
  return *s;
}

// An empty key is kept as a value too: it switches the setting off instead of returning it to the
// environment and file.
void Deployment::setQueuedReplyKey(std::string key) { settings().queuedReplyKey = std::move(key); }

const std::string& Deployment::resultDigestKey() {
  auto& s = settings().digestKey;
  if (!s) s = lookUp("DUSKWARDEN_RESULT_DIGEST_KEY", "result_digest_key");
  return *s;
}

const std::string& Deployment::resultDigestAlgorithm() {
  auto& s = settings().digestAlgorithm;
  if (!s) {
    std::string name = lookUp("DUSKWARDEN_RESULT_DIGEST", "result_digest");
    if (!name.empty() && name != SHA256 && name != HMAC_SHA256) {
      platform::Log::warning("deployment: unknown result digest \"" + name + "\", taking the default");
      name.clear();
    }
    // Without a usable name the key decides, so the key is resolved before the algorithm is kept.
    if (name.empty()) name = resultDigestKey().empty() ? SHA256 : HMAC_SHA256;
    s = name;
  }
  return *s;
}

std::string Deployment::resultDigest(std::string_view text) {
  if (resultDigestAlgorithm() == HMAC_SHA256) return platform::crypto::hmacSha256Hex(resultDigestKey(), text);
  return platform::crypto::sha256Hex(text);
}

void Deployment::setResultDigest(std::string algorithm, std::string key) {
  settings().digestKey = std::move(key);
  // The kept algorithm may have been derived from the former key. Dropping it makes the next call
  // work it out again when no algorithm is given here.
  settings().digestAlgorithm.reset();
  if (!algorithm.empty()) settings().digestAlgorithm = std::move(algorithm);
}

std::string DeploymentCoop::scheme() {
  std::string scheme = settings().coopScheme;
  if (scheme.empty()) scheme = lookUp("DUSKWARDEN_COOP_SCHEME", "coop_scheme");
  // The match is exact: "WSS" is logged and still ends as "wss", while an empty scheme gives "wss"
  // without a warning.
  if (scheme == "ws" || scheme == "wss") return scheme;
  if (!scheme.empty()) platform::Log::warning("deployment: unknown co-op scheme \"" + scheme + "\", taking wss");
  return "wss";
}

std::string DeploymentCoop::port() {
  if (!settings().coopPort.empty()) return settings().coopPort;
  return lookUp("DUSKWARDEN_COOP_PORT", "coop_port");
}

void DeploymentCoop::set(std::string scheme, std::string port) {
  settings().coopScheme = std::move(scheme);
  settings().coopPort = std::move(port);
}

void Deployment::setChatHost(std::string host) { settings().chatHost = withoutTrailingSlash(std::move(host)); }
void Deployment::setPvpHost(std::string host) { settings().pvpHost = withoutTrailingSlash(std::move(host)); }

void Deployment::setWebHost(std::string host) { settings().webHost = withoutTrailingSlash(std::move(host)); }
void Deployment::setSigningKey(std::string key) { settings().signingKey = std::move(key); }

}  // namespace dw
