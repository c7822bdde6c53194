#pragma once
// The anniversary's memory quiz, the external screen "AnniversaryMinigame" (swfpanels/AnniversaryMinigame; parts
// under panelMC), opened by the anniversary hub over itself once "AnniversaryEvent2026.startMinigame" gave its code
// (Character::battle_code). Ten questions of 6 seconds, each a target row of cards and three option rows A, B, C of
// which one shows the same cards in the same order; three wrong answers are allowed, the fourth loses after the
// 2-second pause. The outcome goes to "AnniversaryEvent2026.finishMinigame" with its hash; the server grants the
// prizes. The hub stays beneath, with the village and the HUD hidden. Art: fixtures/art/Anniversary.cpp.
//
// The art's frame labels are "start" (the 26th frame), "exam" and "success"; instruction_mc has the states "show" and
// "idle", a choice "idle", "over" and "select", a heart "full" and "empty"; a card shows face v on frame v + 2 (frame
// 1 blank), a choice's icon "right" or "wrong" (frame 1 blank).
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/utils/PM_PRNG.h"
#include "shell/Screen.h"

namespace dw {

namespace quiz {

inline constexpr int QUESTIONS = 10;
inline constexpr int LIFES = 3;
inline constexpr int FACES = 10;
inline constexpr int QUESTION_SECONDS = 6;
inline constexpr int PAUSE_SECONDS = 2;

struct Question {
  std::vector<int> target;
  std::array<std::vector<int>, 3> options;
  int right { 0 };  // the option that holds the target
};

// The cards in a row of question q (0 to 9): 2, 2, 3, 3, 4, 4, 5, 5, 5, 5.
int questionProp(int question);
// The rows of a question of n cards, every draw from the one generator.
Question makeQuestion(int cards, PM_PRNG& generator);
// The slots (of five) a row of n cards fills, in order: 2 -> 1, 2; 3 -> 1..3; 4 -> 0..3; 5 -> 0..4.
std::vector<int> slotsFor(int cards);
// The lower-case hexadecimal SHA-256 of char_id|sessionkey|outcome|code.
std::string resultHash(std::string_view charId, std::string_view sessionkey, std::string_view outcome,
                       std::string_view code);

}  // namespace quiz

class AnniversaryMinigame : public Screen {
 public:
  static constexpr std::string_view NAME = "AnniversaryMinigame";
  static constexpr std::string_view FINISH = "AnniversaryEvent2026.finishMinigame";

  AnniversaryMinigame(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~AnniversaryMinigame() override;

  // The quiz's draws come from this generator; a seeded one replays a quiz.
  static void seedNext(uint32_t seed);

  int question() const { return m_question; }
  int rights() const { return m_rights; }
  int wrongs() const { return m_wrongs; }
  const quiz::Question& current() const { return m_current; }
  bool sent() const { return m_sent; }

 private:
  void onStartFrame();
  void showInstructions();
  void startQuiz();
  void beginQuestion();
  // A card slot of the target row (holder "") or of an option ("choice_1.").
  std::string numberedCard(std::string_view holder, int k) const;
  void layRow(const std::string& holder, const std::vector<int>& row);
  void drawHearts();
  void onTick();
  void pick(int index);
  void endQuestion(int picked);
  void afterPause();
  void win();
  void send(const std::string& outcome);
  void onFinished(const Reply& reply);
  // The quiz's panel, whose timeline holds the opening, the questions and the success.
  std::shared_ptr<platform::display::MovieClip> panel() const;
  void confirmLeave();
  void stopTimers();
  void teardown() override;

  PM_PRNG m_generator;
  quiz::Question m_current;
  int m_question { 0 };
  int m_rights { 0 };
  int m_wrongs { 0 };
  int m_secondsLeft { 0 };
  bool m_answering { false };
  bool m_onStart { false };
  bool m_sent { false };
  uint64_t m_questionTimer { 0 };
  uint64_t m_pauseTimer { 0 };
};

}  // namespace dw
