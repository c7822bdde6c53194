#pragma once
// Protected credential storage: secrets (a saved password, a room password) kept by the desktop's secret service,
// never in a plain file. Where no secret service answers, nothing secret is saved: NoCredentialStore refuses every
// save with a message, so the caller can tell the player and keep the secret for this run only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace platform::store {

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  // Whether secrets can be kept at all.
  virtual bool available() const = 0;
  // What keeps the secrets, for the log ("secret service", "none", "memory").
  virtual std::string kind() const = 0;

  virtual Result<void> save(std::string_view name, std::string_view secret) = 0;
  // The secret under the name; no value when none is saved.
  virtual Result<std::optional<std::string>> load(std::string_view name) = 0;
  // Forgets the secret; one that is not there is not an error.
  virtual Result<void> remove(std::string_view name) = 0;

  // The credential store the game uses. Until the application installs one (at start, with the result of
  // openCredentialStore()), a NoCredentialStore: nothing secret is kept.
  static std::shared_ptr<CredentialStore> current();
  static void setCurrent(std::shared_ptr<CredentialStore> store);
};

// The platform's protected storage for this application: the secret service (over libsecret) when one answers on
// the session bus, else a NoCredentialStore. May wait briefly on the bus; call it once at start-up.
std::unique_ptr<CredentialStore> openCredentialStore(std::string_view application = "duskwarden");

// The secret service alone; an error when it is not built in or does not answer.
Result<std::unique_ptr<CredentialStore>> openSecretService(std::string_view application);

// Nothing is kept: saves fail with a clear message, loads find nothing, removes succeed.
class NoCredentialStore final : public CredentialStore {
 public:
  explicit NoCredentialStore(std::string reason = "this platform offers no protected storage")
      : m_reason(std::move(reason)) {}
  bool available() const override { return false; }
  std::string kind() const override { return "none"; }
  Result<void> save(std::string_view name, std::string_view secret) override;
  Result<std::optional<std::string>> load(std::string_view name) override;
  Result<void> remove(std::string_view name) override;
  const std::string& reason() const { return m_reason; }

 private:
  std::string m_reason;
};

// Keeps secrets in memory for tests; can be switched to failing to test a caller's error path.
class MemoryCredentialStore final : public CredentialStore {
 public:
  ~MemoryCredentialStore() override;
  bool available() const override { return true; }
  std::string kind() const override { return "memory"; }
  Result<void> save(std::string_view name, std::string_view secret) override;
  Result<std::optional<std::string>> load(std::string_view name) override;
  Result<void> remove(std::string_view name) override;

  void setFailing(bool failing) { m_failing = failing; }
  size_t size() const { return m_secrets.size(); }

 private:
  std::map<std::string, std::string, std::less<>> m_secrets;
  bool m_failing = false;
};

}  // namespace platform::store
