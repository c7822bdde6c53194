/*
 * Moves the player's figure across one map picture, from click to arrival. A click stores a target
 * and starts a per-frame listener; each frame takes one step, runs the triggers, then decides
 * whether the walk is over. The stage is looked up anew each time and may be gone, so its uses are
 * guarded. A map has to be entered through initMap before clicks reach it.
 */
#include "missions/ExamWalkMap.h"

#include <cmath>

#include "Combat/CharacterModel.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/Event.h"
#include "shell/main.h"

namespace dw {

using platform::display::Point;

std::shared_ptr<ExamWalkMap> ExamWalkMap::create(main& shell, std::shared_ptr<MovieClip> map_mc,
                                                 const std::shared_ptr<WalkMapStage>& stage, Walk walk) {
  return std::shared_ptr<ExamWalkMap>(new ExamWalkMap(shell, std::move(map_mc), stage, walk));
}

ExamWalkMap::ExamWalkMap(main& shell, std::shared_ptr<MovieClip> map_mc, const std::shared_ptr<WalkMapStage>& stage,
                         Walk walk)
    : View(*stage),
      m_main(std::static_pointer_cast<main>(shell.shared_from_this())),
      m_map(map_mc ? std::move(map_mc) : std::make_shared<MovieClip>()),
      m_walk(walk) {}

ExamWalkMap::~ExamWalkMap() = default;

std::shared_ptr<WalkMapStage> ExamWalkMap::stage() const {
  Screen* owner = host();
  return owner ? std::dynamic_pointer_cast<WalkMapStage>(owner->shared_from_this()) : nullptr;
}

std::shared_ptr<DisplayObjectContainer> ExamWalkMap::holder(const std::string& name) const {
  return m_map->getChild<DisplayObjectContainer>(name);
}

void ExamWalkMap::initMap() {
  auto owner = stage();
  m_map->setVisible(true);
  if (!owner) return;
  owner->setCurrentMap(this);
  if (auto figure = owner->playerFigure(); figure && figure->bodySlot() && char_mc()) {
    char_mc()->addChild(figure->bodySlot());
    // Positive scale faces left, as the step code shows (dx < 0 gives 1), so the figure enters
    // facing right.
    figure->bodySlot()->setScaleX(-std::abs(figure->bodySlot()->scaleX()));
    figure->gotoStandby();
  }
  events().addListener(m_map, MouseEvent::CLICK, [this](Event&) { onGotoPos({ m_map->mouseX(), m_map->mouseY() }); });
  if (onEnter) onEnter(*this);
}

void ExamWalkMap::onGotoPos(Point target) {
  m_clickPoint = target;
  if (auto owner = stage())
    if (auto figure = owner->playerFigure()) figure->playRun();
  m_walking = true;
  // A click during a walk only replaces the target; a second listener would double the steps per
  // frame.
  if (m_moveListener) return;
  m_moveListener = events().addListener(m_map, Event::ENTER_FRAME, [this](Event&) { onCharMove(); });
}

void ExamWalkMap::stopWalk() {
  m_walking = false;
  if (m_moveListener) events().removeListener(m_map.get(), Event::ENTER_FRAME, false, m_moveListener);
  // Zero lets the next click register the frame listener again.
  m_moveListener = 0;
  if (auto owner = stage())
    if (auto figure = owner->playerFigure()) figure->gotoStandby();
}

void ExamWalkMap::onCharMove() {
  auto walker = char_mc();
  if (!walker || !m_walking) {
    stopWalk();
    return;
  }
  // Measured before the step and reused for the arrival tests below. With dx 30, dy 40 and step 10
  // the figure moves 6 and 8. Keep stop large enough for the step: at dx 5, dy 0, step 10 and stop
  // 3 it would swing between 5 and -5 and never arrive.
  const double dx = m_clickPoint.x - walker->x(), dy = m_clickPoint.y - walker->y();
  if (auto owner = stage())
    if (auto figure = owner->playerFigure(); figure && figure->bodySlot())
      figure->bodySlot()->setScaleX(std::abs(figure->bodySlot()->scaleX()) * (dx < 0 ? 1 : -1));
  const double a = std::atan2(dy, dx);
  walker->setX(walker->x() + m_walk.step * std::cos(a));
  walker->setY(walker->y() + m_walk.step * std::sin(a));
  const bool arrived = -m_walk.stop < dx && dx < m_walk.stop && -m_walk.stop < dy && dy < m_walk.stop;
  // A trigger may move the figure to another map or end the stage: the map stays alive for the rest of the step.
  auto keep = shared_from_this();
  for (size_t i = 0; i < m_triggers.size(); ++i) m_triggers[i](*this);
  if (m_walk.snap) {
    // A trigger that stopped the walk has cleared m_walking, so the figure isn't pulled to the
    // target afterwards.
    if (m_walking && std::abs(dx) <= m_walk.stop && std::abs(dy) <= m_walk.stop) {
      walker->setX(m_clickPoint.x);
      walker->setY(m_clickPoint.y);
      stopWalk();
    }
    return;
  }
  if (arrived && m_walking) stopWalk();
}

bool ExamWalkMap::touches(const std::string& part) const {
  auto walker = char_mc();
  auto area = m_map->getChildByPath(part);
  if (!walker || !area || !area->visible()) return false;
  if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(area);
      container && container->numChildren() == 0)
    return false;
  if (walker->numChildren() == 0) return false;
  return walker->hitTestObject(*area);
}

// Hiding comes before initMap, which makes the next picture visible; the other way round, the new
// map would be hidden too.
void ExamWalkMap::moveTo(const std::shared_ptr<ExamWalkMap>& next) {
  stopWalk();
  if (auto owner = stage()) owner->hideMaps();
  if (next) next->initMap();
}

}  // namespace dw
