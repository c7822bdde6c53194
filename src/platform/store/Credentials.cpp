/*
 * Keeps secrets by name behind one interface, with a store that refuses, one in memory, and one
 * over libsecret that is built only with DW_HAVE_LIBSECRET. openCredentialStore() tries the secret
 * service and falls back to the refusing store, so its caller gets a store either way. Opening
 * does not install it: that takes setCurrent(), after which current() hands the same store to the
 * whole process. Failures come back as Result errors with a readable message, while a name without
 * a secret is a success holding an empty optional.
 */
#include "platform/store/Credentials.h"

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>

#include "platform/crypto/Random.h"
#include "platform/log/Log.h"

#ifdef DW_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace platform::store {

namespace {
// Guards the pointer alone, not calls made on the store. current() returns a shared copy, so a
// store that is replaced lives on until its last user lets go.
std::mutex g_currentMutex;
std::shared_ptr<CredentialStore> g_current;
}  // namespace

std::shared_ptr<CredentialStore> CredentialStore::current() {
  std::lock_guard lock(g_currentMutex);
  // Made on first use, and again if setCurrent() was given null, so callers need no null check.
  if (!g_current) g_current = std::make_shared<NoCredentialStore>("no protected storage was set up");
  return g_current;
}

void CredentialStore::setCurrent(std::shared_ptr<CredentialStore> store) {
  std::lock_guard lock(g_currentMutex);
  g_current = std::move(store);
}

Result<void> NoCredentialStore::save(std::string_view name, std::string_view) {
  // The message names the entry and the reason, but never the secret.
  return fail("\"" + std::string(name) + "\" was not saved: " + m_reason);
}

Result<std::optional<std::string>> NoCredentialStore::load(std::string_view) { return std::optional<std::string>(); }

Result<void> NoCredentialStore::remove(std::string_view) { return {}; }

MemoryCredentialStore::~MemoryCredentialStore() {
  // A string's own destructor frees its memory without overwriting it.
  for (auto& entry : m_secrets) crypto::secureClear(entry.second);
}

Result<void> MemoryCredentialStore::save(std::string_view name, std::string_view secret) {
  if (m_failing) return fail("the credential store failed");
  auto& slot = m_secrets[std::string(name)];
  // The old secret is cleared before the assignment, which may move to a new buffer and leave the
  // old text behind in freed memory.
  crypto::secureClear(slot);
  slot = secret;
  return {};
}

Result<std::optional<std::string>> MemoryCredentialStore::load(std::string_view name) {
  if (m_failing) return fail("the credential store failed");
  auto found = m_secrets.find(name);
  // Not found is a success without a value; an error is kept for a store that failed.
  if (found == m_secrets.end()) return std::optional<std::string>();
  return std::optional<std::string>(found->second);
}

Result<void> MemoryCredentialStore::remove(std::string_view name) {
  if (m_failing) return fail("the credential store failed");
  if (auto found = m_secrets.find(name); found != m_secrets.end()) {
    crypto::secureClear(found->second);
    m_secrets.erase(found);
  }
  return {};
}

#ifdef DW_HAVE_LIBSECRET
namespace {

// Static, because callers keep only the pointer. The entry with the null name ends the attribute
// list, and the two names before it must match those passed in save(), load() and remove().
const SecretSchema* schema() {
  static const SecretSchema kSchema = { "duskwarden.Credential",
                                        SECRET_SCHEMA_NONE,
                                        {
                                            { "application", SECRET_SCHEMA_ATTRIBUTE_STRING },
                                            { "name", SECRET_SCHEMA_ATTRIBUTE_STRING },
                                            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr };
  return &kSchema;
}

// Takes over the error: copies its text, frees it and nulls the caller's pointer. The fallback is
// used when there is no error or it has no text.
std::string takeError(GError*& error, const char* fallback) {
  std::string message = error && error->message ? error->message : fallback;
  if (error) g_error_free(error);
  error = nullptr;
  return message;
}

// Without a session bus address or its usual socket, asking would only wait for an autolaunch that cannot work.
bool sessionBusPresent() {
  // A variable that is set but empty does not count, and the socket is tried next.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat info {};
  // With XDG_RUNTIME_DIR at /run/user/1000 this looks for /run/user/1000/bus. It shows that the
  // path exists, not that anything answers there.
  return runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0;
}

class SecretServiceStore final : public CredentialStore {
 public:
  explicit SecretServiceStore(std::string application) : m_application(std::move(application)) {}
  // openSecretService() hands out a store only after a look-up has succeeded, so there is no need
  // to ask again.
  bool available() const override { return true; }
  std::string kind() const override { return "secret service"; }

  Result<void> save(std::string_view name, std::string_view secret) override {
    // The C interface needs a terminated string, which a string_view does not promise.
    const std::string key(name);
    const std::string value(secret);
    const std::string label = m_application + " " + key;
    GError* error = nullptr;
    // Application and name together identify the entry, so saving the same name again replaces the
    // secret. The label is only for display.
    const gboolean ok =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr, &error,
                                   "application", m_application.c_str(), "name", key.c_str(), nullptr);
    std::string scrub = value;
    crypto::secureClear(scrub);
    // A refusal may come without an error object, hence both tests and the fallback text.
    if (!ok || error) return fail("the secret service did not save \"" + key + "\": " + takeError(error, "refused"));
    return {};
  }

  Result<std::optional<std::string>> load(std::string_view name) override {
    const std::string key(name);
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "application", m_application.c_str(), "name",
                                               key.c_str(), nullptr);
    // Tested before the result, since null alone means only that nothing is stored.
    if (error) {
      if (found) secret_password_free(found);
      return fail("the secret service did not answer for \"" + key + "\": " + takeError(error, "failed"));
    }
    if (!found) return std::optional<std::string>();
    std::optional<std::string> out { std::string(found) };
    secret_password_free(found);  // clears the memory before freeing it
    return out;
  }

  Result<void> remove(std::string_view name) override {
    const std::string key(name);
    GError* error = nullptr;
    // The return value is not used: false without an error means there was nothing to remove,
    // which counts as success.
    secret_password_clear_sync(schema(), nullptr, &error, "application", m_application.c_str(), "name", key.c_str(),
                               nullptr);
    if (error) return fail("the secret service did not forget \"" + key + "\": " + takeError(error, "failed"));
    return {};
  }

 private:
  std::string m_application;
};

}  // namespace
#endif

Result<std::unique_ptr<CredentialStore>> openSecretService(std::string_view application) {
#ifdef DW_HAVE_LIBSECRET
  if (!sessionBusPresent()) return fail("no session bus, so no secret service");
  // A look-up of a name nobody saves tells whether a secret service answers at all.
  auto store = std::make_unique<SecretServiceStore>(std::string(application));
  // An empty answer is what is hoped for here; only an error means no service. It is wrapped again
  // because the two Result types differ.
  if (auto probe = store->load("\x01probe"); !probe) return Error { probe.error() };
  return std::unique_ptr<CredentialStore>(std::move(store));
#else
  (void)application;
  return fail("built without secret service support");
#endif
}

std::unique_ptr<CredentialStore> openCredentialStore(std::string_view application) {
  auto service = openSecretService(application);
  if (service) return std::move(*service);
  Log::info("protected storage: none (" + service.error() + "); secrets will not be saved");
  // The reason travels on into later save messages, such as: "x" was not saved: no secret service
  // answers (no session bus, so no secret service).
  return std::make_unique<NoCredentialStore>("no secret service answers (" + service.error() + ")");
}

}  // namespace platform::store
