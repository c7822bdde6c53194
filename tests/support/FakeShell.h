#pragma once
// A stand-in for the application shell in tests: a stage, a screen host on it, the messages shown, and art made
// in code for the clips the call layer asks for ("ReconnectNotice" with txt_msg and btn_reconnect).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/ShellServices.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

namespace dw::test {

class FakeShell : public ShellServices {
 public:
  using ArtFactory = std::function<std::shared_ptr<platform::display::DisplayObjectContainer>()>;

  explicit FakeShell(platform::Runtime* runtime = nullptr);
  ~FakeShell() override;

  // Registers as the shell (and unregisters in the destructor).
  void install();

  std::shared_ptr<platform::display::Stage> stage() override { return m_stage; }
  std::shared_ptr<platform::display::DisplayObjectContainer> loader() override { return m_loader; }
  void showMessage(std::string_view text) override;
  std::shared_ptr<platform::display::DisplayObjectContainer> makeArt(std::string_view className) override;

  // Replaces (or, with an empty factory, removes) the art of a class name.
  void setArt(std::string className, ArtFactory factory);

  std::shared_ptr<platform::display::Stage> m_stage;
  std::shared_ptr<platform::display::DisplayObjectContainer> m_loader;
  std::vector<std::string> messages;
  // Time on the runtime's clock of every message, in order.
  std::vector<int64_t> messageTimes;

 private:
  platform::Runtime* m_runtime;
  std::map<std::string, ArtFactory, std::less<>> m_art;
  bool m_installed { false };
};

// The notice's art: a clip with a text field txt_msg and a button btn_reconnect.
std::shared_ptr<platform::display::DisplayObjectContainer> makeReconnectNoticeArt();

// Start-up screen art: progressBar (titleTxt, loadingIcon.progressbarNow drawn at twice its width), bg, versionTxt
// and, unless left out, a red logo of 200 x 100 at (100, 100).
std::shared_ptr<platform::display::DisplayObjectContainer> makeSplashArt(bool withLogo = true);

}  // namespace dw::test
