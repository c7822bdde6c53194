#pragma once
// The base of the exam boards that are external screens on a board movie of their own (the special jounin and the
// ninja tutor exam): the screen's art is the movie, whose board clip `panelMC` is the root every path is named below
// (its parts come in with its frames and are looked up where they are used); the village and the HUD are hidden
// while the board is open. The board clip plays its opening by itself: one frame sets the board up, one holds it
// still, and the last frame of its closing run destroys the board.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"
#include "shell/ScreenRegistry.h"

namespace dw {

class ExamMovieBoard : public Screen {
 public:
  // The board clip's frames (1-based): the set-up, the still one, and the end of the closing run.
  struct Frames {
    int setUp, still, closed;
  };
  // A part of the board clip at a path, as the frame now shown has it; null when it has none of the kind.
  platform::display::DisplayObjectPtr objectAt(const std::string& path) const;
  std::shared_ptr<platform::display::MovieClip> clipAt(const std::string& path) const;
  std::shared_ptr<platform::display::TextField> textAt(const std::string& path) const;

 protected:
  ExamMovieBoard(main& shell, std::string_view name, const std::shared_ptr<platform::display::DisplayObject>& movie);

  // The set-up and still frames run their steps; the closing run's last frame destroys the board.
  void onBoardFrames(Frames frames, std::function<void()> onSetUp, std::function<void()> onStill);
  // The start of a chapter, after the stage loader's own check of an equipped skill (so a start it would refuse
  // spends no attempt): the overlay up and the call sent with the arguments as given (the session's among them). A
  // pass asks the shell's loader for the stage (open) and closes the board whether or not the loader opens it; a
  // refusal shows the reply's message and leaves the board; a fault instead of a reply runs onFault.
  void requestStart(const std::string& call, platform::Value args, std::function<void()> open,
                    std::function<void()> onFault);
  // The text of the field at the path, or of its inner `txt` where the path names a holder.
  void setText(const std::string& path, std::string_view text) const;

  std::shared_ptr<platform::display::MovieClip> panelMC;
};

}  // namespace dw

// Registers a board as the external screen of its name.
#define DW_REGISTER_EXAM_BOARD(Class) DW_REGISTER_FEATURE(Class::NAME, Class)
