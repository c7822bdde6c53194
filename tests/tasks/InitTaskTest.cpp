/*
 * Runs InitTask over an in-memory settings store and a silent sound backend, then reads the
 * outcome wherever the task leaves it: the renderer, the runtime's frame rate, the sound manager,
 * the shell, and static fields of Character and FpsDebug. The fixture's tests go through run,
 * which rebuilds the store, shell, sounds and splash from the given settings before it starts the
 * task. The statics and the runtime outlive a run, so a test that depends on their starting value
 * sets it again first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Managers/AmfManager.h"
#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "account/SplashScreen.h"
#include "com/net/Network.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/render/Renderer.h"
#include "platform/sound/SoundBackend.h"
#include "platform/sound/SoundManager.h"
#include "platform/store/LocalStore.h"
#include "shell/InitTask.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"
#include "staff/FpsOverlay.h"
#include "staff/StaffTools.h"
#include "support/FakeShell.h"
#include "support/GameHarness.h"
#include "tools/FpsDebug.h"

using namespace dw;
using platform::Value;

namespace {

// Names used here without a declaration, such as store, stage, runtime and assets, come from the
// harness base, which is started and stopped around each test.
class InitTaskTest : public ::testing::Test, protected test::GameHarness {
 protected:
  void SetUp() override { start(); }
  void TearDown() override {
    stop();
    // The idle flags are static, so a preset stored by one test would carry into the next; preset
    // 0 turns all three on again.
    FpsDebug::applyIdlePreset(0);
  }
  // Runs the task over a fresh shell whose settings store holds the given keys.
  void run(const Value& settings, const std::function<void(main&)>& beforeStart = {}) {
    // A new store for each run keeps the keys of an earlier run from being read as settings of
    // this one.
    store = platform::store::LocalStore::inMemory();
    for (const auto& [key, value] : settings.items()) store->set(InitTask::SETTINGS_STORE, key, value);
    shell = main::create(services());
    // The hook runs while the shell exists but the task does not, so whatever it installs is in
    // place when the task starts.
    if (beforeStart) beforeStart(*shell);
    sounds = std::make_unique<platform::SoundManager>(runtime, std::make_unique<platform::SilentBackend>());
    splash = SplashScreen::create(test::makeSplashArt());
    auto task = InitTask::create(*shell, *stage, { sounds.get(), &renderer });
    // The listener must be added before start, because the task reports from within it; added
    // later, it would miss the event and the count would stay 0.
    task->addEventListener(std::string(TaskEvent::COMPLETE), [this](platform::display::Event&) { ++completes; });
    task->start(splash);
  }
  // A missing or differently typed part gives an empty string, so the comparison fails instead of
  // a null pointer being followed.
  std::string status() const {
    auto field = std::dynamic_pointer_cast<platform::display::TextField>(splash->part("progressBar.titleTxt"));
    return field ? field->text() : "";
  }

  std::unique_ptr<platform::SoundManager> sounds;
  platform::Renderer renderer;
  std::shared_ptr<main> shell;
  std::shared_ptr<SplashScreen> splash;
  // Adds up over several runs in one test, since run does not set it back.
  int completes = 0;
};

}  // namespace

TEST_F(InitTaskTest, WithNoSettingsEverythingTakesItsDefaultAndTheSharedServicesExist) {
  run(Value::object());
  EXPECT_EQ(completes, 1) << "reported before start returned";
  EXPECT_EQ(status(), "Game initialized");
  EXPECT_EQ(renderer.quality(), "MEDIUM");
  EXPECT_EQ(runtime.frameRate(), 40);
  EXPECT_EQ(sounds->masterVolume(), 1);
  EXPECT_FALSE(shell->bgm_enabled);
  EXPECT_FALSE(sounds->groupEnabled("sfx"));
  EXPECT_TRUE(Character::play_items_animation && Character::intel_class_animation && Character::senjutsu_animation);
  EXPECT_TRUE(Character::battle_tooltip);
  EXPECT_FALSE(Character::is_stickman);
  EXPECT_TRUE(FpsDebug::idle_players && FpsDebug::idle_enemies && FpsDebug::idle_npcs);
  EXPECT_EQ(shell->renderScale, 1);
  for (std::string_view name : main::START_QUEUES) {
    auto queue = assets->queue(name);
    ASSERT_TRUE(queue) << name;
    EXPECT_EQ(queue->connections(), 10);
  }
  EXPECT_EQ(shell->panelLoader, assets->queue("panels"));
  EXPECT_TRUE(shell->amf_manager);
  EXPECT_TRUE(shell->stat_manager);
  EXPECT_TRUE(shell->outfit_manager);
  EXPECT_EQ(shell->dimFilter.size(), 1u);
  EXPECT_TRUE(sounds->has(InitTask::CLICK_SOUND));
  // The battle's tooltip and the icon hub's are the one shared tooltip; the hub loads through the shell's loader.
  ASSERT_TRUE(shell->getPvpTooltip());
  EXPECT_EQ(shell->getPvpTooltip(), ToolTip::getInstance());
  EXPECT_TRUE(Tolvenhart::eventHandler());
  Tolvenhart::loadIconSWF("items", "wpn_1", std::make_shared<platform::display::MovieClip>());
  ASSERT_TRUE(Tolvenhart::loader);
  // Looking the loader up by its own name and getting the same pointer shows that it is registered
  // with the shell's assets.
  EXPECT_EQ(assets->queue(Tolvenhart::loader->name()), Tolvenhart::loader);
  EXPECT_EQ(Tolvenhart::loader->connections(), Tolvenhart::ICON_CONNECTIONS);
  Tolvenhart::reset();
}

TEST_F(InitTaskTest, StoredSettingsApplyWithinTheirLimits) {
  struct Case {
    Value settings;
    double frameRate, volume, renderScale;
  };
  // Volume is clamped, so 1.5 becomes 1, but a frame rate outside its limits is not moved to the
  // nearest one: 50 and 23.9 both end at 40. The text "24" counts as a number, and a render scale
  // of 0 or 1.2 ends at 1.
  const Case cases[] = {
    { { { "option_framerate", 30 }, { "option_volume", 1.5 }, { "option_render_scale", 0.3 } }, 30, 1, 0.3 },
    { { { "option_framerate", 50 }, { "option_volume", 0 }, { "option_render_scale", 0 } }, 40, 0, 1 },
    { { { "option_framerate", 23.9 }, { "option_render_scale", 1.2 } }, 40, 1, 1 },
    { { { "option_framerate", "24" }, { "option_volume", 0.25 } }, 24, 0.25, 1 },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings.dump());
    // The rate lasts from case to case. Without this, the 30 of the first row would still stand
    // when the second row's 50 is refused.
    runtime.setFrameRate(40);
    run(c.settings);
    EXPECT_EQ(runtime.frameRate(), c.frameRate);
    EXPECT_EQ(sounds->masterVolume(), c.volume);
    EXPECT_EQ(shell->renderScale, c.renderScale);
  }

  // Switches may be stored as booleans or as 0 and 1. Idle preset 2 stops the enemies alone.
  run({ { "option_quality", "LOW" },
        { "option_enable_bgm", true },
        { "option_enable_sfx", true },
        { "option_is_stickman", 1 },
        { "option_item_animation", false },
        { "option_battle_tooltip", 0 },
        { "option_idle_anim", 2 } });
  EXPECT_EQ(renderer.quality(), "LOW");
  EXPECT_TRUE(shell->bgm_enabled);
  EXPECT_TRUE(sounds->groupEnabled("sfx"));
  EXPECT_TRUE(Character::is_stickman);
  EXPECT_FALSE(Character::play_items_animation);
  EXPECT_FALSE(Character::battle_tooltip);
  EXPECT_TRUE(FpsDebug::idle_players && FpsDebug::idle_npcs);
  EXPECT_FALSE(FpsDebug::idle_enemies);

  // A number that is no preset turns everything on, even though the run before left the enemies
  // off.
  run({ { "option_idle_anim", 7 } });
  EXPECT_TRUE(FpsDebug::idle_players && FpsDebug::idle_enemies && FpsDebug::idle_npcs);
}

// The start-up switch shows the frame-rate overlay of a staff program's tools, before the stored idle preset applies
// (the overlay's first text still shows every idle animation on); off, as every build has it, nothing is shown.
TEST_F(InitTaskTest, TheStartUpSwitchShowsTheFrameRateOverlayBeforeTheStoredSettingsApply) {
  auto staffProgram = [this](main& m) {
    stage->addChild(m.shared_from_this());
    installStaffTools(m);
  };
  run({ { "option_idle_anim", 4 } }, staffProgram);
  EXPECT_FALSE(staff::FpsOverlay::isVisible()) << "the switch is off";
  // The first run left preset 4 in the statics; without this the overlay's first text would not
  // show the three groups on.
  FpsDebug::applyIdlePreset(0);
  InitTask::FORCE_FPS_OVERLAY = true;
  run({ { "option_idle_anim", 4 } }, staffProgram);
  // Cleared before the first ASSERT, which could leave the test early with the static switch still
  // on.
  InitTask::FORCE_FPS_OVERLAY = false;
  ASSERT_TRUE(staff::FpsOverlay::isVisible());
  EXPECT_EQ(staff::FpsOverlay::field()->stage(), stage.get());
  EXPECT_EQ(staff::FpsOverlay::field()->text(),
            "FPS debug \u2014 measuring\u2026\nIDLE  1 players ON    2 enemies ON    3 npcs ON    4 all");
  EXPECT_EQ(FpsDebug::idlePreset(), FpsDebug::IDLE_PRESET_OFF) << "the stored preset applied after it";
  staff::FpsOverlay::hide();
}

// 1920x1080 is halved to 960x540. For 600x480 the halves are 300 and 240, and each side is raised
// to 320 by itself, so the proportions are not kept.
TEST(InitTaskRenderSize, TheSurfaceIsAFractionOfTheScreenButNeverBelow320) {
  EXPECT_EQ(InitTask::renderSize(1920, 1080), std::make_pair(960, 540));
  EXPECT_EQ(InitTask::renderSize(600, 480), std::make_pair(320, 320));
}
