#pragma once
// Opening web pages in the system browser. Only http and https addresses are opened; everything else is refused,
// so an address from the server can never start a program or open a local file.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Browser {
 public:
  virtual ~Browser() = default;
  // Opens the address in a new browser window; false when it is refused or cannot be handed over.
  virtual bool open(const std::string& url) = 0;

  // The browser the client uses: the system browser unless another was installed (tests install a fake).
  static Browser& current();
  static void setCurrent(std::shared_ptr<Browser> browser);
};

// Whether an address may be opened: "http://" or "https://" (any letter case), a host, no blanks or control
// characters.
bool isWebAddress(std::string_view url);

// The desktop's opener ("xdg-open" by default), started with the address as its one argument, never through a
// shell. It does not wait for the browser.
class SystemBrowser final : public Browser {
 public:
  explicit SystemBrowser(std::string opener = "xdg-open") : m_opener(std::move(opener)) {}
  bool open(const std::string& url) override;

 private:
  std::string m_opener;
};

// Records what would be opened, for tests.
class RecordingBrowser final : public Browser {
 public:
  bool open(const std::string& url) override;
  const std::vector<std::string>& opened() const { return m_opened; }
  const std::vector<std::string>& refused() const { return m_refused; }
  void clear() {
    m_opened.clear();
    m_refused.clear();
  }

 private:
  std::vector<std::string> m_opened;
  std::vector<std::string> m_refused;
};

}  // namespace platform
