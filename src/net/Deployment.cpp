/*
 * Finds the web host and the two keys, first in the environment and then in a JSON file, and keeps
 * each one after its first use. The getters share one Settings object with the setters, so a value
 * set directly fills the same slot and the search is skipped.
 */
#include "net/Deployment.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/log/Log.h"
#include "platform/value/Value.h"

namespace dw {
namespace {

// An empty optional means "not looked up yet", while an optional holding "" means "looked up or
// set, and empty". A missing setting is therefore searched for only once.
struct Settings {
  std::optional<std::string> webHost;
  std::optional<std::string> signingKey;
  std::optional<std::string> queuedReplyKey;
};

Settings& settings() {
  static Settings s;
  return s;
}

const platform::Value& configFile() {
  // The lambda runs once, on first use. An unset path, an unreadable file and a text that is no
  // JSON object all end as an empty object, so look-ups go on and simply find nothing.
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

std::string lookUp(const char* variable, std::string_view key) {
  // A variable that exists but is empty counts as unset, and the file is asked instead.
  if (const char* v = std::getenv(variable); v && *v) return v;
  return platform::getString(configFile(), key);
}

// Paths bring their own leading slash, so "host//" is cut to "host" and joining "/crew" gives
// "host/crew", not a doubled slash.
std::string withoutTrailingSlash(std::string host) {
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

}  // namespace

const std::string& Deployment::webHost() {
  auto& s = settings().webHost;
  if (!s) s = withoutTrailingSlash(lookUp("DUSKWARDEN_WEB_HOST", "web_host"));
  return *s;
}

std::string Deployment::webAddress(std::string_view path) { return webHost() + std::string(path); }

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

void Deployment::setQueuedReplyKey(std::string key) { settings().queuedReplyKey = std::move(key); }

// Trims like the getter's look-up does, so webAddress can join both kinds of host the same way.
void Deployment::setWebHost(std::string host) { settings().webHost = withoutTrailingSlash(std::move(host)); }
void Deployment::setSigningKey(std::string key) { settings().signingKey = std::move(key); }

}  // namespace dw
