/*
 * Gives exam stages their server reports, their way back to the village and their dialogue scenes.
 * report is built on reportReply, which passes on the raw reply and treats a fault separately.
 * chain shows one box and calls itself again from that box's closing callback.
 */
#include "missions/ExamStage.h"

#include "missions/ExamFinish.h"
#include "shell/main.h"

namespace dw {

ExamStage::ExamStage(main& shell, std::string_view name, Art art, std::span<const Part> parts)
    : Screen(&shell, name, std::move(art), parts) {}

void ExamStage::report(const std::string& service, platform::Value args, std::function<void()> passed,
                       std::function<void()> failed) {
  reportReply(
      service, std::move(args),
      [this, passed = std::move(passed), failed](const platform::Value& reply) {
        // failed is copied into this callback because the fault path below needs it too; one call
        // ends in only one of the two.
        if (!onExamStageReported(shell(), reply, passed) && failed) failed();
      },
      failed);
}

void ExamStage::reportReply(const std::string& service, platform::Value args,
                            std::function<void(const platform::Value&)> onReply, std::function<void()> failed) {
  // Serves passes and refusals alike, so onReply has to check the status itself.
  auto answered = [onReply = std::move(onReply)](const Reply& reply) {
    if (onReply) onReply(reply.raw());
  };
  // A fault: nothing is retried, the error display opens.
  call(service, std::move(args), answered,
       Call { .session = Session::None,
              .refused = answered,
              .faulted = [this, failed = std::move(failed)](const platform::Value&) {
                shell().getError();
                if (failed) failed();
              } });
}

void ExamStage::backToVillage() {
  // Taken before destroy(), so the panel loads do not go through the ended stage.
  main& m = shell();
  destroy();
  m.loadPanel("Panels.Village");
  m.loadPanel("Panels.HUD");
}

void ExamStage::chain(const std::vector<std::string>& story, std::vector<Box> boxes, std::function<void()> then) {
  if (boxes.empty()) {
    if (then) then();
    return;
  }
  const Box box = boxes.front();
  boxes.erase(boxes.begin());
  std::vector<std::string> lines;
  for (size_t i = box.first; i <= box.last && i < story.size(); ++i) lines.push_back(story[i]);
  // Only the address is kept until the box closes, so story must be a lasting member, not a
  // temporary.
  const std::vector<std::string>* text = &story;
  shell().showDialogue(std::move(lines), guard([this, text, rest = std::move(boxes), then = std::move(then)]() mutable {
                         chain(*text, std::move(rest), std::move(then));
                       }),
                       box.portrait);
}

}  // namespace dw
