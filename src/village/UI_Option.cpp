/*
 * Builds the options screen: the constructor opens the local store, wires the four pages of
 * controls to the shell, the sound manager and the static Character fields, and sets the controls
 * from the state it finds. Changes go to those live owners, and writeSettings() later copies their
 * state into the store and flushes it. closeSteps() saves, drops the store and destroys the
 * screen, while teardown() lets go of the stage listeners and, outside a battle, of the battle and
 * the loader queues. Changing character, logging out and wiping data all end in leaveFor(), which
 * saves before it touches the shell.
 */
#include "village/UI_Option.h"

#include <algorithm>
#include <cmath>

#include "Storage/Character.h"
#include "com/net/Deployment.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "components/HoverFrames.h"
#include "platform/browser/Browser.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/sound/SoundManager.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"
#include "tasks/core/PatchTask.h"
#include "tools/FpsDebug.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_SCREEN(UI_Option::NAME, UI_Option);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "btn_general", Screen::Clip },  { "btn_graphics", Screen::Clip },  { "btn_audio", Screen::Clip },
  { "btn_social", Screen::Clip },
  { "generalMC", Screen::Holder },  { "graphicsMC", Screen::Holder },  { "audioMC", Screen::Holder },
  { "socialMC", Screen::Holder },
  { "btn_close" },  { "btn_change" },  { "btn_logout" },  { "btn_ManageData" },  { "btn_download" },
  { "generalMC.txt_charId", Screen::Text },  { "generalMC.txt_version", Screen::Text },
  { "generalMC.txt_emblem", Screen::Text },
  { "generalMC.toggle_intelAnims", Screen::Clip },  { "generalMC.toggle_senjutsuAnims", Screen::Clip },
  { "generalMC.toggle_battleTooltip", Screen::Clip },
  { "generalMC.hint_senjutsu" },  { "generalMC.hint_intel" },  { "generalMC.hint_battleTooltip" },
  { "graphicsMC.radio_LOW", Screen::Holder },  { "graphicsMC.radio_MEDIUM", Screen::Holder },
  { "graphicsMC.radio_HIGH", Screen::Holder },  { "graphicsMC.radio_BEST", Screen::Holder },
  { "graphicsMC.radio_24", Screen::Holder },  { "graphicsMC.radio_30", Screen::Holder },
  { "graphicsMC.radio_40", Screen::Holder },
  { "graphicsMC.radio_res_LOW", Screen::Holder },  { "graphicsMC.radio_res_MEDIUM", Screen::Holder },
  { "graphicsMC.radio_res_HIGH", Screen::Holder },  { "graphicsMC.radio_res_BEST", Screen::Holder },
  { "graphicsMC.lbl_res_LOW" },  { "graphicsMC.lbl_res_MEDIUM" },  { "graphicsMC.lbl_res_HIGH" },
  { "graphicsMC.lbl_res_BEST" },  { "graphicsMC.lbl_resolution" },  { "graphicsMC.bg_resolution" },
  { "graphicsMC.radio_idle_0", Screen::Holder },  { "graphicsMC.radio_idle_1", Screen::Holder },
  { "graphicsMC.radio_idle_2", Screen::Holder },  { "graphicsMC.radio_idle_3", Screen::Holder },
  { "graphicsMC.radio_idle_4", Screen::Holder },
  { "graphicsMC.lbl_idle_0" },  { "graphicsMC.lbl_idle_1" },  { "graphicsMC.lbl_idle_2" },
  { "graphicsMC.lbl_idle_3" },  { "graphicsMC.lbl_idle_4" },  { "graphicsMC.lbl_idle" },  { "graphicsMC.bg_idle" },
  { "graphicsMC.toggle_stickman", Screen::Clip },  { "graphicsMC.toggle_itemAnims", Screen::Clip },
  { "graphicsMC.toggle_fullscreen", Screen::Clip },
  { "graphicsMC.hint_stickman" },  { "graphicsMC.hint_fullscreen" },  { "graphicsMC.hint_itemAnims" },
  { "audioMC.toggle_bgm", Screen::Clip },  { "audioMC.toggle_sfx", Screen::Clip },
  { "audioMC.soundMc.volume", Screen::Holder },  { "audioMC.soundMc.volume.slider", Screen::Holder },
  { "audioMC.soundMc.volume.greenBar" },  { "audioMC.soundMc.btnMin" },  { "audioMC.soundMc.btnPlus" },
  { "audioMC.soundMc.btnToggleSound", Screen::Clip },
  { "socialMC.btn_news" },  { "socialMC.facebookPage" },  { "socialMC.facebookGroup" },
  { "socialMC.discordChannel" },
};
// clang-format on
DW_REGISTER_PARTS(UI_Option::NAME, PARTS);

// Each row pairs a part's path with its text, and the constructor attaches them one by one. The
// idle row has no separate hint part, so its label carries the tooltip itself.
constexpr std::string_view TOOLTIPS[][2] = {
  { "graphicsMC.hint_stickman", "Turn your character into stickman and will not showing any outfit that equipped." },
  { "graphicsMC.hint_fullscreen", "Set the game resolution to Full Screen." },
  { "graphicsMC.hint_itemAnims",
    "Disable all animation that available on equipped items such as Weapon and Back Item. Turn off for smoother "
    "gameplay." },
  { "generalMC.hint_senjutsu",
    "Disable Senjutsu Transition animation when changing from basic skill to senjutsu skill." },
  { "generalMC.hint_intel",
    "Disable Intellegence Class Intro Animation that played at every start of battle. Only works if you are using "
    "Intellegence Special Class." },
  { "generalMC.hint_battleTooltip", "Show skill information tooltip when hovering skills in battle." },
  { "graphicsMC.lbl_idle",
    "Choose which idle animations to turn off in battle. Turning them off may improve your performance.\n\nNone: "
    "Default. Every idle animation plays.\nPlayer: Off for you, your team and your pets.\nEnemy: Off for "
    "enemies.\nNPC: Off for NPCs.\nAll: Every idle animation is off." },
};

constexpr const char* SLIDER = "audioMC.soundMc.volume.slider";
constexpr const char* SOUND_BUTTON = "audioMC.soundMc.btnToggleSound";
// The seven loader queues emptied when the screen closes outside a battle, in this order.
constexpr std::string_view CLOSE_QUEUES[] = {
  "combat", "assets", "skills", "specialclass", "talents", "panels", "etc"
};

// The frame-rate radios are named by the bare number, so 24 leads to the part
// "graphicsMC.radio_24".
std::string fpsName(int fps) { return std::to_string(fps); }
std::string idleName(int n) { return "graphicsMC.radio_idle_" + std::to_string(n); }

// The frame rate the screen offers for a rate: 40 from 40 up, 30 from 30 to 39, 24 below.
int offeredFrameRate(double rate) {
  // The cast drops the fraction before the thresholds are tested: 39.9 becomes 39 and yields 30,
  // 60 yields 40, and 12 yields 24.
  const int whole = static_cast<int>(rate);
  return whole >= 40 ? 40 : whole >= 30 ? 30 : 24;
}

// Only the first three characters of the version string count, so any text that begins with WIN,
// MAC or LNX is a desktop. A shorter string is compared whole and does not match.
bool desktopPlatform() {
  const std::string code = PatchTask::runtimeVersion().substr(0, 3);
  return code == "WIN" || code == "MAC" || code == "LNX";
}

// The result can be null, so callers test it before use. writeSettings() then falls back to the
// slider and to the stored flag.
platform::SoundManager* sounds() { return platform::SoundManager::shared(); }

}  // namespace

// The order of the steps matters. wireGraphics() reads m_store and m_resEnabled, so both are set
// before it, and wireVolume() measures the slider's line, so it runs before the stored volume is
// turned into a position.
UI_Option::UI_Option(main& shell, const Value& argument) : Screen(shell, NAME, PARTS) {
  btn_change = part("btn_change");
  btn_logout = part("btn_logout");
  // Opened over a battle ({onBattle: true}): the character cannot be changed from there.
  if (platform::getBool(argument, "onBattle")) {
    setOnBattle();
    btn_change->setVisible(false);
  }
  // The shell's store service is preferred, and the process-wide local store is used when the
  // shell has none. The optional stays filled until closeSteps() or teardown() empties it.
  m_store.emplace(
      (shell.platformServices().store ? shell.platformServices().store : platform::store::LocalStore::current())
          ->named(STORE));
  // This one flag gates everything about the render scale: reading and writing its key, wiring its
  // radios, following full-screen changes and showing its row. When it is false, m_renderScale
  // stays at 1 and is not saved.
  m_resEnabled = !Character::web && desktopPlatform();

  part("btn_download")->setVisible(PatchTask::isNativeMobile());
  part("btn_ManageData")->setVisible(true);
  wireGraphics();
  showIdleDot();

  // The membership cases are tried in order, so a running trial wins over the account type: a
  // duration of 7 shows "Trial Emblem 7 Days" even for account type 1. With a duration of 0, type
  // 1 shows "Premium User" and type 0 "Free User".
  auto set = [this](std::string_view name, const std::string& text) { part<TextField>(name)->setText(text); };
  set("generalMC.txt_charId", Character::char_id.is_null() ? std::string() : platform::toString(Character::char_id));
  set("generalMC.txt_version", Character::build_num);
  set("generalMC.txt_emblem", Character::emblem_duration > 0
                                  ? "Trial Emblem " + std::to_string(Character::emblem_duration) + " Days"
                              : Character::account_type >= 1 ? "Premium User"
                                                             : "Free User");
  setToggle("graphicsMC.toggle_stickman", platform::toBoolean(m_store->get("option_is_stickman")));
  setToggle("graphicsMC.toggle_itemAnims", Character::play_items_animation);
  setToggle("graphicsMC.toggle_fullscreen", shell.fullScreen());
  setToggle("generalMC.toggle_intelAnims", Character::intel_class_animation);
  setToggle("generalMC.toggle_senjutsuAnims", Character::senjutsu_animation);
  setToggle("generalMC.toggle_battleTooltip", Character::battle_tooltip);
  // Both sound toggles start from the stored flags, the same values that toggleBgm() and
  // toggleSfx() invert. Icon and store therefore begin equal, and each click flips both.
  setToggle("audioMC.toggle_bgm", platform::toBoolean(m_store->get("option_enable_bgm")));
  setToggle("audioMC.toggle_sfx", platform::toBoolean(m_store->get("option_enable_sfx")));
  selectTab("graphics");

  // The handlers keep a copy of the string view, which stays valid because the entries of TAB_LIST
  // are string literals.
  for (std::string_view tab : TAB_LIST) {
    const std::string button = "btn_" + std::string(tab);
    wire(button, [this, tab] { selectTab(tab); });
    const HoverFrames look = hoverFrames(part(button));
    wire(button, look.over, MouseEvent::ROLL_OVER);
    wire(button, look.out, MouseEvent::ROLL_OUT);
  }
  wireToggles();
  wireVolume();
  wire("socialMC.btn_news", [this] { openWebPage("/"); });
  wire("socialMC.facebookPage", [this] { openWebPage("/"); });
  wire("socialMC.facebookGroup", [this] { openWebPage("/"); });
  wire("socialMC.discordChannel", [this] { openWebPage("/discord"); });
  wire("btn_close", [this] { closeSteps(); });
  wire("btn_change", [this] { changeCharacter(); });
  wire("btn_logout", [this] { logout(); });
  wire("btn_ManageData", [this] { askDataWipe(); });
  wire("btn_download", [this] { askDownloadAll(); });
  for (const auto& [target, text] : TOOLTIPS) Tolvenhart::showDynamicTooltip(part(target), text);

  // With no stored volume the screen starts at full. The slider must be placed before
  // applySlider(), which reads the volume back from its position: a stored 0.4 puts it 40% along
  // the line, and a stored 2 is clamped to 1.
  const Value stored = m_store->get("option_volume");
  const double volume = stored.is_null() ? 1.0 : platform::toNumber(stored);
  moveSlider(volume);
  m_unmuted = volume > 0;
  applySlider();
}

UI_Option::~UI_Option() = default;

// --- graphics page -----------------------------------------------------------------------------------------------

void UI_Option::wireGraphics() {
  for (std::string_view quality : QUALITY_LIST)
    wire("graphicsMC.radio_" + std::string(quality), [this, quality] {
      shell().setDisplayQuality(quality);
      showDot(QUALITY_LIST, "graphicsMC.radio_", quality);
    });
  // The explicit string view makes showDot() take its text branch and compare by content. A
  // quality outside QUALITY_LIST would leave every dot of the group hidden.
  showDot(QUALITY_LIST, "graphicsMC.radio_", std::string_view(shell().displayQuality()));

  // The running rate is first brought to one of the offered rates and set again, so that the lit
  // radio and the real rate agree. Opening the screen at 60 frames therefore lowers the rate to
  // 40.
  const int fps = offeredFrameRate(shell().runtime().frameRate());
  shell().runtime().setFrameRate(fps);
  for (int rate : FPS_LIST)
    wire("graphicsMC.radio_" + fpsName(rate), [this, rate] {
      shell().runtime().setFrameRate(rate);
      showDot(FPS_LIST, "graphicsMC.radio_", rate);
    });
  showDot(FPS_LIST, "graphicsMC.radio_", fps);

  if (m_resEnabled) {
    const Value stored = m_store->get("option_render_scale");
    // The stored scale is only remembered here. It is passed to the shell when a radio is clicked,
    // not when the screen opens.
    m_renderScale = stored.is_null() ? 1 : platform::toNumber(stored);
    for (size_t i = 0; i < RES_LIST.size(); ++i) {
      const std::string_view name = RES_LIST[i];
      const double scale = RES_SCALE[i];
      wire("graphicsMC.radio_res_" + std::string(name), [this, name, scale] {
        m_renderScale = scale;
        shell().applyRenderScale(scale);
        showDot(RES_LIST, "graphicsMC.radio_res_", name);
      });
    }
    // The comparison is exact, which works for values that came from RES_SCALE: 0.75 lights HIGH.
    // A value that matches no entry, such as 0.6, lights BEST while m_renderScale keeps 0.6.
    std::string_view chosen = RES_LIST.back();
    for (size_t i = 0; i < RES_SCALE.size(); ++i)
      if (RES_SCALE[i] == m_renderScale) chosen = RES_LIST[i];
    showDot(RES_LIST, "graphicsMC.radio_res_", chosen);
    // The shell follows the same change for the render scale; this listener of the screen's own redraws the rows.
    listenOnStage(Event::FULLSCREEN, [this] { onFullScreenChanged(); });
  }
  // This runs even when the render scale is not offered, because it is also what hides that row
  // and moves the idle row into its place.
  layoutRows();

  // The dot is redrawn from the preset that FpsDebug reports, not from the clicked number, so it
  // shows what is really in force.
  for (int n = 0; n < IDLE_COUNT; ++n)
    wire(idleName(n), [this, n] {
      FpsDebug::applyIdlePreset(n);
      showIdleDot();
    });
}

// Lights the dot of the chosen entry and darkens the others in one pass, so a group never shows
// two. The type of the chosen value picks how part names are built: int entries go through
// fpsName(), text entries are used as they are. A radio without a child "dot" is skipped.
template <class List, class Name>
void UI_Option::showDot(const List& list, std::string_view prefix, Name chosen) {
  for (const auto& entry : list) {
    std::string name;
    if constexpr (std::is_same_v<Name, int>)
      name = fpsName(entry);
    else
      name = std::string(entry);
    auto radio = part<DisplayObjectContainer>(std::string(prefix) + name);
    if (auto dot = radio->getChildByName("dot")) dot->setVisible(entry == chosen);
  }
}

void UI_Option::showIdleDot() {
  const int preset = FpsDebug::idlePreset();
  for (int n = 0; n < IDLE_COUNT; ++n)
    if (auto dot = part<DisplayObjectContainer>(idleName(n))->getChildByName("dot")) dot->setVisible(n == preset);
}

void UI_Option::layoutRows() {
  // The order here fixes the indexes of m_idleRowAt: the background is 0, the label 1, radio n is
  // 2 + 2n and its label 3 + 2n. With five presets that makes 12 entries, the size of the array,
  // so a new object in the row needs a larger array.
  std::vector<DisplayObjectPtr> idleRow = { part("graphicsMC.bg_idle"), part("graphicsMC.lbl_idle") };
  for (int n = 0; n < IDLE_COUNT; ++n) {
    idleRow.push_back(part(idleName(n)));
    idleRow.push_back(part("graphicsMC.lbl_idle_" + std::to_string(n)));
  }
  // Positions are taken once, before anything has been moved. Later layouts start from these and
  // not from the current positions, otherwise each change of full screen would shift the row
  // further.
  for (size_t i = 0; i < idleRow.size(); ++i)
    if (!m_idleRowAt[i]) m_idleRowAt[i] = Point { idleRow[i]->x(), idleRow[i]->y() };

  // The render scale can be chosen only in full screen, so in a window the row is hidden even on a
  // desktop.
  const bool rowShown = m_resEnabled && shell().fullScreen();
  std::vector<DisplayObjectPtr> resRow = { part("graphicsMC.lbl_resolution"), part("graphicsMC.bg_resolution") };
  for (std::string_view name : RES_LIST) {
    resRow.push_back(part("graphicsMC.radio_res_" + std::string(name)));
    resRow.push_back(part("graphicsMC.lbl_res_" + std::string(name)));
  }
  for (const auto& object : resRow) object->setVisible(rowShown);

  // Hidden, the resolution row leaves its place to the idle row.
  const double up = rowShown ? 0 : m_idleRowAt[0]->y - part("graphicsMC.bg_resolution")->y();
  // Each object moves by the same distance, which keeps the row's inner spacing. If the idle
  // background was drawn at y 300 and the resolution background stands at 250, the hidden case
  // moves everything up by 50, and the shown case puts it back at 300.
  for (size_t i = 0; i < idleRow.size(); ++i) idleRow[i]->setPosition(m_idleRowAt[i]->x, m_idleRowAt[i]->y - up);
}

void UI_Option::onFullScreenChanged() {
  // Both steps read the shell's real state, so the row and the toggle also follow a full-screen
  // change that did not start from the toggle. The listener behind this exists only when
  // m_resEnabled is true.
  layoutRows();
  setToggle("graphicsMC.toggle_fullscreen", shell().fullScreen());
}

// --- toggles -------------------------------------------------------------------------------------------------------

void UI_Option::wireToggles() {
  wire("graphicsMC.toggle_stickman",
       [this] { toggleCharacterField("graphicsMC.toggle_stickman", Character::is_stickman, true); });
  wire("graphicsMC.toggle_itemAnims",
       [this] { toggleCharacterField("graphicsMC.toggle_itemAnims", Character::play_items_animation, true); });
  wire("generalMC.toggle_intelAnims",
       [this] { toggleCharacterField("generalMC.toggle_intelAnims", Character::intel_class_animation, true); });
  wire("generalMC.toggle_senjutsuAnims",
       [this] { toggleCharacterField("generalMC.toggle_senjutsuAnims", Character::senjutsu_animation, false); });
  wire("generalMC.toggle_battleTooltip",
       [this] { toggleCharacterField("generalMC.toggle_battleTooltip", Character::battle_tooltip, false); });
  wire("graphicsMC.toggle_fullscreen", [this] {
    // The icon flips from its own frame label, while the shell flips from its own state. Where the
    // full-screen listener is present, onFullScreenChanged() sets the icon again from the shell.
    setToggle("graphicsMC.toggle_fullscreen", frameLabel("graphicsMC.toggle_fullscreen") == "off");
    shell().setFullScreen(!shell().fullScreen());
  });
  wire("audioMC.toggle_bgm", [this] { toggleBgm(); });
  wire("audioMC.toggle_sfx", [this] { toggleSfx(); });
}

void UI_Option::toggleCharacterField(std::string_view toggle, bool& field, bool battleNotice) {
  // The toggle's frame is the source of the new value: a toggle that shows "off" is being switched
  // on. The field is a reference, so the Character setting changes at once, and the store receives
  // it later in writeSettings().
  const bool on = frameLabel(toggle) == "off";
  setToggle(toggle, on);
  field = on;
  if (battleNotice && m_onBattle) shell().getNotice(BATTLE_NOTICE);
}

void UI_Option::toggleBgm() {
  // The new value is the inverse of the stored flag, and it is stored at once because
  // writeSettings() does not write this key. A missing key goes through toBoolean() like any other
  // value.
  const bool on = !platform::toBoolean(m_store->get("option_enable_bgm"));
  m_store->set("option_enable_bgm", on);
  shell().bgm_enabled = on;
  // Switching on starts the track that suits the place the screen was opened from, battle or
  // village. Switching off stops all music, whichever track is playing.
  if (on)
    shell().startBgm(m_onBattle ? "battle" : "anniv");
  else
    shell().stopAllBgm();
  setToggle("audioMC.toggle_bgm", frameLabel("audioMC.toggle_bgm") == "off");
}

void UI_Option::toggleSfx() {
  const bool on = !platform::toBoolean(m_store->get("option_enable_sfx"));
  m_store->set("option_enable_sfx", on);
  // Without a sound manager the choice still lands in the store and on the toggle. With one,
  // writeSettings() later saves the group's state as the manager reports it.
  if (auto* s = sounds()) s->setGroupEnabled("sfx", on);
  setToggle("audioMC.toggle_sfx", frameLabel("audioMC.toggle_sfx") == "off");
}

// --- volume --------------------------------------------------------------------------------------------------------

void UI_Option::wireVolume() {
  auto bar = part("audioMC.soundMc.volume.greenBar");
  m_left = bar->x();
  // The usable line is 6 shorter than the bar, and at least 1 long because sliderVolume() divides
  // by it. A bar 206 wide gives a travel of 200, so the plus and minus buttons move the slider by
  // 20, which is 0.1 of the volume.
  m_travel = std::max(1.0, bar->width() - 6);
  wire("audioMC.soundMc.btnPlus", [this] {
    // The step may overshoot the end of the line; applySlider() pulls the slider back before the
    // volume is read.
    part(SLIDER)->setX(part(SLIDER)->x() + m_travel / 10);
    applySlider();
  });
  wire("audioMC.soundMc.btnMin", [this] {
    part(SLIDER)->setX(part(SLIDER)->x() - m_travel / 10);
    applySlider();
  });
  wire(SOUND_BUTTON, [this] { toggleSound(); });
  wire(
      "audioMC.soundMc.volume",
      [this] {
        auto slider = part<Sprite>(SLIDER);
        if (!slider) return;
        m_dragging = true;
        // A rectangle of zero height holds the slider to its horizontal line. The volume does not
        // follow during the drag; it is applied when the button is released.
        slider->startDrag(false, Rectangle { m_left, slider->y(), m_travel, 0 });
      },
      MouseEvent::MOUSE_DOWN);
  // The release is heard on the stage because the pointer may have left the slider by then. The
  // m_dragging test drops every release that does not end a drag of this slider.
  listenOnStage(MouseEvent::MOUSE_UP, [this] {
    if (!m_dragging) return;
    m_dragging = false;
    if (auto slider = part<Sprite>(SLIDER)) slider->stopDrag();
    applySlider();
  });
}

// The inverse of moveSlider(): with a left end of 10 and a travel of 200, position 110 gives 0.5,
// and moveSlider(0.5) leads back to 110. The result is within 0 and 1 only once applySlider() has
// clamped the position.
double UI_Option::sliderVolume() const { return (part(SLIDER)->x() - m_left) / m_travel; }

void UI_Option::moveSlider(double volume) { part(SLIDER)->setX(m_left + volume * m_travel); }

// The slider held within its line, then the global volume and the mute icon follow it.
void UI_Option::applySlider() {
  auto slider = part(SLIDER);
  // The clamp must come before sliderVolume(), so that the sound manager gets a value from 0 to 1
  // even after a button step past the end.
  slider->setX(std::clamp(slider->x(), m_left, m_left + m_travel));
  const double volume = sliderVolume();
  if (auto* s = sounds()) s->setMasterVolume(volume);
  clip(SOUND_BUTTON)->gotoAndStop(volume <= 0 ? "off" : "on");
}

void UI_Option::toggleSound() {
  // The level before muting is not kept: from 0.4, the first click goes to 0 and the next to full
  // volume.
  m_unmuted = !m_unmuted;
  if (m_unmuted) {
    shell().showMessage("Sound On");
    moveSlider(1);
  } else {
    moveSlider(0);
    shell().showMessage("Sound Off");
  }
  applySlider();
}

// --- social page and account actions ------------------------------------------------------------------------------

void UI_Option::openWebPage(std::string_view path) {
  const std::string page = Deployment::webAddress(path);
  // A browser that cannot be opened is only logged; the player sees no message.
  if (!platform::Browser::current().open(page)) platform::Log::warning("web page not opened: " + page);
}

void UI_Option::askDataWipe() {
  confirm("Are you sure that you want to delete all your data?", [this] { wipeData(); });
}

void UI_Option::wipeData() {
  const platform::files::Folder storage = platform::files::applicationStorage();
  // A failed listing skips the loop, and an entry that cannot be deleted is logged while the
  // others still go. The logout that follows passes through leaveFor(), so this screen's current
  // settings are written once more after the deletion.
  if (auto entries = storage.list(""))
    for (const platform::files::Entry& entry : *entries)
      if (auto removed = storage.remove(entry.name); !removed)
        platform::Log::debug("storage entry not deleted: " + entry.name + ": " + removed.error());
  logout();
}

void UI_Option::askDownloadAll() {
  // When the full download is already set there is nothing to confirm, so the player gets just a
  // notice.
  if (PatchTask::downloadAllSet()) return shell().getNotice("All game files already download when the game starts.");
  confirm(
      "Download all game files? They will download the next time you start the game, so nothing has to load while "
      "you play.",
      [this] {
        PatchTask::downloadAll();
        shell().getNotice("All game files will download the next time you start the game.");
      });
}

void UI_Option::changeCharacter() { leaveFor("Panels.CharacterSelect"); }

void UI_Option::logout() {
  m_onBattle = false;  // so that the close also releases the battle
  leaveFor("Managers.LoginManager");
}

void UI_Option::leaveFor(std::string_view panel) {
  auto keep = shared_from_this();  // the host lets go of the screen before its close steps
  // The settings are written first: the shell may release the screen while it changes the host.
  writeSettings();
  // The old battle data, loader children and panels go first and the new panel is loaded after
  // them, so the clearing cannot take it away. closeSteps() comes last and does nothing if one of
  // these calls has already destroyed the screen.
  main& m = shell();
  Character::resetBattleInfo(&m);
  m.removeAllChildsFromLoader();
  m.removeAllLoadedPanels();
  m.loadPanel(std::string(panel));
  closeSteps();
}

// --- closing -------------------------------------------------------------------------------------------------------

void UI_Option::closeSteps() {
  // Makes a second close harmless, for instance when the shell released the screen during
  // leaveFor().
  if (destroyed()) return;
  writeSettings();
  m_store.reset();
  destroy();
}

void UI_Option::writeSettings() {
  // Once the store has been dropped this does nothing, so it may be called more than once on the
  // way out. Values are read from their live owners rather than from the controls; a failed flush
  // is logged and does not stop the close.
  if (m_store) {
    platform::SoundManager* s = sounds();
    m_store->set("option_volume", s ? s->masterVolume() : sliderVolume());
    m_store->set("option_quality", shell().displayQuality());
    m_store->set("option_framerate", shell().runtime().frameRate());
    m_store->set("option_is_stickman", Character::is_stickman);
    m_store->set("option_item_animation", Character::play_items_animation);
    m_store->set("option_intel_animation", Character::intel_class_animation);
    m_store->set("option_senjutsu_animation", Character::senjutsu_animation);
    m_store->set("option_battle_tooltip", Character::battle_tooltip);
    m_store->set("option_enable_sfx",
                 s ? s->groupEnabled("sfx") : platform::toBoolean(m_store->get("option_enable_sfx")));
    m_store->set("option_idle_anim", FpsDebug::idlePreset());
    if (m_resEnabled) m_store->set("option_render_scale", m_renderScale);
    if (auto flushed = m_store->flush(); !flushed) platform::Log::warning("options not saved: " + flushed.error());
  }
}

void UI_Option::listenOnStage(std::string_view type, std::function<void()> handler) {
  // Without a stage no listener is added. The stage is kept as a weak pointer beside the id, so
  // this screen does not prolong its life and teardown() can still remove exactly its own
  // listeners.
  auto stage = shell().stage();
  if (!stage) return;
  auto id = stage->addEventListener(type, guard([handler = std::move(handler)](Event&) { handler(); }));
  m_stageListeners.emplace_back(stage, id);
}

void UI_Option::teardown() {
  main& m = shell();
  // A screen opened over a battle must leave that battle running. logout() clears m_onBattle
  // beforehand, which is how leaving the game from a battle gets into this branch.
  if (!m_onBattle && m.combat) {
    if (auto* battle = dynamic_cast<Destroyable*>(m.combat.get())) battle->destroy();
    m.combat = nullptr;
  }
  m_store.reset();
  // The screen can be released in the middle of a drag, so the drag is ended while the slider is
  // still among the children, before removeAllChild() below.
  if (m_dragging)
    if (auto slider = part<Sprite>(SLIDER)) slider->stopDrag();
  m_dragging = false;
  if (!m_onBattle)
    for (std::string_view queue : CLOSE_QUEUES)
      if (auto q = m.getLoader(queue)) q->removeAll();
  // A stage that no longer exists is skipped, since its weak pointer locks to null.
  for (auto& [stage, id] : m_stageListeners)
    if (auto s = stage.lock()) s->removeEventListener(id);
  m_stageListeners.clear();
  GF::removeAllChild(this);
}

// --- helpers -------------------------------------------------------------------------------------------------------

void UI_Option::selectTab(std::string_view tab) {
  // All tabs are reset first and the chosen one is set afterwards, so exactly one page is visible
  // whatever was selected before.
  for (std::string_view t : TAB_LIST) {
    clip("btn_" + std::string(t))->gotoAndStop(1);
    part(std::string(t) + "MC")->setVisible(false);
  }
  clip("btn_" + std::string(tab))->gotoAndStop(3);
  part(std::string(tab) + "MC")->setVisible(true);
}

std::shared_ptr<MovieClip> UI_Option::clip(std::string_view name) const { return part<MovieClip>(name); }

// The frame label is the toggle's only record of its state. It is compared with the same "on" and
// "off" that setToggle() uses, so the art's labels must keep those names.
std::string UI_Option::frameLabel(std::string_view toggle) const { return clip(toggle)->currentLabel(); }

void UI_Option::setToggle(std::string_view toggle, bool on) { clip(toggle)->gotoAndStop(on ? "on" : "off"); }

}  // namespace dw
