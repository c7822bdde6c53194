#pragma once
// The base of the compiled exam stage controllers: a surface of the screen kit (shell/Screen.h), so a stage file
// reads as a screen file does: registration (DW_REGISTER_EXAM_STAGE), parts table, wiring (the constructor), the
// handlers in the order a player meets them, teardown. A controller takes its art from the stage movie's root (or,
// for a stage named by its movie's exported class, that class's clip); the shell shows the root on its screen host
// (main.exam_panel_mc), the controller of a movie-named stage itself. The controller is kept in main.exam_stage from
// the moment its movie has loaded until the next stage replaces it (the old one is destroyed then) or its own end.
//
// What the kit gives a stage, as it gives screens: wire() attaches a listener through the stage's registry; guard()
// wraps a reply, dialogue or load callback and after()/every() start a timer, all of which do nothing once the stage
// is destroyed; destroy() runs once, revokes them all, runs the stage's teardown() and takes it off its parent. No
// stage keeps a liveness flag or a weak handle of its own.
//
// What the shell asks of a running stage, for the stages that have it:
// - mapClip: the clip of the walk map being shown (hidden under a battle, shown again after it);
// - setEnemyKilled(n): battle n of the stage was won;
// - resume: the run goes on after a won engagement;
// - showFailDialog: a battle of the stage was lost (the stage says so and ends).
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "shell/Screen.h"

namespace dw {

class ExamStage : public Screen {
 public:
  virtual std::shared_ptr<platform::display::DisplayObject> mapClip() const { return nullptr; }
  virtual void setEnemyKilled(int /*battle*/) {}
  virtual void resume() {}
  virtual void showFailDialog() {}

  // Whether the stage is over (destroyed): nothing of it runs any more.
  bool ended() const { return destroyed(); }

 protected:
  // art: the movie's root or exported clip; null for a stage without a movie (an empty sprite stands for it).
  ExamStage(main& shell, std::string_view name, Art art, std::span<const Part> parts = {});

  // A passed stage's report to its exam service, with the arguments as given (the session's among them), under the
  // cover: a reply whose status is above 0 runs passed; any other, and a fault instead of a reply, goes to the
  // shell's error display with the stage left as it was, and then failed runs, so a stage may let the player report
  // again. Nothing of it reaches a stage that has ended.
  void report(const std::string& service, platform::Value args, std::function<void()> passed,
              std::function<void()> failed = {});
  // The same with every reply handed whole to onReply, for a stage whose reply asks more than a pass.
  void reportReply(const std::string& service, platform::Value args,
                   std::function<void(const platform::Value&)> onReply, std::function<void()> failed = {});
  // The stage's own end: the stage destroyed, then the village and its HUD opened.
  void backToVillage();

  // A scene told in dialogue boxes: box lines first..last of the story (the stage's own text, which outlives no
  // stage), said by portrait; the next box opens when one closes, and after the last `then` runs.
  struct Box {
    size_t first, last;
    const char* portrait;
  };
  void chain(const std::vector<std::string>& story, std::vector<Box> boxes, std::function<void()> then);
};

}  // namespace dw
