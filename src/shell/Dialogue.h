#pragma once
// The dialogue box: story lines one at a time over the whole screen with the speaker's portrait. The shell opens it
// (main::showDialogue with a portrait drawn in the box's art, main::showDialogueNew with a clip of the caller's) and
// steps it on each click of `clickMc` (main::nextDialog).
//
// Art (fixtures/art/Dialogue.cpp, class "Dialogue"): `dialogueTxt` (the line, shown as plain text), `clickMc` (covers
// the box and takes the clicks), `npcHolder` (the caller's portrait clip) and the named portraits of PORTRAITS.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/Screen.h"

namespace dw {

class Dialogue : public Screen {
 public:
  static constexpr std::string_view NAME = "Dialogue";
  static constexpr std::array<std::string_view, 35> PORTRAITS = {
    "aniki",     "genzu",    "kara",     "kara2",       "ken",        "kojima", "notshin1", "raiga",     "shin",
    "yudai",     "kazekage", "raikage",  "mizukage",    "tsuchikage", "chiyo",  "kyotaro",  "mudo",      "npc_class",
    "darkninja", "genan",    "blackops", "maeda",       "perceive",   "attack", "akazosu",  "butterfly", "kuken",
    "panda",     "bull",     "health",   "vadarnomask", "vadarrage",  "monMc",  "pain1",    "empty",
  };

  // Hides every portrait and shows the one of that name; any other name (the empty text too) shows none.
  explicit Dialogue(main& shell, std::string_view portrait = "shin");

  // Empties the portrait holder and puts the clip into it when one is given.
  void addNpcImage(const platform::display::DisplayObjectPtr& clip);
  void setLine(std::string_view line);
  // The click area calls this on each click, until the box is destroyed.
  void onClick(std::function<void()> handler);

  std::string line() const;
  // The portrait shown, or "" when none is.
  std::string portrait() const;
};

}  // namespace dw
