#pragma once
// Clip classes of the battle screens' art (fixtures/art/BattleScreen.cpp, BattleTexts.cpp): art that exports a clip
// under one of these names is made as the class, so the code below settles what happens on a given frame and which
// parts start hidden.
//
//   Animation       the battle-start banner, 18 frames; on the last one it stops and tells its owner
//   CharHpHolder    a player-side unit holder: btnEffectsTooltip, btn_info (both start hidden when present), wood,
//   EnemyHpHolder   charMc (the body), hpBar, nameTxt, rankMC (a frame per rank), skillMc, targetArrow
//                   ("show" / "idle")
//   ScrollScript    five two-frame scrolls scroll_1 .. scroll_5: frame 1 lit, frame 2 unlit
//   damagedeal      a rising number, its text `txt`; played, it stops on frame 41 and keeps its text there
//   healing
#include <functional>
#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/display/MovieClip.h"

namespace dw {

class Animation : public platform::display::MovieClip {
 public:
  static constexpr const char* CLASS_NAME = "Animation";
  static constexpr int LAST_FRAME = 18;

  // What the banner reports to: the battle's start, and the screen host it removes itself from.
  struct Owner {
    std::function<void()> startBattle;
    std::weak_ptr<platform::display::DisplayObjectContainer> screenHost;
  };

  Animation(std::shared_ptr<const platform::display::Timeline> timeline,
            std::shared_ptr<const platform::display::SymbolMaker> maker);

  // With isStart the last frame starts the battle; without it the banner takes itself off the screen host and is
  // destroyed. A script of the owner's own on the last frame replaces this (addFrameScript).
  void setUp(Owner owner, bool isStart = true);
  // Drops the owner; the banner then does nothing more on its last frame.
  void destroy();

  Owner battlemanager;
  bool is_start { false };

 private:
  void lastFrame();
};

// A unit holder of either side; other code may keep its own values on it (setProperty).
class CharHpHolder : public platform::display::MovieClip {
 public:
  static constexpr const char* CLASS_NAME = "CharHpHolder";
  CharHpHolder(std::shared_ptr<const platform::display::Timeline> timeline,
               std::shared_ptr<const platform::display::SymbolMaker> maker);
};

class EnemyHpHolder : public platform::display::MovieClip {
 public:
  static constexpr const char* CLASS_NAME = "EnemyHpHolder";
  EnemyHpHolder(std::shared_ptr<const platform::display::Timeline> timeline,
                std::shared_ptr<const platform::display::SymbolMaker> maker);
};

class ScrollScript : public platform::display::MovieClip {
 public:
  static constexpr const char* CLASS_NAME = "ScrollScript";
  static constexpr int SCROLLS = 5;
  ScrollScript(std::shared_ptr<const platform::display::Timeline> timeline,
               std::shared_ptr<const platform::display::SymbolMaker> maker);
  // Lights the last n scrolls (n from 1 to 5: n = 1 lights scroll_5 alone); any other n leaves all five unlit.
  void updateDisplay(int n);
};

// The two rising number texts; the effects make them by these exact names.
class RisingNumber : public platform::display::MovieClip {
 public:
  static constexpr int STOP_FRAME = 41;
  RisingNumber(std::shared_ptr<const platform::display::Timeline> timeline,
               std::shared_ptr<const platform::display::SymbolMaker> maker);
};

}  // namespace dw
