#pragma once
// The story lines of the ninja tutor chapters, one struct per chapter named after its controller (Mission_259_Language
// tells the story of Mission_259); each line is one dialogue box, with "[playername]" (at most once a line) the
// character's name. The chapter's script picks the lines by number and gives each its speaker's portrait.
#include <string>
#include <vector>

namespace dw {

// Stage 1 chapter 1, the attack of Nemesis: 0-1 the opening, 2 the closing words, 3 the failure.
struct Mission_250_Language {
  std::vector<std::string> textArr {
    "Sensei [playername], a masked host is at the outer wall, and the village is still asleep!",
    "Their leader stands before the gate. Stop him before the wall gives way.",
    "The gate held, and the village is waking. Nemesis will have to try again.",
    "The wall is breached! Fall back to the village, sensei!",
  };
};

// Stage 2 chapter 1, enduring the hardship: 0-1 the opening, 2 the closing words, 3 the failure.
struct Mission_249_Language {
  std::vector<std::string> textArr {
    "Sensei, the road north is cut. The ravine is the only way left for us.",
    "A raider waits in the ravine. Clear the way, and your pupils will follow.",
    "We made it through, every one of us. Thank you, sensei [playername].",
    "We cannot get through like this... Let us go back and rest.",
  };
};

// Stage 3 chapter 1, a new hope: 0-1 the opening, 2 the closing words, 3 the failure.
struct Mission_248_Language {
  std::vector<std::string> textArr {
    "You came! The camp has waited so long for a teacher.",
    "A looter steals our food every night. Show us how a ninja deals with him, sensei [playername].",
    "So that is how it is done. The camp has new hope tonight.",
    "Even a teacher can fall... Come back to us when you are ready.",
  };
};

// Stage 4 chapter 1, things are looking up: 0-1 the opening, 2 the closing words, 3 the failure.
struct Mission_247_Language {
  std::vector<std::string> textArr {
    "Sensei, we found tracks leading into the hills. They could lead to whoever commands the raids.",
    "A lookout guards the trail. Get past him, and the way is open.",
    "The trail goes on towards the old shrine. Things are looking up, sensei [playername]!",
    "The lookout drove us back. The trail will wait for another day.",
  };
};

// Stage 5 chapter 1, the fruit of training: 0-1 the opening, 2 the closing words, 3 the failure.
struct Mission_251_Language {
  std::vector<std::string> textArr {
    "Sensei [playername], we want to fight beside you in the hall.",
    "Then test us first. One bout against our sparring partner, and you will see how far we have come.",
    "Did we pass? Then we go with you, all the way to the end.",
    "We are not ready yet... Let us train a little longer.",
  };
};

// Stage 1 chapter 2: 0-2 the opening on the first map, 3-4 entering the second, 5 the closing words, 6-7 the failure.
struct Mission_259_Language {
  std::vector<std::string> textArr {
    "Sensei [playername]! The red beast broke out of the old quarry, and its three keepers are guarding the road.",
    "GRRRAAH! No tutor will pass these hills while my keepers stand!",
    "Three keepers block the way to the quarry. Beat all three before you go on.",
    "The quarry lies quiet... too quiet. Someone is waiting at the bottom.",
    "So the new tutor came alone. Let us see whether you can teach anything to me.",
    "Enough... You have earned your first lesson, tutor. The quarry is yours.",
    "Hah! The road stays closed to the weak.",
    "Go back to the village and train. A tutor who falls cannot teach.",
  };
};

// Stage 2 chapter 2: 0-7 the opening (1 is shown by no box), 8-12 after the first battle, 13 the closing words,
// 14-15 the failure.
struct Mission_260_Language {
  std::vector<std::string> textArr {
    "The river shrine is silent. The white puppet hangs over its gate.",
    "(The shrine bell does not ring.)",
    "Sensei [playername], the blue beast was seen here last night. Please be careful.",
    "A tutor comes to teach my puppets? How kind.",
    "They move when I move. They strike when I strike.",
    "...",
    "The puppet master stands behind his guards.",
    "Walk up to him and break his guard.",
    "The guards are down, but the puppets still twitch.",
    "A blue shadow rises out of the river.",
    "You broke my guard. Now meet what truly guards this shrine.",
    "The blue beast roars and leaps at you.",
    "GRAAARGH!",
    "Cut strings, broken beast... Teach them well, tutor. You have beaten me.",
    "The river swallows the weak.",
    "Come back when your hands are steadier than my strings.",
  };
};

// Stage 3 chapter 2: 0-6 the opening, 7-8 the closing words, 9 the failure.
struct Mission_261_Language {
  std::vector<std::string> textArr {
    "Sensei! The third trial waits on the burnt hill.",
    "I will hold the path behind you. Do not look back.",
    "Two students and a tutor. Only one of you will walk down this hill.",
    "Smoke drifts over the hill.",
    "Show them what a tutor is, [playername]!",
    "Come, then. Teach me something.",
    "Walk up to him when you are ready.",
    "The smoke clears; the hill is quiet.",
    "Hmph. The lesson is yours.",
    "The smoke closes over you. You wake up in the village.",
  };
};

// Stage 4 chapter 2: 0-6 the opening, 7-9 the closing words, 10 the failure.
struct Mission_262_Language {
  std::vector<std::string> textArr {
    "You walk into my valley with a student at your side?",
    "Stay behind me. This one is stronger than the last.",
    "The wind in the valley turns cold.",
    "A tutor protects. Let us see how long you can.",
    "[playername]-sensei, I believe in you!",
    "The fourth trial begins.",
    "Come. Protect them if you can.",
    "The wind drops.",
    "Your student stands unhurt behind you.",
    "You protected me to the end. Thank you, sensei!",
    "The cold wind knocks you down. The trial is over for today.",
  };
};

// Stage 5 chapter 2: 0-3 the opening, 4-9 the closing words, 10 the failure.
struct Mission_263_Language {
  std::vector<std::string> textArr {
    "The fifth trial is the last before the summit, sensei.",
    "We will wait for you at the foot of the mountain.",
    "So the tutor climbs this far. This is where you stop.",
    "Stones rattle down the mountain path.",
    "The path is clear.",
    "Your students cheer from below.",
    "One trial remains: the summit.",
    "The wind carries a voice from above.",
    "...Go on, then. The summit will not be as kind.",
    "You walk down to your students.",
    "Too slow. Go back down the mountain.",
  };
};

// Stage 6 chapter 1: 0-12 the opening, 13-20 entering floors 2 to 5 (two lines each), 21 the closing words, 22 the
// failure.
struct Mission_264_Language {
  std::vector<std::string> textArr {
    "The tower stands where the raids began. Five floors lie between its gate and its top.",
    "You have passed five trials, sensei. This last one you must climb alone.",
    "Welcome, tutor. This tower is mine, and so is every floor of it.",
    "A masked figure looks down from the tower's first landing.",
    "On each floor waits one of my wardens, with two shadows at its side.",
    "The wardens do not speak. They only test.",
    "Beat a floor's warden and its stairs open. Leave one standing and the way up stays shut.",
    "Cold air falls down the stairwell.",
    "The village leader turns back towards the village.",
    "Your leader cannot help you in here. Nobody can.",
    "The first warden steps out of the dark.",
    "Show me that a tutor can climb where students cannot.",
    "Walk up to the warden when you are ready.",
    "The first floor is behind you, and you are still standing.",
    "The second warden waits by a window over the ruins.",
    "Torches flicker on the third floor. The air grows thin.",
    "Two floors down. Your breath is short, but your hands are steady.",
    "Halfway up. The wardens grow stronger from here.",
    "The fourth warden blocks the bridge between the tower's halves.",
    "The last floor. Above it is the top of the tower.",
    "The fifth warden is the oldest of them all.",
    "Every floor lies open below you. The top of the tower waits.",
    "The warden's blow throws you down the stairs. You wake in the village.",
  };
};

// Stage 6 chapter 2: 0-3 the opening, 4-22 after the first battle, 23-24 the closing words, 25 the failure.
struct Mission_265_Language {
  std::vector<std::string> textArr {
    "You reached the summit. I have waited a long time for a tutor like you.",
    "The summit is covered in mist.",
    "My guards will test you first.",
    "Walk up to them.",
    "You pass the first test. But I do not fight alone.",
    "A second shadow steps out of the mist.",
    "Meet my old teacher. He taught me all I know.",
    "The old master looks at you in silence.",
    "Do not disappoint him.",
    "So this is the new tutor.",
    "He looks at your hands, then at your eyes.",
    "Teaching is not winning. It is what you leave behind.",
    "The mist thickens.",
    "My student left me behind long ago.",
    "The summit falls silent.",
    "Now he wants to see what you will leave behind.",
    "The old master raises his hands.",
    "Show me, tutor.",
    "You feel the strength of two masters at once.",
    "Do not hold back.",
    "The two masters stand side by side.",
    "This is the final lesson.",
    "The final battle begins.",
    "The mist lifts from the summit.",
    "You have passed every trial of the ninja tutor exam.",
    "Not yet, tutor. Not yet.",
  };
};

}  // namespace dw
