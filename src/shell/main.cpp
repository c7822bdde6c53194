/*
 * Builds the root display object, boots the client once that object reaches the stage, and then
 * answers stage events. create registers a one-time listener that calls boot; boot makes this
 * object the current shell before AppManager starts, then hooks key, full-screen and resize events
 * to the handlers below. Full screen and quality go to the window or renderer when the platform
 * has one, else to fields of the shell. renderScale links applyRenderScale and onFullScreenChange:
 * the first stores it even while windowed, the second applies it on entering full screen.
 */
#include "shell/main.h"

#include <exception>

#include "Managers/AssetsLoader.h"
#include "com/amf/Reply.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "platform/render/Renderer.h"
#include "platform/value/Value.h"
#include "shell/AppManager.h"

namespace dw {

using namespace platform::display;

namespace {

// Key codes of the staff keys.
constexpr uint32_t KEY_F1 = 112, KEY_F2 = 113, KEY_F3 = 114, KEY_F4 = 115, KEY_F5 = 116, KEY_F6 = 117, KEY_F7 = 118,
                   KEY_F8 = 119, KEY_F9 = 120, KEY_F12 = 123;
constexpr int STAFF_ACCOUNT = 99;

std::string trim(std::string_view text) {
  // The cast to unsigned keeps bytes of 0x80 and above, as in UTF-8 text, from counting as
  // negative and being trimmed with the blanks and control characters.
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return std::string(text.substr(b, e - b));
}

}  // namespace

// The listener's id is known only after addEventListener returns, so the lambda reads it through a
// shared pointer. It holds the shell by raw pointer, since the shell owns the listener and a
// shared pointer would keep the shell alive.
std::shared_ptr<main> main::create(Platform platform) {
  auto shell = std::make_shared<main>(std::move(platform));
  // Boot waits for the stage; the listener removes itself.
  auto id = std::make_shared<EventListenerId>(0);
  *id = shell->addEventListener(Event::ADDED_TO_STAGE, [raw = shell.get(), id](Event&) {
    raw->removeEventListener(*id);
    raw->boot();
  });
  return shell;
}

main::main(Platform platform) : m_platform(std::move(platform)) {
  setName("main");
  m_loader = std::make_shared<Sprite>();
  m_loader->setName("loader");
  addChild(m_loader);
  dimFilter = { CreateFilter::getSaturationFilter(0) };
#if DW_DEBUG_TOOLS
  Character::DEBUG_TOOLS = true;
#endif
}

main::~main() {
  // The screens and popups on the shell reach into it as they go (their timers, the loading overlay): they go now,
  // while it is whole and still the shell.
  releaseChildren();
  // Another shell may have taken the place in the meantime; it is left there.
  if (shell() == this) setShell(nullptr);
}

platform::Runtime& main::runtime() const {
  if (auto* st = MovieClip::stage(); st && st->runtime()) return *st->runtime();
  return *platform::Runtime::current();
}

void main::boot() {
  if (m_booted) return;
  m_booted = true;
  Stage* st = MovieClip::stage();
  st->setColor(STAGE_COLOR);
  setShell(this);
  std::shared_ptr<AppWindow> window;
  if (m_platform.window && !m_platform.mobile) window = std::make_shared<WindowAdapter>(*m_platform.window);
  AppManager::boot(*this, *st, window);
  // The model loader's icons show the shared item tooltip of whichever shell is running.
  AssetsLoader::init(
      [](Event& e) {
        // The current shell is looked up at each hover instead of capturing this, so the handler
        // is not tied to one that has gone; the cast gives null when there is none.
        if (auto* shell = dynamic_cast<main*>(dw::shell())) shell->newToolTiponOver(e);
      },
      [](Event& e) {
        if (auto* shell = dynamic_cast<main*>(dw::shell())) shell->toolTiponOut(&e);
      });
  m_stageListeners.push_back(
      st->on<KeyboardEvent>(KeyboardEvent::KEY_DOWN, [this](KeyboardEvent& e) { onGlobalAdminKey(e); }));
  m_stageListeners.push_back(st->addEventListener(Event::FULLSCREEN, [this](Event&) { onFullScreenChange(); }));
  m_stageListeners.push_back(st->addEventListener(Event::RESIZE, [this](Event&) { placeVersionLabel(); }));
  // An empty text, unlike none at all, hides the label, so no version shows until a later call
  // supplies one.
  updateVersionLabel(std::string());
}

// --- render scale and full screen --------------------------------------------------------------------------------

void main::applyRenderScale(double scale) {
  if (!MovieClip::stage()) return;
  renderScale = scale;
  platform::Window* window = m_platform.window;
  if (window && window->fullScreen() && scale < 1) {
    std::vector<platform::ScreenInfo> screens = window->screens();
    double fullWidth = screens.empty() ? window->pixelWidth() : screens.front().bounds.width;
    double fullHeight = screens.empty() ? window->pixelHeight() : screens.front().bounds.height;
    window->setScaleMode(platform::ScaleMode::NoScale);
    window->setFullScreenSourceRect(platform::Rect { 0, 0, fullWidth * scale, fullHeight * scale });
    // The shell is scaled to fill the source rectangle: on a 2560 by 1440 screen at 0.5 that is
    // 1280 by 720, so both factors are 1280 / 1920 = 720 / 1080 = 0.667.
    setScaleX(fullWidth * scale / STAGE_WIDTH);
    setScaleY(fullHeight * scale / STAGE_HEIGHT);
    // Leave and enter again so that the source rectangle takes effect.
    window->setFullScreen(false);
    window->setFullScreen(true);
    return;
  }
  if (window) {
    window->setFullScreenSourceRect(std::nullopt);
    window->setScaleMode(platform::ScaleMode::ExactFit);
  }
  setScale(1);
}

void main::onFullScreenChange() {
  platform::Window* window = m_platform.window;
  if (!window) return;
  // Judged by the state now, so the leave-and-enter of applyRenderScale changes nothing further.
  if (window->fullScreen()) {
    // NoScale means applyRenderScale has already set up the reduced picture; without this test its
    // own re-entry into full screen would call it again.
    if (renderScale < 1 && window->scaleMode() != platform::ScaleMode::NoScale) applyRenderScale(renderScale);
  } else if (window->displayState() == platform::DisplayState::Normal) {
    // renderScale is left as it is, so the next full screen gets the reduced scale again. A state
    // that is neither full screen nor Normal changes nothing.
    window->setFullScreenSourceRect(std::nullopt);
    window->setScaleMode(platform::ScaleMode::ExactFit);
    setScale(1);
  }
}

bool main::fullScreen() const { return m_platform.window ? m_platform.window->fullScreen() : m_fullScreen; }

void main::setFullScreen(bool on) {
  if (m_platform.window) return m_platform.window->setFullScreen(on);
  if (m_fullScreen == on) return;
  // Set before the event goes out, so listeners that ask fullScreen() get the new state.
  m_fullScreen = on;
  if (Stage* st = MovieClip::stage()) st->dispatchEvent(Event::FULLSCREEN);
}

std::string main::displayQuality() const { return m_platform.renderer ? m_platform.renderer->quality() : m_quality; }

void main::setDisplayQuality(std::string_view quality) {
  if (m_platform.renderer)
    m_platform.renderer->setQuality(quality);
  else
    m_quality = std::string(quality);
}

// --- version label -----------------------------------------------------------------------------------------------

void main::updateVersionLabel(std::optional<std::string> text) {
  if (!m_versionLabel) {
    m_versionLabel = std::make_shared<TextField>();
    m_versionLabel->setName("versionLabel");
    TextFormat format;
    format.font = "_sans";
    format.size = 14;
    format.color = 0xFFFFFF;
    m_versionLabel->setDefaultTextFormat(format);
    m_versionLabel->setAutoSize(TextField::AutoSize::Left);
    m_versionLabel->setSelectable(false);
    m_versionLabel->setMouseEnabled(false);
    m_versionLabel->setAlpha(0.55);
  }
  std::string shown = trim(text ? *text : Character::client_version);
  if (shown.empty()) {
    m_versionLabel->setText("");
    m_versionLabel->setVisible(false);
    placeVersionLabel();
    return;
  }
  if (shown[0] != 'v' && shown[0] != 'V') shown = "v" + shown;
  // The server names the version: one line of at most VERSION_MOST bytes is drawn, cut where a character starts.
  if (size_t line = shown.find_first_of("\r\n"); line != std::string::npos) shown.resize(line);
  // The v added above counts towards the limit, so a version of 40 bytes that lacked it is
  // shortened.
  shown = Reply::shortened(shown, VERSION_MOST);
  m_versionLabel->setText(shown);
  m_versionLabel->setVisible(true);
  placeVersionLabel();
}

void main::placeVersionLabel() {
  Stage* st = MovieClip::stage();
  if (!st || !m_versionLabel) return;
  // Above main and everything on it.
  st->addChild(m_versionLabel);
  m_versionLabel->setX(8);
  // The height is read here, so the text must be set first: on a stage 1080 high, a label 20 high
  // gets y = 1080 - 20 - 4 = 1056.
  m_versionLabel->setY(st->stageHeight() - m_versionLabel->height() - 4);
}

// --- staff keys --------------------------------------------------------------------------------------------------

void main::onGlobalAdminKey(KeyboardEvent& event) {
#if DW_DEBUG_TOOLS
  if (!Character::DEBUG_TOOLS) return;
  const bool staff = Character::account_type == STAFF_ACCOUNT;
  const uint32_t key = event.keyCode;
  // A failing tool leaves the client running and says what failed.
  auto run = [this](std::string_view prefix, const std::function<void()>& tool) {
    if (!tool) return;
    try {
      tool();
    } catch (const std::exception& e) { getNotice(std::string(prefix) + e.what()); }
  };
  if (staff && staffTools.onLayoutKey) {
    // Stays false when the layout tool throws, so the key then still goes on to the tools below.
    bool used = false;
    run("Enemy layout error: ", [&] { used = staffTools.onLayoutKey(key, event.shiftKey); });
    if (used) return;
  }
  // The one tool open to is_staff accounts as well; the keys after it need the staff account type.
  if (key == KEY_F8 && (staff || Character::is_staff)) run("F8 Position Lab error: ", staffTools.togglePositionLab);
  if (!staff) return;
  // Shift with F1 or F2 flips the switch of the encyclopedia tagger or of the slot screen's icon lab, and runs no
  // other tool.
  if (event.shiftKey && (key == KEY_F1 || key == KEY_F2)) {
    if (key == KEY_F1) run("Shift+F1 tagger switch error: ", staffTools.switchEncyTagger);
    if (key == KEY_F2) run("Shift+F2 icon lab switch error: ", staffTools.switchIconLab);
    return;
  }
  // stepBossAnim is tested here because run gets a lambda, which is never empty, and so cannot see
  // that the tool is missing.
  if (key == KEY_F7 && staffTools.stepBossAnim)
    run("F7 anim error: ", [&] { staffTools.stepBossAnim(event.shiftKey); });
  if ((key == KEY_F5 || key == KEY_F6) && staffTools.scaleBossBody)
    run("F5/F6 scale error: ", [&] { staffTools.scaleBossBody(key == KEY_F5 ? -0.02 : 0.02); });
  if (key == KEY_F9) run("F9 talent lab error: ", staffTools.toggleTalentLab);
  if (key == KEY_F12) run("F12 FPS debug error: ", staffTools.toggleFpsDebug);
  if (key == KEY_F1) run("F1 QARV mission test error: ", staffTools.showQarvTests);
  // Needs no registered tool, since the shell opens this panel itself; run still reports a
  // failure.
  if (key == KEY_F2) run("F2 slot machine test error: ", [this] { loadExternalSwfPanel("SlotMachineEvent", "GAMBA"); });
  if (key == KEY_F3) run("F3 battle perf bisect error: ", staffTools.cycleBattlePerf);
  if (key == KEY_F4) run("F4 combat inspector error: ", staffTools.toggleCombatInspector);
#else
  (void)event;
#endif
}

void main::removeAllChild(DisplayObject* container) { GF::removeAllChild(container); }

}  // namespace dw
