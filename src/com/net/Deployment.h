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
  // The chat channels' host, "https://host[:port]" (DUSKWARDEN_CHAT_HOST or "chat_host"); the web host when unset.
  static const std::string& chatHost();
  // The PvP channel's host, "https://host[:port]" (DUSKWARDEN_PVP_HOST or "pvp_host"); the web host when unset.
  static const std::string& pvpHost();
  // "" when unset: then nothing is signed.
  static const std::string& signingKey();

  // The key that decrypts the queued AMF client's encrypted reply texts (DUSKWARDEN_QUEUED_REPLY_KEY or
  // "queued_reply_key"; shared with the server). "" when unset. Never logged.
  static const std::string& queuedReplyKey();

  // The result digest that the server checks on battle starts and results: its algorithm
  // (DUSKWARDEN_RESULT_DIGEST or "result_digest": "sha256" or "hmac-sha256") and key (DUSKWARDEN_RESULT_DIGEST_KEY or
  // "result_digest_key", never logged). Unset, the algorithm is "hmac-sha256" when a key is set and "sha256"
  // otherwise; an unknown name is logged and the default taken.
  static const std::string& resultDigestAlgorithm();
  static const std::string& resultDigestKey();
  // The digest of a text in lower-case hexadecimal, by the deployment's algorithm and key.
  static std::string resultDigest(std::string_view text);

  // The program or a test setting a value directly (takes precedence over environment and file).
  static void setWebHost(std::string host);
  static void setChatHost(std::string host);
  static void setPvpHost(std::string host);
  static void setSigningKey(std::string key);
  static void setQueuedReplyKey(std::string key);
  static void setResultDigest(std::string algorithm, std::string key);
};

}  // namespace dw
