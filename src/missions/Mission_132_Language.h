/*
 * Holds the dialogue pages of the hand-seal test as plain data, filled in by a default
 * initialiser.
 */
#pragma once
// The story of jounin stage 1, the hand-seal memory test: one page of the dialogue box per entry.
#include <string>
#include <vector>

namespace dw {

struct Mission_132_Language {
  // Pages are found by position, so a new one in the middle shifts those after it: 0 to 8 lead up
  // to the test, 9 is the pass and 10 the failure. A \n breaks a line inside a page, and
  // [playername] stands here as a literal marker.
  std::vector<std::string> textArr {
    "So you are the chunin who wants to become a jounin. The five villages sent their Kage to watch this exam.",
    "A jounin must learn a jutsu the moment they see it.\nToday we find out whether you can.",
    "Hand seals are the root of every jutsu. Forget one and the jutsu turns on its user.",
    "The Wind village has no use for a ninja who hesitates between two seals.",
    "Lightning is quick. Your memory must be quicker.",
    "Stone does not forget. Neither should you.",
    "You will see the seals of six jutsu, one after another, each longer than the last.",
    "[playername], watch each sequence while the timer runs,\nthen press the seals in the same order.",
    "Three mistakes and the test is over.\nPress START when you are ready.",
    "Well done. Six jutsu, and not one seal out of place. The Kage will hear of this.",
    "Your hands are not ready yet. Train, and come back to try again.",
  };
};

}  // namespace dw
