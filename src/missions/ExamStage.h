#pragma once
// The base of the compiled exam stage controllers. A controller takes its art from the stage movie's root (or, for
// a stage named by its movie's exported class, that class's clip) and is kept in main.exam_stage from the moment
// its movie has loaded until the next stage replaces it or the stage's own end resets the exam (resetExamBooleans).
// What the shell asks of a running stage, for the stages that have it:
// - mapClip: the clip of the walk map being shown (hidden under a battle, shown again after it);
// - setEnemyKilled(n): battle n of the stage was won;
// - resume: the run goes on after a won engagement;
// - showFailDialog: a battle of the stage was lost (the stage says so and ends).
#include <memory>

#include "platform/display/MovieClip.h"

namespace dw {

class ExamStage : public platform::display::MovieClip {
 public:
  virtual std::shared_ptr<platform::display::DisplayObject> mapClip() const { return nullptr; }
  virtual void setEnemyKilled(int /*battle*/) {}
  virtual void resume() {}
  virtual void showFailDialog() {}
};

}  // namespace dw
