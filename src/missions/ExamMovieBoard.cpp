#include "missions/ExamMovieBoard.h"

#include "amf/Reply.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

ExamMovieBoard::ExamMovieBoard(main& shell, std::string_view name, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, name, std::dynamic_pointer_cast<DisplayObjectContainer>(movie), PARTS) {
  panelMC = part<MovieClip>("panelMC");
  shell.handleVillageHUDVisibility(false);
}

void ExamMovieBoard::onBoardFrames(Frames frames, std::function<void()> onSetUp, std::function<void()> onStill) {
  panelMC->addFrameScript(frames.setUp - 1, guard(std::move(onSetUp)));
  panelMC->addFrameScript(frames.still - 1, guard(std::move(onStill)));
  panelMC->addFrameScript(frames.closed - 1, guard([this] { destroy(); }));
}

void ExamMovieBoard::requestStart(const std::string& call, platform::Value args, std::function<void()> open,
                                  std::function<void()> onFault) {
  if (!shell().canStartExamStage()) return;
  shell().loading(true);
  shell().amf_manager->service(call, std::move(args), guard([this, open = std::move(open)](const platform::Value& raw) {
                                 shell().loading(false);
                                 Reply reply(raw);
                                 if (!reply.ok()) {
                                   shell().showMessage(reply.message());
                                   return;
                                 }
                                 open();
                                 destroy();
                               }),
                               false, guard([onFault = std::move(onFault)](const platform::Value&) { onFault(); }));
}

DisplayObjectPtr ExamMovieBoard::objectAt(const std::string& path) const { return panelMC->getChildByPath(path); }

std::shared_ptr<MovieClip> ExamMovieBoard::clipAt(const std::string& path) const {
  return std::dynamic_pointer_cast<MovieClip>(objectAt(path));
}

std::shared_ptr<TextField> ExamMovieBoard::textAt(const std::string& path) const {
  return std::dynamic_pointer_cast<TextField>(objectAt(path));
}

void ExamMovieBoard::setVisible(const std::string& path, bool visible) const {
  if (auto object = objectAt(path)) object->setVisible(visible);
}

void ExamMovieBoard::setText(const std::string& path, std::string_view text) const {
  if (auto field = textAt(path))
    field->setText(std::string(text));
  else if (auto inner = textAt(path + ".txt"))
    inner->setText(std::string(text));
}

}  // namespace dw
