/*
 * Runs an exam board as a screen on its movie's board clip. The steps given to onBoardFrames run
 * as the clip plays and reach its parts through the path lookups, which search afresh on each
 * call. requestStart sends the server call whose pass opens the stage and ends the board.
 */
#include "missions/ExamMovieBoard.h"

#include "com/amf/Reply.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

ExamMovieBoard::ExamMovieBoard(main& shell, std::string_view name, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, name, Options { .movie = movie, .root = "panelMC", .hidesVillage = true, .external = true }) {
  panelMC = std::dynamic_pointer_cast<MovieClip>(childAt(""));
  if (!panelMC) {
    // A movie without its board clip: the board runs on an empty one, as on a stand-in for a missing part.
    platform::Log::error(std::string(name) + ": the art lacks its panelMC");
    // Keeps panelMC non-null, so onBoardFrames can use it unchecked.
    panelMC = std::make_shared<MovieClip>();
  }
}

void ExamMovieBoard::onBoardFrames(Frames frames, std::function<void()> onSetUp, std::function<void()> onStill) {
  // Frames counts from 1 but addFrameScript from 0: a setUp of 10 is registered at index 9.
  panelMC->addFrameScript(frames.setUp - 1, guard(std::move(onSetUp)));
  panelMC->addFrameScript(frames.still - 1, guard(std::move(onStill)));
  panelMC->addFrameScript(frames.closed - 1, guard([this] { destroy(); }));
}

// open and onFault are invoked without a check, so both must be callable; an empty std::function
// would throw.
void ExamMovieBoard::requestStart(const std::string& call, platform::Value args, std::function<void()> open,
                                  std::function<void()> onFault) {
  if (!shell().canStartExamStage()) return;
  // Any refusal shows the server's words.
  Screen::call(
      call, std::move(args),
      [this, open = std::move(open)](const Reply&) {
        open();
        destroy();
      },
      Call { .session = Session::None,
             .refused = [this](const Reply& reply) { shell().showMessage(reply.message()); },
             .faulted = [onFault = std::move(onFault)](const platform::Value&) { onFault(); } });
}

DisplayObjectPtr ExamMovieBoard::objectAt(const std::string& path) const { return childAt(path); }

std::shared_ptr<MovieClip> ExamMovieBoard::clipAt(const std::string& path) const {
  return std::dynamic_pointer_cast<MovieClip>(objectAt(path));
}

std::shared_ptr<TextField> ExamMovieBoard::textAt(const std::string& path) const {
  return std::dynamic_pointer_cast<TextField>(objectAt(path));
}

void ExamMovieBoard::setText(const std::string& path, std::string_view text) const {
  // A path to a holder fails the TextField cast, so "title" falls back to "title.txt"; if neither
  // is a field, the text is dropped silently.
  if (auto field = textAt(path))
    field->setText(std::string(text));
  else if (auto inner = textAt(path + ".txt"))
    inner->setText(std::string(text));
}

}  // namespace dw
