#pragma once
// What the call layer, the request signer, the start-up tasks and the asset resolver need of the application
// shell, as a small interface the shell implements and registers at boot. Until it does (and in tests without a
// shell), shell() is nullptr and callers carry on without it, as they do when the shell cannot be reached.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"

namespace platform {
class LoaderQueue;
}

namespace dw {

class AmfManager;

class ShellServices {
 public:
  virtual ~ShellServices() = default;

  // The shell's stage, nullptr while there is none.
  virtual std::shared_ptr<platform::display::Stage> stage() = 0;
  // The screen host (the shell's top display layer): screens, popups, the splash and notices go on it.
  virtual std::shared_ptr<platform::display::DisplayObjectContainer> loader() = 0;
  // The message toast.
  virtual void showMessage(std::string_view text) = 0;
  // Shows or takes down the loading overlay; whether one is up.
  virtual void loading(bool show) {}
  virtual bool loadingShown() { return false; }
  // What a slow or failing call tells the player: on the loading overlay's status line while one is up (nullopt
  // clears the line), otherwise as a toast.
  virtual void callStatus(const std::optional<std::string>& text) {
    if (text) showMessage(*text);
  }
  // Puts a notice above everything the shell shows, the loading overlay and the error screen included, and keeps it
  // there while it stays up (the reconnect notice). Without a shell of its own, the notice goes on the screen host.
  virtual void showOnTop(const std::shared_ptr<platform::display::DisplayObject>& notice) {
    if (auto host = loader()) host->addChild(notice);
  }
  // A new instance of a clip of the client's art by its class name ("ReconnectNotice"); nullptr when the art
  // has none.
  virtual std::shared_ptr<platform::display::DisplayObjectContainer> makeArt(std::string_view className) = 0;
  // A loader queue of its own for a one-off fetch; nullptr when the shell has no loader.
  virtual std::shared_ptr<platform::LoaderQueue> getTempLoader() { return nullptr; }
  // The remote-call manager; nullptr until the initialisation made it.
  virtual AmfManager* amf() { return nullptr; }
};

// The registered shell, or nullptr.
ShellServices* shell();
// The shell registers itself (nullptr to unregister, as at shut-down).
void setShell(ShellServices* services);

}  // namespace dw
