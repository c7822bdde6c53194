/*
 * Runs a written test on one movie clip whose frames drive the controller. The constructor
 * shuffles the questions and hangs a script on three frames; each script stops the clip, fills in
 * the parts its frame shows and wires the buttons. Clicks move the clip or question_nr onward, and
 * clickChoice records picks in answers under the same index as the shuffled questions. showResults
 * compares the two lists and sets pass, which clickOk reads to choose between the report and the
 * village.
 */
#include "missions/Mission_55.h"

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/NumberUtil.h"
#include "missions/ExamFinish.h"
#include "missions/ExamManager.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_EXAM_STAGE(Mission_55::NAME, Mission_55);

namespace {

constexpr const char* PLAYER_NAME = "[playername]";

std::string choicePath(int k) { return "table.answer_" + std::to_string(k); }
std::string rowPath(int i) { return "ansMc_" + std::to_string(i); }

// Replaces the first placeholder only; a text without one comes back unchanged.
std::string withPlayerName(std::string text) {
  const size_t at = text.find(PLAYER_NAME);
  if (at != std::string::npos) text.replace(at, std::string_view(PLAYER_NAME).size(), Character::character_name);
  return text;
}

// An answer still false reads as 0, the first choice.
int picked(const Value& entry) { return entry.is_number() ? platform::toInt(entry) : 0; }

// The labels are frames of resultMc. The lowest named case equals PASS_MARK, so 0 to 2 right
// answers end on "fail"; a change of the mark has to be matched here.
const char* resultLabel(int right) {
  switch (right) {
    case 3: return "great";
    case 4: return "excellent";
    case 5: return "perfect";
    default: return "fail";
  }
}

}  // namespace

// --- the question bank ---------------------------------------------------------------------------------------------

const std::vector<Mission_55_MC::Question>& Mission_55_MC::bank() {
  // Built once and kept for the rest of the program, so the pointers the constructor takes into it
  // stay valid. The number after each question text is the 0-based right choice: 1 in the first
  // entry means its second choice, shown as B.
  static const std::vector<Question> questions = {
    { "Which of these goes into the weapon slot of your gear?",
      1,
      { "A scroll of wisdom", "A kunai or a sword", "A pet", "A bowl of ramen", "A clan logo" },
      1 },
    { "What can you do when it is your turn in a battle?",
      1,
      { "Only attack with your weapon", "Attack, use a jutsu, charge, use an item or run", "Only run away",
        "Nothing until your teammates have acted", "Change your hairstyle" },
      2 },
    { "Which of these is a kind of technique?", 0, { "Ninjutsu", "Gold", "Tokens", "Prestige", "Experience" }, 3 },
    { "How do your friends come along on a mission?",
      1,
      { "You send them a mail", "You recruit them before the mission starts", "You leave your clan",
        "[playername] always fights alone", "You buy a new weapon" },
      4 },
    { "What restores your health in the middle of a battle?",
      3,
      { "A back item", "A new hairstyle", "Running away", "A healing item from your bag", "Your clan's logo" },
      5 },
  };
  return questions;
}

Mission_55_MC::Mission_55_MC() {
  // Relies on the bank holding exactly QUESTIONS entries: with one more the redraw would never
  // find a free slot, with one fewer a null pointer would be dereferenced below. For draws 2, 2, 4
  // the first question takes slot 2 and the second, finding that taken, slot 4.
  std::vector<const Question*> slots(QUESTIONS, nullptr);
  for (const Question& q : bank()) {
    int slot = NumberUtil::randomInt(0, QUESTIONS - 1);
    while (slots[static_cast<size_t>(slot)]) slot = NumberUtil::randomInt(0, QUESTIONS - 1);
    slots[static_cast<size_t>(slot)] = &q;
  }
  for (const Question* q : slots) questions.push_back(*q);
}

// --- the stage -----------------------------------------------------------------------------------------------------

namespace {

// The test's clip on the movie's root; what it shows is on its frames.
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Clip, Screen::REQUIRED },
};

}  // namespace

std::shared_ptr<Mission_55> Mission_55::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  return std::shared_ptr<Mission_55>(new Mission_55(shell, root));
}

Mission_55::Mission_55(main& shell, std::shared_ptr<MovieClip> root) : ExamStage(shell, NAME, std::move(root), PARTS) {
  panelMC = part<MovieClip>("panelMC");
  question = std::make_unique<Mission_55_MC>();
  answers = Value::array();
  // One false per question up front lets clickChoice assign by index and gives a skipped question
  // an entry too.
  for (int i = 0; i < Mission_55_MC::QUESTIONS; ++i) answers.push_back(false);
  // The test's parts come and go with panelMC's frames: each step wires what its frame shows.
  panelMC->addFrameScript(WELCOME_FRAME, guard([this] { showWelcome(); }));
  panelMC->addFrameScript(QUESTION_FRAME, guard([this] { showQuestion(); }));
  panelMC->addFrameScript(RESULT_FRAME, guard([this] { showResults(); }));
}

// Null when the path leads to nothing on the current frame or to something that is not a clip, so
// callers test the result.
std::shared_ptr<MovieClip> Mission_55::clip(const std::string& path) const {
  return std::dynamic_pointer_cast<MovieClip>(panelMC->getChildByPath(path));
}

void Mission_55::setText(const std::string& path, const std::string& text) const {
  if (auto field = std::dynamic_pointer_cast<TextField>(panelMC->getChildByPath(path))) field->setText(text);
}

void Mission_55::onClick(const std::string& path, std::function<void()> f) {
  wire(panelMC->getChildByPath(path), std::move(f));
}

void Mission_55::showWelcome() {
  panelMC->stop();
  setText("npcName", EXAMINER);
  setText("npcTxt", WELCOME);
  onClick("startBtn", [this] { clickStart(); });
}

void Mission_55::clickStart() {
  // The frame constants count from 0, as addFrameScript takes them, while currentFrame counts from
  // 1: 12 + 1 = 13. A click that arrives on another frame is dropped.
  if (panelMC->currentFrame() != WELCOME_FRAME + 1) return;
  panelMC->gotoAndPlay("exam");
  setText("table.title", "Question 1 / 5");
  setText("table.question", "");
}

// Reached from the frame script and also directly from clickNext, because the next question is
// shown on the same frame. Once question_nr is 5 it sends the clip on to the results before the
// list could be read past its end.
void Mission_55::showQuestion() {
  panelMC->stop();
  if (auto result = panelMC->getChildByPath("table.resultBtn")) result->setVisible(false);
  if (question_nr >= Mission_55_MC::QUESTIONS) {
    panelMC->gotoAndPlay("results");
    return;
  }
  const Mission_55_MC::Question& q = question->questions[static_cast<size_t>(question_nr)];
  setText("table.title", "Question " + std::to_string(question_nr + 1) + " / 5");
  setText("table.question", q.q);
  const bool last = question_nr == Mission_55_MC::QUESTIONS - 1;
  if (auto next = panelMC->getChildByPath("table.nextBtn")) next->setVisible(!last);
  if (auto result = panelMC->getChildByPath("table.resultBtn")) result->setVisible(last);
  onClick(last ? "table.resultBtn" : "table.nextBtn", [this] { clickNext(); });
  for (int k = 0; k < Mission_55_MC::CHOICES; ++k) {
    auto button = clip(choicePath(k + 1));
    if (!button) continue;
    // The same five buttons serve each question, so the mark left by the previous pick has to be
    // cleared.
    button->gotoAndStop(CHOICE_PLAIN);
    const char letter[] = { static_cast<char>('A' + k), '\0' };
    setText(choicePath(k + 1) + ".txt", std::string(letter) + ") " + withPlayerName(q.c[static_cast<size_t>(k)]));
    button->setButtonMode(true);
    button->setUseHandCursor(true);
    onClick(choicePath(k + 1), [this, k] { clickChoice(k + 1); });
  }
}

void Mission_55::clickChoice(int k) {
  if (k < 1 || k > Mission_55_MC::CHOICES || question_nr >= Mission_55_MC::QUESTIONS) return;
  if (panelMC->currentFrame() != QUESTION_FRAME + 1) return;
  for (int other = 1; other <= Mission_55_MC::CHOICES; ++other)
    if (auto button = clip(choicePath(other))) button->gotoAndStop(other == k ? CHOICE_PICKED : CHOICE_PLAIN);
  // The button number counts from 1, the stored index from 0 so that it compares with the
  // question's a: button 3 is stored as 2. Clicking another choice overwrites the earlier pick.
  selected_ans = k;
  answers[static_cast<size_t>(question_nr)] = selected_ans - 1;
}

void Mission_55::clickNext() {
  if (question_nr >= Mission_55_MC::QUESTIONS || panelMC->currentFrame() != QUESTION_FRAME + 1) return;
  // After the fifth question this gives 5, which showQuestion takes as the end of the test.
  ++question_nr;
  showQuestion();
}

void Mission_55::showResults() {
  panelMC->stop();
  // Counted afresh, so showing this frame again cannot add to an earlier count.
  m_right = 0;
  for (int i = 0; i < Mission_55_MC::QUESTIONS; ++i) {
    const Mission_55_MC::Question& q = question->questions[static_cast<size_t>(i)];
    const int entry = picked(answers[static_cast<size_t>(i)]);
    const bool right = entry == q.a;
    if (right) ++m_right;
    if (auto tick = clip(rowPath(i) + ".tickMc")) tick->gotoAndStop(right ? TICK : CROSS);
    setText(rowPath(i) + ".yourAnsTxt", "Your Answer : " + std::to_string(entry + 1));
    setText(rowPath(i) + ".corrAnsTxt", "Correct Answer : " + std::to_string(q.a + 1));
  }
  pass = m_right >= PASS_MARK;
  if (auto result = clip("resultMc")) result->gotoAndStop(resultLabel(m_right));
  onClick("okBtn", [this] { clickOk(); });
}

void Mission_55::clickOk() {
  if (panelMC->currentFrame() != RESULT_FRAME + 1) return;
  if (pass)
    finish();
  else
    backToVillage();
}

void Mission_55::finish() {
  // The questions go out in their shuffled order, so entry i of asked belongs to entry i of
  // answers; the id still tells which bank entry it was.
  Value asked = Value::array();
  for (const Mission_55_MC::Question& q : question->questions) {
    Value choices = Value::array();
    for (const std::string& c : q.c) choices.push_back(c);
    asked.push_back({ { "q", q.q }, { "a", q.a }, { "c", std::move(choices) }, { "id", q.id } });
  }
  report("ChuninExam.finishStage",
         Value::array({ Character::sessionkey, Character::char_id, SERVER_STAGE, pass, asked, answers }),
         guard([this] { backToVillage(); }));
}

void Mission_55::teardown() {
  // The scripts go first, since they read question and answers, which the next lines empty.
  panelMC->clearFrameScripts();
  question.reset();
  answers = Value::array();
  GF::removeAllChild(panelMC.get());
}

}  // namespace dw
