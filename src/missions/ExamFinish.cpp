/*
 * Takes the loading overlay down, then turns a raw report reply into the caller's callback or the
 * shell's error display.
 */
#include "missions/ExamFinish.h"

#include "com/amf/Reply.h"
#include "shell/main.h"

namespace dw {

bool onExamStageReported(main& shell, const platform::Value& raw, const std::function<void()>& passed) {
  shell.loading(false);
  Reply reply(raw);
  // A reply without a status counts as 0 and so ends at the error display.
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
