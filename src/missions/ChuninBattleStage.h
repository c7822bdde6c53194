#pragma once
// The base of chunin stages 3 to 5, the stages told as chains of dialogue boxes with the shell's battles between
// them and no movie of their own: made with the shell alone (the loader then empties the screen host), each opens
// its first box when made. A passed stage reports itself ("ChuninExam.finishStage"); the report's pass empties the
// screen host and opens the village and the HUD, and a refused one goes to the shell's error display with the stage
// left as it was. A lost battle ends on the shell's loss screen, with no report.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "missions/ExamStage.h"
#include "platform/value/Value.h"

namespace dw {

class main;

class ChuninBattleStage : public ExamStage {
 public:
  static constexpr const char* FINISH_CALL = "ChuninExam.finishStage";

  bool reported() const { return m_sent; }

 protected:
  ChuninBattleStage(main& shell, std::string_view name);

  // The report of the passed stage, sent once: the session key, the character id, the stage, then rest.
  void report(int serverStage, std::vector<platform::Value> rest);
  // The end of a passed stage, after its report: the screen host emptied, the village and the HUD opened.
  virtual void onPassed();

  bool m_sent { false };
};

}  // namespace dw
