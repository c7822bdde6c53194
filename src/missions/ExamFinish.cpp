#include "missions/ExamFinish.h"

#include "amf/Reply.h"
#include "shell/main.h"

namespace dw {

void reportExamStage(main& shell, const std::string& call, platform::Value args, std::function<bool()> waiting,
                     std::function<void()> passed, std::function<void()> failed) {
  std::weak_ptr<main> weak = std::static_pointer_cast<main>(shell.shared_from_this());
  reportExamStageReply(
      shell, call, std::move(args), std::move(waiting),
      [weak, passed = std::move(passed), failed](const platform::Value& reply) {
        if (auto m = weak.lock(); m && !onExamStageReported(*m, reply, passed) && failed) failed();
      },
      failed);
}

void reportExamStageReply(main& shell, const std::string& call, platform::Value args, std::function<bool()> waiting,
                          std::function<void(const platform::Value&)> onReply, std::function<void()> failed) {
  shell.loading(true);
  std::weak_ptr<main> weak = std::static_pointer_cast<main>(shell.shared_from_this());
  shell.amf()->service(
      call, std::move(args),
      [weak, waiting, onReply = std::move(onReply)](const platform::Value& reply) {
        auto m = weak.lock();
        if (m && waiting && waiting() && onReply) onReply(reply);
      },
      false,
      [weak, waiting, failed = std::move(failed)](const platform::Value&) {
        // A fault instead of a reply: nothing is retried; the overlay comes down behind the error display.
        auto m = weak.lock();
        if (!m || !waiting || !waiting()) return;
        m->loading(false);
        m->getError();
        if (failed) failed();
      });
}

bool onExamStageReported(main& shell, const platform::Value& raw, const std::function<void()>& passed) {
  shell.loading(false);
  Reply reply(raw);
  if (reply.status().value_or(0) > 0) {
    if (passed) passed();
    return true;
  }
  shell.getError(reply.error());
  return false;
}

void onChapterReported(main& shell, const platform::Value& raw, const std::function<void()>& ended) {
  shell.loading(false);
  Reply reply(raw);
  const double status = reply.status().value_or(0);
  if (status == 1) {
    if (ended) ended();
  } else if (status > 1) {
    shell.showMessage(reply.message());
    if (ended) ended();
  } else {
    shell.getError(reply.error());
  }
}

}  // namespace dw
