#pragma once
// A walk map of an exam stage: one map picture of the stage's movie on which the player's figure walks in a straight
// line to wherever the player clicks, and where touching a named part (an exit, an enemy) fires one of the map's
// triggers. The stage controller owns the figure, the maps and whatever the triggers read (kill flags, counters);
// a map only holds the stage weakly.
//
// A walk goes S map pixels a displayed frame towards the target, turned to face its way; the triggers are tested
// after every step, in the order they were added, and every one of them is tested on every step. A trigger that
// fires usually stops the walk (stopWalk). The walk arrives when the target was within R on both axes before the
// step: the figure then stands where that step left it, no farther than S from the target. A map that snaps
// (Walk::snap) instead puts the figure exactly on the target once it was within R (bounds included) and no
// trigger stopped the walk on that step.
//
// Parts of a map picture that the map uses: `char_mc`, the holder the figure stands in (its position is the
// figure's); the map picture itself takes the clicks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "com/utils/EventHandler.h"
#include "missions/ExamStage.h"
#include "platform/display/Geometry.h"
#include "shell/ScreenView.h"

namespace dw {

class CharacterModel;
class ExamWalkMap;
class main;

// A stage that walks the player's figure over its maps.
class WalkMapStage : public ExamStage {
 public:
  // The parts table of a stage whose maps are the pictures `Map_1` to `Map_10` of its movie's `panelMC`: each map
  // optional, a stage uses the ones it has.
  static constexpr Part MAP_PARTS[] = {
    { "panelMC", Clip, REQUIRED },       { "panelMC.Map_1", Clip, OPTIONAL },  { "panelMC.Map_2", Clip, OPTIONAL },
    { "panelMC.Map_3", Clip, OPTIONAL }, { "panelMC.Map_4", Clip, OPTIONAL },  { "panelMC.Map_5", Clip, OPTIONAL },
    { "panelMC.Map_6", Clip, OPTIONAL }, { "panelMC.Map_7", Clip, OPTIONAL },  { "panelMC.Map_8", Clip, OPTIONAL },
    { "panelMC.Map_9", Clip, OPTIONAL }, { "panelMC.Map_10", Clip, OPTIONAL },
  };

  using ExamStage::ExamStage;
  // The player's figure, one per stage, moved from map to map.
  virtual std::shared_ptr<CharacterModel> playerFigure() const = 0;
  // Hides every map picture of the stage.
  virtual void hideMaps() = 0;
  // The map being shown; the shell hides its picture under a battle and shows it again after one.
  virtual void setCurrentMap(ExamWalkMap* map) = 0;
};

// A walk map of a stage, a view of it: what it listens to goes with the stage at the latest.
class ExamWalkMap : public Screen::View, public std::enable_shared_from_this<ExamWalkMap> {
 public:
  struct Walk {
    double step;  // S
    double stop;  // R
    bool snap { false };
  };
  using Trigger = std::function<void(ExamWalkMap&)>;

  static std::shared_ptr<ExamWalkMap> create(main& shell, std::shared_ptr<platform::display::MovieClip> map_mc,
                                             const std::shared_ptr<WalkMapStage>& stage, Walk walk);
  ~ExamWalkMap() override;

  // Enter this map: shown, made the stage's current map, the figure put in its holder standing, clicks listened
  // for, then the map's own entry step (onEnter: the enemies it loads).
  void initMap();
  // A click at a point of the map picture: the new walk target.
  void onGotoPos(platform::display::Point target);
  // One step of the walk (once a displayed frame while walking).
  void onCharMove();
  // Stops the walk: the figure stands; the click listener stays.
  void stopWalk();
  bool walking() const { return m_walking; }

  // Whether the figure's holder touches the part of the map picture at that path ("linkAreaMc.link_1") (bounding boxes; a hidden part or an
  // empty one never counts).
  bool touches(const std::string& part) const;
  // Trigger helpers: a move to another map, run when its gate is open.
  void moveTo(const std::shared_ptr<ExamWalkMap>& next);

  void addTrigger(Trigger trigger) { m_triggers.push_back(std::move(trigger)); }
  std::function<void(ExamWalkMap&)> onEnter;

  const std::shared_ptr<platform::display::MovieClip>& map_mc() const { return m_map; }
  std::shared_ptr<platform::display::DisplayObjectContainer> holder(const std::string& name) const;
  std::shared_ptr<platform::display::DisplayObjectContainer> char_mc() const { return holder("char_mc"); }
  platform::display::Point clickPoint() const { return m_clickPoint; }
  std::shared_ptr<WalkMapStage> stage() const;
  std::shared_ptr<main> shell() const { return m_main.lock(); }

 private:
  ExamWalkMap(main& shell, std::shared_ptr<platform::display::MovieClip> map_mc,
              const std::shared_ptr<WalkMapStage>& stage, Walk walk);

  std::weak_ptr<main> m_main;
  std::shared_ptr<platform::display::MovieClip> m_map;
  Walk m_walk;
  platform::display::Point m_clickPoint;
  std::vector<Trigger> m_triggers;
  platform::display::EventListenerId m_moveListener { 0 };
  bool m_walking { false };
};

}  // namespace dw
