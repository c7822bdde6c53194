#pragma once
// Settings of a deployment that the client must not carry in its source: the game's web host and the key that
// signs requests (shared with the server). Each comes from the environment (DUSKWARDEN_WEB_HOST,
// DUSKWARDEN_SIGNING_KEY) or else from the JSON file named by DUSKWARDEN_CONFIG ({"web_host": ..., "signing_key":
// ...}); a setting found nowhere is empty. Values are read once, on first use, and kept. The signing key is never
// logged.
#include <string>
#include <string_view>

namespace dw {

class Deployment {
 public:
  // "https://host[:port]" without a trailing "/"; "" when unset.
  static const std::string& webHost();
  // The web host followed by a path ("/amf", "/downloads/manifest.json").
  static std::string webAddress(std::string_view path);
  // "" when unset: then nothing is signed.
  static const std::string& signingKey();

  // The key that decrypts the queued AMF client's encrypted reply texts (DUSKWARDEN_QUEUED_REPLY_KEY or
  // "queued_reply_key"; shared with the server). "" when unset. Never logged.
  static const std::string& queuedReplyKey();

  // The program or a test setting a value directly (takes precedence over environment and file).
  static void setWebHost(std::string host);
  static void setSigningKey(std::string key);
  static void setQueuedReplyKey(std::string key);
};

}  // namespace dw
