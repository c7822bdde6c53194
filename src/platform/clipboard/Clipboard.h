#pragma once
// Writing text to the system clipboard. Headless runs (and tests) keep the text in memory; a client with a window
// installs the window system's clipboard, which exists only while the video subsystem is up.
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Puts the text on the clipboard; false when the clipboard refused it.
  virtual bool setText(std::string_view text) = 0;
  // The clipboard's text, "" when it holds none.
  virtual std::string text() const = 0;

  // The clipboard the client uses: an in-memory one unless another was installed.
  static Clipboard& current();
  static void setCurrent(std::shared_ptr<Clipboard> clipboard);
};

// Keeps the text for the run.
class MemoryClipboard final : public Clipboard {
 public:
  bool setText(std::string_view text) override {
    m_text = text;
    return true;
  }
  std::string text() const override { return m_text; }

 private:
  std::string m_text;
};

// The window system's clipboard (SDL); install it once a window is open.
class SystemClipboard final : public Clipboard {
 public:
  bool setText(std::string_view text) override;
  std::string text() const override;
};

}  // namespace platform
