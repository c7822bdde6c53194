#pragma once
// What jounin stages 4 and 5 share: the report of the passed stage. The loading overlay goes up and
// "JouninExam.finishStage" is sent with the session key, the character id, the server's stage (9 or 10) and the
// shell's stage5_enemies. On the reply the overlay comes down; a status above 0 runs `passed`, any other reply goes to
// the error display with the reply's error. Nothing is retried. `passed` guards its own stage (it may be gone).
#include <functional>

namespace dw {

class main;

void sendJouninTeamStageFinish(main& shell, int serverStage, std::function<void()> passed);

}  // namespace dw
