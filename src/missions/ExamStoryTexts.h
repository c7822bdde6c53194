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

// Special jounin stage 1 chapter 2, the intelligence trial: 0 the opening, 1-2 the talk on the last map, 3 the
// closing words, 4 the failure.
struct Mission_205_Language {
  std::vector<std::string> textArr {
    "The intelligence division hides its examiners in the old archive. Find the way through its halls.",
    "You read the signs well enough to find us. Reading a fight is harder.",
    "Three of the division's best stand against you.\nOutthink them, and the trial is yours.",
    "You saw through every move. The intelligence division has room for one more.",
    "You fought without thinking. The intelligence division has no use for that.",
  };
};

// Special jounin stage 2 chapter 2, the surprise attack trial: 0 the opening, 1 the challenge after the two
// guards, 2 the closing words, 3 the failure.
struct Mission_206_Language {
  std::vector<std::string> textArr {
    "Two of my guards watch this valley. Take them by surprise, and I will come out to meet you.",
    "Nobody has caught my guards off their watch before. Now try the same with me!",
    "Fast and silent. The surprise attack division will be glad to have you.",
    "They saw you coming. A surprise attack that is expected is no surprise at all.",
  };
};

// Special jounin stage 3 chapter 2, the sensor trial: 0 the failure, 1-3 the opening, 4 the closing words.
struct Mission_207_Language {
  std::vector<std::string> textArr {
    "You never felt them coming, [playername]. A sensor who senses nothing has failed.",
    "Someone is hiding in this forest. I can feel two of them, maybe more.",
    "Close your eyes and feel their chakra. The forest will show you where they are.",
    "There. Go now, before they feel you first.",
    "You found every one of them. The sensor division is yours to join.",
  };
};

// Special jounin stage 4 chapter 2, the heavy attack trial: 0 the opening, 1 the guard's challenge, 2 the closing
// words, 3 the failure.
struct Mission_208_Language {
  std::vector<std::string> textArr {
    "[playername], the heavy attack division waits at the old quarry. Strike hard, and strike once.",
    "Nobody passes this gate without breaking my guard first. Show me your strongest blow!",
    "That blow shook the whole quarry. The heavy attack division will remember your name.",
    "Your strikes were too light. Come back when your blows can break stone.",
  };
};

// Special jounin stage 5 chapter 2, the medical trial: 0-3 the opening, 4 the challenge, 5 the closing words, 6 the
// failure.
struct Mission_209_Language {
  std::vector<std::string> textArr {
    "The medical division trains those who keep their team standing. Today you are tested as one of them.",
    "The examiner is somewhere in the herb garden. Stay calm and watch your own strength.",
    "A medic who falls saves nobody. Keep your chakra for the end of the fight.",
    "Go on, [playername]. Find the examiner and prove you can outlast anyone.",
    "You found me. Now let us see whether you can still stand when I am done with you!",
    "You outlasted the examiner. The medical division is proud to call you one of its own.",
    "You fell before your opponent did. A medic must be the last one standing.",
  };
};

// Special jounin stage 6 chapter 1: 0-1 the opening, 2 the challenge, 3 the closing words, 4 the failure.
struct Mission_210_Language {
  std::vector<std::string> textArr {
    "The last stage begins. Someone has been following the examiners since the fourth trial.",
    "Hmph. So this is the candidate they talk about. Let us see how far you get, [playername].",
    "The road ends here. Turn back, or be carried back!",
    "Not bad. But the one behind all of this is far stronger than that brute.",
    "You were beaten on the road. Rest, and try again when you are ready.",
  };
};

// Special jounin stage 6 chapter 2: 0-3 the opening, 4 shown by no step, 5-6 the closing words, 7 the failure.
struct Mission_211_Language {
  std::vector<std::string> textArr {
    "There you are. The masked man was seen near the broken bridge.",
    "You came all this way alone? Brave, or foolish.",
    "Take off that mask and tell us what you want with the exam.",
    "What I want? Only to see whether the candidate is worth the trouble. Come!",
    "",
    "So you are worth it after all. We will meet again, at the end of the road.",
    "He got away. But he is wounded now, and the last trial is near.",
    "The masked man was too strong this time. Rest, and come back for him.",
  };
};

// Special jounin stage 6 chapter 3, the last: 0-8 the opening, 9 shown by no step, 10-11 the closing words, 12 the
// words after the story clip, 13 the failure.
struct Mission_212_Language {
  std::vector<std::string> textArr {
    "Enough games! This time I will not hold back!",
    "He is furious. Stay close to me, [playername].",
    "Every division has sent someone to watch this fight.",
    "The sensor division felt him coming from far away.",
    "The heavy attack division is ready if he breaks through.",
    "Strike at his left side. His guard is weak there.",
    "The medics stand behind you. Fight without fear.",
    "His chakra is wild. It will not last long.",
    "Now go. Finish what he started.",
    "",
    "It is over. He will not trouble the exam again.",
    "Remember this day, candidate. Someone will always come for the strong.",
    "Well done, [playername]. Every trial is behind you now. Go home and wait for the exam's word.",
    "You were beaten in the last fight. Rest, and face him again when you are ready.",
  };
};

// Special jounin stage 1 chapter 1, the force of Yami: 0-1 the opening, 2 the scout's challenge, 3 the closing
// words, 4 the failure.
struct Mission_200_Language {
  std::vector<std::string> textArr {
    "[playername], the intelligence division needs you. A scout of the Yami slipped past the wall last night.",
    "His trail ends at the old well. Catch him before he carries what he saw back to his masters.",
    "You found me? Then the force of Yami is the last thing you will see!",
    "The scout will tell the Yami nothing now. The intelligence division chose well.",
    "The force of Yami is beyond you. Run home, little ninja.",
  };
};

// Special jounin stage 2 chapter 1, the front line: 0 the opening, 1 the raider's challenge, 2 the closing words,
// 3 the failure.
struct Mission_202_Language {
  std::vector<std::string> textArr {
    "The front line is breaking at the eastern ridge. The surprise attack division sends you ahead of the others.",
    "One more from the village? Stand and fight, then!",
    "The ridge holds. The front line owes you one, [playername].",
    "The front line fell back. Regroup in the village and try again.",
  };
};

// Special jounin stage 3 chapter 1, the sensor division: 0-1 the opening, 2 the hidden ninja's challenge, 3 the
// closing words, 4 the failure.
struct Mission_203_Language {
  std::vector<std::string> textArr {
    "A sensor feels chakra before he sees a face. Something is hiding in these reeds.",
    "Walk towards the strongest chakra you feel, [playername]. Do not let it slip away.",
    "How did you find me? Nobody should feel me here!",
    "You followed the chakra to its source. That is what a sensor does.",
    "The chakra slipped away from you. Sharpen your senses and come back.",
  };
};

// Special jounin stage 4 chapter 1, the secret training: 0 the opening, 1 the sparring partner's challenge, 2 the
// closing words, 3 the failure.
struct Mission_204_Language {
  std::vector<std::string> textArr {
    "The heavy attack division trains where nobody watches. Show me how hard you can strike.",
    "Hit me with everything you have. Holding back is the only way to fail.",
    "That blow shook the whole valley. Your secret training is done, [playername].",
    "Too soft. Train your arms and come back to the valley.",
  };
};

// Special jounin stage 5 chapter 1, the medical division: 0-1 the opening, 2 the raider's challenge, 3 the closing
// words, 4 the failure.
struct Mission_201_Language {
  std::vector<std::string> textArr {
    "The medical division's camp is under attack, and the wounded cannot run.",
    "Keep the raider away from the tents, [playername]. We will keep you on your feet.",
    "Wounded ninja are easy prey. Step aside, or lie down beside them!",
    "The camp is safe and the wounded are asleep. The medical division thanks you.",
    "We could not keep you standing. Rest in the village, then come back to us.",
  };
};

// Jounin stage 4, the temple of the elements: 0-3 the briefing, 4 the pass, 5 the failure.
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

// Jounin stage 5, the snake hunt: 0-3 the briefing on the map, 4-8 the rivals' interruption, 9 and 10 the failure,
// 11-22 the closing scene with the village leaders.
struct Mission_136_Language {
  std::vector<std::string> textArr {
    "A giant snake has come down from the mountains and nests in the old marsh.",
    "[playername], take your team and hunt it down. The hunter waiting by the reeds will show you where it sleeps.",
    "Its scales turn a blade and its poison eats through armour. Do not fight it alone.",
    "Walk to the hunter when you are ready.",
    "Stop right there! That snake is our prey.",
    "The Kage promised the jounin rank to whoever brings back its head.",
    "You have weakened it for us. How kind.",
    "Stand aside, or fall beside it.",
    "Two against a tired team and a wounded snake.\nThis will not take long.",
    "The snake and those two were too much for you. Go home and heal.",
    "Next time, stay out of our hunt.",
    "Impossible... beaten by a chunin's team.",
    "The snake is dead. We have nothing left to claim here.",
    "This is not over. We will meet again at the next exam.",
    "They are gone. You fought well, all of you.",
    "The leaders of the five villages have seen the whole hunt.",
    "[playername], you kept your team together against a snake and two rivals.",
    "That is what we ask of a jounin.\n[playername], the rank is yours.",
    "The Wind village agrees. A worthy jounin.",
    "Your team trusted you, and you did not fail them.",
    "The Water village welcomes a new jounin.",
    "Stone remembers strength. The Earth village agrees.",
    "Then it is decided. Take your certificate.",
  };
};

}  // namespace dw
