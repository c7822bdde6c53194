/*
 * Answers the runner's questions out of a JSON record: which events follow a step, which map is on
 * show and what a named function call does. The constructor checks the record once, and the other
 * methods rely on that. m_mapIndex ties them together: gotoNextMap moves it, and getData, the
 * settings and the map objects follow it. Calls back to the runner and its adapters go through the
 * brisquell::Central slots, which must be filled beforehand.
 */
#include "missions/qarv/QarvScript.h"

#include <any>
#include <stdexcept>

#include "brisquell/Central.h"
#include "com/utils/DisplayNames.h"
#include "missions/qarv/QarvAdapters.h"
#include "missions/qarv/QarvMission.h"
#include "platform/display/DisplayObject.h"
#include "platform/movie/Movie.h"

namespace dw {

namespace {

// A script's records nest a few levels; anything far deeper is no script of ours.
constexpr size_t MAX_SCRIPT_DEPTH = 32;

// any_cast matches the exact type, so both a weak and a shared pointer are tried; an empty slot or
// an ended object gives null.
template <class T>
std::shared_ptr<T> slot(const std::any& value) {
  if (const auto* weak = std::any_cast<std::weak_ptr<T>>(&value)) return weak->lock();
  if (const auto* strong = std::any_cast<std::shared_ptr<T>>(&value)) return *strong;
  return nullptr;
}

const Value& arg(const Value& fn, size_t index) { return platform::at(platform::at(fn, "args"), index); }

}  // namespace

QarvScript::QarvScript(std::shared_ptr<const platform::movie::Movie> movie, const std::string& text)
    : m_movie(std::move(movie)) {
  // The depth is checked on the text, before a parse builds the nested records.
  if (platform::jsonNestsDeeperThan(text, MAX_SCRIPT_DEPTH)) throw std::runtime_error("the script nests too deep");
  std::string error;
  m_script = platform::parseJson(text, &error);
  if (m_script.is_discarded()) throw std::runtime_error("the script is not readable: " + error);
  if (!m_script.is_object()) throw std::runtime_error("the script is not a record");
  // getData indexes the steps without asking again, so they must be a list from here on.
  if (!platform::at(m_script, "steps").is_array()) throw std::runtime_error("the script has no steps");
}

// The first matching entry in list order answers. A missing step or map fits every step or map, so
// specific entries belong before general ones.
Value QarvScript::getData(uint32_t step, const std::string& event) {
  const Value& steps = m_script["steps"];
  for (size_t i = 0; i < steps.size(); ++i) {
    const Value& entry = steps[i];
    const Value& at = platform::at(entry, "step");
    if (!at.is_null() && platform::toNumber(at) != static_cast<double>(step)) continue;
    if (platform::getString(entry, "event") != event) continue;
    const Value& map = platform::at(entry, "map");
    if (!map.is_null() && platform::toNumber(map) != static_cast<double>(m_mapIndex)) continue;
    // Tested last, so an entry is used up only when all else fits. With a "once" entry before a
    // general one, the first ask gets the former and the second ask the latter.
    if (platform::getBool(entry, "once") && !m_answered.insert(i).second) continue;
    return platform::at(entry, "events");
  }
  return nullptr;
}

Value QarvScript::mapType() const { return platform::has(m_script, "mapType") ? m_script["mapType"] : Value(0); }

// With mapType 0 the script's own record stands for the map; otherwise it is the entry of maps at
// m_mapIndex.
const Value& QarvScript::mapRecord() const {
  return platform::toInt(mapType()) == 0 ? m_script : platform::at(platform::at(m_script, "maps"), m_mapIndex);
}

// The made map is kept, so repeated calls give the same object until gotoNextMap or
// clearCurrentMap drops it.
std::shared_ptr<platform::display::DisplayObject> QarvScript::currentMap() {
  if (m_current) return m_current;
  const Value& map = platform::at(platform::at(m_script, "maps"), m_mapIndex);
  if (!map.is_object()) throw std::runtime_error("the script has no map " + std::to_string(m_mapIndex));
  const std::string symbol = platform::getString(map, "symbol");
  m_current = m_movie ? m_movie->make(symbol) : nullptr;
  if (!m_current) throw std::runtime_error("the movie has no map " + symbol);
  return m_current;
}

Value QarvScript::getSetting() {
  const Value& own = platform::at(mapRecord(), "setting");
  return own.is_object() ? own : platform::at(m_script, "setting");
}

// Exits hold indexes into maps: with [2, 0], exit 1 leads to map 0. The checks come before
// m_mapIndex changes, so a throw leaves the map as it was.
void QarvScript::gotoNextMap(int index) {
  // A negative index would wrap round as size_t, so 0 is looked up in its place and the next line
  // refuses it.
  const Value& next = platform::at(platform::at(mapRecord(), "exits"), static_cast<size_t>(index < 0 ? 0 : index));
  if (index < 0 || !next.is_number()) throw std::runtime_error("the map has no exit " + std::to_string(index));
  const int target = platform::toInt(next);
  if (target < 0 || static_cast<size_t>(target) >= platform::at(m_script, "maps").size())
    throw std::runtime_error("exit " + std::to_string(index) + " leads to no map");
  m_mapIndex = static_cast<size_t>(target);
  m_current = nullptr;
}

bool QarvScript::hitMapObject(const std::string& name) {
  const Value& entry = platform::at(platform::at(mapRecord(), "objects"), name);
  const Value& events = platform::at(entry, "events");
  if (!events.is_array()) return false;
  auto mission = slot<QarvMission>(brisquell::Central::mission);
  if (!mission) return false;
  const double increment = platform::getNumber(entry, "increment", 1);
  // A negative double has no defined conversion to uint32_t, so anything not above 0 becomes 0;
  // 2.9 becomes 2.
  mission->setEventData(events, increment > 0 ? static_cast<uint32_t>(increment) : 0);
  return true;
}

void QarvScript::clearCurrentMap() { m_current = nullptr; }

std::string QarvScript::id() const { return platform::getString(m_script, "id"); }

std::pair<double, double> QarvScript::authoredSize() const {
  const Value& stage = platform::at(m_script, "stage");
  return { platform::getNumber(stage, "width"), platform::getNumber(stage, "height") };
}

bool QarvScript::callFunction(const Value& fn) {
  const Value& call = platform::at(fn, "call");
  if (!call.is_string()) return false;
  const std::string name = call.get<std::string>();
  auto mission = slot<QarvMission>(brisquell::Central::mission);
  auto main = slot<QarvMainAdapter>(brisquell::Central::main);
  auto battle = slot<QarvBattleAdapter>(brisquell::Central::battle);
  // These checks let the branches below use the pointers without asking again.
  if (name.rfind("mission.", 0) == 0 && !mission) throw std::runtime_error("no mission for " + name);
  if (name.rfind("main.", 0) == 0 && !main) throw std::runtime_error("no main for " + name);
  if (name.rfind("battle.", 0) == 0 && !battle) throw std::runtime_error("no battle for " + name);

  if (name == "mission.prevMissionStep")
    mission->prevMissionStep();
  else if (name == "mission.dispatchGameEvent")
    mission->dispatchGameEvent(platform::toString(arg(fn, 0)));
  else if (name == "mission.setEventData") {
    const Value& increment = arg(fn, 1);
    const double n = increment.is_null() ? 1 : platform::toNumber(increment);
    mission->setEventData(arg(fn, 0), n > 0 ? static_cast<uint32_t>(n) : 0);
  } else if (name == "mission.completeMission")
    mission->completeMission();
  else if (name == "mission.failMission")
    mission->failMission();
  else if (name == "main.showInfo")
    main->showInfo(platform::toString(arg(fn, 0)));
  else if (name == "main.gotoMap")
    main->gotoMap();
  else if (name == "battle.setBattleBg")
    battle->setBattleBg(arg(fn, 0));
  else if (name == "battle.getDefender.setBattleBuff")
    battle->getDefender()->setBattleBuff(arg(fn, 0));
  else if (name == "battle.getDefender.removeBattleBuff")
    battle->getDefender()->removeBattleBuff();
  else if (name == "battle.getAttacker.setBattleBuff")
    battle->getAttacker()->setBattleBuff(arg(fn, 0));
  else if (name == "battle.getAttacker.removeBattleBuff")
    battle->getAttacker()->removeBattleBuff();
  else
    throw std::runtime_error("the script has no function " + name);
  // True says the function was found, not what it answered; dispatchGameEvent's own result is
  // dropped.
  return true;
}

}  // namespace dw
