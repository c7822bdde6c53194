#pragma once
// The options screen "Panels.UI_Option": how the client draws and sounds and how battles are presented, the
// character's id, the build and the membership, and four account actions (wipe the stored data, download every
// game file, change character, log out). Every change acts at once; the settings reach the local store
// `tolven_hart` when the screen closes (the two sound toggles write their key at once), and the start-up applies
// them again at the next start (InitTask).
//
// The HUD opens it by name; the battle opens it kept with the argument {onBattle: true}, which hides btn_change.
// Each opening makes a new screen.
//
// Art (fixtures/art/Options.cpp), under "Panels.UI_Option":
//   btn_general, btn_graphics, btn_audio, btn_social   clip    tab buttons: frame 1 normal, 2 hover, 3 selected
//   generalMC, graphicsMC, audioMC, socialMC            holder  the pages
//   btn_close, btn_change, btn_logout, btn_ManageData, btn_download   buttons
//   generalMC.txt_charId, txt_version, txt_emblem       text    the character id, the build, the membership
//   <page>.toggle_*                                     clip    toggles with frames "on" and "off"
//   graphicsMC.radio_<quality>, radio_<fps>, radio_res_<name>, radio_idle_<n>   radios, each with a child "dot"
//   graphicsMC.lbl_resolution, bg_resolution, lbl_res_<name>   the render-scale row
//   graphicsMC.lbl_idle, bg_idle, lbl_idle_<n>          the idle-animation row
//   <page>.hint_*, graphicsMC.lbl_idle                  hover tooltips
//   audioMC.soundMc.volume (slider, greenBar), btnMin, btnPlus, btnToggleSound ("on"/"off")
//   socialMC.btn_news, facebookPage, facebookGroup, discordChannel
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/display/Geometry.h"
#include "platform/display/Stage.h"
#include "platform/store/LocalStore.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class UI_Option : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.UI_Option";
  static constexpr const char* STORE = "tolven_hart";
  static constexpr std::array<std::string_view, 4> QUALITY_LIST = { "LOW", "MEDIUM", "HIGH", "BEST" };
  static constexpr std::array<int, 3> FPS_LIST = { 24, 30, 40 };
  static constexpr std::array<std::string_view, 4> RES_LIST = { "LOW", "MEDIUM", "HIGH", "BEST" };
  static constexpr std::array<double, 4> RES_SCALE = { 0.3, 0.5, 0.75, 1 };
  static constexpr std::array<std::string_view, 4> TAB_LIST = { "general", "graphics", "audio", "social" };
  static constexpr int IDLE_COUNT = 5;
  static constexpr const char* BATTLE_NOTICE = "\nThe setting will be applied on the next battle";

  UI_Option(main& shell, const platform::Value& argument = nullptr);
  ~UI_Option() override;

  // In-battle mode: the notice after three toggles, the battle music, and the close leaves the battle screen and
  // the loader queues alone.
  void setOnBattle() { m_onBattle = true; }
  bool onBattle() const { return m_onBattle; }

  // Public so that an opener can hide them.
  platform::display::DisplayObjectPtr btn_change, btn_logout;

  double renderScale() const { return m_renderScale; }
  bool resEnabled() const { return m_resEnabled; }
  bool unmuted() const { return m_unmuted; }
  // The volume the slider stands at, 0 to 1.
  double sliderVolume() const;
  void selectTab(std::string_view tab);

  // The close button's steps: the settings written and flushed, then the release.
  void closeSteps();

 private:
  void wireGraphics();
  void showDots(std::string_view prefix, std::string_view chosen);
  template <class List, class Name>
  void showDot(const List& list, std::string_view prefix, Name chosen);
  void layoutRows();
  void onFullScreenChanged();
  void showIdleDot();
  void wireToggles();
  void toggleCharacterField(std::string_view toggle, bool& field, bool battleNotice);
  void toggleBgm();
  void toggleSfx();
  void wireVolume();
  void applySlider();
  void moveSlider(double volume);
  void toggleSound();
  void openWebPage(std::string_view path);
  void askDataWipe();
  void wipeData();
  void askDownloadAll();
  void changeCharacter();
  void logout();
  // Leaves the game for the panel: the settings written, the battle and the loaded screens let go, then closed.
  void leaveFor(std::string_view panel);
  void writeSettings();
  // A listener of the screen's own on the stage (others listen there too), removed at the release.
  void listenOnStage(std::string_view type, std::function<void()> handler);
  void teardown() override;

  std::shared_ptr<platform::display::MovieClip> clip(std::string_view part) const;
  std::string frameLabel(std::string_view toggle) const;
  void setToggle(std::string_view toggle, bool on);

  std::optional<platform::store::NamedStore> m_store;
  bool m_onBattle { false };
  double m_renderScale { 1 };
  bool m_resEnabled { false };
  bool m_unmuted { true };
  double m_left { 0 }, m_travel { 1 };
  bool m_dragging { false };
  // The art's positions of the idle row, taken at the first layout.
  std::array<std::optional<platform::display::Point>, 2 + 2 * IDLE_COUNT> m_idleRowAt;
  std::vector<std::pair<std::weak_ptr<platform::display::Stage>, platform::display::EventListenerId>> m_stageListeners;
};

}  // namespace dw
