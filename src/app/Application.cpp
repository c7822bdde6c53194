#include "Application.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <optional>

#include "Combat/BattleVars.h"
#include "Managers/PvPBattleManager.h"
#include "StartupNotice.h"
#include "StartupTasks.h"
#include "Storage/Character.h"
#include "TestMovie.h"
#include "com/net/Deployment.h"
#include "com/net/DeploymentCoop.h"
#include "com/net/Network.h"
#include "net/AssetLoaders.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/log/Log.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "platform/render/Png.h"
#include "shell/AppManager.h"
#include "shell/FeedbackServices.h"
#include "shell/LoadingMC.h"
#include "shell/main.h"
#include "tasks/StartupChain.h"
#if DW_DEBUG_TOOLS
#include "staff/StaffTools.h"
#endif

namespace dw::app {

namespace {

// The start-up chain as it was before the running application put its own tasks in (they hold its renderer and
// sounds); one application runs at a time.
std::optional<StartupChain::Chain>& chainBefore() {
  static std::optional<StartupChain::Chain> saved;
  return saved;
}

}  // namespace

using namespace platform;

namespace {
std::atomic<bool> g_stopRequested { false };
extern "C" void onStopSignal(int) { g_stopRequested = true; }
}  // namespace

Application::Application(Options options) : m_options(std::move(options)) {
  m_runtime = std::make_unique<Runtime>(std::make_shared<RealClock>());
  m_runtime->makeCurrent();
  m_stage = display::Stage::create(m_runtime.get());
  m_renderer = std::make_unique<Renderer>();
  m_stage->setTextMeasurer(m_renderer->textMeasurer());
  // Headless runs (CI, snapshots) keep sound state without touching an audio device.
  m_sounds = std::make_unique<SoundManager>(
      *m_runtime, m_options.headless ? std::make_unique<SilentBackend>() : openBestSoundBackend());
  m_sounds->makeShared();
  m_tweens = std::make_unique<Tweener>(*m_runtime);
  m_tweens->makeShared();
  m_input = std::make_unique<StageInput>(*m_stage);
  if (!m_options.headless) openWindow();
  m_runtime->setRenderer([this] { frameDone(); });
  if (!m_options.server.empty()) Deployment::setWebHost(m_options.server);
  // The co-op server runs on the web host's machine, known only now that the command line is applied.
  Character::pveHost = detail::webHostName();
  if (!DeploymentCoop::port().empty()) Character::pvePort = DeploymentCoop::port();
  // The one asset loader: the screens get it through the shell's services, the start-up tasks through
  // AssetLoaders.
  // Without a web host there is nothing to load from: the client says so (boot) instead of looking for local files.
  m_assets = std::make_unique<AssetLoader>(Network::http(),
                                           Deployment::webHost().empty() ? std::string() : Deployment::webHost() + "/");
  AssetLoaders::use(m_assets.get());
  auto opened = store::LocalStore::openDefault();
  if (!opened.problem.empty()) platform::Log::warning("local store: " + opened.problem);
  m_store = opened.store;
  store::LocalStore::setCurrent(m_store);
  // The player record keeps the auto-battle switch and presets there too; the stored switch reaches the battle.
  Character::localStore = m_store;
  Character::battleAutoBattleHook = [](bool on) { BattleVars::AUTO_BATTLE = on; };
  // Saved passwords go to the desktop's secret service when one answers; otherwise nothing secret is kept and the
  // login screen saves the user name alone.
  m_credentials = std::shared_ptr<store::CredentialStore>(store::openCredentialStore());
  platform::Log::info("protected storage: " + m_credentials->kind());
  store::CredentialStore::setCurrent(m_credentials);
}

Application::~Application() {
  // A PvP battle still held (its result panel or a replay up at the quit) ends with the shell it shows on, while
  // the lobby and the PvP connection that its panel lets go of still live; left to the program's end, the handler
  // would outlive the connection and close its panel on what is already gone.
  if (PvPBattleManager::BATTLE_HANDLER || PvPBattleManager::getBattle()) PvPBattleManager::destroyBattle();
  AppManager::reset();
  // The run's start-up tasks leave the program-wide chain with it: they hold this run's renderer and sounds, and a
  // shell booted after it (another run in the same process) starts on the chain as it was.
  if (chainBefore()) StartupChain::chain() = std::move(*chainBefore());
  chainBefore().reset();
  if (m_poller) m_runtime->removePoller(m_poller);
  m_runtime->setRenderer(nullptr);
  m_stage->removeChildren();
  m_main = nullptr;
  AssetLoaders::use(nullptr);
  // Writes what is unflushed and closes the file.
  Character::localStore = nullptr;
  Character::battleAutoBattleHook = nullptr;
  m_store = nullptr;
  store::LocalStore::setCurrent(nullptr);
  store::CredentialStore::setCurrent(nullptr);
  m_credentials = nullptr;
  // The window system's clipboard goes with the window.
  platform::Clipboard::setCurrent(nullptr);
}

void Application::openWindow() {
  Window::Options w;
  w.width = m_options.windowWidth;
  w.height = m_options.windowHeight;
  std::string error;
  m_window = Window::open(w, &error);
  if (!m_window) {
    platform::Log::info("window: " + error + "; running headless");
    return;
  }
  m_window->setScaleMode(m_options.scaleMode);
  m_window->onInput = [this](const InputEvent& e) { m_input->handle(e); };
  m_window->onResize = [this](int, int) { applyViewport(); };
  m_window->onFullScreenChange = [this](bool) {
    applyViewport();
    m_stage->dispatchEvent(display::Event::FULLSCREEN);
  };
  m_window->onCloseRequest = [this] { m_runtime->quit(); };
  m_poller = m_runtime->addPoller([this] { m_window->pollEvents(); });
  platform::Clipboard::setCurrent(std::make_shared<platform::SystemClipboard>());
  applyViewport();
}

void Application::applyViewport() {
  if (!m_window) return;
  m_input->setViewport(m_window->viewport(m_stage->stageWidth(), m_stage->stageHeight()));
  if (m_options.scaleMode == ScaleMode::NoScale) {
    // The stage takes the window's size; screens lay themselves out again on "resize".
    m_stage->setStageSize(m_window->pixelWidth(), m_window->pixelHeight());
    m_stage->dispatchEvent(display::Event::RESIZE);
  }
}

void Application::boot() {
  if (m_options.testScene) {
    m_stage->addChild(makeTestMovie(*this));
    return;
  }
  loadArtLibrary();
}

// The client's own art (what every screen and the splash are drawn with) comes from the content host before the
// document object boots. Without a server address, or without the art, the game cannot be shown: a plain notice
// says what failed (with a retry for the art).
void Application::loadArtLibrary() {
  if (Deployment::webHost().empty()) {
    showNotice(StartupNotice::noServerTitle(), StartupNotice::noServerDetail(), false);
    return;
  }
  auto queue = m_assets->createUniqueQueue(1, "library");
  auto done = std::make_shared<bool>(false);
  auto finish = [this, queue, done](const std::string& bytes, const std::string& failure) {
    if (*done) return;
    *done = true;
    const std::string address = queue->items().empty() ? std::string() : queue->items().front()->url;
    auto loaded = failure.empty() ? movie::Movie::load(bytes) : movie::Movie::Result();
    const std::string why = !failure.empty() ? failure
                            : loaded         ? std::string()
                                             : "not an art library (" + loaded.error + ")";
    if (loaded) movie::ClassSpace::applicationSpace()->addMovie(loaded.movie);
    m_runtime->post([this, queue, address, why] {
      queue->clear();
      if (why.empty())
        makeMain();
      else
        showNotice(StartupNotice::noArtTitle(), StartupNotice::noArtDetail(address, why), true);
    });
  };
  queue->addListener(LoaderEventKind::ItemComplete,
                     [queue, finish](const LoaderEvent& e) { finish(queue->takeContent(e.item->key), ""); });
  queue->addListener(LoaderEventKind::Error, [finish](const LoaderEvent& e) {
    finish("", e.item && !e.item->error.empty() ? e.item->error : "not loaded");
  });
  LoadOptions options;
  options.maxTries = 2;
  options.idleTimeoutMs = 10000;
  queue->add("library.dwm", options);
  queue->start();
}

void Application::showNotice(const std::string& title, const std::string& detail, bool retry) {
  platform::Log::error(title + ": " + detail);
  std::function<void()> again;
  if (retry) {
    // Later, not inside the button's own click.
    again = [this] {
      m_runtime->post([this] {
        if (m_notice) m_notice->removeFromParent();
        m_notice = nullptr;
        loadArtLibrary();
      });
    };
  }
  m_notice = StartupNotice::create(m_stage->stageWidth(), m_stage->stageHeight(), title, detail, std::move(again));
  m_stage->addChild(m_notice);
}

void Application::makeMain() {
  main::Platform services;
  services.window = m_window.get();
  services.store = m_store;
  services.assets = m_assets.get();
  services.renderer = m_renderer.get();
  if (!chainBefore()) chainBefore() = StartupChain::chain();
  registerStartupTasks({ m_sounds.get(), m_renderer.get() });
  m_main = main::create(std::move(services));
  m_stage->addChild(m_main);
#if DW_DEBUG_TOOLS
  installStaffTools(*m_main);
#endif
  if (!m_options.scriptPath.empty()) {
    ScriptPlayer::Client client;
    client.stage = m_stage;
    std::weak_ptr<main> shell = m_main;
    client.screenHost = [shell]() -> std::shared_ptr<display::DisplayObjectContainer> {
      auto m = shell.lock();
      return m ? m->loader() : nullptr;
    };
    client.waitingCover = [shell]() -> const display::DisplayObject* {
      auto m = shell.lock();
      const auto* cover = m && m->feedback ? m->feedback->loadingOverlay().get() : nullptr;
      return cover && cover->parent() ? cover : nullptr;
    };
    client.snapshot = [this](const std::string& file) {
      std::filesystem::path path(file);
      if (path.is_relative() && !m_options.snapshotDir.empty())
        path = std::filesystem::path(m_options.snapshotDir) / path;
      std::error_code ignored;
      if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
      const bool saved = saveSnapshot(path.string());
      if (saved && m_snapshotObserver) m_snapshotObserver(file);
      return saved;
    };
    m_script = std::make_unique<ScriptPlayer>(std::move(m_scriptCommands), std::move(client));
  }
}

void Application::playScript() {
  if (!m_script || m_script->state() != ScriptPlayer::State::Running) return;
  switch (m_script->step()) {
    case ScriptPlayer::State::Running: return;
    case ScriptPlayer::State::Done: platform::Log::info("script: done"); break;
    case ScriptPlayer::State::Failed:
      platform::Log::error("script: " + m_script->error());
      m_exitCode = 1;
      break;
  }
  m_runtime->quit();
}

int Application::run() {
  if (!m_options.scriptPath.empty()) {
    auto loaded = ScriptPlayer::load(m_options.scriptPath);
    if (!loaded) {
      platform::Log::error("script: " + loaded.error());
      return 2;
    }
    m_scriptCommands = std::move(*loaded);
  }
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  ListenerId stopWatch = m_runtime->addPoller([this] {
    if (g_stopRequested) m_runtime->quit();
  });
  boot();
  m_runtime->run();
  m_runtime->removePoller(stopWatch);
  return m_exitCode;
}

void Application::frameDone() {
  // Frames count from the moment the stage shows the game (the art library may take a moment to arrive).
  if (m_main || m_notice || m_options.testScene) ++m_framesRun;
  renderFrame();
  playScript();
  int wanted = m_options.frames > 0 ? m_options.frames : (m_options.snapshotPath.empty() ? 0 : 1);
  if (wanted > 0 && m_framesRun >= wanted) {
    if (!m_options.snapshotPath.empty() && !saveSnapshot(m_options.snapshotPath)) m_exitCode = 1;
    m_runtime->quit();
  } else if (!m_window && !m_script && wanted == 0 && m_options.snapshotPath.empty() && m_framesRun == 1) {
    platform::Log::info("running headless; stop with Ctrl+C");
  }
}

void Application::renderFrame() {
  // Nothing to show while minimised; the stage goes on ticking.
  if (!m_window || m_window->displayState() == DisplayState::Minimized) return;
  int w = m_window->pixelWidth(), h = m_window->pixelHeight();
  if (w <= 0 || h <= 0) return;
  if (m_frame.width() != w || m_frame.height() != h) m_frame = display::BitmapData(w, h, false, 0xFF000000);
  StageViewport v = m_window->viewport(m_stage->stageWidth(), m_stage->stageHeight());
  m_renderer->renderStage(*m_stage, m_frame, display::Matrix { v.scaleX, 0, 0, v.scaleY, v.offsetX, v.offsetY });
  m_window->present(reinterpret_cast<const uint8_t*>(m_frame.data()), w, h, m_frame.stride(), StageViewport {});
  m_window->setCursor(m_stage->wantsHandCursor() ? Cursor::Hand : Cursor::Arrow);
}

bool Application::saveSnapshot(const std::string& path) {
  display::BitmapData picture = m_renderer->renderStage(*m_stage);
  if (!writePng(picture, path)) {
    platform::Log::error("snapshot: cannot write " + path);
    return false;
  }
  platform::Log::info("snapshot saved to " + path);
  return true;
}

}  // namespace dw::app
