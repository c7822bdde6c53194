#pragma once
// The story of jounin stage 3, the kekkai forest: one page of the dialogue box per entry. Pages 0 to 3 open the
// stage, 4 is the examiner's word on the fourth seal, 5 the end after a failed kekkai.
#include <string>
#include <vector>

namespace dw {

struct Mission_134_Language {
  std::vector<std::string> textArr {
    "This forest is sealed by four kekkai. No jounin passes a barrier by force alone.",
    "Each kekkai hides a pattern of runes. Find it and the barrier opens.",
    "Every attempt tells you how many runes sit in the right place, and how many belong elsewhere.",
    "Ten attempts for each kekkai. Fail one and the forest closes on you. Begin with the path to the east.",
    "All four kekkai are open. Clear thinking is a jounin's sharpest weapon. You pass.",
    "The kekkai held. A jounin must see the pattern behind the barrier. Come back when your mind is sharper.",
    "The barriers were laid by the first jounin of the village.",
    "Some say a fifth kekkai sleeps under the roots of the oldest tree.",
  };
};

}  // namespace dw
