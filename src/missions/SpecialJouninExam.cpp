/*
 * Shows the exam's chapters, starts them, and walks a player who has finished the last one through
 * the class choice to the promotion. The reply of getData fills spjounin before the timeline
 * plays, and frame scripts then call setUp and stageFrame27, which turn those states into open,
 * ticked or locked stages. Clicks go through setRightPanel and its siblings to showChapter, whose
 * start button calls startStage. The promotion is a second chain, from showExamPassed to
 * sendAmfReward, in which each clip's frame script or button leads to the next step. curr_stage,
 * curr_chapter and selected_class carry the choices between steps.
 */
#include "missions/SpecialJouninExam.h"

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/SkillLibrary.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "shell/Confirmation.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

// The board's parts come in with its frame 41; only the board clip is there from the start.
DW_REGISTER_EXAM_BOARD(SpecialJouninExam);

namespace {

// Frames of the art (1-based): the board is set up on 41 and holds on 48; its closing run ends on 81.
constexpr ExamMovieBoard::Frames BOARD { 41, 48, 81 };
// The map frame on which each stage button gets its texts, indexed by stage less 1: stage 4 is
// written on frame 10. All of them come before MAP_STATES, where the locks and ticks are decided.
constexpr int MAP_FILL[SpecialJouninExam::STAGES] = { 1, 2, 5, 10, 13, 17 };
constexpr int MAP_STATES = 27;
// The scroll's stops in the order it reaches them. It stands at SCROLL_CLASSES while a class is
// chosen, and continueExamScroll lets it run on to SCROLL_END.
constexpr int SCROLL_CHAR_INFO = 223, SCROLL_BADGE = 227, SCROLL_CLASSES = 230, SCROLL_END = 245;
// The selection clip has to reach its still frame before the scripts of the choice clip inside it
// are attached.
constexpr int SELECTION_STILL = 17, CHOICE_BUTTONS = 16, CHOICE_STILL = 37;
constexpr int REWARD_SHOWN = 8, REWARD_CLOSED = 40;
constexpr double HEAD_SCALE = 3;
constexpr uint32_t GREEN = 0x00FF00, RED = 0xFF0000, WHITE = 0xFFFFFF;
// The place in a skill's description where the tooltip writes the previewed value.
constexpr std::string_view VALUE_MARK = "[valamount]";
constexpr int LOADER_CONNECTIONS = 10;

constexpr const char* MAP = "panel.stageMc";
// Ends with a dot, unlike the other paths here, so part names are appended to it directly.
constexpr const char* PANEL = "panel.rightPanel.tabMc.";
constexpr const char* SCROLL = "panel.finishAni";
// Lies inside the scroll and holds the choice panel, so hiding it hides the class buttons too.
constexpr const char* SELECTION = "panel.finishAni.classSelectionMC";
constexpr const char* CHOICE = "panel.finishAni.classSelectionMC.panelMC";
constexpr const char* REWARD = "panel.rewardAni";
// Some of these are shown again later: the right panel by showChapter, the scroll by
// showExamPassed and the reward by closeExamScroll.
const char* const HIDDEN_AT_SET_UP[] = { "panel.rewardAni",
                                         "panel.finishAni",
                                         "panel.helpPanel",
                                         "panel.stageMc.maskMC",
                                         "panel.timerMC",
                                         "panel.stageMc.titleMC.dateTxt",
                                         "panel.stageMc.titleMC.tabMC",
                                         "panel.rightPanel" };

std::string buttonPath(int stage) { return std::string(MAP) + ".stage" + std::to_string(stage); }
std::string tabPath(int tab) { return std::string(PANEL) + "tab" + std::to_string(tab); }

}  // namespace

// A row's position is the chapter's index everywhere: in spjounin, in curr_chapter and, with
// FIRST_EXAM_STAGE added, in the start call. The rows must therefore stay in this order, with the
// chapters of a stage side by side.
const std::array<SpecialJouninExam::Chapter, SpecialJouninExam::CHAPTERS>& SpecialJouninExam::chapters() {
  static const std::array<Chapter, CHAPTERS> table = { {
      { 1, 1, "stage1c1", "stage1", "The Force Of Yami",
        "Shadows gather at the edge of the village. The Intelligence Division needs a jounin who can read them: "
        "find out who sends them." },
      { 1, 2, "stage1c2", "stage2", "Unpredicted Attack",
        "The shadows strike before the report is written. Hold the archive and drive the attackers off." },
      { 2, 1, "stage2c1", "stage3", "Front Line Battle",
        "The Surprise Attack Division is sent to the border. Break through the enemy's first line." },
      { 2, 2, "stage2c2", "stage4", "Defense! Defense!",
        "The enemy answers with all it has. Keep the border camp standing until the night is over." },
      { 3, 1, "stage3c1", "stage5", "Sensor Division",
        "Something hides its chakra in the hills. Join the Sensor Division and track it down." },
      { 3, 2, "stage3c2", "stage6", "Call For Backup",
        "The sensors are surrounded. Reach them with the backup before their line breaks." },
      { 4, 1, "stage4c1", "stage7", "Secret Training",
        "The Heavy Attack Division trains where nobody watches. Prove you can strike as hard as they do." },
      { 4, 2, "stage4c2", "stage8", "Swords vs Ninjutsu",
        "A swordsman waits at the training ground and scorns every jutsu. Face him and show what ninjutsu can do." },
      { 5, 1, "stage5c1", "stage9", "Medical Division",
        "The wounded of the border fill the hospital. Help the Medical Division keep them alive." },
      { 5, 2, "stage5c2", "stage10", "Time To Fight Back",
        "The healers are ready and so is the village. Lead the strike against those who attacked it." },
      { 6, 1, "stage6c1", "stage11", "The Released Beast",
        "A sealed beast has been set free behind the enemy lines. Stop it before it reaches the village." },
      { 6, 2, "stage6c2", "stage12", "Kage vs Kage",
        "The enemy's leader steps out at last. Stand beside the Kage in the fight of the leaders." },
      { 6, 3, "stage6c3", "stage13", "Beyond Kage's Power",
        "Vadar shows a power no Kage has faced. Everything you learned in the five divisions is needed now." },
  } };
  return table;
}

// Each row begins with the index of the stage's first chapter and the number of its chapters.
// Stage 4 starts at 6 and has 2, so it covers chapters 6 and 7, and stage 5 must start at 8. A
// change in chapters() has to be carried over here.
const std::array<SpecialJouninExam::Stage, SpecialJouninExam::STAGES>& SpecialJouninExam::stages() {
  static const std::array<Stage, STAGES> table = { {
      { 0, 2, "Intelligence Division", "Stage 1", "stage1" },
      { 2, 2, "Surprise Attack Division", "Stage 2", "stage2" },
      { 4, 2, "Sensor Division", "Stage 3", "stage3" },
      { 6, 2, "Heavy Attack Division", "Stage 4", "stage4" },
      { 8, 2, "Medical Division", "Stage 5", "stage5" },
      { 10, 3, "Vadar, The Finale", "Stage 6", "stage6" },
  } };
  return table;
}

SpecialJouninExam::SpecialJouninExam(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ExamMovieBoard(shell, NAME, movie) {
  // Without an asset service there is no queue; the tooltip then still shows its texts, only no
  // icon is loaded.
  if (auto* assets = shell.platformServices().assets) {
    loader = assets->createUniqueQueue(LOADER_CONNECTIONS, std::string(NAME));
    // The queue is emptied and let go in teardown, so its listeners never outlive the board.
    loader->addListener(platform::LoaderEventKind::ItemComplete,
                        [this](const platform::LoaderEvent& e) { onSkillLoaded(e, false); });
    loader->addListener(platform::LoaderEventKind::Error,
                        [this](const platform::LoaderEvent& e) { onSkillLoaded(e, true); });
  }
  // Held on frame 1 until onShow plays it: the set-up on frame 41 reads the chapter states, which
  // only the reply brings.
  panelMC->gotoAndStop(1);
  // The server's words close the board; any other refusal leaves it stopped behind the error screen.
  call(
      "SpecialJouninExam.getData", Value::array({ Character::sessionkey, Character::char_id }),
      [this](const Reply& reply) { onShow(reply); },
      Call { .session = Session::None,
             .refused = [this](const Reply& reply) { onShowRefused(reply); },
             .faulted = [this](const Value&) { onFault(); } });
  onBoardFrames(
      BOARD, [this] { setUp(); }, [this] { panelMC->stop(); });
}

// An index outside the server's list counts as LOCKED. If the list has four entries, status(4) and
// status(5) are both LOCKED, and stage 3 stays shut.
int SpecialJouninExam::status(int index) const {
  if (!spjounin.is_array() || index < 0 || index >= static_cast<int>(spjounin.size())) return LOCKED;
  return platform::getInt(spjounin[static_cast<size_t>(index)], "status");
}

// --- opening -----------------------------------------------------------------------------------------------------

void SpecialJouninExam::onShow(const Reply& reply) {
  const Value& data = reply["data"];
  // Data that is not a list becomes an empty one, so the board still opens, with each chapter
  // locked.
  spjounin = data.is_array() ? data : Value::array();
  panelMC->gotoAndPlay(1);
}

void SpecialJouninExam::onShowRefused(const Reply& reply) {
  // Both are needed for the server's own words: a status above 1 and a result. A reply without a
  // status counts as 0 and goes to the error screen.
  if (reply.status().value_or(0) > 1 && reply.has("result")) {
    shell().showMessage(reply.message());
    // Nothing of the board may be touched after destroy, so the function returns with it.
    return destroy();
  }
  shell().getError(reply.error());
}

// No reply at all: the board stays stopped behind the error screen, as for a failed one.
void SpecialJouninExam::onFault() { shell().getError(); }

// Runs from the board's frame script, when the parts addressed here have come in. It attaches the
// map's own scripts, hides what opens later and, if the exam is already done, starts the closing
// scroll.
void SpecialJouninExam::setUp() {
  if (auto map = clipAt(MAP)) {
    // Frame scripts count from 0, so stage 6, due on frame 17, is attached at 16. The stage is
    // captured by value because the script runs long after this loop.
    for (int stage = 1; stage <= STAGES; ++stage)
      map->addFrameScript(MAP_FILL[stage - 1] - 1, guard([this, stage] { stageDesc(stage); }));
    map->addFrameScript(MAP_STATES - 1, guard([this] { stageFrame27(); }));
  }
  if (auto close = objectAt("panel.btnClose")) wire(close, [this] { onExit(); });
  for (const char* path : HIDDEN_AT_SET_UP) show(path, false);
  if (auto title = clipAt("panel.stageMc.titleMC")) title->gotoAndStop("hard1");
  // The last chapter's state alone decides; the other twelve are not looked at.
  if (status(CHAPTERS - 1) == FINISHED) showExamPassed();
}

// Gives a button its texts and a neutral look, without a tick and enabled. Whether the stage is
// finished or locked is settled later, in stageFrame27.
void SpecialJouninExam::stageDesc(int stage) {
  const Stage& s = stages()[static_cast<size_t>(stage - 1)];
  const std::string button = buttonPath(stage);
  if (auto bg = clipAt(button + ".bgMC")) bg->gotoAndStop(s.background);
  setText(button + ".comeTxt", s.division);
  setText(button + ".descTxt", s.text);
  show(button + ".tickMC", false);
  if (auto clip = clipAt(button)) clip->gotoAndStop("enable");
}

// Works in two passes: the first opens and wires each stage button, the second adds ticks and
// takes the wiring back from stages that are locked throughout. The order matters, since the first
// pass would undo the locks.
void SpecialJouninExam::stageFrame27() {
  auto map = clipAt(MAP);
  if (!map) return;
  map->stop();
  show(std::string(MAP) + ".hintMC", false);
  map->gotoAndStop("show");
  if (auto hint = clipAt(std::string(MAP) + ".hintMC2")) hint->gotoAndStop("hard");
  if (auto icon = clipAt(std::string(MAP) + ".hintMC2.iconMC1")) icon->gotoAndStop("tensai");
  for (int stage = 1; stage <= STAGES; ++stage) {
    auto button = clipAt(buttonPath(stage));
    if (!button) continue;
    button->gotoAndStop("enable");
    show(buttonPath(stage) + ".tickMC", false);
    button->setButtonMode(true);
    button->setUseHandCursor(true);
    wire(
        button, [this, stage] { mouseOver(stage); }, MouseEvent::MOUSE_OVER);
    wire(
        button, [this, stage] { mouseOut(stage); }, MouseEvent::MOUSE_OUT);
    wire(button, [this, stage] { mouseClick(stage); });
  }
  show(std::string(PANEL) + "btnClaim", true);
  for (int stage = 1; stage <= STAGES; ++stage) {
    const Stage& s = stages()[static_cast<size_t>(stage - 1)];
    // Both start true and a single chapter can disprove them. A stage with one finished and one
    // locked chapter ends with both false: it stays open and gets no tick.
    bool finished = true, locked = true;
    for (int i = s.first; i < s.first + s.count; ++i) {
      finished = finished && status(i) == FINISHED;
      locked = locked && status(i) == LOCKED;
    }
    if (finished) show(buttonPath(stage) + ".tickMC", true);
    if (!locked) continue;
    auto button = clipAt(buttonPath(stage));
    if (!button) continue;
    if (auto bg = clipAt(buttonPath(stage) + ".bgMC")) bg->gotoAndStop("idle");
    button->gotoAndStop("locked");
    // The same three event types that the first pass wired; a type added there must be added here,
    // or a locked stage would still answer to it.
    for (std::string_view type : { MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT, MouseEvent::CLICK })
      events().removeListener(button.get(), type);
    button->setButtonMode(false);
    button->setUseHandCursor(false);
  }
  // Set last, once the buttons have their final states; without a map clip it is never reached.
  m_statesSet = true;
}

// --- stage buttons and the chapter panel ---------------------------------------------------------------------------

void SpecialJouninExam::mouseOver(int stage) {
  // A selected button keeps its look while the pointer passes over it; mouseOut makes the same
  // exception.
  if (auto button = clipAt(buttonPath(stage)); button && button->currentLabel() != "selected")
    button->gotoAndStop("mover");
}

void SpecialJouninExam::mouseOut(int stage) {
  if (auto button = clipAt(buttonPath(stage)); button && button->currentLabel() != "selected")
    button->gotoAndStop("enable");
}

// Hands the stage over as a button name such as "stage3", which setRightPanel takes apart again.
void SpecialJouninExam::mouseClick(int stage) {
  if (auto button = clipAt(buttonPath(stage))) button->gotoAndStop("selected");
  setRightPanel("stage" + std::to_string(stage));
}

// Opens a stage at its first chapter. For "stage4" the part after the fifth letter gives 4, and
// the row for stage 4 gives chapter index 6. Another prefix, or a number outside 1 to STAGES,
// changes nothing.
void SpecialJouninExam::setRightPanel(std::string_view stageButton) {
  if (stageButton.substr(0, 5) != "stage") return;
  const int stage = platform::parseInt(stageButton.substr(5));
  if (stage < 1 || stage > STAGES) return;
  showChapter(stages()[static_cast<size_t>(stage - 1)].first);
}

// Relies on curr_stage, which the stage's first chapter has set: with stage 2 open, its first
// index 2 plus 1 shows chapter 3 of the table. Before a stage is open it does nothing.
void SpecialJouninExam::setRightPanel2() {
  if (curr_stage < 1) return;
  showChapter(stages()[static_cast<size_t>(curr_stage - 1)].first + 1);
}

// Only the last stage has a third chapter, at index 10 + 2 = 12; adding 2 for an earlier stage
// would land in the next one.
void SpecialJouninExam::setRightPanel3() {
  if (curr_stage != STAGES) return;
  showChapter(stages()[STAGES - 1].first + 2);
}

// The first five stages share tabs 1 and 2, and stage 6 has tabs 3 to 5 to itself: its chapter 2
// is on tab 4.
int SpecialJouninExam::tabOf(int index) {
  const Chapter& c = chapters()[static_cast<size_t>(index)];
  return c.stage < STAGES ? c.chapter : c.chapter + 2;
}

// A chapter 2 or 3 tab is locked while its chapter is; stage 6's chapter 3 also while its chapter 2 is.
bool SpecialJouninExam::tabLocked(int index) const {
  const Chapter& c = chapters()[static_cast<size_t>(index)];
  // A first chapter's tab is always open here, because a stage that is locked throughout cannot be
  // clicked on the map.
  if (c.chapter == 1) return false;
  if (status(index) == LOCKED) return true;
  // The index just before a third chapter is the second chapter of the same stage.
  return c.chapter == 3 && status(index - 1) == LOCKED;
}

// Turns a tab number back into a chapter by searching the open stage's range, since the same tab
// belongs to a different chapter in each stage.
void SpecialJouninExam::tabClicked(int tab) {
  if (curr_stage < 1) return;
  const Stage& s = stages()[static_cast<size_t>(curr_stage - 1)];
  for (int index = s.first; index < s.first + s.count; ++index) {
    if (tabOf(index) != tab) continue;
    // Locked tabs keep their click listener, so the refusal happens here; without it a locked
    // chapter could be opened.
    if (index == curr_chapter || tabLocked(index)) return;
    if (chapters()[static_cast<size_t>(index)].chapter == 1)
      setRightPanel("stage" + std::to_string(curr_stage));
    else if (chapters()[static_cast<size_t>(index)].chapter == 2)
      setRightPanel2();
    else
      setRightPanel3();
    return;
  }
}

// Each way into the right panel ends here. The index is used unchecked, so callers must pass one
// that lies within the table.
void SpecialJouninExam::showChapter(int index) {
  const Chapter& chapter = chapters()[static_cast<size_t>(index)];
  // Set by a first chapter only; the later ones are reached from a stage that is already open, so
  // it holds their stage by then.
  if (chapter.chapter == 1) curr_stage = chapter.stage;
  curr_chapter = index;
  show("panel.rightPanel", true);
  if (auto panel = clipAt("panel.rightPanel.tabMc")) panel->gotoAndStop(chapter.panelLabel);

  const Stage& s = stages()[static_cast<size_t>(chapter.stage - 1)];
  // Stages 1 to 5 get tabs 1 to 2. Stage 6 gets 3 to 3 + 3 - 1 = 5.
  const int firstTab = chapter.stage < STAGES ? 1 : 3, lastTab = firstTab + s.count - 1;
  for (int tab = 1; tab <= 5; ++tab) show(tabPath(tab), tab >= firstTab && tab <= lastTab);
  for (int i = s.first; i < s.first + s.count; ++i) {
    const int tab = tabOf(i);
    const std::string path = tabPath(tab);
    setText(path + ".chapTxt", "Chapter " + std::to_string(chapters()[static_cast<size_t>(i)].chapter));
    // Cleared for each tab first and shown again below where they apply, so no mark is left over
    // from the stage shown before.
    for (const char* p : { ".lockMC", ".tickMC", ".dateTxt" }) show(path + p, false);
    auto clip = clipAt(path);
    if (!clip) continue;
    clip->gotoAndStop(i == index ? "select" : "unselect");
    wire(clip, [this, tab] { tabClicked(tab); });
    // A locked tab takes no clicks, and it shows so.
    const bool locked = tabLocked(i);
    clip->setButtonMode(!locked);
    clip->setUseHandCursor(!locked);
    if (locked) show(path + ".lockMC", true);
    if (status(i) == FINISHED) show(path + ".tickMC", true);
  }
  // Hidden each time, because the chapter shown before may have been a finished one; they come
  // back only in the branch at the end.
  for (const char* p : { "lvAlert", "stageAlert", "stageMC", "stageTick", "completeMC" })
    show(std::string(PANEL) + p, false);
  setText(std::string(PANEL) + "titleTxt", chapter.title);
  setText(std::string(PANEL) + "msgTxt", chapter.synopsis);
  setText(std::string(PANEL) + "lvMC.txt", LEVEL_TEXT);
  if (auto start = objectAt(std::string(PANEL) + "btnClaim"))
    shell().initButton(start, guard([this](Event&) { startStage(); }), "Start");
  // Adds the marks of a finished chapter and leaves the start button as it is, so the chapter can
  // be asked for again.
  if (status(index) == FINISHED) {
    setText(std::string(PANEL) + "stageMC", "Finish Chapter " + std::to_string(chapter.chapter));
    for (const char* p : { "stageMC", "stageTick", "completeMC" }) show(std::string(PANEL) + p, true);
  }
}

// --- starting a chapter ----------------------------------------------------------------------------------------------

void SpecialJouninExam::startStage() {
  // Needs a chapter within the table and the server's states. teardown sets spjounin to null,
  // which also stops a start after the board has closed.
  if (curr_chapter < 0 || curr_chapter >= CHAPTERS || !spjounin.is_array()) return;
  // The server is given the chapter's index counted from FIRST_EXAM_STAGE, while the movie is
  // found by the chapter's stageName; both come from the same index.
  requestStart(
      "SpecialJouninExam.startStage",
      Value::array({ Character::sessionkey, Character::char_id, curr_chapter + FIRST_EXAM_STAGE }),
      [this] { shell().loadSpecialJouninStage(chapters()[static_cast<size_t>(curr_chapter)].stageName); },
      [this] { onFault(); });
}

// --- the exam-passed scroll and the class choice -------------------------------------------------------------------

void SpecialJouninExam::showExamPassed() {
  // The four scripts are attached before the scroll plays from frame 1, so none of their frames
  // can pass without them.
  auto scroll = clipAt(SCROLL);
  if (!scroll) return;
  scroll->addFrameScript(SCROLL_CHAR_INFO - 1, guard([this] { showCharInfo(); }));
  scroll->addFrameScript(SCROLL_BADGE - 1, guard([this] { showBadge(); }));
  scroll->addFrameScript(SCROLL_CLASSES - 1, guard([this] { showClassSelection(); }));
  scroll->addFrameScript(SCROLL_END - 1, guard([this] { confirmExamScroll(); }));
  scroll->setVisible(true);
  scroll->gotoAndPlay(1);
}

void SpecialJouninExam::showCharInfo() {
  if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(objectAt(std::string(SCROLL) + ".iconHolder"))) {
    // Emptied first, so a second run of the scroll does not stack one head on another.
    GF::removeAllChild(holder.get());
    if (auto head = shell().getPlayerHead()) {
      // Multiplies the scale the head already has: one delivered at 0.5 is shown at 1.5.
      head->setScaleX(head->scaleX() * HEAD_SCALE);
      head->setScaleY(head->scaleY() * HEAD_SCALE);
      holder->addChild(head);
    }
  }
  setText(std::string(SCROLL) + ".nameTxt", "Name:");
  setText(std::string(SCROLL) + ".nameField", Character::character_name);
  setText(std::string(SCROLL) + ".rankTxt", "Rank:");
  setText(std::string(SCROLL) + ".classTxt", "Class:");
}

void SpecialJouninExam::showBadge() {
  if (auto badge = clipAt(std::string(SCROLL) + ".badgeMC")) badge->gotoAndStop("genius");
}

// The scroll waits here for the player's choice. The selection clip inside it plays on by itself
// and reports at its own still frame.
void SpecialJouninExam::showClassSelection() {
  if (auto scroll = clipAt(SCROLL)) scroll->stop();
  if (auto selection = clipAt(SELECTION))
    selection->addFrameScript(SELECTION_STILL - 1, guard([this] { onShowClassSelection(); }));
}

// The choice clip gets its scripts only now: frame 16 fills and wires the buttons, and frame 37
// halts it.
void SpecialJouninExam::onShowClassSelection() {
  if (auto selection = clipAt(SELECTION)) selection->stop();
  if (auto inner = clipAt(CHOICE)) {
    inner->addFrameScript(CHOICE_BUTTONS - 1, guard([this] { onSelectClass(); }));
    inner->addFrameScript(CHOICE_STILL - 1, guard([this] { stopSelectClassPanel(); }));
  }
}

void SpecialJouninExam::stopSelectClassPanel() {
  if (auto inner = clipAt(CHOICE)) inner->stop();
}

// Class numbers run from 1 and CLASSES from 0. The number is not checked, so it must be between 1
// and CLASS_COUNT.
std::string SpecialJouninExam::classButtonPath(int classNumber) {
  return std::string(CHOICE) + "." + std::string(CLASSES[static_cast<size_t>(classNumber - 1)].button);
}

// Prepares the choice with nothing chosen. The confirm button stays disabled until changeClass
// enables it, and the one tooltip made here serves all the class buttons.
void SpecialJouninExam::onSelectClass() {
  tooltip = std::dynamic_pointer_cast<MovieClip>(platform::movie::ClassSpace::applicationSpace()->make(TOOLTIP_CLASS));
  if (tooltip) tooltip->gotoAndStop(1);
  for (int n = 1; n <= CLASS_COUNT; ++n) {
    const std::string path = classButtonPath(n);
    auto button = clipAt(path);
    if (!button) continue;
    button->gotoAndStop(1);
    wire(button, [this, n] { changeClass(n); });
    wire(
        button, [this, n] { mouseOverClassBtn(n); }, MouseEvent::MOUSE_OVER);
    wire(
        button, [this, n] { mouseOutClassBtn(n); }, MouseEvent::MOUSE_OUT);
    setText(path + ".classTitle", CLASSES[static_cast<size_t>(n - 1)].name);
    show(path + ".highlightMC", false);
  }
  m_confirmEnabled = false;
  if (auto confirm = objectAt(std::string(CHOICE) + ".btnComfirm")) shell().initButtonDisable(confirm, {}, "Confirm");
}

// Moves the highlight to one class and keeps the number in selected_class, from which the
// confirmation, the reward and the promotion read it.
void SpecialJouninExam::changeClass(int classNumber) {
  if (classNumber < 1 || classNumber > CLASS_COUNT) return;
  selected_class = classNumber;
  for (int n = 1; n <= CLASS_COUNT; ++n) {
    auto button = clipAt(classButtonPath(n));
    if (!button) continue;
    show(classButtonPath(n) + ".highlightMC", n == classNumber);
    // The chosen button takes no more clicks; the others take them again.
    if (n == classNumber)
      events().removeListener(button.get(), MouseEvent::CLICK);
    else
      wire(button, [this, n] { changeClass(n); });
  }
  // The confirm button is wired at the first choice only. Its handler reads selected_class when
  // pressed, so a later change of class needs no new wiring.
  if (m_confirmEnabled) return;
  m_confirmEnabled = true;
  if (auto confirm = objectAt(std::string(CHOICE) + ".btnComfirm"))
    shell().initButton(confirm, guard([this](Event&) { showConfirmationClass(); }), "Confirm");
}

// Two of the skills have a value that grows with the level, counted from 60. At level 65
// skill_4000 gives 1000 + 5 * 70 = 1350 and skill_4004 gives 700 + 5 * 64 = 1020. The -1 of the
// others makes the tooltip show a dash.
int SpecialJouninExam::previewValue(std::string_view classSkill, int level) {
  if (classSkill == "skill_4000") return 1000 + (level - 60) * 70;
  if (classSkill == "skill_4004") return 700 + (level - 60) * 64;
  return -1;
}

// Fills the shared tooltip for one class and hangs it beside that button. The texts are there at
// once; the icon follows when loadSkill's request is answered.
void SpecialJouninExam::mouseOverClassBtn(int classNumber) {
  if (auto button = clipAt(classButtonPath(classNumber))) button->gotoAndStop(2);
  if (!tooltip) return;
  const std::string skill(CLASSES[static_cast<size_t>(classNumber - 1)].skill);
  auto info = SkillLibrary::getSkillInfo(skill);
  const int value = previewValue(skill, platform::parseInt(Character::character_lvl));
  auto tip = [this](std::string_view name) { return tooltip->getChildByPath(name); };
  if (auto heal = std::dynamic_pointer_cast<TextField>(tip("healTxt"))) {
    heal->setText(value < 0 ? "-" : std::to_string(value));
    Character::recolor(heal, skill == "skill_4000" ? GREEN : skill == "skill_4004" ? RED : WHITE);
  }
  // The tooltip's class frames lie one behind the class numbers, so class 5 is on frame 6.
  if (auto kind = std::dynamic_pointer_cast<MovieClip>(tip("classMC"))) kind->gotoAndStop(classNumber + 1);
  if (auto cooldown = std::dynamic_pointer_cast<TextField>(tip("cooldownTxt"))) cooldown->setText("-");
  if (auto name = std::dynamic_pointer_cast<TextField>(tip("skillNameTxt")))
    name->setText(info ? info->skill_name.toString() : "");
  if (auto description = std::dynamic_pointer_cast<TextField>(tip("currskillTxt"))) {
    std::string text = info ? info->skill_description.toString() : "";
    if (const size_t at = text.find(VALUE_MARK); at != std::string::npos)
      text.replace(at, VALUE_MARK.size(), std::to_string(value));
    description->setText(text);
  }
  if (auto damage = tip("damageIcon")) damage->setVisible(classNumber <= 4);
  if (auto heal = tip("healIcon")) heal->setVisible(classNumber == 5);
  loadSkill(skill);
  // Each button has its own holder. Adding the tooltip to one takes it out of the holder it was
  // in, as a display object has one parent.
  if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(
          objectAt(std::string(CHOICE) + ".tooltipHolder" + std::to_string(classNumber))))
    holder->addChild(tooltip);
}

// Only the holder is emptied. The member still owns the tooltip, so the next button pointed at
// uses the same one.
void SpecialJouninExam::mouseOutClassBtn(int classNumber) {
  if (auto button = clipAt(classButtonPath(classNumber))) button->gotoAndStop(1);
  if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(
          objectAt(std::string(CHOICE) + ".tooltipHolder" + std::to_string(classNumber))))
    GF::removeAllChild(holder.get());
}

// Notes the wanted skill before loading, so that onSkillLoaded can tell a late answer from the
// current one.
void SpecialJouninExam::loadSkill(const std::string& skillId) {
  swfName = skillId;
  if (!loader) return;
  platform::LoadOptions options;
  // The serial makes each request's key its own, as in "skill_4000#3", so pointing at the same
  // skill twice does not give two items one key.
  options.key = skillId + "#" + std::to_string(++m_loadSerial);
  options.maxTries = 1;
  loader->add("skills/" + skillId + std::string(Tolvenhart::MOVIE_EXTENSION), options);
  loader->start();
}

// The skill movie's own clip stopped, its icon into the tooltip; a movie for a skill pointed at before the last one
// finds its tooltip showing another skill and is dropped.
void SpecialJouninExam::onSkillLoaded(const platform::LoaderEvent& event, bool failed) {
  if (!event.item || !loader) return;
  // An error event whose item has not itself failed is passed over, and the item stays in the
  // queue.
  if (failed && !event.item->failed()) return;
  // A copy, because the key is still needed after the item has been removed from the queue.
  const std::string key = event.item->key;
  const std::string bytes = failed ? std::string() : loader->takeContent(key);
  // Removed before the checks below, so answers that are dropped do not pile up in the queue
  // either.
  loader->remove(key);
  const std::string skill = key.substr(0, key.find('#'));
  if (failed || skill != swfName || !tooltip) return;
  auto loaded = platform::movie::Movie::load(bytes);
  if (!loaded) return;
  // The movie's classes go into a child space of their own, so they are not added to the
  // application's space.
  auto classes = platform::movie::ClassSpace::childOf(platform::movie::ClassSpace::applicationSpace());
  classes->addMovie(loaded.movie);
  auto root = loaded.movie->makeRoot();
  if (auto own = std::dynamic_pointer_cast<MovieClip>(GF::getContentChild(root.get(), skill, classes.get())))
    own->gotoAndStop(1);
  auto icon = GF::getContentChild(root.get(), "icon", classes.get());
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(tooltip->getChildByPath("iconMC.iconHolder"));
  // Checked before the holder is emptied: a movie without an icon leaves the tooltip's picture as
  // it was.
  if (!icon || !holder) return;
  GF::removeAllChild(holder.get());
  icon->removeFromParent();
  holder->addChild(icon);
  if (auto frame = std::dynamic_pointer_cast<MovieClip>(tooltip->getChildByPath("iconMC")))
    frame->gotoAndStop("enable");
}

// --- confirming and the reward ---------------------------------------------------------------------------------------

void SpecialJouninExam::showConfirmationClass() {
  // Closed once a promotion has been sent, and before a class has been chosen.
  if (reward_sent || selected_class < 1) return;
  confirm(
      "Are you sure to become a member of " + std::string(CLASSES[static_cast<size_t>(selected_class - 1)].name) + " ?",
      [this] { continueExamScroll(); });
}

// Runs when the player agrees. It hides the choice, sets the emblem, as "class3" for class 3, and
// lets the stopped scroll play on to confirmExamScroll.
void SpecialJouninExam::continueExamScroll() {
  closeConfirmation();
  show(SELECTION, false);
  if (auto emblem = clipAt(std::string(SCROLL) + ".iconMC"))
    emblem->gotoAndStop("class" + std::to_string(selected_class));
  if (auto scroll = clipAt(SCROLL)) scroll->play();
}

void SpecialJouninExam::confirmExamScroll() {
  if (auto scroll = clipAt(SCROLL)) scroll->stop();
  if (auto go = objectAt(std::string(SCROLL) + ".btnGo"))
    shell().initButton(go, guard([this](Event&) { closeExamScroll(); }), "Confirm");
}

// Passes from the scroll to the reward. Its scripts on frames 8 and 40 are set before it plays:
// the first holds it open, the second ends it and sends the promotion.
void SpecialJouninExam::closeExamScroll() {
  show(SCROLL, false);
  auto reward = clipAt(REWARD);
  if (!reward) return;
  reward->addFrameScript(REWARD_SHOWN - 1, guard([this] { onShowReward(); }));
  reward->addFrameScript(REWARD_CLOSED - 1, guard([this] { onCloseReward(); }));
  reward->setVisible(true);
  reward->gotoAndPlay("idle");
}

void SpecialJouninExam::onShowReward() {
  if (auto reward = clipAt(REWARD)) reward->stop();
  if (auto classIcon = clipAt(std::string(REWARD) + ".panelMC.iconMC1")) classIcon->gotoAndStop(selected_class);
  if (auto outfit = clipAt(std::string(REWARD) + ".panelMC.iconMC3"))
    outfit->gotoAndStop(std::to_string(Character::character_gender));
  if (auto go = objectAt(std::string(REWARD) + ".panelMC.btnGo"))
    shell().initButton(go, guard([this](Event&) { closeReward(); }), "Confirm");
}

// Only starts the closing run; onCloseReward follows when the clip reaches its frame 40.
void SpecialJouninExam::closeReward() {
  if (auto reward = clipAt(REWARD)) reward->gotoAndPlay("exit");
}

// The promotion is sent from here, so a player who leaves the board before closing the reward has
// not been promoted by this run.
void SpecialJouninExam::onCloseReward() {
  if (auto reward = clipAt(REWARD)) {
    reward->gotoAndStop("idle");
    reward->setVisible(false);
  }
  sendAmfReward();
}

// --- the promotion ---------------------------------------------------------------------------------------------------

void SpecialJouninExam::sendAmfReward() {
  if (reward_sent || selected_class < 1) return;
  // Raised before the request leaves, so a second pass cannot send another; a refusal lowers it
  // again.
  reward_sent = true;
  promoted_class = std::string(CLASSES[static_cast<size_t>(selected_class - 1)].skill);
  // The reply changes the player record also once the board has closed; only what it shows needs the board.
  const std::string promoted = *promoted_class;
  const std::string gender = std::to_string(Character::character_gender);
  // Only this path touches the board, and the guard covers it. The reply handler itself holds
  // plain copies and no pointer to the board.
  auto refused = guard([this](const Value& reply) { onRewardRefused(reply); });
  shell().amf_manager->service("SpecialJouninExam.promoteToSpecialJounin",
                               Value::array({ Character::sessionkey, Character::char_id, promoted }),
                               [refused, promoted, gender](const Value& reply) mutable {
                                 if (!amfRewardRes(reply, promoted, gender)) refused(reply);
                               });
}

// Answers whether the server accepted, not whether anything was granted. False leads to
// onRewardRefused; an accepted reply without rewards gives true and leaves the record unchanged.
bool SpecialJouninExam::amfRewardRes(const Value& raw, const std::string& promoted, const std::string& gender) {
  Reply reply(raw);
  if (!reply.ok()) return false;
  const Value& rewards = reply["rewards"];
  // A list counts when it has an entry, another value when it is not null and its text is not
  // empty. Null, an empty list and an empty text grant nothing.
  const bool granted =
      rewards.is_array() ? !rewards.empty() : !rewards.is_null() && !platform::toString(rewards).empty();
  if (!granted) return true;
  Character::updateSkills(PROMOTION_SKILL, true);
  // The outfit's name ends in the gender number, so the right one for the player is added.
  Character::addSet(std::string(PROMOTION_SET) + gender);
  Character::character_rank = PROMOTED_RANK;
  Character::character_class = promoted;
  return true;
}

// A refused promotion, told while the board is open: the class may be confirmed again.
void SpecialJouninExam::onRewardRefused(const Value& raw) {
  reward_sent = false;
  tell(Reply(raw));
}

// --- closing ----------------------------------------------------------------------------------------------------------

void SpecialJouninExam::onExit() { panelMC->gotoAndPlay("exit"); }

// Ends the playback, the queue and the listeners first and clears the choices last, so that
// nothing still running acts on a half-emptied board.
void SpecialJouninExam::teardown() {
  main& m = shell();
  panelMC->stop();
  // The member is null before the queue is cleared, so an event raised during the clearing finds
  // no loader in onSkillLoaded and stops there.
  if (auto queue = std::exchange(loader, nullptr)) {
    queue->removeAllListeners();
    queue->clear();
  }
  m.clearEvents();
  if (tooltip) tooltip->removeFromParent();
  tooltip.reset();
  swfName.clear();
  curr_stage = 0;
  curr_chapter = 0;
  selected_class = 0;
  // From here on status answers LOCKED for each index and startStage returns at once.
  spjounin = nullptr;
}

}  // namespace dw
