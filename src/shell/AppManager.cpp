/*
 * Boots the client and keeps the desktop window's bounds from one run to the next. boot() makes
 * the single instance, puts the stored bounds back and hands the chain to a TaskRunner, whose
 * completion opens the login panel. From then on a window notice restarts a short timer that ends
 * in saveWindow(), while closing saves at once. The window and the timer id are static, so the
 * window handlers look the instance up when they fire instead of holding it. reset() detaches
 * those handlers and the timer before it deletes the instance.
 */
#include "shell/AppManager.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"
#include "tasks/TaskEvent.h"
#include "tasks/core/ImageDownloadTask.h"

namespace dw {

using platform::WindowBounds;

namespace {

// The event images' task asks the shell for its loader and its remote-call manager.
const bool imageDownloadRegistered =
    AppManager::setStartupTask(6, [](dw::main& shell, platform::display::Stage&) -> std::shared_ptr<ITask> {
      return ImageDownloadTask::create(shell);
    });

}  // namespace

AppManager::AppManager(dw::main& shell, platform::display::Stage& stage) : main(shell), m_stage(stage) {
  if (s_instance) throw std::logic_error("Cannot reinstantiate AppManager");
  s_instance = this;
}

AppManager::~AppManager() {
  *m_alive = false;
  if (s_instance == this) s_instance = nullptr;
}

void AppManager::boot(dw::main& shell, platform::display::Stage& stage, std::shared_ptr<AppWindow> window,
                      std::optional<Chain> chain) {
  // A repeated boot leaves here, before its window could replace the one already kept.
  if (s_instance) return;
  // The instance lives for the whole run; reset() ends it.
  auto* manager = new AppManager(shell, stage);
  s_gameWindow = std::move(window);
  manager->restoreWindow();
  // A chain passed in is moved, but the registered one is copied, so it is still complete for a
  // boot after reset().
  manager->run(chain ? std::move(*chain) : startupChain());
}

AppManager& AppManager::getInstance() {
  if (!s_instance) throw std::logic_error("Not instantiated");
  return *s_instance;
}

void AppManager::reset() {
  if (s_gameWindow) {
    s_gameWindow->onChange = nullptr;
    s_gameWindow->onClosing = nullptr;
  }
  // The runtime is reached through the instance, so the timer has to be cleared before the delete
  // below; the destructor then sets s_instance to null.
  if (s_instance && s_windowSaveTimer) s_instance->main.runtime().clearTimer(s_windowSaveTimer);
  s_windowSaveTimer = 0;
  s_gameWindow = nullptr;
  delete s_instance;
}

// --- the chain ---------------------------------------------------------------------------------------------------

void AppManager::run(Chain chain) {
  // Every task is made before the first one starts; an empty slot stays null and counts in the shares.
  std::vector<std::shared_ptr<ITask>> slots;
  for (TaskMaker& maker : chain) slots.push_back(maker ? maker(main, m_stage) : nullptr);
  m_tasksCount = static_cast<int>(slots.size());
  std::weak_ptr<bool> alive = m_alive;
  // The splash is a screen like any other, made by its registered name; the tasks see only its progress.
  std::shared_ptr<ProgressSink> splash;
  // A name that is not registered, or a screen that is no ProgressSink, leaves splash null; that
  // is logged and the chain runs without it.
  if (ScreenRegistry::instance().has(SPLASH_ART))
    splash = std::dynamic_pointer_cast<ProgressSink>(ScreenRegistry::instance().make(SPLASH_ART, main, nullptr));
  if (!splash) Log::error(this, "run", "no splash screen");
  // The completion captures `this`, so it first checks the weak pointer, which expires together
  // with the manager's m_alive.
  m_runner = TaskRunner::create(main.loader(), std::move(splash), std::move(slots), [this, alive] {
    if (!alive.expired()) main.loadPanel("Managers.LoginManager");
  });
  // Started only after m_runner is set, so splash() and tasksCompleted() already answer from it
  // while the first task runs.
  m_runner->run();
}

// --- window bounds -----------------------------------------------------------------------------------------------

platform::store::LocalStore* AppManager::store() const {
  // The store given with the platform services wins over the current one; the result can be null,
  // which both callers check.
  const auto& given = main.platformServices().store;
  return given ? given.get() : platform::store::LocalStore::current().get();
}

void AppManager::restoreWindow() {
  if (main.platformServices().mobile || !s_gameWindow) return;
  AppWindow& window = *s_gameWindow;
  if (auto* local = store()) {
    try {
      platform::Value saved = local->data(WINDOW_STORE);
      // A value that is no number a window could take (text, infinity, beyond the pixel range) counts as absent.
      auto coordinate = [&saved](const char* key) {
        double v = platform::toNumber(saved.value(key, platform::Value()));
        return std::isfinite(v) && std::abs(v) <= std::numeric_limits<int>::max()
                   ? v
                   : platform::toNumber(platform::Value());
      };
      double x = coordinate("x"), y = coordinate("y"), w = coordinate("w"), h = coordinate("h");
      WindowBounds wanted { static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h) };
      bool onScreen = false;
      for (const platform::ScreenInfo& screen : window.screens()) {
        const WindowBounds& s = screen.bounds;
        // Strict overlap on both axes, so touching an edge is not enough. On a screen from x = 0,
        // a window 400 wide at x = -300 reaches 100 and counts, while at x = -400 it reaches 0 and
        // does not.
        onScreen = onScreen || (x < s.x + s.width && x + w > s.x && y < s.y + s.height && y + h > s.y);
      }
      if (w >= MIN_WINDOW_WIDTH && h >= MIN_WINDOW_HEIGHT && onScreen) window.setBounds(wanted);
      // Independent of the bounds test, so a window with rejected bounds can still open maximised.
      // It follows setBounds so that the normal bounds are in place first.
      if (saved.is_object() && platform::toBoolean(saved.value("max", platform::Value()))) window.maximize();
    } catch (const std::exception& e) { Log::warning(this, "restoreWindow", e.what()); }
  }
  // Set after the restore above. Each notice cancels the pending save and starts the delay again,
  // so a drag or resize ends in one write 500 ms after its last step.
  window.onChange = [] {
    if (!s_instance) return;
    platform::Runtime& runtime = s_instance->main.runtime();
    if (s_windowSaveTimer) runtime.clearTimer(s_windowSaveTimer);
    s_windowSaveTimer = runtime.setTimeout(WINDOW_SAVE_DELAY_MS, [] {
      // The timer has fired, so its id is dropped; otherwise a later change or reset() would clear
      // a stale id.
      s_windowSaveTimer = 0;
      if (s_instance) s_instance->saveWindow();
    });
  };
  // Saves without the delay, as the program may end before a pending timer fires.
  window.onClosing = [] {
    if (s_instance) s_instance->saveWindow();
  };
}

void AppManager::saveWindow() {
  AppWindow* window = s_gameWindow.get();
  auto* local = store();
  if (!window || !local || !window->isOpen()) return;
  platform::DisplayState state = window->displayState();
  // Minimised bounds are not worth restoring, so the store keeps what it last held, the "max" flag
  // included.
  if (state == platform::DisplayState::Minimized) return;
  try {
    const bool maximised = state == platform::DisplayState::Maximized;
    local->set(WINDOW_STORE, "max", maximised);
    // A maximised window keeps the last normal bounds in the store.
    if (!maximised) {
      WindowBounds b = window->bounds();
      local->set(WINDOW_STORE, "x", b.x);
      local->set(WINDOW_STORE, "y", b.y);
      local->set(WINDOW_STORE, "w", b.width);
      local->set(WINDOW_STORE, "h", b.height);
    }
    if (auto flushed = local->flush(WINDOW_STORE); !flushed) Log::warning(this, "saveWindow", "not saved");
  } catch (const std::exception& e) { Log::warning(this, "saveWindow", e.what()); }
}

// Each handler copies the one it replaces and calls it first, then the keeper's. The lambdas hold
// this adapter and the old handlers are not put back, so the adapter must outlive the window's
// notices.
WindowAdapter::WindowAdapter(platform::Window& window) : m_window(window) {
  auto onResize = m_window.onResize;
  m_window.onResize = [this, onResize](int w, int h) {
    if (onResize) onResize(w, h);
    if (onChange) onChange();
  };
  auto onMove = m_window.onMove;
  m_window.onMove = [this, onMove](int x, int y) {
    if (onMove) onMove(x, y);
    if (onChange) onChange();
  };
  auto onState = m_window.onDisplayStateChange;
  m_window.onDisplayStateChange = [this, onState](platform::DisplayState s) {
    if (onState) onState(s);
    if (onChange) onChange();
  };
  auto onClose = m_window.onCloseRequest;
  m_window.onCloseRequest = [this, onClose] {
    // The keeper goes first here, unlike above: saveWindow() ignores a window that is no longer
    // open, and the program's own handler may close it.
    if (onClosing) onClosing();
    if (onClose) onClose();
  };
}

}  // namespace dw
