#pragma once
// One step of a character walking on a free-walk map, kept out of the map's blocked area: a step into a wall
// slides along it on one axis, and a step that cannot be made at all puts the character back and stops the walk.
//
// The map holds the walker `char_mc` (its position is the character's foot point in map coordinates) and,
// optionally, the blocked area `blockAreaMc`, whose drawn shape (not its bounding box) covers what cannot be entered.
#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"

namespace dw {

// Whoever runs the walk.
class MapWalkOwner {
 public:
  virtual ~MapWalkOwner() = default;
  // Stops the walk its own way (standing frame, no more per-frame moves); false when the owner has no such way.
  virtual bool stopWalk() { return false; }
  // Without stopWalk: the stage controller in `_parent`, else in `parent_mc` (either may be empty), whose
  // `player_mc` is the character clip ...
  virtual platform::display::DisplayObjectContainer* parentController() { return nullptr; }
  virtual platform::display::DisplayObjectContainer* parentMc() { return nullptr; }
  // ... and the listener of the owner's per-frame move `onCharMove` on the map (0 when none).
  virtual platform::display::EventListenerId onCharMove() { return 0; }
};

class MapWalk {
 public:
  // Off: blocked areas are ignored and every step is made in full.
  static inline bool ENABLED = true;

  // Moves the walker by (dx, dy) map pixels. True when it moved, in full or along one axis.
  static bool step(MapWalkOwner& owner, platform::display::DisplayObjectContainer& map, double dx, double dy);

 private:
  static void stop(MapWalkOwner& owner, platform::display::DisplayObjectContainer& map);
};

}  // namespace dw
