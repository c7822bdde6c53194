#pragma once
// Reading the reply of an exam stage's report (ExamStage::report sends it), also of a reply in hand: the loading
// overlay down; a status above 0 is a pass, anything else goes to the shell's error display with the reply's error,
// the stage left as it was.
#include <functional>
#include <string>

#include "platform/value/Value.h"

namespace dw {

class main;

// A report's reply in hand: true when the stage passed.
bool onExamStageReported(main& shell, const platform::Value& reply, const std::function<void()>& passed);
// A chapter's report answered (the special jounin and the ninja tutor chapters): the overlay down; status 1 ends the
// chapter (ended), a status above 1 shows the reply's message and ends it, any other goes to the error display with
// the chapter left as it was.
void onChapterReported(main& shell, const platform::Value& reply, const std::function<void()>& ended);

}  // namespace dw
