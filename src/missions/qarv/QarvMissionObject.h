#pragma once
// What a community mission's script is to its runner: the object of the mission movie that answers, for the
// runner's step counter and an event, the chain of events that happens next, and that supplies the walk maps of
// movies with more than one map. QarvScript is the one kind the client makes (the script as data in the movie);
// tests may give the runner others.
//
// Every member may throw: the runner logs what a script throws and treats it as no answer.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/value/Value.h"

namespace platform::display {
class DisplayObject;
}

namespace dw {

class QarvMissionObject {
 public:
  virtual ~QarvMissionObject() = default;

  // A list of event records, or null when the script has nothing to do for this step and event ("" the first time).
  virtual platform::Value getData(uint32_t step, const std::string& event) = 0;
  // 0: the movie has one map, which the runner builds from the movie's symbols; other values: the script's maps.
  virtual platform::Value mapType() const = 0;
  // The map to show now (maps of the script), or null.
  virtual std::shared_ptr<platform::display::DisplayObject> currentMap() = 0;
  // charPos {x, y}, charDir and scale of the player figure, or null.
  virtual platform::Value getSetting() = 0;
  // The player touched the exit of that index: the script moves on to another map.
  virtual void gotoNextMap(int index) = 0;
  // The player touched the map character of that name: true when that started something and the walk stops.
  virtual bool hitMapObject(const std::string& name) = 0;
  // The map that was on show is released.
  virtual void clearCurrentMap() = 0;
  virtual std::string id() const = 0;
  // The movie's own stage size, when the movie tells it (width, height above 0).
  virtual std::pair<double, double> authoredSize() const { return { 0, 0 }; }
  // Runs the function of an "end" event; false when the value is not a function of the script.
  virtual bool callFunction(const platform::Value& fn) = 0;
};

}  // namespace dw
