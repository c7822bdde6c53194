#pragma once
// The story pages of the exam stages, one struct per stage named after its controller (Mission_133_Language tells
// the story of Mission_133). Each entry is one page of the dialogue box, said by one speaker; "\n" breaks the line
// inside the box, and "[playername]" (at most once a page) becomes the character's name. The stage picks pages by
// number and says who speaks them; a stage's struct lives here, beside the others, unless the stage keeps its own
// header (Mission_132_Language.h).
#include <string>
#include <vector>

namespace dw {

// Jounin stage 2, the tower: 0-3 the examiner's briefing on the ground floor, 4-6 his closing words on the top
// floor, 7 the failure; 8 is shown by no step of the stage.
struct Mission_133_Language {
  std::vector<std::string> textArr {
    "Welcome to the Shinobi Tower.\nFive floors stand between you and the second seal of this exam.",
    "On each of the next three floors an examiner waits for you. Beat them one by one: the stairs open only to the "
    "one who wins.",
    "You climb alone. No team mate follows you into this tower.",
    "Walk to the stairs when you are ready. I will be waiting at the top.",
    "So you reached the top floor. Few chunin ever fight their own shadow and walk away.",
    "Strength, patience and the will to face yourself: that is what a jounin carries.",
    "You have passed the second stage. Go back and rest; the next stage will not wait long.",
    "You fell inside the tower. Leave it now, and climb again when you are ready.",
    "The tower is closed for today.",
  };
};

}  // namespace dw
