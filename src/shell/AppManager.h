#pragma once
// Drives the client from boot to the login screen: restores the desktop window's bounds, shows the splash screen,
// runs the start-up tasks one after another (each slot an equal share of the splash bar; a failed task is passed
// over; an empty slot counts in the shares but never completes), and 200 ms after the last task opens the login
// screen (the chain itself is a TaskRunner). Afterwards it only holds `main` for code that was given none (AppManager::getInstance().main).
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Stage.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/LocalStore.h"
#include "platform/window/Window.h"
#include "tasks/ITask.h"
#include "tasks/StartupChain.h"
#include "tasks/TaskRunner.h"

namespace dw {

class main;

// What the window bounds keeper needs of the native window; WindowAdapter below serves platform::Window.
class AppWindow {
 public:
  virtual ~AppWindow() = default;
  virtual bool isOpen() const = 0;
  virtual platform::WindowBounds bounds() const = 0;
  virtual void setBounds(const platform::WindowBounds& bounds) = 0;
  virtual platform::DisplayState displayState() const = 0;
  virtual void maximize() = 0;
  // Empty when the screens cannot be listed.
  virtual std::vector<platform::ScreenInfo> screens() const = 0;
  // Set by the keeper: a resize, move or display-state change; the window is closing.
  std::function<void()> onChange;
  std::function<void()> onClosing;
};

class AppManager {
 public:
  static constexpr const char* WINDOW_STORE = "vey_window";
  static constexpr int64_t WINDOW_SAVE_DELAY_MS = 500;
  static constexpr int MIN_WINDOW_WIDTH = 400, MIN_WINDOW_HEIGHT = 300;
  // The splash screen's registered name, also the class of its art in the client's art library.
  static constexpr const char* SPLASH_ART = "Panels.SplashScreen";

  // The start-up chain (tasks/StartupChain.h): initialisation, an empty slot, version check, game data, name
  // colours, event images, storage wipe, patch step.
  using TaskMaker = StartupChain::TaskMaker;
  using Chain = StartupChain::Chain;
  static constexpr int CHAIN_SLOTS = StartupChain::SLOTS;
  static Chain& startupChain() { return StartupChain::chain(); }
  static bool setStartupTask(int slot, TaskMaker maker) { return StartupChain::set(slot, std::move(maker)); }

  // Makes the instance and starts the chain; a second call does nothing. The window is the desktop window whose
  // bounds are kept (none on mobile and headless runs).
  static void boot(dw::main& shell, platform::display::Stage& stage, std::shared_ptr<AppWindow> window = nullptr,
                   std::optional<Chain> chain = std::nullopt);
  // Throws std::logic_error("Not instantiated") before boot.
  static AppManager& getInstance();
  static bool exists() { return s_instance != nullptr; }
  // Forgets the instance (tests, and the program at shut-down).
  static void reset();

  // Throws std::logic_error("Cannot reinstantiate AppManager") when an instance exists already.
  AppManager(dw::main& shell, platform::display::Stage& stage);
  ~AppManager();

  dw::main& main;
  // The splash while the chain runs (null once the login screen is open).
  std::shared_ptr<ProgressSink> splash() const { return m_runner ? m_runner->splash() : nullptr; }
  int tasksCount() const { return m_tasksCount; }
  int tasksCompleted() const { return m_runner ? m_runner->completed() : 0; }
  // Writes the window's bounds to the store now (nothing while minimised or closed).
  void saveWindow();

 private:
  void restoreWindow();
  void run(Chain chain);
  platform::store::LocalStore* store() const;

  static inline AppManager* s_instance = nullptr;
  static inline std::shared_ptr<AppWindow> s_gameWindow;
  static inline platform::TimerId s_windowSaveTimer = 0;

  platform::display::Stage& m_stage;
  std::shared_ptr<TaskRunner> m_runner;
  int m_tasksCount { 0 };
  std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
};

// The keeper's view of platform::Window. It chains the window's own notices, so the program's handlers still run.
class WindowAdapter : public AppWindow {
 public:
  explicit WindowAdapter(platform::Window& window);
  bool isOpen() const override { return m_window.isOpen(); }
  platform::WindowBounds bounds() const override { return m_window.bounds(); }
  void setBounds(const platform::WindowBounds& b) override { m_window.setBounds(b); }
  platform::DisplayState displayState() const override { return m_window.displayState(); }
  void maximize() override { m_window.maximize(); }
  std::vector<platform::ScreenInfo> screens() const override { return m_window.screens(); }

 private:
  platform::Window& m_window;
};

}  // namespace dw
