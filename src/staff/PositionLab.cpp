/*
 * Builds a draggable panel of cards over a running battle, with which staff cast a skill, replay
 * its art alone and tune the horizontal offset the art stands at. A cast hands the id to the first
 * player's actions manager and then shows HP and CP changes frame by frame. A replay fetches the
 * skill's movie, puts its clip under the player's holder and restarts it from frame 1 after an
 * offset or LOCK change. Controls are looked up by name in the display tree, so the names given
 * while building are the keys for later reads and writes. Listeners on the stage and the
 * battle-wide flags outlive the panel, so teardown has to undo them.
 */
#include "staff/PositionLab.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Combat/ActionsManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleTooltip.h"
#include "Combat/BattleVars.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/EnemyModel.h"
#include "Combat/HealthManager.h"
#include "Combat/base/SkillHandlerBase.h"
#include "Storage/Character.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/movie/Movie.h"
#include "shell/main.h"
#include "staff/LabKit.h"
#include "staff/StaffWidgets.h"
#include "tools/PositionLabLog.h"

namespace dw::staff {

using platform::display::KeyboardEvent;

namespace {

// Key under which the shell holds the owning pointer to the open panel; toggleSkillPositionLab
// reads it to choose between opening and closing.
constexpr const char* PROPERTY = "staff.skillPositionLab";
constexpr uint32_t KEY_LEFT = 37, KEY_UP = 38, KEY_RIGHT = 39, KEY_DOWN = 40, KEY_L = 76, KEY_R = 82;
constexpr const char* FRAME_IDLE = "(press REPLAY to read the skill's frame number)";

// Does not own the panel. The constructor sets it and teardown clears it, but only if it still
// points at the panel being closed, so closing an older panel leaves a newer one registered.
PositionLab* g_instance = nullptr;

// Strips blanks, tabs and line ends from both ends; "  skill_01\n" gives "skill_01", and a text of
// blanks alone gives "".
std::string trimmed(std::string_view text) {
  const size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return "";
  const size_t end = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(begin, end - begin + 1));
}

// A skill id names a movie file: letters, digits and "_" only.
bool plainId(std::string_view id) {
  // all_of is true for an empty range, so the empty id needs its own test. "skill_01" passes,
  // while a dot, slash or blank anywhere refuses the id.
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Null in gives null out, so a getChildByName result can be passed straight in and tested once.
std::shared_ptr<DisplayObjectContainer> containerOf(const DisplayObjectPtr& object) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(object);
}

// The unit clip of a holder, else the holder; its hit area, else none.
DisplayObjectPtr unitPart(const DisplayObjectPtr& holder) {
  // A holder that cannot have children, or a null one, comes back unchanged.
  auto box = containerOf(holder);
  if (!box) return holder;
  auto body = box->getChildByName("charMc");
  return body ? body : holder;
}
// Prefers the hit area inside character_model and falls back to one directly under the part. Null
// means neither exists, and callers must be ready for that.
DisplayObjectPtr hitAreaOf(const DisplayObjectPtr& part) {
  auto box = containerOf(part);
  if (!box) return nullptr;
  if (auto model = containerOf(box->getChildByName("character_model")))
    if (auto area = model->getChildByName("hitAreaMc")) return area;
  return box->getChildByName("hitAreaMc");
}

// front() on an empty vector is undefined, so an empty team is answered with null just as a
// missing battle is.
std::shared_ptr<Combatant> firstPlayer(const std::shared_ptr<Battle>& battle) {
  if (!battle || battle->character_team_players.empty()) return nullptr;
  return battle->character_team_players.front();
}

}  // namespace

// --- opening ------------------------------------------------------------------------------------------------------

PositionLab::PositionLab(main& shell)
    : Screen(&shell, NAME, std::make_shared<Sprite>()), m_pillsBefore(BattleVars::DEBUG_BUFF_DEBUFF_DISPLAY) {
  setName(NAME);
  g_instance = this;
  // The sink is a static function with no object of its own; it finds the panel through g_instance
  // and drops the event when there is none.
  PositionLabLog::sink = &PositionLab::logEvent;
  // The earlier value was taken in the initializer list, before this line overwrites it, so that
  // teardown can put it back.
  BattleVars::DEBUG_BUFF_DEBUFF_DISPLAY = true;
  buildPanel();
  // No second window here: the panel stands in the screen host, its title bar dragging it.
  setX(OVERLAY_X);
  setY(OVERLAY_Y);
  // Without a stage watchKeys does nothing, and toggleSkillPositionLab adds the panel to its host
  // only after construction. The event therefore gives it a second chance, and a listener already
  // held makes a repeated call harmless.
  addEventListener(Event::ADDED_TO_STAGE, [this](Event&) { watchKeys(); });
  watchKeys();
  updateReadout();
}

PositionLab::~PositionLab() { destroy(); }

PositionLab* PositionLab::instance() { return g_instance; }

void PositionLab::logEvent(std::string_view tag, std::string_view text) {
  if (g_instance) g_instance->appendLog(tag, text);
}

// shared_from_this needs a shared_ptr that already owns the panel, so this cannot be called from
// the constructor.
std::shared_ptr<Sprite> PositionLab::overlay() {
  if (destroyed()) return nullptr;
  return std::static_pointer_cast<Sprite>(shared_from_this());
}

// --- the panel ----------------------------------------------------------------------------------------------------

void PositionLab::buildPanel() {
  // The cast relies on the constructor handing the base class a plain Sprite as its art.
  auto panel = std::static_pointer_cast<Sprite>(art());
  auto& g = panel->graphics();
  g.beginFill(labkit::PANEL, 0.97);
  g.drawRoundRect(0, 0, WIDTH, HEIGHT, 24);
  g.endFill();
  // The title bar is a sprite of its own so that only a press on it starts a drag. The buttons
  // over it are its siblings, not its children, so their presses do not bubble through it.
  auto title = std::make_shared<Sprite>();
  title->setName("titleBar");
  title->graphics().beginFill(0x1C2230);
  title->graphics().drawRoundRect(0, 0, WIDTH, TITLE_HEIGHT, 24);
  title->graphics().endFill();
  title->graphics().beginFill(labkit::ACCENT);
  title->graphics().drawRect(0, TITLE_HEIGHT - 1, WIDTH, 1);
  title->graphics().endFill();
  panel->addChild(title);
  auto heading = labkit::label("Skill Test Lab", 200, 22);
  {
    // A default format governs text set after it, so the heading's text is given again once size
    // and weight are in place.
    auto format = heading->defaultTextFormat();
    format.size = 15;
    format.bold = true;
    heading->setDefaultTextFormat(format);
    heading->setText("Skill Test Lab");
  }
  heading->setX(14);
  heading->setY(7);
  panel->addChild(heading);
  auto key = labkit::label("F8", 40, 20, labkit::MUTED);
  key->setX(140);
  key->setY(9);
  panel->addChild(key);
  wire(
      title, [this] { startDrag(); }, MouseEvent::MOUSE_DOWN);
  addButton(*panel, "EFFECTS EDITOR", WIDTH - 232, 5, 132, 24, labkit::BUTTON, [this] {
    toggleEffectEditor();
  })->setName(std::string("fxEditor"));
  // Closing goes through the toggle so that the shell's property is emptied along with the panel;
  // if that throws, the panel at least destroys itself.
  addButton(*panel, "CLOSE", WIDTH - 92, 5, 80, 24, labkit::RED, [this] {
    try {
      toggleSkillPositionLab(shell());
    } catch (const std::exception&) { destroy(); }
  });
  buildSkillColumn(*panel);
  buildMiddleColumn(*panel);
  buildLogColumn(*panel);
}

// The caller may rename the returned button, as "fxEditor" is, when its caption is not the name it
// should be looked up by.
std::shared_ptr<Sprite> PositionLab::addButton(Sprite& card, std::string_view caption, double x, double y, double w,
                                               double h, uint32_t base, std::function<void()> action) {
  auto b = labkit::button(caption, w, h, base);
  b->setX(x);
  b->setY(y);
  card.addChild(b);
  wire(b, std::move(action));
  return b;
}

void PositionLab::buildSkillColumn(Sprite& panel) {
  constexpr double X = 12, W = 320;
  double y = TITLE_HEIGHT + 10;
  // Stacks the cards with 8 pixels between them. Heights of 196, 226, 124 and 96 plus three gaps
  // make 666, so a taller card pushes those below it down and needs room in HEIGHT.
  auto place = [&](const std::shared_ptr<Sprite>& c, double h) {
    c->setX(X);
    c->setY(y);
    panel.addChild(c);
    y += h + 8;
  };

  auto skill = labkit::card("Skill", W, 196);
  auto idLabel = labkit::label("ID:", 30, 20);
  idLabel->setX(10);
  idLabel->setY(32);
  skill->addChild(idLabel);
  auto id = labkit::input("idInput", "skill_01", 170, 24, 15);
  id->setX(36);
  id->setY(30);
  skill->addChild(id);
  addButton(*skill, "-1", 214, 30, 44, 24, labkit::BUTTON, [this] { stepSkillId(-1); });
  addButton(*skill, "+1", 264, 30, 44, 24, labkit::BUTTON, [this] { stepSkillId(1); });
  // Left empty here; refreshListLine fills it once a skill has been stepped to or placed.
  auto list = labkit::label("", W - 20, 18, labkit::MUTED);
  list->setName("listLine");
  list->setX(10);
  list->setY(58);
  skill->addChild(list);
  addButton(*skill, "CAST SKILL  -  real effects", 10, 78, W - 20, 30, labkit::GREEN, [this] { onCastClick(); });
  addButton(*skill, "REPLAY", 10, 114, 90, 26, labkit::BUTTON, [this] { onReplayClick(); });
  auto note = labkit::label("art only - plays the animation, applies no effects", W - 120, 30, labkit::MUTED);
  note->setX(108);
  note->setY(114);
  skill->addChild(note);
  addButton(*skill, "DUMMY TARGET: OFF", 10, 148, 130, 30, labkit::AMBER, [this] { toggleDummy(); });
  addButton(*skill, "PASS TURN  -  enemy acts now", 146, 148, W - 156, 30, labkit::BUTTON, [this] { onPassTurn(); });
  place(skill, 196);

  auto pos = labkit::card("Positioning", W, 226);
  auto prev = labkit::arrowButton("presetPrev", labkit::Arrow::Left, 36, 26);
  prev->setX(10);
  prev->setY(30);
  pos->addChild(prev);
  wire(prev, [this] { stepPreset(-1); });
  auto next = labkit::arrowButton("presetNext", labkit::Arrow::Right, 36, 26);
  next->setX(50);
  next->setY(30);
  pos->addChild(next);
  wire(next, [this] { stepPreset(1); });
  double nx = 94;
  // The step is captured by value because the loop variable is gone when the button is pressed.
  // Left edges run 94, 144, 194, 244, so the last button ends at 288 of the card's 320.
  for (int step : { -25, -5, 5, 25 }) {
    const std::string caption = (step > 0 ? "+" : "") + std::to_string(step);
    addButton(*pos, caption, nx, 30, 44, 26, labkit::BUTTON, [this, step] { nudge(step); });
    nx += 50;
  }
  addButton(*pos, "LOCK: OFF", 10, 62, 90, 24, labkit::BUTTON, [this] { toggleLock(); });
  auto lockNote = labkit::label("force SkillBase to the X offset", 200, 18, labkit::MUTED);
  lockNote->setX(108);
  lockNote->setY(66);
  pos->addChild(lockNote);
  // Starts empty because the constructor ends with updateReadout, which fills it.
  auto readout = labkit::box("readoutBox", "", W - 20, 70);
  readout->setX(10);
  readout->setY(92);
  pos->addChild(readout);
  // updateReadout writes the current position label over whatever is typed here.
  auto labelField = labkit::input("labelInput", "range_1", W - 20, 24, 14, true);
  labelField->setX(10);
  labelField->setY(166);
  pos->addChild(labelField);
  auto hint = labkit::label("", W - 20, 30, labkit::MUTED);
  hint->setName("hintLine");
  hint->setX(10);
  hint->setY(192);
  pos->addChild(hint);
  place(pos, 226);

  auto frame = labkit::card("Skill Frame", W, 124);
  auto frameBox = labkit::box("frameBox", "press REPLAY to read the skill's frame number", W - 20, 40);
  frameBox->setX(10);
  frameBox->setY(28);
  frame->addChild(frameBox);
  auto help = labkit::label(
      "Left / Right  step 5     Up / Down  step 25     L  lock     R  replay\nkeys work while this window has focus",
      W - 20, 40, labkit::MUTED);
  help->setX(10);
  help->setY(74);
  frame->addChild(help);
  place(frame, 124);

  auto hits = labkit::card("Hit Frames", W, 96);
  auto hitLabel = labkit::label("HIT:", 34, 20);
  hitLabel->setX(10);
  hitLabel->setY(32);
  hits->addChild(hitLabel);
  auto hitField = labkit::input("hitInput", "10", 150, 24);
  hitField->setX(44);
  hitField->setY(30);
  hits->addChild(hitField);
  addButton(*hits, "AOE: OFF", 204, 30, 104, 24, labkit::BUTTON, [this] { onToggleMultiHit(); });
  auto hitStatus = labkit::label(
      "local preview only - nothing is written to the server. one number, or a comma list "
      "(8,14,20).",
      W - 20, 34, labkit::MUTED);
  hitStatus->setName("hitStatus");
  hitStatus->setX(10);
  hitStatus->setY(58);
  hits->addChild(hitStatus);
  place(hits, 96);
}

void PositionLab::buildMiddleColumn(Sprite& whole) {
  constexpr double X = 344, W = 320;
  double y = TITLE_HEIGHT + 10;
  // One sprite holds the column's cards: the effect editor takes their place while it is open.
  auto column = std::make_shared<Sprite>();
  column->setName("middleColumn");
  whole.addChild(column);
  Sprite& panel = *column;
  // The box starts 28 down and is 36 shorter than its card, which leaves 8 below it: a card of 122
  // holds a box of 86.
  auto boxCard = [&](std::string_view title, std::string_view name, std::string_view start, double h, bool mono) {
    auto c = labkit::card(title, W, h);
    auto b = labkit::box(name, start, W - 20, h - 36, mono);
    b->setX(10);
    b->setY(28);
    c->addChild(b);
    c->setX(X);
    c->setY(y);
    panel.addChild(c);
    y += h + 8;
  };
  boxCard("Declared Effects", "declaredBox",
          "cast a skill - its declared effects from skills.json / skill-effect.json list here", 122, true);
  boxCard("Player Tooltip", "tooltipBox",
          "cast a skill - the exact in-game tooltip renders here; compare it against the log", 122, false);
  boxCard("HP / CP Since Cast", "deltaBox", "cast a skill - live HP/CP deltas verify instant effects", 72, true);

  auto fs = labkit::card("Fullscreen", W, 156);
  addButton(*fs, "FULLSCREEN: OFF", 10, 30, 150, 24, labkit::BUTTON, [this] { onToggleFullscreen(); });
  addButton(*fs, "AUTO-SCAN", 166, 30, 144, 24, labkit::AMBER, [this] { onAutoScanFullscreen(); });
  auto addLabel = labkit::label("ADD:", 36, 20);
  addLabel->setX(10);
  addLabel->setY(62);
  fs->addChild(addLabel);
  auto add = labkit::input("addInput", "0", 60, 22);
  add->setX(46);
  add->setY(60);
  fs->addChild(add);
  auto remLabel = labkit::label("REM:", 36, 20);
  remLabel->setX(120);
  remLabel->setY(62);
  fs->addChild(remLabel);
  auto rem = labkit::input("remInput", "0", 60, 22);
  rem->setX(156);
  rem->setY(60);
  fs->addChild(rem);
  addButton(*fs, "FRM -", 10, 90, 70, 24, labkit::BUTTON, [this] { onFramePrev(); });
  addButton(*fs, "FRM +", 86, 90, 70, 24, labkit::BUTTON, [this] { onFrameNext(); });
  addButton(*fs, "SET ADD", 162, 90, 70, 24, labkit::BUTTON, [this] { onSetFsAdd(); });
  addButton(*fs, "SET REM", 238, 90, 72, 24, labkit::BUTTON, [this] { onSetFsRemove(); });
  auto fsStatus =
      labkit::label("REPLAY a skill - reports whether it has a fullScreenEffect layer", W - 20, 34, GREY_TEXT);
  fsStatus->setName("fsStatus");
  fsStatus->setX(10);
  fsStatus->setY(118);
  fs->addChild(fsStatus);
  fs->setX(X);
  fs->setY(y);
  panel.addChild(fs);
  y += 156 + 8;

  // Takes what the cards above leave. They end at TITLE_HEIGHT + 514, so the card is HEIGHT -
  // TITLE_HEIGHT - 526 high with 12 below it. Its status box is 100 shorter still, so any card
  // added above must leave more than that.
  const double h = HEIGHT - y - 12;
  auto enemy = labkit::card("Enemy Attack", W, h);
  auto idx = labkit::label("IDX:", 34, 20);
  idx->setX(10);
  idx->setY(32);
  enemy->addChild(idx);
  auto idxField = labkit::input("idxInput", "0", 50, 22);
  idxField->setX(44);
  idxField->setY(30);
  enemy->addChild(idxField);
  auto limb = labkit::label("LIMB:", 40, 20);
  limb->setX(104);
  limb->setY(32);
  enemy->addChild(limb);
  auto limbField = labkit::input("limbInput", "-1", 50, 22);
  limbField->setX(146);
  limbField->setY(30);
  enemy->addChild(limbField);
  addButton(*enemy, "PLAY", 206, 30, 104, 24, labkit::GREEN, [this] { onForceEnemyAttack(); });
  addButton(*enemy, "LIST ATTACKS", 10, 60, 146, 24, labkit::BUTTON, [this] { onListEnemyAttacks(); });
  addButton(*enemy, "CLEAR FORCE", 164, 60, 146, 24, labkit::AMBER, [this] { onClearForce(); });
  auto status = labkit::box("attackStatus", "LIMB -1 = whichever acts next. Offline test battles only (F11).", W - 20,
                            h - 100, false);
  status->setX(10);
  status->setY(90);
  enemy->addChild(status);
  enemy->setX(X);
  enemy->setY(y);
  panel.addChild(enemy);
}

void PositionLab::buildLogColumn(Sprite& panel) {
  constexpr double X = 676, W = 312;
  // The card starts 10 under the title bar, so taking off 22 leaves 12 at the bottom, level with
  // the enemy card.
  const double h = HEIGHT - TITLE_HEIGHT - 22;
  auto log = labkit::card("Battle Log", W, h);
  addButton(*log, "CLEAR", W - 80, 4, 70, 22, labkit::BUTTON, [this] { clearLog(); });
  auto logBox = labkit::box("logBox",
                            "everything the engine does gets logged here: damage, crits, dodges, heals, CP, DoT ticks, "
                            "buffs, debuffs, instant effects",
                            W - 20, h - 38);
  logBox->setX(10);
  logBox->setY(30);
  log->addChild(logBox);
  log->setX(X);
  log->setY(TITLE_HEIGHT + 10);
  panel.addChild(log);
}

DisplayObjectPtr PositionLab::findControl(std::string_view name) const {
  // Depth first in child order, each child tested before its own children, and the first match
  // wins. Two controls with the same name would hide the later one, so names have to be unique
  // within the panel. std::function is used because a lambda cannot call itself by name.
  std::function<DisplayObjectPtr(const DisplayObjectContainer&)> walk = [&](const DisplayObjectContainer& root) {
    for (const auto& child : root.children()) {
      if (child->name() == name) return child;
      if (auto* inner = dynamic_cast<DisplayObjectContainer*>(child.get()))
        if (auto found = walk(*inner)) return found;
    }
    return DisplayObjectPtr();
  };
  return art() ? walk(*art()) : nullptr;
}

// A missing field reads as "", so a caller's test for empty text covers both cases.
std::string PositionLab::textOf(std::string_view name) const {
  auto field = control<TextField>(name);
  return field ? field->text() : "";
}

void PositionLab::setText(std::string_view name, std::string_view text) {
  if (auto field = control<TextField>(name)) field->setText(text);
}

// The colour goes into the default format before the text is set, since the format applies to text
// set after it.
void PositionLab::setStatus(std::string_view name, std::string_view text, uint32_t colour) {
  auto field = control<TextField>(name);
  if (!field) return;
  auto format = field->defaultTextFormat();
  format.color = colour;
  field->setDefaultTextFormat(format);
  field->setText(text);
}

void PositionLab::notice(const std::string& text) { shell().getNotice(text); }

// The name stays the same in both states while the caption changes: toggleLock passes "LOCK: OFF"
// as the name even when the button is to read "LOCK: ON".
void PositionLab::paintToggle(std::string_view name, bool on, std::string_view caption) {
  if (auto b = control<Sprite>(name)) labkit::repaint(*b, on ? labkit::GREEN : labkit::BUTTON, caption);
}

// --- keys and dragging --------------------------------------------------------------------------------------------

void PositionLab::watchKeys() {
  // An id of 0 means no listener, which keeps this to one key listener however often the panel is
  // added to a stage.
  if (m_keyListener || destroyed()) return;
  auto* st = stage();
  if (!st) return;
  // Remembered so that the listener can be taken off the same stage later, even when the panel is
  // no longer on it.
  m_keyStage = std::static_pointer_cast<platform::display::Stage>(st->shared_from_this());
  m_keyListener = st->addEventListener(KeyboardEvent::KEY_DOWN, [this](Event& e) {
    if (auto* key = dynamic_cast<KeyboardEvent*>(&e)) onKey(key->keyCode);
  });
}

void PositionLab::onKey(uint32_t keyCode) {
  if (destroyed()) return;
  if (auto st = m_keyStage.lock()) {
    auto focus = st->focus();
    // While one of these fields has the focus its keys are text. Typing the two l's of "skill_01"
    // would otherwise toggle LOCK twice and restart the clip each time.
    if (focus && (focus == control("idInput") || focus == control("labelInput"))) return;
    // The effect editor's fields take letters and arrows as text.
    if (auto* field = dynamic_cast<TextField*>(focus.get()); field && field->name().rfind("fx", 0) == 0) return;
  }
  switch (keyCode) {
    // All four arrows move along X: Left and Right by 5, Up by +25 and Down by -25. There is no
    // vertical offset to tune.
    case KEY_LEFT: nudge(-5); break;
    case KEY_RIGHT: nudge(5); break;
    case KEY_UP: nudge(25); break;
    case KEY_DOWN: nudge(-25); break;
    case KEY_L: toggleLock(); break;
    case KEY_R: onReplayClick(); break;
    default: break;
  }
}

void PositionLab::startDrag() {
  auto st = m_keyStage.lock();
  if (!st || m_dragging) return;
  m_dragging = true;
  // Keeps the distance between pointer and panel origin so the panel does not jump to the pointer.
  // Grabbed at 500 with the panel at 400, the distance is 100, and moving the pointer to 530 puts
  // the panel at 430.
  m_dragDx = st->stageMouseX() - x();
  m_dragDy = st->stageMouseY() - y();
  // Both listeners go on the stage, so the drag follows the pointer and ends on release even when
  // the pointer has left the title bar.
  m_upListener = st->addEventListener(MouseEvent::MOUSE_UP, [this](Event&) { stopDrag(); });
  m_moveListener = st->addEventListener(MouseEvent::MOUSE_MOVE, guard([this](Event&) {
                                          if (!m_dragging) return;
                                          if (auto s = m_keyStage.lock()) {
                                            setX(s->stageMouseX() - m_dragDx);
                                            setY(s->stageMouseY() - m_dragDy);
                                          }
                                        }));
}

// May be called with no drag running, as teardown does: ids of 0 are skipped and reset to 0 again.
void PositionLab::stopDrag() {
  m_dragging = false;
  if (auto st = m_keyStage.lock(); st && m_upListener) st->removeEventListener(m_upListener);
  if (auto st = m_keyStage.lock(); st && m_moveListener) st->removeEventListener(m_moveListener);
  m_upListener = m_moveListener = 0;
}

// --- the skill chooser --------------------------------------------------------------------------------------------

std::string PositionLab::idInputText() const { return trimmed(textOf("idInput")); }

// An empty field stands for the id last given to REPLAY, so the list can be stepped from there.
std::string PositionLab::currentSkillId() const {
  std::string id = idInputText();
  return id.empty() ? m_lastSkillId : id;
}

void PositionLab::stepSkillId(int step) {
  // The list is loaded on first use and kept. A failed or empty load leaves it empty, so the next
  // press tries again.
  if (m_idList.empty()) {
    try {
      m_idList = SkillLibrary::getAllIds();
    } catch (const std::exception&) { m_idList.clear(); }
  }
  if (m_idList.empty()) {
    notice("[SkillTest] skill list unavailable");
    refreshListLine();
    return;
  }
  const std::string id = currentSkillId();
  auto at = std::find(m_idList.begin(), m_idList.end(), id);
  const int count = static_cast<int>(m_idList.size());
  // An id outside the list is treated as lying just before the end the step enters by. With three
  // ids, +1 goes from -1 to 0, the first; -1 goes from 0 to -1, which wraps to 2, the last.
  int place = at == m_idList.end() ? (step > 0 ? -1 : 0) : static_cast<int>(at - m_idList.begin());
  place += step;
  if (place < 0) place = count - 1;
  if (place >= count) place = 0;
  setText("idInput", m_idList[static_cast<size_t>(place)]);
  refreshListLine();
  loadVisualsFromLibrary();
  // Stepping casts as well, so each press of -1 or +1 acts on the battle just as the CAST button
  // does.
  onCastClick();
}

void PositionLab::refreshListLine() {
  if (m_idList.empty()) {
    setText("listLine", "(skill list unavailable)");
    return;
  }
  const std::string id = currentSkillId();
  auto at = std::find(m_idList.begin(), m_idList.end(), id);
  if (at == m_idList.end()) {
    setText("listLine", "not in list  \u2014  " + std::to_string(m_idList.size()) + " skills loaded");
    return;
  }
  // The place is shown counting from 1: index 0 of 40 ids reads "< 1 / 40 >".
  setText("listLine", "< " + std::to_string(at - m_idList.begin() + 1) + " / " + std::to_string(m_idList.size()) +
                          " >  (+1/-1 walk real skills)");
}

// --- CAST ---------------------------------------------------------------------------------------------------------

void PositionLab::onCastClick() {
  // Unlike stepping, a cast does not fall back to the last replayed id; an empty field is refused.
  const std::string id = idInputText();
  if (id.empty()) {
    notice("[SkillTest] enter a skill id first");
    return;
  }
  auto player = firstPlayer(BattleManager::getBattle());
  if (!player || !player->actions_manager) {
    notice("[SkillTest] no active player in this battle");
    return;
  }
  showDeclaredEffects(id);
  loadEffectRowsIfChanged(id);
  fillTooltipBox(id, player);
  // The starting HP and CP must be taken before the cast, or effects that land during the call
  // would be missing from the differences.
  startDeltaTracking(player);
  // Checked only after the boxes are filled, so a refused id still shows what the tables say about
  // it, but it never reaches the actions manager.
  if (!plainId(id)) {
    notice("[SkillTest] cast failed: not a skill id");
    return;
  }
  try {
    player->actions_manager->debugCastSkill(id);
  } catch (const std::exception& e) { notice(std::string("[SkillTest] cast failed: ") + e.what()); }
}

void PositionLab::fillTooltipBox(const std::string& id, const std::shared_ptr<Combatant>& player) {
  auto field = control<TextField>("tooltipBox");
  if (!field) return;
  try {
    const CharacterManager* manager = player ? player->character_manager.get() : nullptr;
    // Without a character manager both levels count as 0, and the tables are still asked.
    const int talentLevel = manager ? manager->getTalentLevel(id) : 0;
    const int senjutsuLevel = manager ? manager->getSenjutsuLevel(id) : 0;
    const Value talent = TalentSkillLevel::getCopy(id, Field(talentLevel));
    const Value senjutsu = SenjutsuSkillLevel::getCopy(id, Field(senjutsuLevel));
    std::string text;
    // The first table that knows the id decides which flags buildText gets: talent, then senjutsu,
    // then the five fixed ids, then the skill library. An id known to both the talent table and
    // the library is therefore rendered as a talent. If none matches, the text stays empty and the
    // box says so.
    if (platform::has(talent, "talent_skill_name")) {
      text = BattleTooltip::buildText(id, true, platform::getNumber(talent, "skill_cooldown") == 0, false, false);
    } else if (platform::has(senjutsu, "name")) {
      text = BattleTooltip::buildText(id, false, false, false, true);
    } else if (id == "skill_4000" || id == "skill_4001" || id == "skill_4002" || id == "skill_4003" ||
               id == "skill_4004") {
      text = BattleTooltip::buildText(id, false, false, true, false);
    } else if (platform::has(SkillLibrary::getCopy(id).toValue(), "skill_name")) {
      text = BattleTooltip::buildText(id, false, false, false, false);
    }
    if (text.empty()) {
      field->setText("(no tooltip data for " + id + ")");
      return;
    }
    std::string html;
    // Line ends become tags because the field is filled as HTML. All other bytes pass through
    // unchanged, so markup already in the tooltip takes effect, and UTF-8 characters survive
    // because no byte inside one equals a line end.
    for (char c : text) html += c == '\n' ? std::string("<br>") : std::string(1, c);
    field->setHtmlText(html);
  } catch (const std::exception& e) { field->setText(std::string("(tooltip error: ") + e.what() + ")"); }
}

// --- HP and CP since the cast -------------------------------------------------------------------------------------

void PositionLab::startDeltaTracking(const std::shared_ptr<Combatant>& player) {
  // Held weakly, so tracking does not keep a finished battle's health managers alive; once one is
  // freed, its line drops out of the box.
  m_selfHm = player ? player->health_manager : nullptr;
  auto target = enemyModelAt(BattleVars::PLAYER_TARGET);
  m_tgtHm = target ? target->health_manager : nullptr;
  if (auto self = m_selfHm.lock()) {
    m_s0hp = self->getCurrentHP();
    m_s0cp = self->getCurrentCP();
  }
  if (auto tgt = m_tgtHm.lock()) {
    m_t0hp = tgt->getCurrentHP();
    m_t0cp = tgt->getCurrentCP();
  }
  // Added once and kept over later casts, which only move the starting values. The direct call
  // below fills the box without waiting for the next frame.
  if (!m_deltaListener) m_deltaListener = addEventListener(Event::ENTER_FRAME, [this](Event&) { updateDeltas(); });
  updateDeltas();
}

void PositionLab::updateDeltas() {
  try {
    std::string text;
    if (auto self = m_selfHm.lock()) {
      // Differences are current minus start: 420 HP after starting at 500 reads "HP 420 (Δ-80)".
      const int hp = self->getCurrentHP(), cp = self->getCurrentCP();
      text += "self:   HP " + std::to_string(hp) + " (\u0394" + std::to_string(hp - m_s0hp) + ")  CP " +
              std::to_string(cp) + " (\u0394" + std::to_string(cp - m_s0cp) + ", incl. test CP top-up)\n";
    }
    if (auto tgt = m_tgtHm.lock()) {
      const int hp = tgt->getCurrentHP(), cp = tgt->getCurrentCP();
      text += "target: HP " + std::to_string(hp) + " (\u0394" + std::to_string(hp - m_t0hp) + ")  CP " +
              std::to_string(cp) + " (\u0394" + std::to_string(cp - m_t0cp) + ")";
    }
    if (text.empty()) text = "(no health managers found)";
    setText("deltaBox", text);
  } catch (const std::exception& e) {
    setText("deltaBox", std::string("(delta tracking stopped: ") + e.what() + ")");
    // Without this the same error would come back every frame. The id goes back to 0, so the next
    // cast starts tracking again.
    stopDeltas();
  }
}

void PositionLab::stopDeltas() {
  if (m_deltaListener) removeEventListener(m_deltaListener);
  m_deltaListener = 0;
}

// --- REPLAY and the placement -------------------------------------------------------------------------------------

void PositionLab::onReplayClick() {
  const std::string id = idInputText();
  if (id.empty()) {
    notice("[PosLab] enter a skill id first");
    return;
  }
  m_lastSkillId = id;
  // Whether the skill moves itself is known only once its clip is there; placeClip sets this
  // again.
  m_isSkillBase = false;
  loadEffectRowsIfChanged(id);
  // The old clip goes before the id is checked or the movie has arrived, so after a refused id or
  // a failed load no clip is left on show.
  removeClip();
  if (!plainId(id)) {
    notice("[PosLab] load failed: not a skill id");
    return;
  }
  try {
    // The id is copied into the callback because the field may hold another one by the time the
    // movie arrives.
    ActionsManager::fetchSkillMovie(id, guard([this, id](ActionsManager::SkillMovie loaded) {
                                      if (!loaded) return;  // a movie that does not load changes nothing
                                      onReplayLoaded(id, loaded.movie,
                                                     std::dynamic_pointer_cast<MovieClip>(loaded.content));
                                    }));
  } catch (const std::exception& e) { notice(std::string("[PosLab] load failed: ") + e.what()); }
}

void PositionLab::onReplayLoaded(const std::string& id, const std::shared_ptr<const platform::movie::Movie>& movie,
                                 const std::shared_ptr<MovieClip>& content) {
  std::shared_ptr<MovieClip> clip;
  // Three places are tried in order: a class named like the id, a child of that name in the
  // movie's content, and the content's first child. A clip taken from the content is detached
  // first, as it is about to get another parent.
  if (movie && movie->hasClass(id)) clip = std::dynamic_pointer_cast<MovieClip>(movie->make(id));
  if (!clip && content) {
    clip = std::dynamic_pointer_cast<MovieClip>(content->getChildByName(id));
    if (!clip && content->numChildren() > 0) clip = std::dynamic_pointer_cast<MovieClip>(content->getChildAt(0));
    if (clip) clip->removeFromParent();
  }
  if (!clip) {
    notice("[PosLab] \"" + id + "\" clip not found in SWF");
    return;
  }
  // Kept until the next movie replaces it or the panel closes; removeClip leaves it alone.
  m_movie = movie;
  placeClip(clip);
}

void PositionLab::placeClip(const std::shared_ptr<MovieClip>& clip) {
  auto battle = BattleManager::getBattle();
  if (!battle) {
    notice("[PosLab] no active battle");
    return;
  }
  auto atk = containerOf(battle->getObjectHolder("player", 0));
  if (!atk) {
    notice("[PosLab] no player slot 0 in this battle");
    return;
  }
  auto def = battle->getObjectHolder("enemy", 0);
  auto parent = containerOf(atk->getChildByName("skillMc"));
  if (!parent) parent = atk;
  // Needed although onReplayClick has already removed the old clip: with REPLAY pressed twice
  // before the first movie arrives, both answers end here, and the second must take off the first
  // one's clip.
  removeClip();
  // Starting at 0 keeps the first frame of the new clip from looking like a jump back in
  // onFrameTick.
  m_lastFrameSeen = 0;
  m_isSkillBase = SkillClipInterface::answersSetTarget(clip.get());
  // The negative horizontal scale mirrors the art. The offset below is in the parent's coordinates
  // and is not affected by it.
  clip->setScaleX(-SKILL_SCALE);
  clip->setScaleY(SKILL_SCALE);
  clip->setX(m_curX);
  clip->setY(0);
  parent->addChild(clip);
  m_currentClip = clip;
  if (clip->getChildByName("fullScreenEffect"))
    setStatus("fsStatus", "fullScreenEffect PRESENT \u2014 AUTO-SCAN to find add/remove frames", GREEN_TEXT);
  else
    setStatus("fsStatus", "no fullScreenEffect child on this skill", GREY_TEXT);
  refreshListLine();
  // Must be set before applyCompatSetters, which reads both holders from these fields.
  m_atkHolder = atk;
  m_defHolder = def;
  applyCompatSetters();
  if (m_isSkillBase && m_lockEnabled) attachLabLock();
  // Played last, once centre, target and LOCK are in place, so the clip's first frames already run
  // with them.
  clip->gotoAndPlay(1);
  if (auto defBox = containerOf(def))
    if (auto body = defBox->getChildByName("charMc")) battle->showDebugTargetBox(body);
  if (m_isSkillBase && !m_lockEnabled)
    notice("[PosLab] " + m_lastSkillId +
           " is a self-homing SkillBase \u2014 turn LOCK on to force it to the X offset (like skill_01).");
  updateReadout();
  startFrameCounter();
}

void PositionLab::applyCompatSetters() {
  try {
    // A clip without this interface needs no setup. With it each setter is still optional, hence
    // the test before every call.
    auto* api = m_currentClip ? SkillClipInterface::of(m_currentClip.get()) : nullptr;
    if (!api) return;
    auto atk = m_atkHolder.lock();
    auto def = m_defHolder.lock();
    DisplayObjectPtr caster = atk ? unitPart(atk) : nullptr;
    DisplayObjectPtr casterHit = caster ? hitAreaOf(caster) : nullptr;
    DisplayObjectPtr target = def ? unitPart(def) : nullptr;
    DisplayObjectPtr targetHit = target ? hitAreaOf(target) : nullptr;
    if (casterHit) {
      if (api->setCenter) api->setCenter(casterHit);
      if (api->setMaster) api->setMaster(casterHit);
    }
    if (api->setTarget) {
      // Goes from the most exact place to the least: enemy hit area, enemy body, enemy holder,
      // caster's hit area. An empty clip stands in when there is none of these, so setTarget is
      // never given null.
      DisplayObjectPtr given = targetHit ? targetHit : target ? target : def ? def : casterHit;
      if (!given) given = std::make_shared<MovieClip>();
      api->setTarget(given);
    }
    if (api->setSpecialEffectHolder) api->setSpecialEffectHolder(shell().loader());
  } catch (const std::exception&) {
    // The clip's own setters may fail; the lab goes on without them.
  }
}

// --- presets, nudges and LOCK -------------------------------------------------------------------------------------

std::string PositionLab::currentLabel() const {
  // A custom position carries its offset in the label: at X -120 it reads "custom:-120".
  if (m_isCustom) return "custom:" + std::to_string(m_curX);
  return std::string(PRESETS[static_cast<size_t>(m_presetIndex)]);
}

void PositionLab::stepPreset(int step) {
  // The remainder of a negative number is negative in C++, so the count is added before a second
  // remainder. A step of -1 from index 0 gives -1, then PRESET_COUNT - 1, the last entry.
  m_presetIndex = ((m_presetIndex + step) % PRESET_COUNT + PRESET_COUNT) % PRESET_COUNT;
  // The custom stop has no offset of its own, so m_curX keeps the value of the position just left.
  if (m_presetIndex == CUSTOM_PRESET) {
    m_isCustom = true;
  } else {
    m_isCustom = false;
    m_curX = PRESET_X[static_cast<size_t>(m_presetIndex)];
  }
  repositionAndReplay();
}

void PositionLab::nudge(int step) {
  m_isCustom = true;
  // The preset index moves to the custom stop too, so the next preset step counts from there and
  // not from the preset that was nudged.
  m_presetIndex = CUSTOM_PRESET;
  m_curX += step;
  repositionAndReplay();
}

void PositionLab::toggleLock() {
  m_lockEnabled = !m_lockEnabled;
  paintToggle("LOCK: OFF", m_lockEnabled, m_lockEnabled ? "LOCK: ON" : "LOCK: OFF");
  // With no clip on show only the flag and the texts change; placeClip looks at the flag when the
  // next clip arrives.
  repositionAndReplay();
}

void PositionLab::repositionAndReplay() {
  if (m_currentClip) {
    m_currentClip->setX(m_curX);
    m_currentClip->setY(0);
    // Only a SkillBase clip is held in place. Any other stays where setX put it unless its own
    // timeline moves it.
    if (m_isSkillBase && m_lockEnabled)
      attachLabLock();
    else
      detachLabLock();
    m_currentClip->gotoAndPlay(1);
  }
  updateReadout();
}

void PositionLab::attachLabLock() {
  if (m_lockListener || !m_currentClip) return;
  // EXIT_FRAME comes at the end of a frame, so this write lands after the clip has moved itself.
  // The offset is read anew each time, so a nudge takes effect without attaching the listener
  // again.
  m_lockListener = addEventListener(Event::EXIT_FRAME, [this](Event&) {
    if (!m_currentClip) {
      detachLabLock();
      return;
    }
    m_currentClip->setX(m_curX);
    m_currentClip->setY(0);
  });
}

void PositionLab::detachLabLock() {
  if (m_lockListener) removeEventListener(m_lockListener);
  m_lockListener = 0;
}

// Writes the three places that show the position together, so every change of offset, preset, LOCK
// or clip has to end with a call here.
void PositionLab::updateReadout() {
  const std::string label = currentLabel();
  std::string suffix;
  if (m_isSkillBase) suffix = m_lockEnabled ? "  [LOCKED -> X]" : "  [SkillBase: homing, X ignored]";
  std::string text = "skill:    " + (m_lastSkillId.empty() ? std::string("(none yet)") : m_lastSkillId) +
                     "\nposition: " + label + suffix + "\nX offset: " + std::to_string(m_curX) + " px";
  if (m_isSkillBase) text += std::string("\nLOCK:     ") + (m_lockEnabled ? "ON" : "OFF");
  setText("readoutBox", text);
  setText("labelInput", label);
  setText("hintLine", "In Skill Creator: set Attack Hit Position = " + label +
                          (m_isSkillBase && m_lockEnabled ? "  AND enable Lock Position." : "."));
}

// --- the frame counter --------------------------------------------------------------------------------------------

void PositionLab::startFrameCounter() {
  // One listener serves all clips in turn; the direct call shows the first frame number at once.
  if (!m_frameListener) m_frameListener = addEventListener(Event::ENTER_FRAME, [this](Event&) { onFrameTick(); });
  onFrameTick();
}

void PositionLab::stopFrameCounter() {
  if (m_frameListener) removeEventListener(m_frameListener);
  m_frameListener = 0;
}

void PositionLab::onFrameTick() {
  if (!m_currentClip) return;
  const int frame = m_currentClip->currentFrame();
  if (m_currentClip->totalFrames() < 1) {
    setText("frameBox", "(no timeline on this clip)");
    return;
  }
  const std::string label = m_currentClip->currentFrameLabel();
  setText("frameBox", "frame  " + std::to_string(frame) + "  /  " + std::to_string(m_currentClip->totalFrames()) +
                          "\nlabel:  " + (label.empty() ? std::string("-") : label));
  // A frame number lower than the last one means the timeline looped or was restarted, as from 48
  // to 1. The setters are then applied again for the new run, and without LOCK the clip is put
  // back at the offset, since it may have moved away. With LOCK on the EXIT_FRAME listener already
  // does that.
  if (m_isSkillBase && frame < m_lastFrameSeen) {
    if (!m_lockEnabled) {
      m_currentClip->setX(m_curX);
      m_currentClip->setY(0);
    }
    applyCompatSetters();
  }
  m_lastFrameSeen = frame;
}

// Can be called with no clip on show. The listeners that use the clip stop before it is released,
// and the target box is cleared either way.
void PositionLab::removeClip() {
  stopFrameCounter();
  setText("frameBox", FRAME_IDLE);
  detachLabLock();
  if (m_currentClip) {
    m_currentClip->gotoAndStop(1);
    m_currentClip->removeFromParent();
    m_currentClip.reset();
  }
  if (auto battle = BattleManager::getBattle()) battle->clearDebugTargetBox();
}

// --- closing ------------------------------------------------------------------------------------------------------

void PositionLab::teardown() {
  if (g_instance == this) {
    g_instance = nullptr;
    PositionLabLog::sink = nullptr;
  }
  // The flag belongs to the whole battle code, so it gets back the value it had before the panel
  // opened.
  BattleVars::DEBUG_BUFF_DEBUFF_DISPLAY = m_pillsBefore;
  stopDeltas();
  dummyDisable();
  removeClip();
  // A force armed here would otherwise fire in a later battle of this account.
  EnemyModel::FORCE_ATTACK_INDEX = -1;
  EnemyModel::FORCE_ATTACK_SLOT = -1;
  if (auto st = m_keyStage.lock()) {
    // The stage outlives the panel and its listener captures this panel, so it has to be taken off
    // here or a later key press would reach a dead object.
    if (m_keyListener) st->removeEventListener(m_keyListener);
  }
  m_keyListener = 0;
  stopDrag();
  m_logLines.clear();
  m_idList.clear();
  m_fxRows = Value::array();
  m_fxSource.reset();
  m_fxCatalog.clear();
  m_fxWalk.clear();
  m_fxSeries.clear();
  m_movie.reset();
}

// Null both when the property was never set and when closing left an empty pointer in it.
std::shared_ptr<PositionLab> skillPositionLab(main& shell) {
  auto* held = shell.property<std::shared_ptr<PositionLab>>(PROPERTY);
  return held ? *held : nullptr;
}

void toggleSkillPositionLab(main& shell) {
  // Either mark of a staff account is enough; anyone else gets no panel and no message.
  if (Character::account_type != STAFF_ACCOUNT && !Character::is_staff) return;
  // This copy keeps the panel alive until the function returns, which matters when the call comes
  // from the panel's own CLOSE button.
  if (auto open = skillPositionLab(shell)) {
    try {
      open->destroy();
    } catch (const std::exception&) {
      // A lab that fails to close is forgotten all the same.
    }
    // Emptied even when destroy throws, since a pointer left here would make the next toggle try
    // to close the same panel instead of opening a new one.
    shell.setProperty(PROPERTY, std::shared_ptr<PositionLab>());
    shell.getNotice("[PosLab] closed");
    return;
  }
  // Asked only when opening, so a panel can still be closed after its battle has ended.
  if (!BattleManager::getBattle()) {
    shell.getNotice("[PosLab] Enter a battle first (Encyclopedia \u2192 Enemy \u2192 Battle)");
    return;
  }
  // The panel has to be owned by a shared_ptr because overlay() uses shared_from_this.
  auto lab = std::make_shared<PositionLab>(shell);
  // Adding it to a host that is on the stage raises ADDED_TO_STAGE, and that is when the keyboard
  // shortcuts start to work.
  if (auto host = shell.loader()) host->addChild(lab);
  shell.setProperty(PROPERTY, lab);
  shell.getNotice("[PosLab] open \u2014 type a skill id, REPLAY, then tune the X offset");
}

}  // namespace dw::staff
