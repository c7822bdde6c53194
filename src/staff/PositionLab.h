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
//   Effect Editor    (over the middle column, opened by "fxEditor", the title bar's "EFFECTS EDITOR") fxSource,
//                    fxRowLabel, "fxRowPrev", "fxRowNext", "fxAdd" ("+ ADD"), "fxDelete", fxKeyInput, "fxKeyPrev", "fxKeyNext",
//                    fxSearchInput, "SEARCH", fxInfo, fxNameInput, fxDurationInput, fxAmountInput, fxChanceInput,
//                    "fxTarget", "fxType", "fxCalc", fxRaw, "fxApply" ("APPLY LIVE"), "RELOAD", fxStatus, fxLevelLabel,
//                    "fxLevelPrev", "fxLevelNext", "fxScale", "fxAmtMode", fxL1Input, fxL10Input
// The effect editor works on a copy of the effect rows the game data declares for a skill (its talent level, else its
// senjutsu level, else its skill effect row); APPLY LIVE writes the copy into that live record, so the next CAST uses
// it. The effect catalogue and the amount series per level come from the server ("SkillLab" calls), which decides
// whether the account may read them; without them the editor still takes free text.
// Frames are shown and taken counted from 1, as staff count them; the skill record keeps them counted from 0, as the
// battle's skill handler reads them (frame 12 shown is 11 stored).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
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
  // --- the effect editor ------------------------------------------------------------------------------------------
  static constexpr size_t MOST_CATALOGUE = 2000, MOST_SERIES = 100;
  // Where a skill's effect rows live in the game data.
  struct EffectSource {
    std::string id;
    platform::Value effects;  // the declared rows (a list), or null
    std::string source { "none" };  // "talents.json", "senjutsu.json", "skill-effect.json" or "none"
    int level { 0 };
    std::shared_ptr<platform::Value> entry;  // the live talent or senjutsu level record
    platform::Value record;  // the skill effect record {skill_id, skill_effect}
    bool known { false };
    bool leveled() const { return source == "talents.json" || source == "senjutsu.json"; }
  };
  struct LeveledEntry {
    std::shared_ptr<platform::Value> entry;  // null: none
    int level { 0 };
  };
  struct CatalogueEntry {
    std::string key, name, group, desc;
    bool duration { false }, amount { false }, calcType { false };
  };
  struct AmountSeries {
    std::string mode;
    int64_t l1 { 0 }, l10 { 0 };
  };
  // The talent (else senjutsu) level record of the skill at the level when there is one, else at its highest level
  // from 10 down, else none.
  static LeveledEntry leveledEntry(bool talent, std::string_view id, int level);
  // A new record each time: the first of the player's talent level, senjutsu level and skill effect row that has
  // the skill.
  static EffectSource resolveEffectSource(const std::string& id);
  // "field=value  " for each field of the row, the edited ones first.
  static std::string describeEffect(const platform::Value& row);
  void toggleEffectEditor();
  bool effectEditorOpen() const;
  void loadEffectRows(const std::string& id);
  void loadEffectRowsIfChanged(const std::string& id);
  void fetchEffectCatalog();
  void fetchLeveledSeries(const std::string& id);
  void stepEffectRow(int step);
  void onFxAddRow();
  void onFxDeleteRow();
  void onFxToggleTarget();
  void onFxToggleType();
  void onFxCycleCalc();
  void onFxSearch();
  void stepEffectKey(int step);
  void stepLevel(int step);
  void onFxToggleScale();
  void onFxCycleAmountMode();
  void onFxApplyLive();
  void onFxReload();
  const platform::Value& fxRows() const { return m_fxRows; }
  int fxIndex() const { return m_fxIndex; }
  int fxLevel() const { return m_fxLevel; }
  const std::optional<EffectSource>& fxSource() const { return m_fxSource; }
  const std::vector<CatalogueEntry>& fxCatalog() const { return m_fxCatalog; }
  const std::vector<std::string>& fxWalk() const { return m_fxWalk; }
  const std::vector<AmountSeries>& fxSeries() const { return m_fxSeries; }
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
  void buildEffectEditor(Sprite& panel);
  void showEffectRow();
  void commitEffectRow();
  void refreshRawView();
  void describeCurrentKey();
  void showRowSeries();
  void showLevelLabel();
  void onCatalogReply(const platform::Value& raw);
  void onSeriesReply(const std::string& id, const platform::Value& raw);
  platform::Value* currentRow();
  const CatalogueEntry* catalogueEntry(std::string_view key) const;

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
  // The effect editor: the working copy of the rows, its source, the catalogue and its walk, the amount series.
  platform::Value m_fxRows = platform::Value::array();
  int m_fxIndex { 0 };
  std::optional<EffectSource> m_fxSource;
  std::vector<CatalogueEntry> m_fxCatalog;
  bool m_fxCatalogLoaded { false }, m_fxCatalogAsked { false };
  std::vector<std::string> m_fxWalk;
  int m_fxWalkIdx { -1 };
  int m_fxLevel { 0 };
  std::vector<AmountSeries> m_fxSeries;
  bool m_fxScaleAll { false };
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
