#include "shell/InitTask.h"

#include <cmath>
#include <exception>

#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Util.h"
#include "platform/display/Stage.h"
#include "platform/log/Log.h"
#include "platform/render/Renderer.h"
#include "platform/sound/SoundManager.h"
#include "platform/store/LocalStore.h"
#include "platform/window/Device.h"
#include "platform/window/Window.h"
#include "shell/PanelManager.h"
#include "shell/Stats.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"
#include "tasks/ProgressSink.h"
#include "tools/FpsDebug.h"

namespace dw {

std::shared_ptr<InitTask> InitTask::create(main& shell, platform::display::Stage& stage, Services services) {
  return std::shared_ptr<InitTask>(new InitTask(shell, stage, services));
}

std::pair<int, int> InitTask::renderSize(int screenWidth, int screenHeight) {
  auto side = [](int pixels) {
    return static_cast<int>(std::max(320.0, platform::roundHalfUp(pixels * RENDER_SCALE)));
  };
  return { side(screenWidth), side(screenHeight) };
}

void InitTask::start(std::shared_ptr<ProgressSink> splash) {
  m_splash = std::move(splash);
  if (m_splash) m_splash->status("Initializing...");
  try {
    initSO();
    initMain();
    initSounds();
  } catch (const std::exception& e) {
    platform::Log::error(std::string("Init: ") + e.what());
    error(e.what());
    return;
  }
  complete();
}

void InitTask::initSO() {
  if (platform::Window* window = m_main->platformServices().window) window->setScaleMode(platform::ScaleMode::ExactFit);
  if (m_services.renderer) m_services.renderer->setQuality("MEDIUM");
  if (platform::Runtime* rt = m_stage->runtime()) rt->setFrameRate(40);
  applyRenderScale();
  // The start-up switch shows the frame-rate overlay for every account, in a program that has it (a staff one).
  if (FORCE_FPS_OVERLAY && FpsDebug::showOverlay) FpsDebug::showOverlay();
  applySettings();
}

void InitTask::applyRenderScale() {
  if (RENDER_SCALE >= 1 || RENDER_SCALE <= 0) return;
  // The desktop client has no native render-surface extension: the surface keeps its native size.
  auto [width, height] =
      renderSize(platform::device::screenResolution().width, platform::device::screenResolution().height);
  (void)width;
  (void)height;
  platform::Log::debug("[RENDER_SCALE] extension unavailable -- staying at native");
}

void InitTask::applySettings() {
  auto store =
      m_main->platformServices().store ? m_main->platformServices().store : platform::store::LocalStore::current();
  if (!store) return;
  auto settings = store->named(SETTINGS_STORE);
  auto has = [&](const char* key) { return settings.has(key); };
  auto get = [&](const char* key) { return settings.get(key); };

  if (Value q = get("option_quality"); platform::toBoolean(q) && m_services.renderer)
    m_services.renderer->setQuality(platform::toString(q));
  if (Value v = get("option_volume"); !v.is_null() && m_services.sounds)
    m_services.sounds->setMasterVolume(std::min(1.0, platform::toNumber(v)));
  if (Value f = get("option_framerate"); !f.is_null()) {
    int rate = platform::toInt(f);
    if (rate >= 24 && rate <= 40)
      if (platform::Runtime* rt = m_stage->runtime()) rt->setFrameRate(rate);
  }
  if (platform::toBoolean(get("option_enable_bgm"))) m_main->bgm_enabled = true;
  // Sound effects start off until the player's setting turns them on.
  if (m_services.sounds)
    m_services.sounds->setGroupEnabled("sfx",
                                       has("option_enable_sfx") && platform::toBoolean(get("option_enable_sfx")));
  if (platform::toBoolean(get("option_is_stickman"))) Character::is_stickman = true;
  if (has("option_item_animation")) Character::play_items_animation = platform::toBoolean(get("option_item_animation"));
  if (has("option_intel_animation"))
    Character::intel_class_animation = platform::toBoolean(get("option_intel_animation"));
  if (has("option_senjutsu_animation"))
    Character::senjutsu_animation = platform::toBoolean(get("option_senjutsu_animation"));
  if (has("option_idle_anim")) FpsDebug::applyIdlePreset(platform::toInt(get("option_idle_anim")));
  if (has("option_battle_tooltip")) Character::battle_tooltip = platform::toBoolean(get("option_battle_tooltip"));
  double scale = platform::toNumber(get("option_render_scale"));
  if (scale > 0 && scale <= 1) m_main->renderScale = scale;
}

void InitTask::initMain() {
  // No page bridge in the desktop client: it never runs inside a web page.
  Character::web = false;
  for (std::string_view name : main::START_QUEUES) m_main->getLoader(name);
  PanelManager panels;
  (void)panels;
  // The exam stage registry needs no instance: its tables are static and filled as its stages register, before this
  // runs (and the shell's tier does not reach the missions' headers).
  m_main->amf_manager = std::make_shared<AmfManager>();
  m_main->stat_manager = std::make_shared<StatManager>(m_main);
  // Made with the shell object, which counts as true: clearing it empties its whole figure.
  m_main->outfit_manager = std::make_shared<OutfitManager>(true);
  m_main->dimFilter = { CreateFilter::getSaturationFilter(0) };
  m_main->pvp_tooltip = ToolTip::getInstance(true);
  Tolvenhart::initTooltipAndEventHandler(*m_main);
  // The profiler and the right-click menu, for the whole run, at the top left above everything.
  m_stage->addChild(Stats::create(*m_main));
}

void InitTask::initSounds() {
  if (!m_services.sounds) return;
  m_services.sounds->load(CLICK_SOUND, Util::url("sounds/click.mp3"), "sfx");
}

void InitTask::complete() {
  if (m_reported) return;
  m_reported = true;
  auto keep = shared_from_this();
  if (m_splash) m_splash->status("Game initialized");
  drop();
  report(TaskEvent::COMPLETE);
}

void InitTask::error(const std::string& description) {
  if (m_reported) return;
  m_reported = true;
  auto keep = shared_from_this();
  if (m_splash) m_splash->status("Failed to initialized error: " + description);
  drop();
  report(TaskEvent::ERROR, description);
}

void InitTask::drop() { m_splash.reset(); }

}  // namespace dw
