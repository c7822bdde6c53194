#pragma once
// The story of jounin stage 4, the temple of the elements: one page of the dialogue box per entry.
#include <string>
#include <vector>

namespace dw {

struct Mission_135_Language {
  std::vector<std::string> textArr {
    "This temple was raised over a spring of chakra.\nIts spirits still guard it.",
    "Three of them will come for you. Each one takes on the element that the temple shows.",
    "The temple changes its element as the fight goes on, and the spirits change with it.",
    "Your team fights as one. If any of you falls, the test is over.\nBegin!",
    "The spirits are at rest again.\nYou and your team have passed the fourth stage.",
    "The temple has beaten you this time. Heal your wounds and come back.",
  };
};

}  // namespace dw
