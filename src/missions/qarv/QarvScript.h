#pragma once
// The script of a community mission, as data in its movie: a text symbol exported under "Mission_" + the QARV id
// holding a JSON record. Nothing of it runs as code; its functions are names from a fixed list, and it reaches the
// client only through the adapters in brisquell::Central.
//
//   {
//     "id": "msn_46",                        the mission's id (curMissionID)
//     "mapType": 0,                          0: one map built from the movie's symbols; 1: the maps below
//     "stage": { "width": 960, "height": 550 },     the movie's own stage size (optional)
//     "setting": { "charPos": { "x": 400, "y": 700 }, "charDir": 1, "scale": 1 },
//     "objects": { "<name>": { "events": [ ... ], "increment": 1 } },   characters to touch (single map)
//     "maps": [ { "symbol": "Map_1", "setting": { ... }, "exits": [ 1 ], "objects": { ... } } ],
//     "steps": [ { "step": 0, "event": "", "map": 0, "events": [ ... ], "once": false } ]
//   }
//
// getData answers the events of the first entry of "steps" whose `step` (any step when it has none), `event` ("" when
// it has none) and `map` (the index of the map on show; any map when it has none) match and that has not answered
// yet when it is `once`; null when none matches. Maps: the
// map on show starts at index 0; the exit of index i of a map leads to the map `exits[i]`. A touched character
// with an entry takes that entry's events as a chain (setEventData with its increment, default 1) and stops the
// walk; one without entry lets the walk go on.
//
// The functions of an "end" event: { "call": "<name>", "args": [ ... ] } with the names
//   mission.prevMissionStep, mission.dispatchGameEvent [event], mission.setEventData [events, increment],
//   mission.completeMission, mission.failMission, main.showInfo [text], main.gotoMap,
//   battle.setBattleBg [id, or { "symbol": name } for map background art],
//   battle.getDefender.setBattleBuff [buff], battle.getDefender.removeBattleBuff,
//   battle.getAttacker.setBattleBuff [buff], battle.getAttacker.removeBattleBuff.
#include <memory>
#include <set>
#include <string>

#include "missions/qarv/QarvMissionObject.h"

namespace platform::movie {
class Movie;
}

namespace dw {

class QarvScript : public QarvMissionObject {
 public:
  // The script of the text; throws std::runtime_error when it is no script.
  QarvScript(std::shared_ptr<const platform::movie::Movie> movie, const std::string& text);

  platform::Value getData(uint32_t step, const std::string& event) override;
  platform::Value mapType() const override;
  std::shared_ptr<platform::display::DisplayObject> currentMap() override;
  platform::Value getSetting() override;
  void gotoNextMap(int index) override;
  bool hitMapObject(const std::string& name) override;
  void clearCurrentMap() override;
  std::string id() const override;
  std::pair<double, double> authoredSize() const override;
  bool callFunction(const platform::Value& fn) override;

  size_t mapIndex() const { return m_mapIndex; }

 private:
  const platform::Value& mapRecord() const;

  std::shared_ptr<const platform::movie::Movie> m_movie;
  platform::Value m_script;
  size_t m_mapIndex { 0 };
  std::shared_ptr<platform::display::DisplayObject> m_current;
  std::set<size_t> m_answered;
};

}  // namespace dw
