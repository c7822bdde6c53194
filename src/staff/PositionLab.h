#pragma once
// The skill test lab (F8 of the shell's staff keys, for account type 99 or staff): a 1000 x 830 panel drawn in code
// over the running PvE battle, in the screen host at (36, 120), its title bar dragging it. Staff pick any skill of
// the catalogue, cast it for real through the player's own action bar (CAST), or replay only its art on the player's
// slot-0 unit (REPLAY) at an attack position they tune (presets, nudges, LOCK); they find its hit and fullscreen
// frames and write them into the live skill record, so the next cast plays with them; they make the target an
// immortal dummy, pass the turn, force an enemy's attack and read every line the battle logs while the lab is open.
// Nothing is sent to the server: the edits last until the client restarts. While it is open the battle's effect
// pills are on; closing gives their earlier setting back.
//
// Cards (a button or box is named after its caption; the boxes and inputs by the names below):
//   Skill            idInput, "-1", "+1", listLine, "CAST SKILL  -  real effects", "REPLAY", "DUMMY TARGET: OFF",
//                    "PASS TURN  -  enemy acts now"
//   Positioning      "presetPrev", "presetNext", "-25", "-5", "+5", "+25", "LOCK: OFF", readoutBox, labelInput,
//                    hintLine
//   Skill Frame      frameBox
//   Hit Frames       hitInput, "AOE: OFF", hitStatus
//   Declared Effects declaredBox
//   Player Tooltip   tooltipBox
//   HP / CP Since Cast deltaBox
//   Fullscreen       "FULLSCREEN: OFF", "AUTO-SCAN", addInput, remInput, "FRM -", "FRM +", "SET ADD", "SET REM",
//                    fsStatus
//   Enemy Attack     idxInput, limbInput, "PLAY", "LIST ATTACKS", "CLEAR FORCE", attackStatus
//   Battle Log       "CLEAR", logBox
// Frames are shown and taken counted from 1, as staff count them; the skill record keeps them counted from 0, as the
// battle's skill handler reads them (frame 12 shown is 11 stored).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace platform::movie {
class Movie;
}

namespace dw {

class main;
class Battle;
class Combatant;
class HealthManager;

namespace staff {

class PositionLab : public Screen {
 public:
  static constexpr const char* NAME = "skillPositionLab";
  static constexpr double WIDTH = 1000, HEIGHT = 830, TITLE_HEIGHT = 34;
  static constexpr double OVERLAY_X = 36, OVERLAY_Y = 120;
  static constexpr size_t LOG_LINES = 200;
  static constexpr int PRESET_COUNT = 9, START_PRESET = 5, CUSTOM_PRESET = 8;
  static constexpr std::array<std::string_view, PRESET_COUNT> PRESETS = { "startpos", "meele_1", "meele_2",
                                                                          "meele_3",  "meele_4", "range_1",
                                                                          "range_2",  "range_3", "custom" };
  static constexpr std::array<int, PRESET_COUNT> PRESET_X = { 0, 460, 360, 310, 260, 160, 110, 0, 0 };
  static constexpr double SKILL_SCALE = 0.42;
  static constexpr uint32_t RED_TEXT = 0xFF8888, YELLOW_TEXT = 0xFFD044, GREEN_TEXT = 0x66DC66, GREY_TEXT = 0xCCCCCC;

  explicit PositionLab(main& shell);
  ~PositionLab() override;

  // The open lab, or null.
  static PositionLab* instance();
  // The battle's line for the open lab's log; nothing while none is open.
  static void logEvent(std::string_view tag, std::string_view text);

  // The panel in the screen host; null once the lab is closed.
  std::shared_ptr<platform::display::Sprite> overlay();

  // --- Skill card ---------------------------------------------------------------------------------------------------
  void stepSkillId(int step);
  void onCastClick();
  void onReplayClick();
  // --- placement ----------------------------------------------------------------------------------------------------
  void stepPreset(int step);
  void nudge(int step);
  void toggleLock();
  std::string currentLabel() const;
  int curX() const { return m_curX; }
  bool lockEnabled() const { return m_lockEnabled; }
  std::shared_ptr<platform::display::MovieClip> currentClip() const { return m_currentClip; }
  void onKey(uint32_t keyCode);
  // --- Hit Frames and Fullscreen cards ------------------------------------------------------------------------------
  // "8, 14,x,20.7" gives 8, 14, 20: each piece that reads as a number, its fraction dropped.
  static std::vector<int> parseHitFrames(std::string_view text);
  void onFramePrev();
  void onFrameNext();
  void onSetFsAdd();
  void onSetFsRemove();
  void onAutoScanFullscreen();
  void onToggleFullscreen();
  void onToggleMultiHit();
  void applyLocalVisuals();
  void loadVisualsFromLibrary();
  // --- Declared Effects card ----------------------------------------------------------------------------------------
  void showDeclaredEffects(const std::string& id);
  // --- battle controls and the log ----------------------------------------------------------------------------------
  void appendLog(std::string_view tag, std::string_view text);
  static uint32_t logColour(std::string_view line);
  const std::vector<std::string>& logLines() const { return m_logLines; }
  void clearLog();
  void dummyEnable();
  void dummyDisable();
  void toggleDummy();
  bool dummyOn() const { return m_dummyOn; }
  void onPassTurn();
  void onForceEnemyAttack();
  void onListEnemyAttacks();
  void onClearForce();

  // A control of the panel by its name (see the cards above).
  template <class T = platform::display::DisplayObject>
  std::shared_ptr<T> control(std::string_view name) const {
    return std::dynamic_pointer_cast<T>(findControl(name));
  }
  std::string textOf(std::string_view name) const;

 protected:
  void teardown() override;

 private:
  using Sprite = platform::display::Sprite;
  using TextField = platform::display::TextField;

  void buildPanel();
  void buildSkillColumn(Sprite& panel);
  void buildMiddleColumn(Sprite& panel);
  void buildLogColumn(Sprite& panel);
  std::shared_ptr<Sprite> addButton(Sprite& card, std::string_view caption, double x, double y, double w, double h,
                                    uint32_t base, std::function<void()> action);
  platform::display::DisplayObjectPtr findControl(std::string_view name) const;
  void setText(std::string_view name, std::string_view text);
  void setStatus(std::string_view name, std::string_view text, uint32_t colour);
  void notice(const std::string& text);
  void watchKeys();
  void startDrag();
  void stopDrag();
  void paintToggle(std::string_view name, bool on, std::string_view caption);

  std::string currentSkillId() const;
  std::string idInputText() const;
  void refreshListLine();
  void fillTooltipBox(const std::string& id, const std::shared_ptr<Combatant>& player);
  void startDeltaTracking(const std::shared_ptr<Combatant>& player);
  void updateDeltas();
  void stopDeltas();
  void onReplayLoaded(const std::string& id, const std::shared_ptr<const platform::movie::Movie>& movie,
                      const std::shared_ptr<platform::display::MovieClip>& content);
  void placeClip(const std::shared_ptr<platform::display::MovieClip>& clip);
  void applyCompatSetters();
  void repositionAndReplay();
  void attachLabLock();
  void detachLabLock();
  void updateReadout();
  void startFrameCounter();
  void stopFrameCounter();
  void onFrameTick();
  void removeClip();
  void stepFrame(int step);
  int intInput(std::string_view name) const;
  void redrawLog();
  std::shared_ptr<Combatant> enemyModelAt(int slot) const;
  void dummyTick();
  bool boostEnemyGauge();

  // Catalogue ids, read once and kept while not empty.
  std::vector<std::string> m_idList;
  std::string m_lastSkillId;
  int m_presetIndex { START_PRESET };
  int m_curX { PRESET_X[START_PRESET] };
  bool m_isCustom { false }, m_lockEnabled { false }, m_isSkillBase { false };
  bool m_pillsBefore { false };
  std::shared_ptr<platform::display::MovieClip> m_currentClip;
  std::weak_ptr<platform::display::DisplayObject> m_atkHolder, m_defHolder;
  int m_lastFrameSeen { 0 };
  platform::display::EventListenerId m_lockListener { 0 }, m_frameListener { 0 }, m_deltaListener { 0 },
      m_dummyListener { 0 }, m_keyListener { 0 }, m_upListener { 0 };
  std::weak_ptr<platform::display::Stage> m_keyStage;
  // Delta tracking since the last CAST.
  std::weak_ptr<HealthManager> m_selfHm, m_tgtHm;
  int m_s0hp { 0 }, m_s0cp { 0 }, m_t0hp { 0 }, m_t0cp { 0 };
  // Visuals editor.
  bool m_multiHitEnabled { false }, m_fsEnabled { false };
  // The log, newest first.
  std::vector<std::string> m_logLines;
  // Dummy target.
  bool m_dummyOn { false };
  std::weak_ptr<Combatant> m_dummy, m_lastAttacker;
  int m_dummyMaxHp { 0 };
  // Dragging in overlay mode.
  double m_dragDx { 0 }, m_dragDy { 0 };
  bool m_dragging { false };
  // The movie of the placed clip, kept while the clip is.
  std::shared_ptr<const platform::movie::Movie> m_movie;
  platform::display::EventListenerId m_moveListener { 0 };
};

// The open lab closes ("[PosLab] closed"); otherwise one opens over the running battle, or the notice asks for a
// battle first. Nothing for other accounts.
void toggleSkillPositionLab(main& shell);
// The shell's open lab, or null.
std::shared_ptr<PositionLab> skillPositionLab(main& shell);

}  // namespace staff
}  // namespace dw
