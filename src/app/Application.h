#pragma once
// The client program: the runtime on the real clock, the stage, the renderer, the window (or none, headless), the
// window's input fed to the stage, the sound manager and the tweener. run() drives the runtime until the window
// closes, a signal arrives, or the frames asked for have run (then the snapshot, if asked, is saved).
//
// boot() loads the client's own art library from the content host and then puts the document object `main` on
// the stage, which boots the game (or, with --test-scene, shows the renderer's test movie).
//
// With --script the input script plays from the first frame the game shows, one step per frame; the client quits
// when it ends (exit code 0) or when a step fails (1, the reason logged). A script that cannot be read ends the
// run before anything starts (2).
#include <functional>
#include <memory>
#include <string>

#include "Options.h"
#include "ScriptPlayer.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/input/StageInput.h"
#include "platform/loader/AssetLoader.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Runtime.h"
#include "platform/sound/SoundManager.h"
#include "platform/store/Credentials.h"
#include "platform/store/LocalStore.h"
#include "platform/tween/Tweener.h"
#include "platform/window/Window.h"

namespace dw {
class main;
}

namespace dw::app {

class StartupNotice;

class Application {
 public:
  explicit Application(Options options);
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Returns the process exit code.
  int run();

  const Options& options() const { return m_options; }
  platform::Runtime& runtime() { return *m_runtime; }
  platform::display::Stage& stage() { return *m_stage; }
  const std::shared_ptr<platform::display::Stage>& stagePtr() const { return m_stage; }
  platform::Renderer& renderer() { return *m_renderer; }
  platform::SoundManager& sounds() { return *m_sounds; }
  platform::Tweener& tweens() { return *m_tweens; }
  // Null when headless.
  platform::Window* window() { return m_window.get(); }
  // What the stage shows instead of the game when it cannot start (null while it can).
  const std::shared_ptr<StartupNotice>& notice() const { return m_notice; }

  // Saves the stage as it is now (at stage size) as a PNG file.
  bool saveSnapshot(const std::string& path);
  // The document object once the game is on the stage; null before.
  const std::shared_ptr<main>& document() const { return m_main; }
  // The input script's player (null without --script).
  const ScriptPlayer* script() const { return m_script.get(); }
  // Called with the file name as the script wrote it, right after each of the script's pictures was saved, while
  // the stage still shows what the picture holds (the road tests check the texts on it).
  void setSnapshotObserver(std::function<void(const std::string& file)> observer) {
    m_snapshotObserver = std::move(observer);
  }

 protected:
  // Builds what the stage shows first.
  virtual void boot();

 private:
  void openWindow();
  void renderFrame();
  void frameDone();
  void applyViewport();
  void loadArtLibrary();
  void makeMain();
  void playScript();
  void showNotice(const std::string& title, const std::string& detail, bool retry);

  Options m_options;
  std::unique_ptr<platform::Runtime> m_runtime;
  std::shared_ptr<platform::display::Stage> m_stage;
  std::unique_ptr<platform::Renderer> m_renderer;
  std::unique_ptr<platform::SoundManager> m_sounds;
  std::unique_ptr<platform::Tweener> m_tweens;
  std::unique_ptr<platform::Window> m_window;
  std::unique_ptr<platform::StageInput> m_input;
  std::unique_ptr<platform::AssetLoader> m_assets;
  std::shared_ptr<platform::store::LocalStore> m_store;
  std::shared_ptr<platform::store::CredentialStore> m_credentials;
  std::shared_ptr<main> m_main;
  std::unique_ptr<ScriptPlayer> m_script;
  std::function<void(const std::string& file)> m_snapshotObserver;
  std::vector<ScriptCommand> m_scriptCommands;
  std::shared_ptr<StartupNotice> m_notice;
  platform::display::BitmapData m_frame;
  platform::ListenerId m_poller { 0 };
  int64_t m_framesRun { 0 };
  int m_exitCode { 0 };
};

}  // namespace dw::app
