/*
 * Runs a timed card-matching quiz on one panel timeline. The quiz namespace makes each question's
 * rows from a single generator, and the screen lays them out, takes a click or a timeout, and
 * counts rights and wrongs. Control goes from the start frame through startQuiz into a loop of
 * beginQuestion, endQuestion and afterPause, which leaves through win or send. The m_answering
 * flag lets one event end a question, and m_sent lets one outcome be reported. The reply to that
 * report, granted or refused, closes the screen.
 */
#include "events/AnniversaryMinigame.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/NumberUtil.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/crypto/Digest.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(AnniversaryMinigame::NAME, AnniversaryMinigame);

// --- the rows --------------------------------------------------------------------------------------------------

namespace quiz {

// The index counts from 0 and is clamped, so -1 gives the 2 cards of the first question and 12
// gives the 5 of the last.
int questionProp(int question) {
  static constexpr int CARDS[QUESTIONS] = { 2, 2, 3, 3, 4, 4, 5, 5, 5, 5 };
  return CARDS[std::clamp(question, 0, QUESTIONS - 1)];
}

namespace {

// A face drawn from those left, and taken out of them.
int drawFrom(std::vector<int>& left, PM_PRNG& generator) {
  // The row must not be empty: with no faces left the upper bound would be -1 and the index would
  // point at nothing. Drawing without putting back keeps the faces of a row distinct, which
  // makeQuestion relies on when it compares rows.
  const int at = NumberUtil::randomInt(0, static_cast<int32_t>(left.size()) - 1, generator);
  const int face = left[static_cast<size_t>(at)];
  left.erase(left.begin() + at);
  return face;
}

// The card faces, 0 to FACES - 1.
std::vector<int> allCards() {
  std::vector<int> faces;
  for (int v = 0; v < FACES; ++v) faces.push_back(v);
  return faces;
}

// A random reordering of the row.
std::vector<int> reordered(std::vector<int> row, PM_PRNG& generator) {
  // The row is taken by value, so emptying it here leaves the caller's row whole. The result may
  // equal the input order, and makeQuestion draws again when it does.
  std::vector<int> out;
  while (!row.empty()) out.push_back(drawFrom(row, generator));
  return out;
}

}  // namespace

// A replay from a seed depends on the order of the draws as well as on their number, so moving or
// adding one changes every later question of that quiz.
Question makeQuestion(int cards, PM_PRNG& generator) {
  Question q;
  std::vector<int> left = allCards();
  // Two cards have just two orders, so the search further down for a third distinct order would
  // never end. This branch makes its third row from another face instead.
  if (cards <= 2) {
    const int a = drawFrom(left, generator);
    const int b = drawFrom(left, generator);
    const int c = drawFrom(left, generator);
    // The decoy keeps one target face beside the foreign face c, so it differs from both orders of
    // the pair. With a = 4, b = 7, c = 1 the rows are {4, 7}, {7, 4} and, for example, {1, 4}.
    const int kept = NumberUtil::getRandom(generator) > 0.5 ? a : b;
    const std::vector<int> decoy =
        NumberUtil::getRandom(generator) > 0.5 ? std::vector<int> { c, kept } : std::vector<int> { kept, c };
    q.target = { a, b };
    std::vector<std::vector<int>> rows = { { a, b }, { b, a }, decoy };
    for (size_t k = 0; k < 3; ++k) {
      // Rows leave the pool as they are dealt to A, B and C, so each is used once. Since a and b
      // differ, exactly one option equals the target and sets right.
      const int at = NumberUtil::randomInt(0, static_cast<int32_t>(rows.size()) - 1, generator);
      q.options[k] = rows[static_cast<size_t>(at)];
      rows.erase(rows.begin() + at);
      if (q.options[k] == q.target) q.right = static_cast<int>(k);
    }
    return q;
  }
  for (int k = 0; k < cards; ++k) q.options[0].push_back(drawFrom(left, generator));
  // Three or more distinct faces have at least 6 orders, so both loops can find a new one. Without
  // the comparisons two options could look alike, and a player could pick the right cards yet be
  // marked wrong.
  do q.options[1] = reordered(q.options[0], generator);
  while (q.options[1] == q.options[0]);
  do q.options[2] = reordered(q.options[0], generator);
  while (q.options[2] == q.options[0] || q.options[2] == q.options[1]);
  // The three rows are equally usable, so the target is chosen last, as a copy of one of them. The
  // index and the target therefore agree by construction.
  q.right = NumberUtil::randomInt(0, 2, generator);
  q.target = q.options[static_cast<size_t>(q.right)];
  return q;
}

// Short rows sit in the inner slots. The default also catches counts below 2 or above 5; layRow
// copes with these by stopping at the shorter of row and slots.
std::vector<int> slotsFor(int cards) {
  switch (cards) {
    case 2: return { 1, 2 };
    case 3: return { 1, 2, 3 };
    case 4: return { 0, 1, 2, 3 };
    default: return { 0, 1, 2, 3, 4 };
  }
}

std::string resultHash(std::string_view charId, std::string_view sessionkey, std::string_view outcome,
                       std::string_view code) {
  return platform::crypto::sha256Hex(std::string(charId) + "|" + std::string(sessionkey) + "|" + std::string(outcome) +
                                     "|" + std::string(code));
}

}  // namespace quiz

namespace {

using eventparts::NONE;

constexpr Screen::Part CHOICE[] = { { "marking", Screen::Text }, { "icon", Screen::Clip } };
// Hearts are numbered from 1, while cards and choices are numbered from 0, and drawHearts and
// choice() build their names to match. Each choice carries its own five cards, so "card_2" and
// "choice_1.card_2" are different parts.
const PartsTable PARTS =
    PartsTable { { "instruction_mc", Screen::Clip },
                 { "instruction_mc.lbl_instruction_title", Screen::Text },
                 { "instruction_mc.lbl_instruction", Screen::Text },
                 { "instruction_mc.btn_next" },
                 { "instruction_mc.btn_next.txt", Screen::Text },
                 { "instruction_mc.closeBtn" },
                 { "btnRequestMemberhelp" },
                 { "backBtn" },
                 { "btn_next" },
                 { "txt_round", Screen::Text },
                 { "txt_timmer", Screen::Text },
                 { "txt_life", Screen::Text },
                 { "rightSound", Screen::Clip },
                 { "wrongSound", Screen::Clip } }
        .rows("mc_heart_", quiz::LIFES, NONE, Screen::Clip, 1)
        .rows("card_", 5, NONE, Screen::Clip)
        .rows("choice_", 3, PartsTable {}.add(CHOICE).rows("card_", 5, NONE, Screen::Clip), Screen::Clip);
DW_REGISTER_PARTS_UNDER(AnniversaryMinigame::NAME, "panelMC", PARTS);

// Frames of the art's timeline (1-based) that the quiz's scripts sit on.
constexpr int START_FRAME = 26, EXAM_FRAME = 29;
// Frames of successMc: the title is written on the first, the outcome goes after the second.
constexpr int TITLE_FRAME = 22, SUCCESS_END_FRAME = 42;
// The last frames of the right and wrong sounds, and of a mark's animation.
constexpr int RIGHT_SOUND_END = 16, WRONG_SOUND_END = 12, MARK_END = 16;
constexpr int64_t TICK_MS = 1000;

// The seed waits here between seedNext and the next constructor. It is returned by reference so
// that one can fill it and the other can empty it.
std::optional<uint32_t>& nextSeed() {
  static std::optional<uint32_t> seed;
  return seed;
}

// Builds the part path of an option: choice(1) is "choice_1" and choice(1, "icon") is
// "choice_1.icon".
std::string choice(int k, std::string_view child = "") {
  return "choice_" + std::to_string(k) + (child.empty() ? "" : "." + std::string(child));
}

}  // namespace

// Affects one screen, the next to be constructed. A second call before then replaces the first
// seed.
void AnniversaryMinigame::seedNext(uint32_t seed) { nextSeed() = seed; }

// Callers use the result without a null check, so the root part has to be a MovieClip.
std::shared_ptr<MovieClip> AnniversaryMinigame::panel() const {
  return std::dynamic_pointer_cast<MovieClip>(childAt(""));
}

AnniversaryMinigame::AnniversaryMinigame(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  // The exchange empties the waiting seed as it is read, so a screen opened later does not repeat
  // this quiz.
  if (nextSeed()) m_generator = PM_PRNG(static_cast<double>(*std::exchange(nextSeed(), std::nullopt)));
  auto clip = panel();
  // addFrameScript counts frames from 0 while the constants count from 1, hence the - 1: frame 26
  // is index 25.
  clip->addFrameScript(START_FRAME - 1, guard([this] { onStartFrame(); }));
  clip->addFrameScript(EXAM_FRAME - 1, guard([this] { panel()->stop(); }));
  // The sounds stand on their first frame and return there at their end.
  part<MovieClip>("rightSound")->gotoAndStop(1);
  part<MovieClip>("wrongSound")->gotoAndStop(1);
  part<MovieClip>("rightSound")->addFrameScript(RIGHT_SOUND_END - 1, guard([this] {
                                                  part<MovieClip>("rightSound")->gotoAndStop(1);
                                                }));
  part<MovieClip>("wrongSound")->addFrameScript(WRONG_SOUND_END - 1, guard([this] {
                                                  part<MovieClip>("wrongSound")->gotoAndStop(1);
                                                }));
  // Playback starts after the scripts are in place, since reaching the start frame is what leads
  // to onStartFrame and the wiring of the buttons.
  clip->play();
}

AnniversaryMinigame::~AnniversaryMinigame() = default;

// --- the opening and the instructions --------------------------------------------------------------------------

void AnniversaryMinigame::onStartFrame() {
  panel()->stop();
  // Stays true until startQuiz. It tells showInstructions which of its two buttons to offer.
  m_onStart = true;
  part("btn_next")->setVisible(false);
  wireButton(part("btnRequestMemberhelp"), [this] { showInstructions(); });
  wireButton(part("backBtn"), [this] { confirmLeave(); });
  showInstructions();
}

void AnniversaryMinigame::showInstructions() {
  part<MovieClip>("instruction_mc")->gotoAndStop("show");
  part<TextField>("instruction_mc.lbl_instruction_title")->setText("Instruction");
  part<TextField>("instruction_mc.lbl_instruction")->setText("Or");
  auto next = part("instruction_mc.btn_next");
  auto close = part("instruction_mc.closeBtn");
  // The same clip serves as the opening and as the help. Before the start it offers only the
  // button into the quiz; afterwards only the close, which returns the clip to "idle" and leaves
  // the question as it is.
  next->setVisible(m_onStart);
  close->setVisible(!m_onStart);
  if (m_onStart)
    wireButton(
        next, [this] { startQuiz(); }, "Start");
  else
    wire(close, [this] { part<MovieClip>("instruction_mc")->gotoAndStop("idle"); });
}

void AnniversaryMinigame::startQuiz() {
  // A second click on the start button finds the flag cleared, so the quiz cannot restart at
  // question 0 or get a second question timer.
  if (!m_onStart) return;
  m_onStart = false;
  panel()->gotoAndStop("exam");
  m_question = 0;
  beginQuestion();
}

// --- a question ------------------------------------------------------------------------------------------------

void AnniversaryMinigame::beginQuestion() {
  // Runs for the first question and again after each pause, so it puts back everything endQuestion
  // changed: hidden options, marks, the "select" frame and the sounds.
  panel()->stop();
  part<MovieClip>("instruction_mc")->gotoAndStop("idle");
  part<TextField>("txt_timmer")->setText("");
  part<TextField>("txt_life")->setText("Life:");
  part<TextField>("txt_round")->setText("Question " + std::to_string(m_question + 1));
  drawHearts();
  for (int k = 0; k < 5; ++k) {
    part<MovieClip>(numberedCard("", k))->gotoAndStop(1);
    for (int c = 0; c < 3; ++c) part<MovieClip>(choice(c, "card_" + std::to_string(k)))->gotoAndStop(1);
  }
  part<MovieClip>("rightSound")->gotoAndStop(1);
  part<MovieClip>("wrongSound")->gotoAndStop(1);
  static constexpr const char* LETTERS[] = { "A.", "B.", "C." };
  for (int c = 0; c < 3; ++c) {
    auto option = part<MovieClip>(choice(c));
    option->setVisible(true);
    option->gotoAndStop("idle");
    part<TextField>(choice(c, "marking"))->setText(LETTERS[c]);
    part<MovieClip>(choice(c, "icon"))->gotoAndStop(1);
  }
  part("btn_next")->setVisible(false);
  // m_question counts from 0 although the label shows it plus 1: "Question 3" is index 2 and has
  // rows of 3 cards.
  m_current = quiz::makeQuestion(quiz::questionProp(m_question), m_generator);
  layRow("", m_current.target);
  for (int c = 0; c < 3; ++c) layRow(choice(c) + ".", m_current.options[static_cast<size_t>(c)]);
  // Set once the rows are laid out and before the timer starts. From here until endQuestion clears
  // it, clicks, hovering and ticks count.
  m_answering = true;
  for (int c = 0; c < 3; ++c) {
    auto option = part<MovieClip>(choice(c));
    // The hover handlers stay wired during the pause. Their test of m_answering keeps the
    // pointer's movement from replacing the "select" frame of the option just picked.
    wire(
        option,
        [this, c] {
          if (m_answering) part<MovieClip>(choice(c))->gotoAndStop("over");
        },
        platform::display::MouseEvent::MOUSE_OVER);
    wire(
        option,
        [this, c] {
          if (m_answering) part<MovieClip>(choice(c))->gotoAndStop("idle");
        },
        platform::display::MouseEvent::MOUSE_OUT);
    wire(option, [this, c] { pick(c); });
  }
  m_secondsLeft = quiz::QUESTION_SECONDS;
  part<TextField>("txt_timmer")->setText(std::to_string(m_secondsLeft));
  // Repeats until endQuestion or stopTimers stops it. The previous question has stopped its own
  // timer by now, so one runs at a time.
  m_questionTimer = every(TICK_MS, [this] { onTick(); });
}

std::string AnniversaryMinigame::numberedCard(std::string_view holder, int k) const {
  return std::string(holder) + "card_" + std::to_string(k);
}

void AnniversaryMinigame::layRow(const std::string& holder, const std::vector<int>& row) {
  // All five slots are hidden first, then the used ones shown, so no card of an earlier layout
  // remains. The row {7, 0} goes to slots 1 and 2: card_1 shows frame 9 and card_2 shows frame 2.
  const std::vector<int> slots = quiz::slotsFor(static_cast<int>(row.size()));
  for (int k = 0; k < 5; ++k) part(numberedCard(holder, k))->setVisible(false);
  for (size_t k = 0; k < row.size() && k < slots.size(); ++k) {
    auto card = part<MovieClip>(numberedCard(holder, slots[k]));
    card->setVisible(true);
    card->gotoAndStop(row[k] + 2);
  }
}

void AnniversaryMinigame::drawHearts() {
  // Fills every heart and then empties from the highest number down, so the result depends only on
  // m_wrongs. Two wrongs empty hearts 3 and 2; the cap keeps a fourth wrong from asking for
  // mc_heart_0.
  for (int h = 1; h <= quiz::LIFES; ++h) part<MovieClip>("mc_heart_" + std::to_string(h))->gotoAndStop("full");
  for (int w = 0; w < std::min(m_wrongs, quiz::LIFES); ++w)
    part<MovieClip>("mc_heart_" + std::to_string(quiz::LIFES - w))->gotoAndStop("empty");
}

void AnniversaryMinigame::onTick() {
  if (!m_answering) return;
  // Counting from 6, the sixth tick reaches 0 and ends the question. The -1 passed on matches no
  // option, as right is 0 to 2, so running out of time counts as a wrong answer.
  m_secondsLeft = std::max(0, m_secondsLeft - 1);
  part<TextField>("txt_timmer")->setText(std::to_string(m_secondsLeft));
  if (m_secondsLeft == 0) endQuestion(-1);
}

void AnniversaryMinigame::pick(int index) {
  if (!m_answering) return;
  // The frame is set first, and m_answering is left alone here: endQuestion tests it and would do
  // nothing if it were already false.
  part<MovieClip>(choice(index))->gotoAndStop("select");
  endQuestion(index);
}

void AnniversaryMinigame::endQuestion(int picked) {
  // Whichever of the click and the timer's end comes first ends the question; the other finds it ended.
  if (!m_answering) return;
  m_answering = false;
  stopTimer(m_questionTimer);
  const int right = m_current.right;
  auto markOf = [this](int c) { return part<MovieClip>(choice(c, "icon")); };
  // Looks up the animation "mc" inside the frame the mark now shows, so the mark must be moved to
  // "right" or "wrong" before this is called. The script holds the clip weakly because the clip
  // stores the script; a strong pointer would keep the clip alive through itself.
  auto holdMark = [](const std::shared_ptr<MovieClip>& mark) {
    auto* holder = dynamic_cast<DisplayObjectContainer*>(mark.get());
    auto anim = holder ? std::dynamic_pointer_cast<MovieClip>(holder->getChildByName("mc")) : nullptr;
    if (!anim) return;
    anim->addFrameScript(MARK_END - 1, [weak = std::weak_ptr<MovieClip>(anim)] {
      if (auto a = weak.lock()) a->stop();
    });
    anim->gotoAndPlay(1);
  };
  // Either branch adds one to a single counter, so after question index q the rights and wrongs
  // sum to q + 1. afterPause depends on this.
  if (picked == right) {
    markOf(right)->gotoAndStop("right");
    holdMark(markOf(right));
    for (int c = 0; c < 3; ++c)
      if (c != right) part(choice(c))->setVisible(false);
    part<MovieClip>("rightSound")->play();
    ++m_rights;
  } else {
    for (int c = 0; c < 3; ++c) {
      markOf(c)->gotoAndStop(c == right ? "right" : "wrong");
      holdMark(markOf(c));
    }
    part<MovieClip>("wrongSound")->play();
    ++m_wrongs;
    drawHearts();
  }
  // The answer stays visible for 2 x 1000 ms. The id is cleared before afterPause runs, so
  // stopTimers does not later act on a timer that has already fired.
  m_pauseTimer = after(quiz::PAUSE_SECONDS * TICK_MS, [this] {
    m_pauseTimer = 0;
    afterPause();
  });
}

void AnniversaryMinigame::afterPause() {
  // After the tenth question the counters sum to 10, so fewer than 7 rights means more than 3
  // wrongs. One of the two returns is therefore taken, and m_question never passes 9. A loss can
  // come as early as the fourth question.
  if (m_question == quiz::QUESTIONS - 1 && m_rights >= quiz::QUESTIONS - quiz::LIFES) return win();
  if (m_wrongs > quiz::LIFES) return send("lose");
  ++m_question;
  beginQuestion();
}

// --- the outcome -----------------------------------------------------------------------------------------------

void AnniversaryMinigame::win() {
  auto board = panel();
  board->gotoAndStop("success");
  // successMc is looked up only after the jump to the "success" frame that holds it. Without it
  // there is no animation to wait for, and the win is sent at once.
  auto success = std::dynamic_pointer_cast<MovieClip>(board->getChildByName("successMc"));
  if (!success) return send("win");
  success->addFrameScript(
      TITLE_FRAME - 1, guard([this, weak = std::weak_ptr<MovieClip>(success)] {
        auto clip = weak.lock();
        auto title = clip ? std::dynamic_pointer_cast<TextField>(clip->getChildByName("lbl_success_title")) : nullptr;
        if (title) title->setText("Mission Success!");
      }));
  // The win is reported 2 seconds after the animation ends, not when the last answer is given.
  // Until then m_sent is false.
  success->addFrameScript(SUCCESS_END_FRAME - 1, guard([this, weak = std::weak_ptr<MovieClip>(success)] {
                            if (auto clip = weak.lock()) clip->stop();
                            m_pauseTimer = after(quiz::PAUSE_SECONDS * TICK_MS, [this] {
                              m_pauseTimer = 0;
                              send("win");
                            });
                          }));
  success->gotoAndPlay(1);
}

void AnniversaryMinigame::send(const std::string& outcome) {
  // The outcome is reported at most once per screen, and stopping the timers keeps a pending pause
  // from starting another question while the reply is awaited.
  if (m_sent) return;
  m_sent = true;
  stopTimers();
  // The hash covers the same outcome text that is sent beside it, so the two must be built from
  // one value.
  const std::string hash =
      quiz::resultHash(Character::textOf(Character::char_id), Character::sessionkey, outcome, Character::battle_code);
  // Whatever the reply, the quiz closes once it is told.
  call(std::string(FINISH), Value::array({ outcome, hash }), [this](const Reply& reply) { onFinished(reply); },
       { .refused = [this](const Reply& reply) {
         shell().showMessage(bossevent::refusalText(reply));
         destroy();
       } });
}

void AnniversaryMinigame::onFinished(const Reply& reply) {
  // Three cases: an unreadable list shows its refusal, an empty one shows nothing, and a filled
  // one is added to the character first. The reward display follows only when addRewards returns
  // an empty text. Each case ends in destroy.
  const auto rewards = bossevent::rewardIds(reply, "rewards");
  if (!rewards)
    shell().showMessage(rewards.refusal());
  else if (!rewards->empty()) {
    if (const std::string refused = Character::addRewards(*rewards); !refused.empty())
      shell().showMessage(refused);
    else
      shell().giveReward(1, *rewards);
  }
  destroy();
}

// --- leaving and closing ---------------------------------------------------------------------------------------

void AnniversaryMinigame::confirmLeave() {
  // Leaving goes straight to destroy and not through send, so no outcome is reported for an
  // abandoned quiz.
  shell().showConfirmation("Are you sure you want to exit the minigame?", guard([this] { destroy(); }));
}

void AnniversaryMinigame::stopTimers() {
  // Called both on sending and on closing. Clearing m_answering as well makes a late click or tick
  // do nothing.
  stopTimer(m_questionTimer);
  stopTimer(m_pauseTimer);
  m_answering = false;
}

void AnniversaryMinigame::teardown() {
  // The timers stop before the parts are touched, so no question begins while the screen is being
  // taken down.
  stopTimers();
  main& m = shell();
  // The village and the HUD are placed again; they stay hidden while the hub beneath is open.
  m.loadPanel("Panels.Village");
  m.loadPanel("Panels.HUD");
  part<MovieClip>("rightSound")->gotoAndStop(1);
  part<MovieClip>("wrongSound")->gotoAndStop(1);
}

}  // namespace dw
