#pragma once
// Chunin stage 1, the written test: five multiple-choice questions on the game's basics, asked in a random order on
// one screen, scored on the spot (three right answers pass) and reported with "ChuninExam.finishStage" when
// passed; a failed test goes back to the village without a report. There is no time limit.
//
// Art: the movie mission/mission_55 (fixtures/art/ChuninExam.cpp), its clip `panelMC`, whose frame scripts this
// controller sets: frame 13 the welcome (`npcName`, `npcTxt`, `startBtn`), frame 23 the questions (`table` with
// `title`, `question`, the choice buttons `answer_1`..`answer_5` (frame 1 plain, 3 picked, each with its text `txt`),
// `nextBtn`, `resultBtn`), frame 48 the results (`ansMc_0`..`ansMc_4` with `tickMc` (frame 1 tick, 2 cross),
// `yourAnsTxt` and `corrAnsTxt`; `resultMc` labelled "great", "excellent", "perfect", "fail"; `okBtn`). The labels
// "exam" and "results" begin the question part and the result part.
#include <memory>
#include <string>
#include <vector>

#include "com/utils/EventHandler.h"
#include "missions/ExamStage.h"
#include "platform/value/Value.h"

namespace dw {

class main;

// The question bank: five questions, put in a random order when the bank is built; the choices of a question keep
// their order, and `a` is the index of the right one in that order.
class Mission_55_MC {
 public:
  struct Question {
    std::string q;
    int a { 0 };
    std::vector<std::string> c;
    int id { 0 };
  };
  static constexpr int QUESTIONS = 5;
  static constexpr int CHOICES = 5;
  // The bank in its written order (ids 1 to 5).
  static const std::vector<Question>& bank();
  // Each question in turn takes a slot drawn uniformly from the five until an empty one comes up.
  Mission_55_MC();
  std::vector<Question> questions;
};

class Mission_55 : public ExamStage {
 public:
  static constexpr const char* NAME = "Mission_55";
  static constexpr int SERVER_STAGE = 1;
  static constexpr int PASS_MARK = 3;
  // 0-based frames of `panelMC` that carry the stage's scripts: the welcome, the questions, the results.
  static constexpr int WELCOME_FRAME = 12, QUESTION_FRAME = 22, RESULT_FRAME = 47;
  static constexpr int CHOICE_PLAIN = 1, CHOICE_PICKED = 3;
  static constexpr int TICK = 1, CROSS = 2;
  static constexpr const char* EXAMINER = "Yuuhi:";
  static constexpr const char* WELCOME =
      "Welcome to the Chunin Exam, I am your examiner, Yuuhi. The first round is a written test. You have to answer "
      "all 5 questions correctly to get to the next stage.";

  static std::shared_ptr<Mission_55> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);

  // The state a player and a test read.
  std::shared_ptr<platform::display::MovieClip> panelMC;
  std::unique_ptr<Mission_55_MC> question;
  int question_nr { 0 };
  int selected_ans { 0 };
  // One entry a question in the order shown: the index of the picked choice, or false while none was picked.
  platform::Value answers;
  bool pass { false };
  // The number of right answers, once the results are shown.
  int right() const { return m_right; }

  // The player's side: the welcome's start, choice k (1 to 5) of the question on screen, the next (or results)
  // button, and the results' OK.
  void clickStart();
  void clickChoice(int k);
  void clickNext();
  void clickOk();

 private:
  Mission_55(main& shell, std::shared_ptr<platform::display::MovieClip> root);
  void teardown() override;
  void showWelcome();
  void showQuestion();
  void showResults();
  void finish();
  std::shared_ptr<platform::display::MovieClip> clip(const std::string& path) const;
  void setText(const std::string& path, const std::string& text) const;
  // The part at that path of panelMC as it stands on the frame now shown.
  void onClick(const std::string& path, std::function<void()> f);

  int m_right { 0 };
};

}  // namespace dw
