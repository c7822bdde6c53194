/*
 * Runs a memory test as an exam stage: a row of seals is shown for a few seconds, covered, and
 * then clicked back in the same order. Story pages lead into the test screen, and each round goes
 * from a randomly drawn question through the start click, the countdown and the entry of the seals
 * to a check. The check either raises the level or takes a heart, and a delayed call prepares the
 * next round. The rounds share the level, the hearts, the drawn question and the flag m_entering,
 * which opens the seal buttons only between the end of the countdown and the check. Passing the
 * last level reports the result to the server before the village, while losing the last heart goes
 * to the village without that report.
 */
#include "missions/Mission_132.h"

#include "Storage/Character.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/NumberUtil.h"
#include "missions/ExamFinish.h"
#include "missions/ExamManager.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_EXAM_STAGE(Mission_132::NAME, Mission_132);

namespace {

// The test screen of the movie's root; the countdown (mc_Result.txt_timmer) is only on the memorising frame and is
// looked up there.
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Clip, Screen::REQUIRED },
  { "panelMC.txt_round", Screen::Text, Screen::OPTIONAL },
  { "panelMC.txt_skillname", Screen::Text, Screen::OPTIONAL },
  { "panelMC.skill_icon.iconHolder", Screen::Holder, Screen::OPTIONAL },
  { "panelMC.helpmc", Screen::Object, Screen::OPTIONAL },
  { "panelMC.mc_Result", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.mc_heart_1", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.mc_heart_2", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.mc_heart_3", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.icon_1", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.icon_2", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.icon_3", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.icon_4", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.icon_5", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.icon_6", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.icon_7", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.icon_8", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.icon_9", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.icon_10", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.btn_1", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.btn_2", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.btn_3", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.btn_4", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.btn_5", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.btn_6", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.btn_7", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.btn_8", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.btn_9", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.btn_10", Screen::Clip, Screen::OPTIONAL },
};

// The portrait of each story page before the test.
constexpr const char* OPENING_SPEAKERS[] = { "yudai",      "yudai", "mizukage", "kazekage", "raikage",
                                             "tsuchikage", "yudai", "shin",     "shin" };
constexpr size_t PASS_LINE = 9, FAIL_LINE = 10;

std::string roundText(int level) {
  return "Skill: " + std::to_string(level) + " / " + std::to_string(Mission_132::LEVELS);
}

}  // namespace

// --- wiring ----------------------------------------------------------------------------------------------------

std::shared_ptr<Mission_132> Mission_132::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  std::shared_ptr<Mission_132> stage(new Mission_132(shell, root));
  // The story starts here and not in the constructor, so the stage is complete and owned by a
  // shared pointer before the first dialogue callback is made.
  stage->dialogue(0);
  return stage;
}

Mission_132::Mission_132(main& shell, std::shared_ptr<MovieClip> root)
    : ExamStage(shell, NAME, std::move(root), PARTS) {
  // One greyscale filter, built once and used for whichever seal button is dimmed.
  dimFilter = CreateFilter::getSaturationFilter(0);
  // The only required part: later code uses panelMC without a null test, while the clips below it
  // are optional and are tested at each use.
  panelMC = part<MovieClip>("panelMC");
  // The start panel and the seal buttons take the hand cursor only while they take clicks (setButtonEnabled).
  wire("panelMC.mc_Result", [this] { clickStart(); });
  // k is captured by value, so each button keeps its own number. That number is the position on
  // the board, not the seal shown there, which changes with every shuffle.
  for (int k = 1; k <= SEALS; ++k) wire(clipOf("btn_" + std::to_string(k)), [this, k] { clickSeal(k); });
  for (const std::string name :
       { "mc_Result", "btn_1", "btn_2", "btn_3", "btn_4", "btn_5", "btn_6", "btn_7", "btn_8", "btn_9", "btn_10" })
    if (auto clip = clipOf(name)) clip->setButtonMode(false);
  for (int k = 1; k <= SEALS; ++k)
    if (auto button = clipOf("btn_" + std::to_string(k))) button->gotoAndStop(BUTTON_BLANK);
}

// Null when the movie lacks the clip, so callers test the result.
std::shared_ptr<MovieClip> Mission_132::clipOf(const std::string& name) const {
  return part<MovieClip>("panelMC." + name);
}

// --- the handlers, in the order a player meets them -------------------------------------------------------------

void Mission_132::dialogue(size_t line) {
  // Closing a page decides the next step from its line: 0 to 7 open the following page, 8 opens
  // the test, 9 (passed) reports the result, and 10 (failed) goes straight to the village.
  const bool opening = line < std::size(OPENING_SPEAKERS);
  shell().showDialogue({ langFile.textArr[line] }, guard([this, line, opening] {
                         if (opening && line + 1 < std::size(OPENING_SPEAKERS))
                           dialogue(line + 1);
                         else if (opening)
                           showTestScreen();
                         else if (line == PASS_LINE)
                           finish();
                         else
                           backToVillage();
                       }),
                       opening ? OPENING_SPEAKERS[line] : "shin");
}

void Mission_132::showTestScreen() {
  if (auto round = part<TextField>("panelMC.txt_round")) round->setText(roundText(1));
  if (auto help = part("panelMC.helpmc")) help->setVisible(false);
  if (auto result = clipOf("mc_Result")) {
    result->gotoAndStop(RESULT_START);
    result->setButtonMode(true);
  }
  for (int h = 1; h <= HEARTS; ++h)
    if (auto mc = clipOf("mc_heart_" + std::to_string(h))) mc->gotoAndStop(1);
  // Must be set before prepareQuestion, which picks the questions by this level.
  currentQuestionNumber = 1;
  prepareQuestion();
}

// Sets up a round at the current level and then waits for the start click. It also serves the
// retry after a mistake: the pool is built anew and nothing drawn is remembered, so the same
// question can come up again.
void Mission_132::prepareQuestion() {
  if (heart <= 0) return;
  questionPool.clear();
  for (const Question& q : questionTable())
    if (q.lv == currentQuestionNumber) questionPool.push_back(&q);
  if (questionPool.empty()) return;
  // Points into the static question table, not into the pool, so it stays valid when questionPool
  // is cleared for the next round.
  curQuestion =
      questionPool[static_cast<size_t>(NumberUtil::randomInt(0, static_cast<int32_t>(questionPool.size()) - 1))];
  answers = curQuestion->c;
  m_entering = false;
  if (auto result = clipOf("mc_Result")) result->gotoAndStop(RESULT_START);
  // Hides the whole row first, because the previous question may have used more slots or other
  // ones than this one does.
  for (int i = 1; i <= SEALS; ++i)
    if (auto slot = clipOf("icon_" + std::to_string(i))) slot->setVisible(false);
  for (int k = 1; k <= SEALS; ++k)
    if (auto button = clipOf("btn_" + std::to_string(k))) {
      button->gotoAndStop(BUTTON_BLANK);
      button->setButtonMode(false);
      button->setUseHandCursor(false);
      button->setFilters({});
    }
  iconOffset = iconOffsetFor(answers.size());
  // The answers take consecutive slots from iconOffset on: with an offset of 5, two answers use
  // icon_5 and icon_6. Showing, covering and entering the seals rely on the same offset.
  for (int i = 0; i < static_cast<int>(answers.size()); ++i)
    if (auto slot = clipOf("icon_" + std::to_string(iconOffset + i))) {
      slot->setVisible(true);
      slot->gotoAndStop(SLOT_EMPTY);
    }
  // The number is kept as text in the table so that its leading zero survives: "01" gives
  // "skill_01".
  skillId = "skill_" + curQuestion->skill;
  if (auto name = part<TextField>("panelMC.txt_skillname")) {
    // A skill the library lacks has no name to show (the catalogue's record for a miss is named "null").
    auto info = shell().getSkillLibrary().getSkillInfo(skillId);
    name->setText(info && info->skill_id.sameAs(skillId) ? info->skill_name.toString() : std::string());
  }
  if (auto holder = part<platform::display::DisplayObjectContainer>("panelMC.skill_icon.iconHolder"))
    shell().getSkillIcon(skillId, holder);
}

void Mission_132::clickStart() {
  // Ignores clicks on the panel when no hearts are left, before a question is drawn, and after the
  // last level is passed, while the closing dialogue is up.
  if (heart <= 0 || !curQuestion || currentQuestionNumber > LEVELS) return;
  if (auto result = clipOf("mc_Result")) result->gotoAndStop(RESULT_STARTED);
  after(START_DELAY_MS, [this] { startShowing(); });
}

// Begins the memorising phase: the answer lies open in the slots and the seals are dealt to the
// buttons in a new order, dimmed and not yet clickable.
void Mission_132::startShowing() {
  m_entering = false;
  m_seconds = secondsFor(currentQuestionNumber, answers.size());
  m_ticks = 0;
  if (auto result = clipOf("mc_Result")) result->gotoAndStop(RESULT_MEMORISE);
  // Looked up only after the move to RESULT_MEMORISE, since the text field does not exist on the
  // other frames.
  if (auto timer = panelMC->getChildByPath("mc_Result.txt_timmer"))
    if (auto txt = std::dynamic_pointer_cast<TextField>(timer)) txt->setText(std::to_string(m_seconds));
  // A countdown still running would raise m_ticks together with the new one and end the phase
  // early.
  stopTimer(turn_timer);
  turn_timer = every(TICK_MS, [this] { tick(); });
  for (size_t i = 0; i < answers.size(); ++i)
    if (auto slot = clipOf("icon_" + std::to_string(iconOffset + static_cast<int>(i)))) slot->gotoAndStop(answers[i]);
  // A new order of the ten seals: a uniformly chosen remaining number goes to the end until none is left.
  std::vector<int> left { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, order;
  while (!left.empty()) {
    const size_t pick = static_cast<size_t>(NumberUtil::randomInt(0, static_cast<int32_t>(left.size()) - 1));
    order.push_back(left[pick]);
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  for (int k = 1; k <= SEALS; ++k)
    if (auto button = clipOf("btn_" + std::to_string(k))) {
      // The number is passed as text and so selects a frame label, not a frame index. sealOn later
      // reads the seal back from this label.
      button->gotoAndStop(std::to_string(order[static_cast<size_t>(k - 1)]));
      const std::string label = button->currentLabel();
      setButtonEnabled(button, false, label != "idle" && label != "0");
    }
  // Indexed by button number from 1. The marks belong to one deal of the seals and are dropped
  // with it.
  m_taken.fill(false);
}

void Mission_132::tick() {
  ++m_ticks;
  if (auto txt = std::dynamic_pointer_cast<TextField>(panelMC->getChildByPath("mc_Result.txt_timmer")))
    txt->setText(std::to_string(std::max(0, m_seconds - m_ticks)));
  // With 10 seconds to memorise, the display counts down from 10 and the tenth tick, which shows
  // 0, ends the phase.
  if (m_ticks >= m_seconds) endMemorising();
}

// Turns from showing to entering: the answer is covered, the buttons light up and take clicks. The
// seals on the buttons stay where they were dealt.
void Mission_132::endMemorising() {
  stopTimer(turn_timer);
  for (size_t i = 0; i < answers.size(); ++i)
    if (auto slot = clipOf("icon_" + std::to_string(iconOffset + static_cast<int>(i)))) slot->gotoAndStop(SLOT_COVERED);
  for (int k = 1; k <= SEALS; ++k)
    if (auto button = clipOf("btn_" + std::to_string(k))) {
      button->setVisible(true);
      setButtonEnabled(button, true, false);
    }
  if (auto result = clipOf("mc_Result")) result->gotoAndStop(RESULT_ENTER);
  // Until this is set, clickSeal ignores clicks.
  m_entering = true;
}

// on and dim are separate because a button has three looks: dimmed and closed while memorising or
// once used, lit and open while entering, and undimmed but closed when it shows no seal.
void Mission_132::setButtonEnabled(const std::shared_ptr<MovieClip>& button, bool on, bool dim) {
  button->setButtonMode(on);
  button->setUseHandCursor(on);
  button->setMouseEnabled(on);
  button->setFilters(dim ? platform::display::FilterList { dimFilter } : platform::display::FilterList {});
  // Switching off the mouse on a clip does not switch it off for its children, so this child is
  // set as well.
  if (auto fake = button->getChildByName("fakebtn")) fake->setMouseEnabled(on);
}

// The seal now on button k, read from its frame label. A missing button gives 0, which is in no
// answer.
int Mission_132::sealOn(int k) const {
  auto button = clipOf("btn_" + std::to_string(k));
  if (!button) return 0;
  return platform::parseInt(button->currentLabel());
}

// Takes one seal of the answer. Each button counts once per round, and the click that fills the
// last slot starts the check, so there is no confirm step and no way to take a seal back.
void Mission_132::clickSeal(int k) {
  if (!m_entering || k < 1 || k > SEALS || m_taken[static_cast<size_t>(k)]) return;
  if (userAnswers.size() >= answers.size()) return;
  auto button = clipOf("btn_" + std::to_string(k));
  if (!button) return;
  userAnswers.push_back(sealOn(k));
  m_taken[static_cast<size_t>(k)] = true;
  setButtonEnabled(button, false, true);
  // Entered seals replace the covers from the first slot on; slots not reached yet stay covered.
  for (size_t i = 0; i < userAnswers.size(); ++i)
    if (auto slot = clipOf("icon_" + std::to_string(iconOffset + static_cast<int>(i))))
      slot->gotoAndStop(userAnswers[i]);
  if (userAnswers.size() == answers.size()) checkAnswers();
}

void Mission_132::checkAnswers() {
  m_entering = false;
  // The order counts as well as the seals: for the answer 3, 9 the entry 9, 3 is wrong. win holds
  // the result of the latest round only.
  win = userAnswers == answers;
  if (win)
    onRight();
  else
    onWrong();
}

void Mission_132::onRight() {
  if (auto result = clipOf("mc_Result")) result->gotoAndStop(RESULT_RIGHT);
  ++currentQuestionNumber;
  // clickSeal refuses a seal once userAnswers is as long as the answer, so leftovers would block
  // or spoil the next round. onWrong clears it for the same reason.
  userAnswers.clear();
  if (auto round = part<TextField>("panelMC.txt_round")) round->setText(roundText(currentQuestionNumber));
  if (currentQuestionNumber > LEVELS) {
    dialogue(PASS_LINE);
    return;
  }
  after(RIGHT_DELAY_MS, [this] { prepareQuestion(); });
}

// Costs a heart but leaves currentQuestionNumber alone: the player repeats the level with a newly
// drawn question.
void Mission_132::onWrong() {
  userAnswers.clear();
  if (auto result = clipOf("mc_Result")) result->gotoAndStop(RESULT_WRONG);
  --heart;
  // Empties the hearts numbered above what is left, from the highest down: with 1 left, mc_heart_2
  // and those above it are empty.
  for (int h = HEARTS; h > heart; --h)
    if (auto mc = clipOf("mc_heart_" + std::to_string(h))) mc->gotoAndStop("empty");
  if (heart > 0) {
    after(WRONG_DELAY_MS, [this] { prepareQuestion(); });
    return;
  }
  dialogue(FAIL_LINE);
}

// Reached only by closing the pass dialogue, so win is true here and currentQuestionNumber is
// already one past the last level.
void Mission_132::finish() {
  report("JouninExam.finishStage",
         Value::array({ Character::sessionkey, Character::char_id, SERVER_STAGE, win, currentQuestionNumber }),
         guard([this] { backToVillage(); }));
}

// --- teardown --------------------------------------------------------------------------------------------------

void Mission_132::teardown() {
  questionPool.clear();
  answers.clear();
  userAnswers.clear();
  // With no question set, clickStart returns at once.
  curQuestion = nullptr;
  GF::removeAllChild(panelMC.get());
}

// --- the questions -----------------------------------------------------------------------------------------------

const std::vector<Mission_132::Question>& Mission_132::questionTable() {
  // Built on the first call and then left unchanged. questionPool and curQuestion hold pointers to
  // its elements, so adding or removing entries later would leave them dangling.
  static const std::vector<Question> table = [] {
    struct Row {
      int lv;
      const char* skill;
      std::vector<int> c;
    };
    // Level, skill number and the seals in the order to be entered. Seals run from 1 to 10 and
    // must not repeat within a row, because each button shows a different seal and can be used
    // once.
    const std::vector<Row> rows = {
      { 1, "13", { 3, 9 } },
      { 1, "16", { 2, 4 } },
      { 1, "10", { 7, 1 } },
      { 1, "20", { 8, 5 } },
      { 1, "01", { 9, 6 } },
      { 1, "38", { 5, 10 } },
      { 1, "12", { 6, 3 } },
      { 1, "34", { 1, 7 } },
      { 1, "09", { 5, 3 } },
      { 1, "24", { 10, 4 } },
      { 2, "06", { 8, 2 } },
      { 2, "17", { 6, 9 } },
      { 2, "28", { 10, 6 } },
      { 2, "11", { 7, 3 } },
      { 2, "14", { 5, 4 } },
      { 2, "25", { 9, 7 } },
      { 2, "07", { 3, 8 } },
      { 2, "31", { 8, 4 } },
      { 2, "22", { 4, 10 } },
      { 2, "33", { 7, 5 } },
      { 3, "29", { 3, 4, 7, 9 } },
      { 3, "30", { 3, 7, 2, 10 } },
      { 3, "19", { 1, 10, 2, 8 } },
      { 3, "18", { 5, 7, 8, 1 } },
      { 3, "05", { 8, 4, 3, 9 } },
      { 3, "15", { 10, 4, 9, 5 } },
      { 3, "32", { 7, 1, 8, 3 } },
      { 3, "44", { 3, 7, 2, 1 } },
      { 3, "23", { 5, 10, 6, 2 } },
      { 3, "25", { 6, 7, 9, 2 } },
      { 4, "45", { 1, 8, 4, 6, 2, 3 } },
      { 4, "46", { 4, 3, 10, 7, 2, 5 } },
      { 4, "21", { 10, 3, 9, 6, 2, 4 } },
      { 4, "47", { 4, 6, 10, 8, 9, 3 } },
      { 4, "27", { 7, 3, 8, 4, 5, 2 } },
      { 4, "49", { 3, 10, 2, 7, 6, 4 } },
      { 4, "48", { 10, 5, 4, 6, 3, 9 } },
      { 4, "50", { 4, 6, 9, 1, 10, 5 } },
      { 4, "40", { 9, 7, 10, 3, 8, 2 } },
      { 4, "51", { 2, 6, 5, 1, 10, 3 } },
      { 5, "52", { 2, 5, 7, 8, 4, 1, 6, 3 } },
      { 5, "67", { 3, 7, 6, 10, 2, 1, 8, 5 } },
      { 5, "53", { 9, 5, 6, 8, 10, 3, 2, 4 } },
      { 5, "70", { 8, 5, 7, 9, 4, 1, 3, 10 } },
      { 5, "54", { 5, 8, 6, 9, 4, 1, 10, 2 } },
      { 5, "71", { 2, 9, 6, 8, 10, 3, 4, 5 } },
      { 5, "55", { 2, 4, 6, 5, 10, 3, 8, 7 } },
      { 5, "72", { 3, 5, 10, 9, 4, 1, 2, 6 } },
      { 5, "56", { 3, 1, 7, 9, 6, 8, 4, 10 } },
      { 5, "73", { 7, 4, 6, 1, 10, 3, 5, 9 } },
      { 6, "74", { 8, 9, 7, 2, 5, 6, 3, 4, 10, 1 } },
      { 6, "65", { 5, 10, 4, 7, 8, 2, 1, 3, 6, 9 } },
      { 6, "75", { 9, 10, 6, 2, 4, 3, 1, 5, 7, 8 } },
      { 6, "66", { 7, 4, 1, 5, 2, 9, 3, 6, 8, 10 } },
      { 6, "76", { 10, 7, 5, 3, 4, 8, 2, 6, 9, 1 } },
      { 6, "63", { 8, 6, 7, 3, 9, 2, 1, 4, 5, 10 } },
      { 6, "77", { 4, 1, 7, 9, 8, 5, 2, 3, 6, 10 } },
      { 6, "64", { 5, 6, 2, 7, 10, 3, 4, 8, 9, 1 } },
      { 6, "78", { 1, 8, 3, 2, 7, 5, 4, 6, 10, 9 } },
      { 6, "69", { 1, 5, 6, 10, 8, 7, 3, 2, 4, 9 } },
    };
    std::vector<Question> out;
    for (const Row& r : rows) out.push_back(Question { r.lv, r.c, r.skill });
    return out;
  }();
  return table;
}

// Time to memorise: a base for the level plus one second for each seal. Two seals at level 1 give
// 10 seconds, four at level 3 give 16, and ten at level 6 give 30.
int Mission_132::secondsFor(int level, size_t length) {
  const int n = static_cast<int>(length);
  if (level <= 2) return 8 + n;
  if (level == 3) return 12 + n;
  return 20 + n;
}

}  // namespace dw
