/*
 * Holds the dialogue pages of one exam stage as a list addressed by position alone. The pages run
 * in story order, from the briefing through the rivals' ambush and both outcomes of the fight to
 * the award of the rank. No entry carries a speaker or a key, so code that shows a page has to
 * know its index.
 */
#pragma once
// The story of jounin stage 5, the hunt for the giant snake: one page of the dialogue box per entry.
#include <string>
#include <vector>

namespace dw {

struct Mission_136_Language {
  // Indices run from 0 to 22, and an inserted or removed page shifts each later one. Without the
  // comma between two literals C++ would join them into one page. A \n breaks the line within a
  // page.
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
