#pragma once
// The report of a passed exam stage to its exam service: the loading overlay up and the call sent; on the reply the
// overlay comes down, and a reply whose status is above 0 runs passed(), while any other goes to the shell's error
// display with the reply's error, the stage left as it was; so does a fault instead of a reply (the display's
// default code), and then failed() runs, so a stage may let the player report again. A reply or fault that finds the
// stage gone (waiting() false) is dropped.
#include <functional>
#include <string>

#include "platform/value/Value.h"

namespace dw {

class main;

void reportExamStage(main& shell, const std::string& call, platform::Value args, std::function<bool()> waiting,
                     std::function<void()> passed, std::function<void()> failed = {});
// The same call and fault handling with the reply handed whole to onReply, which takes the overlay down itself; for
// a stage whose reply asks more than a pass or a fault.
void reportExamStageReply(main& shell, const std::string& call, platform::Value args, std::function<bool()> waiting,
                          std::function<void(const platform::Value&)> onReply, std::function<void()> failed = {});
// The reply's part of the above, for a reply in hand: true when the stage passed.
bool onExamStageReported(main& shell, const platform::Value& reply, const std::function<void()>& passed);
// A chapter's report answered (the special jounin and the ninja tutor chapters): the overlay down; status 1 ends the
// chapter (ended), a status above 1 shows the reply's message and ends it, any other goes to the error display with
// the chapter left as it was.
void onChapterReported(main& shell, const platform::Value& reply, const std::function<void()>& ended);

}  // namespace dw
