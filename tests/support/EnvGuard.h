/*
 * Notes a variable's value before changing it, and restores all noted values when the guard is
 * destroyed.
 */
#pragma once
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace dw::test {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  EnvGuard() = default;
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;
  void set(const char* name, const std::string& value) {
    remember(name);
    ::setenv(name, value.c_str(), 1);
  }
  void unset(const char* name) {
    remember(name);
    ::unsetenv(name);
  }
  ~EnvGuard() {
    for (auto& [name, value] : m_saved) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  void remember(const char* name) {
    // Only the first change counts: with A at 1, setting it to 2 and then 3 still restores 1.
    if (m_saved.count(name)) return;
    const char* old = std::getenv(name);
    // An empty optional means the variable was not set, so the destructor removes it.
    m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  std::map<std::string, std::optional<std::string>> m_saved;
};

}  // namespace dw::test
