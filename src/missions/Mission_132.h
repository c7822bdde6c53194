#pragma once
// Jounin stage 1, the hand-seal memory test: six levels, each a skill's sequence of hand seals shown for a while
// and then repeated on ten seal buttons in a new random order; three hearts, one lost for each wrong sequence.
// Passing all six levels reports the stage ("JouninExam.finishStage"); either end goes back to the village.
//
// Art: the movie mission/mission_132, its `panelMC` (fixtures/art/ExamStages.cpp lists the parts).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "missions/ExamStage.h"
#include "missions/Mission_132_Language.h"
#include "platform/display/Filters.h"
#include "platform/value/Value.h"

namespace dw {

class main;

class Mission_132 : public ExamStage {
 public:
  static constexpr const char* NAME = "Mission_132";
  static constexpr int LEVELS = 6;
  static constexpr int HEARTS = 3;
  static constexpr int SEALS = 10;
  static constexpr int SERVER_STAGE = 6;
  static constexpr int64_t START_DELAY_MS = 500, RIGHT_DELAY_MS = 2500, WRONG_DELAY_MS = 2000, TICK_MS = 1000;
  // mc_Result's frames.
  static constexpr int RESULT_STARTED = 1, RESULT_MEMORISE = 2, RESULT_ENTER = 3, RESULT_RIGHT = 4, RESULT_WRONG = 5,
                       RESULT_START = 6;
  static constexpr int SLOT_EMPTY = 11, SLOT_COVERED = 12, BUTTON_BLANK = 12;

  struct Question {
    int lv;
    std::vector<int> c;
    std::string skill;
  };
  // The sixty questions, ten a level.
  static const std::vector<Question>& questionTable();
  // Seconds to memorise a level's sequence.
  static int secondsFor(int level, size_t length);
  // The first answer slot of a sequence of that length (the slots are centred on 5 and 6).
  static int iconOffsetFor(size_t length) { return 5 - static_cast<int>((length - 1) / 2); }

  static std::shared_ptr<Mission_132> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);

  // The state a player and a test read.
  int currentQuestionNumber { 1 };
  int heart { HEARTS };
  bool win { false };
  int iconOffset { 5 };
  std::string skillId;
  std::vector<int> answers, userAnswers;
  const Question* curQuestion { nullptr };
  std::shared_ptr<platform::display::MovieClip> panelMC;

  // The player's side: a click on the start panel and on seal button k (1 to 10).
  void clickStart();
  void clickSeal(int button);
  // Whether the seal buttons take clicks now.
  bool entering() const { return m_entering; }
  // The seal that button k shows.
  int sealOn(int button) const;

 private:
  Mission_132(main& shell, std::shared_ptr<platform::display::MovieClip> root);
  void teardown() override;
  void dialogue(size_t line);
  void showTestScreen();
  void prepareQuestion();
  void startShowing();
  void tick();
  void endMemorising();
  void checkAnswers();
  void onRight();
  void onWrong();
  void finish();
  std::shared_ptr<platform::display::MovieClip> clipOf(const std::string& name) const;
  void setButtonEnabled(const std::shared_ptr<platform::display::MovieClip>& button, bool on, bool dim);

  Mission_132_Language langFile;
  platform::display::ColorMatrixFilter dimFilter;
  std::vector<const Question*> questionPool;
  platform::TimerId turn_timer { 0 };
  int m_ticks { 0 }, m_seconds { 0 };
  bool m_entering { false };
  std::array<bool, SEALS + 1> m_taken {};
};

}  // namespace dw
