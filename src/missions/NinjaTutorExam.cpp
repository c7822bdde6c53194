/*
 * Runs the ninja tutor exam's board: six stage tiles, a sheet with two chapters per stage, the
 * start of a chapter, and the scroll and promotion once the last chapter is completed. The
 * constructor asks for the chapter states while the movie opens, and the tiles become clickable
 * when the reply, the end of the tile strip and the board's interactive frame have all arrived, in
 * whatever order. From then on a tile click opens the sheet on chapter 1, its tabs switch
 * chapters, and Start sends the chapter shown. The tiles, the sheet and Start all read the same
 * reply list, ninjatutor, by chapter index: stage s has indexes 2s-2 and 2s-1. Teardown clears
 * that list along with the selection.
 */
#include "missions/NinjaTutorExam.h"

#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_EXAM_BOARD(NinjaTutorExam);

namespace {

// The board's opening sets it up on frame 5 and holds on 34; its closing run ends on 44 (frames 1-based, as all here).
constexpr ExamMovieBoard::Frames BOARD { 5, 34, 44 };
// Lies after the last tile's strip frame (17), so every tile's fill script comes before the strip
// is stopped.
constexpr int STRIP_END = 27;
constexpr int SCROLL_HEAD = 223, SCROLL_BADGE = 227, SCROLL_END = 245;
constexpr double HEAD_SCALE = 3;
// A status that is neither of these, such as 1, counts as open: the tile can be clicked and gets
// no tick.
constexpr int STATUS_LOCKED = 0, STATUS_COMPLETED = 2;

const char* const HIDDEN_AT_SET_UP[] = { "panel.newRewardMc",
                                         "panel.finishAni",
                                         "panel.rewardBtn2",
                                         "panel.btnClaim",
                                         "panel.btnClaimGlowMc",
                                         "panel.stageMc.maskMC",
                                         "panel.stageMc.titleMC.dateTxt",
                                         "panel.stageMc.titleMC.tabMC",
                                         "panel.rightPanel",
                                         "panel.timerMC" };
// SHEET is the same path with a dot at its end, for naming children; this one names the clip
// itself. tabPath(2) gives "panel.rightPanel.tabMc.tab2" without a dot, so its children are added
// as ".tickMC".
constexpr const char* SHEET_CLIP = "panel.rightPanel.tabMc";
constexpr const char* SHEET = "panel.rightPanel.tabMc.";

std::string tilePath(int stage) { return "panel.stageMc.stage" + std::to_string(stage); }
std::string tabPath(int tab) { return std::string(SHEET) + "tab" + std::to_string(tab); }

}  // namespace

// The row number is the chapter index used everywhere in this class and has to match the order of
// the reply's list: index 6 is stage 4 chapter 1, "stage4c1".
const std::array<NinjaTutorExam::Chapter, NinjaTutorExam::CHAPTERS>& NinjaTutorExam::chapters() {
  // Too many rows fail to compile, but a row left out does not: the array's last entries would
  // just be value-initialized.
  static const std::array<Chapter, CHAPTERS> table = { {
      { "stage1", "Attack of Nemesis", "stage1c1", 24,
        "A masked host strikes the outer wall at dawn. Hold the gate until the village wakes." },
      { "stage2", "Emergency! Fire Village is Falling...", "stage1c2", 25,
        "Smoke rises over the Fire Village. Reach the square, gather the wounded and drive the raiders back." },
      { "stage3", "Enduring the Hardship", "stage2c1", 26,
        "The road north is cut. Lead your pupils through the ravine and keep every one of them standing." },
      { "stage4", "Battle off! Homunculus Ninjas!", "stage2c2", 27,
        "Figures of clay and seal ink guard the ravine's end. Break them before their maker wakes more." },
      { "stage5", "New Hope", "stage3c1", 28,
        "A hidden camp of survivors asks for a teacher. Show them the forms they have forgotten." },
      { "stage6", "Fight on! Preta Realm!", "stage3c2", 29,
        "The hungry dead walk the camp's borders. Fight them off until the morning bell." },
      { "stage7", "Things are looking up...", "stage4c1", 30,
        "Word comes of the one who leads the raids. Follow the trail your pupils found." },
      { "stage8", "Soul Snatcher", "stage4c2", 31,
        "The trail ends at a shrine where spirits are bound. Free them and face their keeper." },
      { "stage9", "Fruit of Training", "stage5c1", 32,
        "Your pupils ask to fight beside you. Test them, and choose who comes along." },
      { "stage10", "The Hall of Pain", "stage5c2", 33,
        "Every step of the hall hurts those who walk it. Cross it without leaving anyone behind." },
      { "stage11", "Finale! The Tower of Demons", "stage6c1", 34,
        "The tower rises where the raids began. Climb it floor by floor." },
      { "stage12", "The Truth", "stage6c2", 35,
        "At the top waits the one who taught you. Hear the truth, then end it." },
  } };
  return table;
}

// One row per tile: the strip frame on which it is filled, counted from 1, and its caption.
// Captions are separate from the chapter titles; tile 4 says "Look Up".
const std::array<NinjaTutorExam::Tile, NinjaTutorExam::STAGES>& NinjaTutorExam::tiles() {
  static const std::array<Tile, STAGES> table = { {
      { 1, "Attack of Nemesis" },
      { 2, "Enduring the Hardship" },
      { 5, "New Hope" },
      { 10, "Look Up" },
      { 13, "Fruit of Training" },
      { 17, "The Truth" },
  } };
  return table;
}

NinjaTutorExam::NinjaTutorExam(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ExamMovieBoard(shell, NAME, movie) {
  // Sent before the frame handlers are set, so the reply may come in the middle of the opening or
  // after it; onData copes with both.
  call(
      "NinjaTutorExam.getData", nullptr, [this](const Reply& reply) { onData(reply); }, Call { .cover = false });
  onBoardFrames(
      BOARD, [this] { onOpening(); }, [this] { onInteractive(); });
}

// Answers locked for an index out of range and while there is no list, so a short or absent reply
// shows chapters as locked instead of reading past its end.
int NinjaTutorExam::status(int index) const {
  if (!ninjatutor.is_array() || index < 0 || index >= static_cast<int>(ninjatutor.size())) return STATUS_LOCKED;
  return platform::getInt(ninjatutor[static_cast<size_t>(index)], "status");
}

// --- opening -----------------------------------------------------------------------------------------------------

void NinjaTutorExam::onOpening() {
  for (const char* path : HIDDEN_AT_SET_UP) show(path, false);
  if (auto title = clipAt("panel.stageMc.titleMC")) title->gotoAndStop("hard1");
  if (auto strip = clipAt("panel.stageMc")) {
    // Frame scripts count from 0 and the table from 1, hence the minus one: tile 4, on frame 10,
    // is set at index 9.
    for (int stage = 1; stage <= STAGES; ++stage)
      strip->addFrameScript(tiles()[static_cast<size_t>(stage - 1)].stripFrame - 1,
                            guard([this, stage] { fillTile(stage); }));
    strip->addFrameScript(STRIP_END - 1, guard([this] { onStripEnd(); }));
  }
  // The reward preview needs no chapter data, so its button works from the opening on.
  wireButton(
      panelMC->getChildByPath("panel.rewardBtn"), [this] { showRewardPreview(true); }, "Rewards");
}

// Gives the tile its look before any status is known: no tick and not locked. wireTiles corrects
// both once the data is in.
void NinjaTutorExam::fillTile(int stage) {
  const std::string tile = tilePath(stage);
  if (auto bg = clipAt(tile + ".bgMC")) bg->gotoAndStop("stage" + std::to_string(stage));
  show(tile + ".newMC", false);
  setText(tile + ".comeTxt", tiles()[static_cast<size_t>(stage - 1)].caption);
  setText(tile + ".descTxt", "Stage " + std::to_string(stage));
  show(tile + ".tickMC", false);
  if (auto clip = clipAt(tile)) clip->gotoAndStop("enable");
}

void NinjaTutorExam::onStripEnd() {
  if (auto strip = clipAt("panel.stageMc")) strip->stop();
  // One of the three conditions for wiring the tiles; m_interactive and a non-null ninjatutor are
  // the others.
  m_stripAtEnd = true;
  wireTilesWhenReady();
}

void NinjaTutorExam::onInteractive() {
  panelMC->stop();
  m_interactive = true;
  wireButton(panelMC->getChildByPath("panel.btnClose"), [this] { close(); });
  wireTilesWhenReady();
}

void NinjaTutorExam::onData(const Reply& reply) {
  const Value& data = reply["data"];
  // A reply without a list becomes an empty array, not null. Null means no reply yet and would
  // keep the board waiting; an empty array lets it finish with every tile locked.
  ninjatutor = data.is_array() ? data : Value::array();
  wireTilesWhenReady();
}

void NinjaTutorExam::wireTilesWhenReady() {
  // Called from all three arrivals. The first two return here, the last goes on, and m_tilesWired
  // keeps later calls from wiring the tiles twice.
  if (m_tilesWired || !m_interactive || !m_stripAtEnd || ninjatutor.is_null()) return;
  m_tilesWired = true;
  wireTiles();
  // Looks at the last chapter alone (index 11), not at the ones before it.
  if (status(CHAPTERS - 1) == STATUS_COMPLETED) playPassedScroll();
}

void NinjaTutorExam::wireTiles() {
  if (auto strip = clipAt("panel.stageMc")) strip->gotoAndStop("show");
  show(std::string(SHEET) + "btnClaim", true);
  for (int stage = 1; stage <= STAGES; ++stage) {
    auto tile = clipAt(tilePath(stage));
    if (!tile) continue;
    tile->gotoAndStop("enable");
    show(tilePath(stage) + ".tickMC", false);
    tile->setButtonMode(true);
    tile->setUseHandCursor(true);
    const int first = 2 * stage - 2;
    // A tile is locked when both of its chapters are; the tick needs both completed. Stage 3 reads
    // indexes 4 and 5: with statuses 2 and 1 it is open without a tick, with 0 and 0 it is locked.
    const bool locked = status(first) == STATUS_LOCKED && status(first + 1) == STATUS_LOCKED;
    if (status(first) == STATUS_COMPLETED && status(first + 1) == STATUS_COMPLETED)
      show(tilePath(stage) + ".tickMC", true);
    if (locked) {
      // A locked tile reacts to nothing.
      if (auto bg = clipAt(tilePath(stage) + ".bgMC")) bg->gotoAndStop("idle");
      tile->gotoAndStop("locked");
      tile->setButtonMode(false);
      tile->setUseHandCursor(false);
      continue;
    }
    wire(
        tile, [this, stage] { pointTile(stage, true); }, MouseEvent::MOUSE_OVER);
    wire(
        tile, [this, stage] { pointTile(stage, false); }, MouseEvent::MOUSE_OUT);
    wire(tile, [this, stage] { tileClicked(stage); });
  }
}

// --- tiles and sheets ----------------------------------------------------------------------------------------------

void NinjaTutorExam::pointTile(int stage, bool over) {
  auto tile = clipAt(tilePath(stage));
  // The tile's frame label is its state. Hovering must not overwrite "selected" or "locked", since
  // clickTile also reads the label to refuse locked tiles.
  if (!tile || tile->currentLabel() == "selected" || tile->currentLabel() == "locked") return;
  tile->gotoAndStop(over ? "mover" : "enable");
}

void NinjaTutorExam::tileClicked(int stage) { clickTile(stage); }

void NinjaTutorExam::clickTile(int stage) {
  if (!m_tilesWired || stage < 1 || stage > STAGES) return;
  auto clicked = clipAt(tilePath(stage));
  if (!clicked || clicked->currentLabel() == "locked") return;
  // Clears the former selection first; run after the next step, it would also undo the tile just
  // selected.
  for (int s = 1; s <= STAGES; ++s)
    if (auto tile = clipAt(tilePath(s)); tile && tile->currentLabel() != "locked") tile->gotoAndStop("enable");
  clicked->gotoAndStop("selected");
  showChapter1(stage);
}

// Both chapters of every stage share one sheet clip, so this sets it back to a plain state: marks,
// locks and alerts hidden, title and story replaced. The callers add ticks and locks afterwards;
// run later, it would hide them again.
void NinjaTutorExam::sheetCommon(int index) {
  const Chapter& chapter = chapters()[static_cast<size_t>(index)];
  show("panel.rightPanel", true);
  if (auto sheet = clipAt(SHEET_CLIP)) sheet->gotoAndStop(chapter.sheetFrame);
  for (int tab = 3; tab <= 5; ++tab) show(tabPath(tab), false);
  for (int tab = 1; tab <= 2; ++tab) {
    show(tabPath(tab), true);
    // Even indexes are first chapters. For index 5, 5 % 2 is 1, so tab 2 is selected and tab 1 is
    // not.
    if (auto clip = clipAt(tabPath(tab))) clip->gotoAndStop((index % 2 == tab - 1) ? "select" : "unselect");
    setText(tabPath(tab) + ".chapTxt", "Chapter " + std::to_string(tab));
    for (const char* p : { ".dateTxt", ".lockMC", ".tickMC" }) show(tabPath(tab) + p, false);
  }
  for (const char* p : { "lvAlert", "stageAlert", "stageMC", "stageTick", "completeMC" })
    show(std::string(SHEET) + p, false);
  setText(std::string(SHEET) + "titleTxt", chapter.title);
  setText(std::string(SHEET) + "msgTxt", chapter.story);
  setText(std::string(SHEET) + "lvMC.txt", LEVEL_BADGE);
  // startChapter reads curr_chapter when pressed, so the same action serves either tab.
  wireButton(
      panelMC->getChildByPath(std::string(SHEET) + "btnClaim"), [this] { startChapter(); }, "Start");
}

void NinjaTutorExam::showChapter1(int stage) {
  const int index = 2 * stage - 2;
  curr_stage = stage;
  curr_chapter = index;
  sheetCommon(index);
  auto tab2 = clipAt(tabPath(2));
  // The click on tab 2 is kept under a name of its own so that it can be dropped below when
  // chapter 2 is locked.
  Wiring& wiring = m_wirings.fresh("chapter 2");
  if (tab2) wiring.wire(tab2, [this] { showChapter2(); });
  if (status(index) == STATUS_COMPLETED) {
    setText(std::string(SHEET) + "stageMC", "Finish Chapter 1");
    for (const char* p : { "stageMC", "stageTick", "completeMC" }) show(std::string(SHEET) + p, true);
    show(tabPath(1) + ".tickMC", true);
  }
  if (status(index + 1) == STATUS_LOCKED) {
    show(tabPath(2) + ".lockMC", true);
    m_wirings.drop("chapter 2");
  } else if (status(index + 1) == STATUS_COMPLETED) {
    show(tabPath(2) + ".tickMC", true);
  }
}

void NinjaTutorExam::showChapter2() {
  // Relies on showChapter1 having set the stage; 0 means that none is chosen, as after teardown.
  if (curr_stage < 1) return;
  const int index = 2 * curr_stage - 1;
  curr_chapter = index;
  sheetCommon(index);
  if (auto tab1 = clipAt(tabPath(1))) wire(tab1, [this] { showChapter1(curr_stage); });
  if (status(index - 1) == STATUS_COMPLETED) show(tabPath(1) + ".tickMC", true);
  if (status(index) == STATUS_COMPLETED) {
    setText(std::string(SHEET) + "stageMC", "Finish Chapter 2");
    for (const char* p : { "stageMC", "stageTick", "completeMC" }) show(std::string(SHEET) + p, true);
    show(tabPath(2) + ".tickMC", true);
  }
}

// --- starting a chapter --------------------------------------------------------------------------------------------

void NinjaTutorExam::startChapter() {
  // After teardown curr_chapter is 0, a valid index, so it is the cleared list that stops a start
  // then.
  if (!ninjatutor.is_array() || curr_chapter < 0 || curr_chapter >= static_cast<int>(ninjatutor.size())) return;
  // The id sent comes from the reply's row, while the stage to load comes from the table's row at
  // the same index.
  const Value& id = platform::at(ninjatutor[static_cast<size_t>(curr_chapter)], "id");
  requestStart(
      "NinjaTutorExam.startStage", Value::array({ Character::char_id, Character::sessionkey, id }),
      [this] { shell().loadNinjaTutorStage(chapters()[static_cast<size_t>(curr_chapter)].stageName); },
      [this] { onStartFault(); });
}

// A fault instead of a reply: the sheet stays behind the error screen, so Start can be pressed again.
void NinjaTutorExam::onStartFault() { shell().getError(); }

// --- the passed scroll ---------------------------------------------------------------------------------------------

void NinjaTutorExam::playPassedScroll() {
  auto scroll = clipAt("panel.finishAni");
  if (!scroll) return;
  scroll->addFrameScript(SCROLL_HEAD - 1, guard([this] {
                           if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(
                                   panelMC->getChildByPath("panel.finishAni.iconHolder"))) {
                             // Empties the holder first so that a second pass over this frame does
                             // not stack another head on the old one.
                             GF::removeAllChild(holder.get());
                             if (auto head = shell().getPlayerHead()) {
                               // Multiplies the scale the head already has: one at 0.5 ends at
                               // 1.5, and a mirrored one stays mirrored.
                               head->setScaleX(head->scaleX() * HEAD_SCALE);
                               head->setScaleY(head->scaleY() * HEAD_SCALE);
                               holder->addChild(head);
                             }
                           }
                           setText("panel.finishAni.titleTxt", "Senior Ninja Tutor Exam");
                           setText("panel.finishAni.nameTxt", "Name:");
                           setText("panel.finishAni.nameField", Character::character_name);
                           setText("panel.finishAni.rankTxt", "Rank:");
                           setText("panel.finishAni.classTxt", "Class:");
                           show("panel.finishAni.classTxt", false);
                         }));
  scroll->addFrameScript(SCROLL_BADGE - 1, guard([this] {
                           if (auto badge = clipAt("panel.finishAni.badgeMC")) badge->gotoAndStop("genius");
                         }));
  scroll->addFrameScript(SCROLL_END - 1, guard([this] {
                           if (auto s = clipAt("panel.finishAni")) s->stop();
                           wireButton(
                               panelMC->getChildByPath("panel.finishAni.btnGo"), [this] { confirmPromotion(); },
                               "Confirm");
                         }));
  // Shown and started after the three frame scripts are set, so none of their frames can pass
  // without its script.
  scroll->setVisible(true);
  scroll->gotoAndPlay(1);
}

void NinjaTutorExam::confirmPromotion() {
  // Hidden before the request goes out, which takes the Confirm button away while the reply is
  // pending.
  show("panel.finishAni", false);
  call(
      "NinjaTutorExam.promoteToNinjaTutor", nullptr, [this](const Reply& reply) { onPromoted(reply); },
      Call { .cover = false });
}

void NinjaTutorExam::onPromoted(const Reply& reply) {
  const Value& rewards = reply["rewards"];
  // Rewards may be a list or a single value. An empty list, an empty text or null gives nothing,
  // and the message is shown in either case.
  const bool any = rewards.is_array() ? !rewards.empty() : !platform::toString(rewards).empty();
  if (any && !rewards.is_null()) shell().giveReward(1, rewards);
  shell().showMessage(reply.message());
  Character::addWeapon("wpn_988");
  // The set's name ends in the character's gender number: gender 1 gives "set_942_1".
  Character::addSet("set_942_" + std::to_string(Character::character_gender));
  Character::addBack("back_430");
  Character::character_rank = PROMOTED_RANK;
}

// --- reward preview and closing ------------------------------------------------------------------------------------

void NinjaTutorExam::showRewardPreview(bool shown) {
  show("panel.newRewardMc", shown);
  if (shown) wireButton(panelMC->getChildByPath("panel.newRewardMc.btnClose"), [this] { showRewardPreview(false); });
}

// Starts the closing run and nothing more; the state is cleared in teardown.
void NinjaTutorExam::close() { panelMC->gotoAndPlay("exit"); }

void NinjaTutorExam::teardown() {
  panelMC->gotoAndStop("idle");
  shell().clearEvents();
  curr_stage = 0;
  curr_chapter = 0;
  // Null rather than an empty array, because wireTilesWhenReady takes null to mean that no reply
  // has come.
  ninjatutor = nullptr;
}

}  // namespace dw
