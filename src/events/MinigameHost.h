#pragma once
// What an event menu that runs a minigame offers it: the menu's panel shown again when the game closes, and the
// record of the menu's minigame data, whose `energy` a finished game may overwrite. The menu builds the game, keeps
// it, and destroys it (at the latest when the menu itself closes); the game holds the menu only weakly, so a late
// call after the menu went finds nothing.
#include "platform/value/Value.h"

namespace dw {

class MinigameHost {
 public:
  virtual ~MinigameHost() = default;
  // Shows the menu's panel again and redraws what the game may have changed (its minigame hearts).
  virtual void showThisPanel() = 0;
  // The reply of the menu's minigame data call (an object; its `energy` is the minigame energy).
  platform::Value minigameResponse = platform::Value::object();
};

}  // namespace dw
