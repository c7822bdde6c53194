/*
 * Moves the map's walker first and tests afterwards. step tries up to three positions in turn, and
 * stop ends the owner's walk when all of them are blocked.
 */
#include "com/utils/MapWalk.h"

#include "platform/display/MovieClip.h"

namespace dw {
namespace {

bool blocked(const platform::display::DisplayObjectContainer& map, const platform::display::DisplayObject& walker,
             const platform::display::DisplayObject& area) {
  // hitTestPoint works in stage coordinates, while the walker's position is in the map's.
  const platform::display::Point onStage = map.localToGlobal({ walker.x(), walker.y() });
  return area.hitTestPoint(onStage.x, onStage.y, true);
}

}  // namespace

bool MapWalk::step(MapWalkOwner& owner, platform::display::DisplayObjectContainer& map, double dx, double dy) {
  const platform::display::DisplayObjectPtr walker = map.getChildByName("char_mc");
  if (!walker) return false;
  const double x0 = walker->x();
  const double y0 = walker->y();
  walker->setPosition(x0 + dx, y0 + dy);
  const platform::display::DisplayObjectPtr area = map.getChildByName("blockAreaMc");
  if (!area || !ENABLED) return true;
  if (!blocked(map, *walker, *area)) return true;
  // From (100, 50) with a step of (4, 3), the tries are (104, 53), (104, 50) and (100, 53), then
  // back to (100, 50).
  walker->setPosition(x0 + dx, y0);
  if (!blocked(map, *walker, *area)) return true;
  walker->setPosition(x0, y0 + dy);
  if (!blocked(map, *walker, *area)) return true;
  walker->setPosition(x0, y0);
  stop(owner, map);
  return false;
}

void MapWalk::stop(MapWalkOwner& owner, platform::display::DisplayObjectContainer& map) {
  // An owner that stops itself needs neither the clip change nor the listener removal below.
  if (owner.stopWalk()) return;
  platform::display::DisplayObjectContainer* controller = owner.parentController();
  if (!controller) controller = owner.parentMc();
  if (controller) {
    if (auto character = controller->getChild<platform::display::MovieClip>("player_mc"))
      character->gotoAndStop("stand");
  }
  if (const platform::display::EventListenerId move = owner.onCharMove()) map.removeEventListener(move);
}

}  // namespace dw
