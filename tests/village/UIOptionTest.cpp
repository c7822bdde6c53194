// The options screen on its own art: what the opening shows and normalises, the render-scale and idle rows with
// the full screen, the toggles and their in-battle notice, the volume and mute button, the settings written at
// close and applied by the next start, and the account actions (data wipe, download all, change character, logout).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "account/SplashScreen.h"
#include "platform/files/Files.h"
#include "platform/render/Renderer.h"
#include "platform/sound/SoundManager.h"
#include "shell/Confirmation.h"
#include "shell/InitTask.h"
#include "shell/Messages.h"
#include "support/FakeShell.h"
#include "support/FeedbackFixture.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"
#include "support/TempFolder.h"
#include "tasks/core/PatchTask.h"
#include "tools/FpsDebug.h"
#include "village/UI_Option.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

// Opens the options screen through the shell's own panel loading, with a real renderer and a sound
// manager on a silent backend, so that a click can be checked at its effect: the renderer, the
// frame rate, the store or the screens in the host. Much of what the screen changes is
// process-wide, and TearDown puts part of that back.
class UIOptionTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    // Points storage at this test's temporary folder. The data wipe empties that folder, so this
    // has to be set before a screen that can wipe is opened.
    setenv("DUSKWARDEN_STORAGE_DIR", storage.path().c_str(), 1);
    sounds.makeShared();
    // A desktop version by default. Tests about web or mobile set their own before opening, since
    // the screen's rows and buttons depend on it.
    PatchTask::setRuntimeVersion("LNX 50,0,0");
    addScreen("Panels.CharacterSelect");
    remakeShell();
  }
  void TearDown() override {
    // Several tests close the screen by its own buttons or destroy it themselves, and the pointer
    // still holds it then; the check avoids destroying it twice.
    if (screen && !screen->destroyed()) screen->destroy();
    unsetenv("DUSKWARDEN_STORAGE_DIR");
    PatchTask::setRuntimeVersion("");
    FpsDebug::applyIdlePreset(0);
    ShellTest::TearDown();
  }
  // A shell over this test's store, drawn by this test's renderer.
  void remakeShell() {
    // Takes the fixture's services with only the renderer exchanged. Calling this again after
    // store has been changed gives a shell over the new store, which the restart test uses.
    auto platform = services();
    platform.renderer = &renderer;
    shell = main::create(platform);
    // The panels that tests load or that the account actions lead to, such as the login after a
    // logout and the character select after a change of character.
    for (const char* name :
         { "Panels.Village", "Panels.HUD", "Combat.Battle", "Managers.LoginManager", "Panels.CharacterSelect" })
      addScreen(name);
    stage->addChild(shell);
  }
  std::shared_ptr<UI_Option> open() {
    // A second opening in the same test replaces the pointer, so at(), frame() and dot() read the
    // newest screen.
    screen = std::dynamic_pointer_cast<UI_Option>(shell->loadPanel("Panels.UI_Option", true));
    return screen;
  }
  std::shared_ptr<DisplayObject> at(const std::string& path) { return screen->art()->getChildByPath(path); }
  // Reads a toggle's state from its art: the current label, "on" or "off". The cast is not
  // checked, so the path must name a movie clip.
  std::string frame(const std::string& path) { return std::dynamic_pointer_cast<MovieClip>(at(path))->currentLabel(); }
  bool dot(const std::string& radio) {
    return std::static_pointer_cast<DisplayObjectContainer>(at(radio))->getChildByName("dot")->visible();
  }
  // A player's click; a part of a page that is not shown is reached through its tab first.
  void click(const std::string& path) {
    auto target = at(path);
    ASSERT_TRUE(target) << path;
    // The part before the first dot names the page. For "generalMC.toggle_battleTooltip" that is
    // "generalMC", and cutting off "MC" gives its tab, "btn_general". A path without a dot, such
    // as "btn_close", is pressed directly.
    const std::string page = path.substr(0, path.find('.'));
    if (page.size() > 2 && page.ends_with("MC") && path.find('.') != std::string::npos && !at(page)->visible()) {
      ASSERT_TRUE(clickOnStage(at("btn_" + page.substr(0, page.size() - 2))));
    }
    EXPECT_TRUE(clickOnStage(target));
  }
  Value stored(const char* key) { return store->get(UI_Option::STORE, key); }
  std::vector<std::string> notices() {
    std::vector<std::string> out;
    feedback_test::collectNotices(*shell, out);
    return out;
  }
  // The toasts shown so far, once their texts are filled in.
  std::vector<std::string> toasts() {
    // A toast's text is not there from the start, so the stage is ticked SHOW_FRAME times first.
    // This moves everything else on the stage along too.
    for (int i = 0; i < Messages::SHOW_FRAME; ++i) stage->tick();
    std::vector<std::string> out;
    for (const auto& child : shell->loader()->children())
      if (auto toast = std::dynamic_pointer_cast<Messages>(child))
        out.push_back(toast->art()->getChild<TextField>("msgTxt")->text());
    return out;
  }

  TempFolder storage { "dw_options" };
  platform::SoundManager sounds { runtime, std::make_unique<platform::SilentBackend>() };
  platform::Renderer renderer;
  // Kept after the screen closes, so a test can still ask whether it was destroyed.
  std::shared_ptr<UI_Option> screen;
};

TEST_F(UIOptionTest, OpeningNormalisesTheFrameRateAndShowsTheCurrentChoices) {
  // A rate that has no radio is changed to one that has: 35, halfway between 30 and 40, goes down
  // to 30, 60 comes down to 40 and 20 goes up to 24. Rates of 40 and 24 stay as they are.
  struct Case {
    double rate;
    int shown;
  } cases[] = { { 35, 30 }, { 60, 40 }, { 40, 40 }, { 20, 24 }, { 24, 24 } };
  renderer.setQuality("MEDIUM");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    runtime.setFrameRate(c.rate);
    open();
    // The running frame rate itself is changed by the opening, not just the dot that is shown.
    EXPECT_EQ(runtime.frameRate(), c.shown);
    // Goes through the whole list, so a second lit dot fails as surely as a missing one.
    for (int rate : UI_Option::FPS_LIST) EXPECT_EQ(dot("graphicsMC.radio_" + std::to_string(rate)), rate == c.shown);
    for (auto q : UI_Option::QUALITY_LIST) EXPECT_EQ(dot("graphicsMC.radio_" + std::string(q)), q == "MEDIUM");
    EXPECT_TRUE(at("graphicsMC")->visible());
    EXPECT_FALSE(at("generalMC")->visible());
    screen->destroy();
  }
}

TEST_F(UIOptionTest, RadiosChangeTheDisplayAtOnceAndTheIdleDotFollowsThePresetInForce) {
  open();
  click("graphicsMC.radio_LOW");
  click("graphicsMC.radio_24");
  // Checked with the screen still open: the radios act on the press and do not wait for the close.
  EXPECT_EQ(renderer.quality(), "LOW");
  EXPECT_EQ(runtime.frameRate(), 24);
  EXPECT_TRUE(dot("graphicsMC.radio_LOW"));
  EXPECT_FALSE(dot("graphicsMC.radio_HIGH"));

  std::vector<std::string> resumed;
  // Records which groups are told to resume. The hook refers to a local vector, so it is cleared
  // at the end of the test, before that vector is gone.
  FpsDebug::resumeIdle = [&](std::string_view category) { resumed.emplace_back(category); };
  click("graphicsMC.radio_idle_4");
  EXPECT_FALSE(FpsDebug::idle_players || FpsDebug::idle_enemies || FpsDebug::idle_npcs);
  EXPECT_TRUE(resumed.empty()) << "switching off stops no running animation";
  click("graphicsMC.radio_idle_2");
  EXPECT_TRUE(FpsDebug::idle_players && FpsDebug::idle_npcs);
  EXPECT_FALSE(FpsDebug::idle_enemies);
  for (int n = 0; n < UI_Option::IDLE_COUNT; ++n) EXPECT_EQ(dot("graphicsMC.radio_idle_" + std::to_string(n)), n == 2);
  // The players' and NPCs' switches on let those units of a running battle stand idle again, and so does the same
  // choice once more, although those switches were on already.
  EXPECT_EQ(resumed, (std::vector<std::string> { "players", "npcs" }));
  click("graphicsMC.radio_idle_2");
  EXPECT_EQ(resumed, (std::vector<std::string> { "players", "npcs", "players", "npcs" }));
  FpsDebug::resumeIdle = nullptr;
}

TEST_F(UIOptionTest, TheRenderScaleRowShowsOnlyInFullScreenOnADesktop) {
  // The row needs a desktop, no web and full screen together. Writing the scale at close does not
  // depend on full screen: the first case hides the row and still writes it, while web and mobile
  // leave the key out.
  struct Case {
    const char* version;
    bool web;
    bool fullScreen;
    bool rowShown;
    bool scaleWritten;
  } cases[] = {
    { "LNX 50,0,0", false, false, false, true },
    { "WIN 50,0,0", false, true, true, true },
    { "LNX 50,0,0", true, true, false, false },
    { "AND 50,0,0", false, true, false, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + (c.web ? " web" : "") + (c.fullScreen ? " full screen" : ""));
    PatchTask::setRuntimeVersion(c.version);
    Character::web = c.web;
    shell->setFullScreen(c.fullScreen);
    // Without an empty store, a scale written by an earlier case would make the last check pass or
    // fail for the wrong reason.
    store->clear(UI_Option::STORE);
    open();
    EXPECT_EQ(at("graphicsMC.bg_resolution")->visible(), c.rowShown);
    EXPECT_EQ(at("graphicsMC.radio_res_LOW")->visible(), c.rowShown);
    const double idleY = at("graphicsMC.bg_idle")->y(), resY = at("graphicsMC.bg_resolution")->y();
    EXPECT_EQ(idleY == resY, !c.rowShown) << "the idle row takes the hidden row's place";
    EXPECT_EQ(frame("graphicsMC.toggle_fullscreen"), c.fullScreen ? "on" : "off");
    // Runs the close's work directly, without pressing the close button, so only the writing is
    // under test here.
    screen->closeSteps();
    EXPECT_EQ(store->has(UI_Option::STORE, "option_render_scale"), c.scaleWritten);
  }
}

TEST_F(UIOptionTest, FullScreenChangesWhileOpenMoveTheRowsAndTheToggle) {
  open();
  // Measured in a window, where the scale row is hidden and the idle row stands in its place. Full
  // screen has to move it down, to a greater y, and leaving full screen has to bring it back to
  // exactly this value.
  const double artIdleY = at("graphicsMC.bg_idle")->y();
  shell->setFullScreen(true);  // from elsewhere than the toggle
  EXPECT_TRUE(at("graphicsMC.bg_resolution")->visible());
  EXPECT_GT(at("graphicsMC.bg_idle")->y(), artIdleY);
  EXPECT_EQ(frame("graphicsMC.toggle_fullscreen"), "on");
  click("graphicsMC.toggle_fullscreen");
  EXPECT_FALSE(shell->fullScreen());
  EXPECT_FALSE(at("graphicsMC.bg_resolution")->visible());
  EXPECT_EQ(at("graphicsMC.bg_idle")->y(), artIdleY);
  EXPECT_EQ(frame("graphicsMC.toggle_fullscreen"), "off");
}

TEST_F(UIOptionTest, AStoredScaleOfNoRadioShowsBestAndIsWrittenBackUnchanged) {
  shell->setFullScreen(true);
  // 0.6 belongs to no radio. The screen lights BEST for it but must keep the number, because
  // saving the lit radio's scale instead would alter the player's setting by merely opening and
  // closing the screen.
  store->set(UI_Option::STORE, "option_render_scale", 0.6);
  open();
  EXPECT_TRUE(dot("graphicsMC.radio_res_BEST"));
  EXPECT_EQ(screen->renderScale(), 0.6);
  EXPECT_EQ(shell->renderScale, 1) << "opening applies no render scale";
  screen->closeSteps();
  EXPECT_EQ(stored("option_render_scale"), Value(0.6));
  open();
  // A real choice does both: it applies 0.5 to the shell at once and replaces the odd value at the
  // next close.
  click("graphicsMC.radio_res_MEDIUM");
  EXPECT_EQ(shell->renderScale, 0.5);
  screen->closeSteps();
  EXPECT_EQ(stored("option_render_scale"), Value(0.5));
}

TEST_F(UIOptionTest, TogglesSetTheirFieldsAndThreeOfThemWarnInBattle) {
  // Each row points at the static field its toggle sets, so the value can be compared directly.
  // Only the first three bring up the notice, and only in battle.
  struct Case {
    const char* toggle;
    bool* field;
    bool notice;
  } cases[] = {
    { "graphicsMC.toggle_stickman", &Character::is_stickman, true },
    { "graphicsMC.toggle_itemAnims", &Character::play_items_animation, true },
    { "generalMC.toggle_intelAnims", &Character::intel_class_animation, true },
    { "generalMC.toggle_senjutsuAnims", &Character::senjutsu_animation, false },
    { "generalMC.toggle_battleTooltip", &Character::battle_tooltip, false },
  };
  for (bool battle : { false, true }) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.toggle) + (battle ? " in battle" : ""));
      // Clears the loader so that a notice from an earlier round is not counted again.
      shell->loader()->removeChildren();
      open();
      if (battle) screen->setOnBattle();
      // The starting state is read from the art instead of being assumed: the fields keep their
      // value between rounds, so the battle round starts from what the first round left.
      const bool was = frame(c.toggle) == "on";
      click(c.toggle);
      EXPECT_EQ(*c.field, !was);
      EXPECT_EQ(frame(c.toggle), was ? "off" : "on");
      const bool warned = battle && c.notice;
      EXPECT_EQ(notices(),
                warned ? std::vector<std::string> { UI_Option::BATTLE_NOTICE } : std::vector<std::string> {});
      screen->destroy();
    }
  }
}

TEST_F(UIOptionTest, TheSoundTogglesWriteTheStoreAtOnceAndAFreshStoreShowsThemOff) {
  open();
  EXPECT_EQ(frame("audioMC.toggle_bgm"), "off");
  EXPECT_EQ(frame("audioMC.toggle_sfx"), "off");
  EXPECT_DOUBLE_EQ(screen->sliderVolume(), 1);
  // Set before the press, since switching the music on in battle is expected to start the battle
  // track.
  screen->setOnBattle();
  click("audioMC.toggle_bgm");
  click("audioMC.toggle_sfx");
  // Read before any close, so the value can only come from the press itself.
  EXPECT_EQ(stored("option_enable_bgm"), Value(true));
  EXPECT_EQ(stored("option_enable_sfx"), Value(true));
  EXPECT_TRUE(shell->bgm_enabled);
  EXPECT_TRUE(sounds.has("battle")) << "the battle music starts in battle";
  EXPECT_TRUE(sounds.groupEnabled("sfx"));
  EXPECT_EQ(frame("audioMC.toggle_bgm"), "on");
  click("audioMC.toggle_bgm");
  EXPECT_EQ(stored("option_enable_bgm"), Value(false));
  EXPECT_FALSE(shell->bgm_enabled);

  // The close writes the sound manager's switch, which the next opening shows.
  sounds.setGroupEnabled("sfx", false);
  screen->closeSteps();
  EXPECT_EQ(stored("option_enable_sfx"), Value(false));
  open();
  EXPECT_EQ(frame("audioMC.toggle_sfx"), "off");
}

TEST_F(UIOptionTest, TheMuteButtonAfterTheSliderReachedZero) {
  store->set(UI_Option::STORE, "option_volume", 0.2);
  open();
  EXPECT_DOUBLE_EQ(sounds.masterVolume(), 0.2);
  EXPECT_TRUE(screen->unmuted());
  EXPECT_EQ(frame("audioMC.soundMc.btnToggleSound"), "on");
  // A press lowers the volume by 0.1, so 0.2 goes to 0.1, then to 0, and the third press has to
  // stay at 0 instead of going below.
  for (int i = 0; i < 3; ++i) click("audioMC.soundMc.btnMin");  // held at the left end
  EXPECT_DOUBLE_EQ(sounds.masterVolume(), 0);
  EXPECT_EQ(frame("audioMC.soundMc.btnToggleSound"), "off");

  // Reaching zero by the slider changes the button's look but does not count as muting. The first
  // press therefore mutes, with the volume still 0 and the toast "Sound Off"; the second unmutes
  // and goes to full volume, 1, not back to 0.2.
  click("audioMC.soundMc.btnToggleSound");
  EXPECT_DOUBLE_EQ(sounds.masterVolume(), 0);
  click("audioMC.soundMc.btnToggleSound");
  EXPECT_DOUBLE_EQ(sounds.masterVolume(), 1);
  EXPECT_EQ(frame("audioMC.soundMc.btnToggleSound"), "on");
  EXPECT_EQ(toasts(), (std::vector<std::string> { "Sound Off", "Sound On" }));
  click("audioMC.soundMc.btnMin");
  EXPECT_NEAR(sounds.masterVolume(), 0.9, 1e-9);
}

TEST_F(UIOptionTest, DraggingTheSliderSetsTheVolumeOnRelease) {
  open();
  // The mouse events below go straight to the stage and bypass click(), so the audio tab has to be
  // brought up by hand.
  screen->selectTab("audio");
  auto slider = at("audioMC.soundMc.volume.slider");
  auto line = std::static_pointer_cast<DisplayObjectContainer>(at("audioMC.soundMc.volume"));
  // The slider's position is given in its line's coordinates and the stage expects global ones.
  // The 5 puts the pointer a little below the slider's own origin.
  const auto start = line->localToGlobal({ slider->x(), slider->y() + 5 });
  stage->handleMouseMove(start.x, start.y);
  stage->handleMouseDown(start.x, start.y);
  stage->handleMouseMove(start.x - 200, start.y + 40);  // the slider keeps to its line
  stage->handleMouseUp(start.x - 200, start.y + 40);
  EXPECT_NEAR(sounds.masterVolume(), screen->sliderVolume(), 1e-9);
  // A range, not an exact figure, since the volume depends on how far 200 stage units reach along
  // the line in the art.
  EXPECT_LT(sounds.masterVolume(), 0.6);
  EXPECT_GT(sounds.masterVolume(), 0.4);
}

// The settings the screen writes at its close are the ones the start-up applies after a restart.
TEST_F(UIOptionTest, SettingsWrittenAtCloseComeBackAfterARestart) {
  {
    // Uses a store with a file behind it, in the temporary folder, and remakes the shell over it;
    // the reopening below depends on the data being on disk.
    auto opened = platform::store::LocalStore::open(storage.path() / "store");
    ASSERT_TRUE(opened.problem.empty()) << opened.problem;
    store = opened.store;
    remakeShell();
    Character::is_stickman = false;
    // The render scale radios are shown only in full screen, so without this the press on HIGH
    // would have nothing to hit.
    shell->setFullScreen(true);
    open();
    click("graphicsMC.radio_LOW");
    click("graphicsMC.radio_30");
    click("graphicsMC.radio_res_HIGH");
    click("graphicsMC.radio_idle_3");
    click("graphicsMC.toggle_stickman");
    click("generalMC.toggle_battleTooltip");
    click("audioMC.toggle_sfx");
    click("audioMC.soundMc.btnMin");
    click("btn_close");
    EXPECT_TRUE(screen->destroyed());
    // Screen, shell and store are let go in turn, so that the same file can be opened again as a
    // new start would do it.
    screen = nullptr;
    shell = nullptr;
    store = nullptr;
  }
  // The next start: a fresh player record and switches, the same database file.
  Character::reset();
  // Clears the preset chosen above, so the 3 found at the end must have come from the file.
  FpsDebug::applyIdlePreset(0);
  auto opened = platform::store::LocalStore::open(storage.path() / "store");
  store = opened.store;
  remakeShell();
  // A new sound manager and renderer that have not seen the earlier presses. The quality, the
  // sound switch and the volume can reach them only through the start-up task.
  platform::SoundManager nextSounds { runtime, std::make_unique<platform::SilentBackend>() };
  platform::Renderer nextRenderer;
  auto splash = SplashScreen::create(makeSplashArt());
  InitTask::create(*shell, *stage, { &nextSounds, &nextRenderer })->start(splash);
  EXPECT_EQ(nextRenderer.quality(), "LOW");
  EXPECT_EQ(runtime.frameRate(), 30);
  EXPECT_EQ(shell->renderScale, 0.75);
  EXPECT_EQ(FpsDebug::idlePreset(), 3);
  EXPECT_TRUE(Character::is_stickman);
  EXPECT_FALSE(Character::battle_tooltip);
  EXPECT_TRUE(nextSounds.groupEnabled("sfx"));
  // One press on the minus button from full volume: 1 less 0.1, compared with a tolerance because
  // of rounding.
  EXPECT_NEAR(nextSounds.masterVolume(), 0.9, 1e-9);
}

TEST_F(UIOptionTest, LogoutFromAPveBattleReleasesTheBattleAndTheQueues) {
  auto battle = std::make_shared<TestScreen>(*shell, "Combat.Battle", journal, nullptr);
  shell->combat = battle;
  // Queues a file so that the empty queue after the logout proves it was cleared and not just
  // unused.
  shell->getLoader("skills")->add("skills/skill_1.dwm");
  open();
  screen->setOnBattle();
  click("btn_logout");
  EXPECT_TRUE(screen->destroyed());
  EXPECT_EQ(shell->combat, nullptr);
  EXPECT_TRUE(battle->destroyed());
  EXPECT_EQ(shell->getLoader("skills")->itemsTotal(), 0u);
  EXPECT_EQ(hostNames(), (std::vector<std::string> { "Managers.LoginManager" }));
  EXPECT_TRUE(store->has(UI_Option::STORE, "option_volume")) << "the close steps still write the settings";
}

TEST_F(UIOptionTest, ClosingInBattleLeavesTheBattleAlone) {
  // The same setup as for the logout, but closed by the ordinary button: being in battle must not
  // by itself make the close steps release the battle.
  auto battle = std::make_shared<TestScreen>(*shell, "Combat.Battle", journal, nullptr);
  shell->combat = battle;
  open();
  screen->setOnBattle();
  click("btn_close");
  EXPECT_EQ(shell->combat, battle);
  EXPECT_FALSE(battle->destroyed());
}

TEST_F(UIOptionTest, ChangeCharacterEmptiesTheHostAndOpensCharacterSelect) {
  // Puts a village in the host first, so there is something to empty. It must also be gone from
  // the kept screens, or the next character could be shown the previous one's village.
  shell->loadPanel("Panels.Village");
  open();
  click("btn_change");
  EXPECT_EQ(hostNames(), (std::vector<std::string> { "Panels.CharacterSelect" }));
  EXPECT_EQ(shell->keptScreen("Panels.Village"), nullptr);
  EXPECT_TRUE(screen->destroyed());
  EXPECT_TRUE(store->has(UI_Option::STORE, "option_quality"));
}

TEST_F(UIOptionTest, TheDataWipeEmptiesTheStorageFolderAndLogsOut) {
  // A nested folder with a file in it, so the wipe has to go below the top level. The patch mode
  // file next to it says "all", which is why the download-all setting is expected to be off
  // afterwards.
  std::filesystem::create_directories(storage.path() / "cache" / "deep");
  std::ofstream(storage.path() / "cache" / "deep" / "a.bin") << "x";
  std::ofstream(storage.path() / "patch_mode.json") << R"({"mode":"all"})";
  open();
  click("btn_ManageData");
  // The popup is added to the screen itself and is its last child, on top of the rest.
  auto popup = std::dynamic_pointer_cast<Confirmation>(screen->getChildAt(screen->numChildren() - 1));
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->txt()->text(), "Are you sure that you want to delete all your data?");
  EXPECT_TRUE(clickOnStage(popup->btn_close()));
  EXPECT_TRUE(std::filesystem::exists(storage.path() / "cache")) << "closing the popup deletes nothing";
  click("btn_ManageData");
  // Fetched again, because the second press brings up a new popup and the old pointer refers to
  // the closed one.
  popup = std::dynamic_pointer_cast<Confirmation>(screen->getChildAt(screen->numChildren() - 1));
  EXPECT_TRUE(clickOnStage(popup->btn_confirm()));
  // The folder itself stays and just has nothing in it; is_empty would throw if it had been
  // removed.
  EXPECT_TRUE(std::filesystem::is_empty(storage.path()));
  EXPECT_FALSE(PatchTask::downloadAllSet());
  EXPECT_EQ(hostNames(), (std::vector<std::string> { "Managers.LoginManager" }));
}

TEST_F(UIOptionTest, DownloadAllIsOfferedOnMobileAndAskedOnce) {
  open();
  EXPECT_FALSE(at("btn_download")->visible()) << "a desktop downloads as it goes";
  screen->destroy();
  // Set before the second opening, as the button's visibility is checked on the freshly opened
  // screen.
  PatchTask::setRuntimeVersion("AND 50,0,0");
  open();
  EXPECT_TRUE(at("btn_download")->visible());
  click("btn_download");
  auto popup = std::dynamic_pointer_cast<Confirmation>(screen->getChildAt(screen->numChildren() - 1));
  ASSERT_TRUE(popup);
  EXPECT_TRUE(clickOnStage(popup->btn_confirm()));
  EXPECT_TRUE(PatchTask::downloadAllSet());
  EXPECT_EQ(notices(), (std::vector<std::string> { "All game files will download the next time you start the game." }));
  // The notice lies over the screen: the player closes it before pressing again.
  std::shared_ptr<GetNotice> notice;
  for (const auto& child : shell->loader()->children())
    if (auto n = std::dynamic_pointer_cast<GetNotice>(child)) notice = n;
  ASSERT_TRUE(notice);
  EXPECT_TRUE(clickOnStage(notice->part("btn_close")));
  click("btn_download");
  // The second press finds the setting already on and answers with a different notice. The list
  // holds just this one because the first notice was closed.
  EXPECT_EQ(notices(), (std::vector<std::string> { "All game files already download when the game starts." }));
}

TEST_F(UIOptionTest, TheGeneralPageShowsTheIdTheBuildAndTheMembership) {
  // Trial days take effect with account type 0: seven days show the trial text in place of "Free
  // User", with the number put into it.
  struct Case {
    int account;
    int trialDays;
    const char* shown;
  } cases[] = { { 0, 0, "Free User" }, { 1, 0, "Premium User" }, { 0, 7, "Trial Emblem 7 Days" } };
  Character::char_id = 4242;
  Character::build_num = "1.0.7";
  for (const Case& c : cases) {
    Character::account_type = c.account;
    Character::emblem_duration = c.trialDays;
    // Opened anew for each case, after the record is changed, so the page is filled from the
    // values just set.
    open();
    EXPECT_EQ(std::dynamic_pointer_cast<TextField>(at("generalMC.txt_emblem"))->text(), c.shown);
    EXPECT_EQ(std::dynamic_pointer_cast<TextField>(at("generalMC.txt_charId"))->text(), "4242");
    EXPECT_EQ(std::dynamic_pointer_cast<TextField>(at("generalMC.txt_version"))->text(), "1.0.7");
    screen->destroy();
  }
}

}  // namespace
}  // namespace dw::test
