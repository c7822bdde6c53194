#include "missions/ExamFinish.h"

#include "amf/Reply.h"
#include "shell/main.h"

namespace dw {

void reportExamStage(main& shell, const std::string& call, platform::Value args, std::function<bool()> waiting,
                     std::function<void()> passed) {
  shell.loading(true);
  std::weak_ptr<main> weak = std::static_pointer_cast<main>(shell.shared_from_this());
  shell.amf()->service(
      call, std::move(args),
      [weak, waiting, passed = std::move(passed)](const platform::Value& reply) {
        auto m = weak.lock();
        if (m && waiting && waiting()) onExamStageReported(*m, reply, passed);
      },
      false,
      [weak, waiting](const platform::Value&) {
        // A fault instead of a reply: nothing is retried; the overlay comes down behind the error display.
        auto m = weak.lock();
        if (!m || !waiting || !waiting()) return;
        m->loading(false);
        m->getError();
      });
}

void onExamStageReported(main& shell, const platform::Value& raw, const std::function<void()>& passed) {
  shell.loading(false);
  Reply reply(raw);
  if (reply.status().value_or(0) > 0) {
    if (passed) passed();
    return;
  }
  shell.getError(reply.error());
}

}  // namespace dw
