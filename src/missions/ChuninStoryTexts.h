#pragma once
// The story pages of chunin stages 2 to 5, one struct per stage named after its controller (see ExamStoryTexts.h
// for the form of a page). The stage picks its pages by number and says who speaks them.
#include <string>
#include <vector>

namespace dw {

// Stage 2, the scroll war: 0-3 the proctor's opening, 4 his words at the forest road, 5 the examiner's pass at the
// gate, 6 his refusal without both scrolls; 7 and 8 are shown by no step of the stage.
struct Mission_56_Language {
  std::vector<std::string> textArr {
    "Welcome to the second stage of the chunin exam: the scroll war.",
    "Two enemy teams are hiding in this forest. Each of them guards one scroll.",
    "Take both scrolls from them and bring them to the examiner at the gate.",
    "The forest road starts to the east. Walk there when you are ready.",
    "From here on you are on your own. Find the scrolls!",
    "Both scrolls, and not a scratch on either. You have passed the scroll war.",
    "This gate opens only for a candidate with both scrolls. Come back when you have them.",
    "The forest is closed for today.",
    "Time is up. The scroll war is over.",
  };
};

// Stage 3, the arena: 0-4 before the first bout, 5 after it, 6-7 after the second, 8-10 after the third.
struct Mission_57_Language {
  std::vector<std::string> textArr {
    "Welcome to the arena, the third stage of the chunin exam.",
    "Here you fight alone. No team mate may step into the ring.",
    "Three opponents are waiting for you, one after the other.",
    "Win all three bouts and the stage is yours. Lose one, and you try again another day.",
    "The first bout begins now. Step into the ring!",
    "Well fought, [playername]. Catch your breath: the second opponent is ready.",
    "Two wins, [playername]. The crowd is starting to learn your name.",
    "The last opponent is the strongest of the three. Do not hold back, [playername].",
    "Three bouts, three wins. Impressive, [playername].",
    "You have passed the arena, the third stage of the chunin exam.",
    "Rest now. The team battle of the fourth stage comes next.",
  };
};

// Stage 4, the team battle: 0-15 before the battle (one speaker a box), 17 the proctor after it; 16 is shown by no
// step of the stage.
struct Mission_58_Language {
  std::vector<std::string> textArr {
    "So this is the fourth stage. A team battle, they said.",
    "Nobody told us who we would be fighting.",
    "Whoever it is, we fight together.",
    "Stay sharp. The examiners chose our opponents themselves.",
    "Teams, take your places! The fourth stage of the chunin exam begins.",
    "Look over there. Three of them, and they are not candidates.",
    "Those are the exam's guards. They have sent many teams home before us.",
    "Hah! Another team of hopefuls.",
    "We guard this stage every year, and every year the candidates go home.",
    "Let us see how long you last.",
    "We did not come this far to go home now.",
    "Remember the plan: cover each other and never fight alone.",
    "Guards and candidates, are you ready?",
    "Ready when they are.",
    "The whole village is watching. Make it a good fight.",
    "[playername], lead your team. Begin!",
    "The fourth stage is over for today.",
    "The guards are beaten! Your team passes the fourth stage.",
  };
};

// Stage 5, the finale: 0-10 before the battle, 11-17 after it, before the certificate.
struct Mission_59_Language {
  std::vector<std::string> textArr {
    "Welcome to the finale of the chunin exam.",
    "Only a few candidates ever reach this stage.",
    "This fight decides who leaves the exam as a chunin.",
    "Two of the village's best will stand against you.",
    "And two friends will fight at your side.",
    "Your own team stays behind this time. Trust your new allies.",
    "We know those two. They are fast and they hit hard.",
    "Keep your head, and we will get through this together.",
    "So you are the ones who beat my guards.",
    "Then it is time to finish this. Begin the finale!",
    "Come on, show me what you have got!",
    "They did it! They won the finale!",
    "The fight is over. The candidates have won.",
    "The finale of the chunin exam is over.",
    "[playername], you fought with courage and with sense.",
    "The council has decided: you are a chunin now.",
    "Congratulations, [playername]. Wear the rank well.",
    "Take your certificate, then claim your promotion on the chunin exam board.",
  };
};

}  // namespace dw
