// A community mission's walk maps: showing a map fitted to the stage, the player's figure walking to clicks around
// the blocked areas, the exits and characters it touches, and the spawn points the player clicks to fight.
#include <algorithm>
#include <cmath>

#include "Combat/CharacterModel.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/MapWalk.h"
#include "missions/qarv/QarvMission.h"
#include "platform/display/Event.h"
#include "platform/log/Log.h"
#include "platform/movie/Movie.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using platform::display::Point;

namespace {

// The runner's own stop for the blocking step.
class WalkOwner : public MapWalkOwner {
 public:
  explicit WalkOwner(QarvMission& run) : m_run(run) {}
  // Lets MapWalk::step end the walk through the run, so the frame listener and the running pose
  // are dropped together.
  bool stopWalk() override {
    m_run.stopWalk();
    return true;
  }

 private:
  QarvMission& m_run;
};

// Whether the figure holder's origin lies on the part's drawn shape.
bool touches(const DisplayObject& figure, const DisplayObject& part) {
  if (!part.visible()) return false;
  const Point at = figure.localToGlobal({ 0, 0 });
  return part.hitTestPoint(at.x, at.y, true);
}

void setFacing(const std::shared_ptr<CharacterModel>& figure, bool left) {
  if (!figure || !figure->bodySlot()) return;
  auto& body = *figure->bodySlot();
  // The absolute value makes the call repeatable: a body at 0.8 turned left is -0.8, and stays
  // -0.8 when turned left again.
  body.setScaleX(std::abs(body.scaleX()) * (left ? -1 : 1));
}

}  // namespace

double QarvMission::missionScale(const Value& setting) {
  const Value& scale = platform::at(setting, "scale");
  if (!scale.is_number()) return 1;
  const double s = platform::toNumber(scale);
  // Out-of-range values fall back to 1 and are not clamped: 0.5 is kept, while 0, -1 and 5 all
  // give 1.
  return s > 0 && s <= 4 ? s : 1;
}

std::shared_ptr<DisplayObject> QarvMission::getClip(std::string_view symbol) const {
  auto clip = m_item ? m_item->make(symbol) : nullptr;
  if (!clip) log("no symbol " + std::string(symbol) + " in the movie");
  return clip;
}

void QarvMission::setBattleBg(const std::string& id) { m_battleBg = id; }
void QarvMission::setBattleBg(std::shared_ptr<DisplayObject> art) {
  // Null art, as from getClip with an unknown symbol, leaves the earlier background in place.
  if (art) m_bgMc = std::move(art);
}

// --- showing a map -------------------------------------------------------------------------------------------------

std::shared_ptr<DisplayObjectContainer> QarvMission::buildMap() {
  auto map = std::make_shared<Sprite>();
  DisplayObjectPtr bg = m_bgMc;
  // Art set by the script wins over the movie's own mission_bg. Either one is added first, so it
  // lies beneath the areas.
  if (!bg && m_item && m_item->hasClass("mission_bg")) bg = getClip("mission_bg");
  if (bg) map->addChild(bg);
  for (const char* part : { "walk_area", "exit_area" }) {
    if (!m_item || !m_item->hasClass(part)) continue;
    auto clip = getClip(part);
    if (!clip) continue;
    // Hidden by alpha, which leaves visible() true.
    clip->setAlpha(0);
    clip->setName(std::string(part) == "walk_area" ? "walkAreaMc" : "exitMc");
    map->addChild(clip);
  }
  return map;
}

void QarvMission::showMap(const Value* event) {
  if (destroyed() || !m_mission || !m_holder) return;
  auto shell = m_main.lock();
  if (!shell) return;
  // Without an event, as after an exit or a won fight, the remaining spawns are kept. An event
  // with an empty array clears them; one without an array changes nothing.
  if (event) {
    const Value& spawns = platform::at(*event, "enemies");
    if (spawns.is_array()) {
      m_mapSpawns.clear();
      // Each spawn gets its own shared pointer, which later identifies it when it is cleared.
      for (const Value& spawn : spawns) m_mapSpawns.push_back(std::make_shared<Value>(spawn));
    }
  }
  // Must come before m_singleMap is read anew, because clearMap uses the old value to decide
  // whether the script has a map to clear.
  clearMap();
  m_singleMap = platform::toInt(m_mission->mapType()) == 0;
  DisplayObjectPtr shown;
  if (m_singleMap) {
    shown = buildMap();
  } else {
    try {
      shown = m_mission->currentMap();
    } catch (const std::exception& e) {
      log("currentMap threw: " + std::string(e.what()));
      return;
    }
  }
  auto map = std::dynamic_pointer_cast<DisplayObjectContainer>(shown);
  if (!map) {
    log("currentMap returned null");
    return;
  }
  m_map = map;
  m_holder->addChild(map);
  Value setting;
  try {
    // If this throws, the setting stays null and the map is still shown, at scale 1.
    setting = m_mission->getSetting();
  } catch (const std::exception& e) { log("getSetting threw: " + std::string(e.what())); }
  // The holder is fitted before the figure and markers are added, so that they do not widen the
  // measured box.
  fitHolder();
  m_scale = missionScale(setting);
  placeFigure(setting);
  placeSpawnMarkers(m_scale);
  // Exits and characters fire once per shown map; emptying the latches arms them again.
  m_linkLatch.clear();
  m_npcLatch.clear();
  // The run's registry drops its clicks when the run ends or goes.
  m_events->addListener(map, MouseEvent::CLICK, [this](Event&) {
    auto run = shared_from_this();
    if (run->m_map) run->walkTo({ run->m_map->mouseX(), run->m_map->mouseY() });
  });
  // Everything else of the screen host goes behind the mission.
  m_holder->setVisible(false);
  shell->hideLoaderChildrenForBattle();
  m_holder->setVisible(true);
  log("map shown at scale " + std::to_string(m_holder->scaleX()) + ", authored " + std::to_string(m_authoredW) + "x" +
      std::to_string(m_authoredH));
  // Sent last, when map, figure and markers are in place, because the handler may act on them or
  // end the run.
  dispatchGameEvent(MAP_ENTER);
}

void QarvMission::fitHolder() {
  if (!m_holder) return;
  // Resetting first means that a holder with neither a map nor an authored size ends at scale 1 in
  // the corner, not with an old fit.
  m_holder->setScale(1);
  m_holder->setPosition(0, 0);
  if (m_map) {
    const auto box = m_map->getBounds(m_holder.get());
    if (box.width > 1 && box.height > 1) {
      const double s = std::min(STAGE_W / box.width, STAGE_H / box.height);
      m_holder->setScale(s);
      // Centres the scaled box and takes out its own offset. If the stage were 1000 wide and the
      // box ran from -100 to 1900, s could be 0.5 and x would be 0 + 50; the left edge then lands
      // at -50 + 50 = 0.
      m_holder->setPosition((STAGE_W - box.width * s) / 2 - box.x * s, (STAGE_H - box.height * s) / 2 - box.y * s);
      return;
    }
  }
  // Used when there is no map, as right after a battle. The axes are scaled separately, so
  // proportions may change here, unlike above.
  if (m_authoredW > 0 && m_authoredH > 0) {
    m_holder->setScaleX(STAGE_W / m_authoredW);
    m_holder->setScaleY(STAGE_H / m_authoredH);
  }
}

void QarvMission::placeFigure(const Value& setting) {
  auto shell = m_main.lock();
  if (!shell || !m_map) return;
  // The figure is built once per run; each map gets a new holder, into which the same body is
  // moved.
  if (!m_player) m_player = shell->createPlayerMc();
  m_charHolder = std::make_shared<Sprite>();
  m_charHolder->setName("char_mc");
  if (m_player && m_player->bodySlot()) m_charHolder->addChild(m_player->bodySlot());
  const Value& pos = platform::at(setting, "charPos");
  if (pos.is_object()) m_charHolder->setPosition(platform::getNumber(pos, "x"), platform::getNumber(pos, "y"));
  m_charHolder->setScale(m_scale);
  const Value& dir = platform::at(setting, "charDir");
  if (dir.is_number()) setFacing(m_player, platform::toNumber(dir) < 0);
  if (m_player) m_player->gotoStandby();
  m_map->addChild(m_charHolder);
}

void QarvMission::placeSpawnMarkers(double scale) {
  for (const auto& spawn : m_mapSpawns) {
    // clickSpawn skips the same entries when it counts, so this test and the one there must stay
    // alike.
    if (!spawn || spawn->is_null()) continue;
    auto marker = std::make_shared<Sprite>();
    marker->setPosition(platform::getNumber(*spawn, "x"), platform::getNumber(*spawn, "y"));
    marker->setButtonMode(true);
    marker->setUseHandCursor(true);
    marker->setMouseChildren(false);
    marker->setScale(scale);
    marker->setName("spawn_" + std::to_string(m_spawnMcs.size()));
    m_map->addChild(marker);
    m_spawnMcs.push_back(marker);
    std::weak_ptr<Sprite> weakMarker = marker;
    m_events->addListener(marker, MouseEvent::CLICK, [this, weakMarker](Event& e) {
      // The click is the marker's: no walk target.
      e.stopPropagation();
      if (auto m = weakMarker.lock()) shared_from_this()->clickSpawn(m);
    });
    const std::string id = remapEnemy(
        platform::toString(platform::at(platform::at(platform::at(*spawn, "enemies"), size_t { 0 }), "swfName")));
    // The marker is already in m_spawnMcs at this point, so leaving early does not shift the order
    // clickSpawn relies on.
    if (id.empty() || id == "null") continue;
    Tolvenhart::loadIconSWF("enemy", id, marker, "StaticFullBody");
    // Once the picture has come, its bottom centre stands on the spawn point.
    auto anchor = std::make_shared<platform::display::EventListenerId>(0);
    // The frame listener below is added to the marker directly and not through m_events, so its
    // way back to the run is wrapped by guard, and clearMap has to remove it separately.
    auto note = m_events->guard([this](const std::string& text) { log(text); });
    *anchor = marker->addEventListener(Event::ENTER_FRAME, [weakMarker, anchor, note](Event&) mutable {
      auto m = weakMarker.lock();
      // Waits, frame by frame, until the picture has arrived and has a size.
      if (!m || m->numChildren() == 0) return;
      const auto box = m->getBounds(m.get());
      if (box.width < 1 || box.height < 1) return;
      auto picture = m->getChildAt(0);
      // A box at (10, 20) of 100 by 200 has its bottom centre at (60, 220), so the picture moves
      // by (-60, -220).
      picture->setPosition(picture->x() - (box.x + box.width / 2), picture->y() - (box.y + box.height));
      m->removeEventListener(*anchor);
      note("spawn picture " + std::to_string(box.width) + "x" + std::to_string(box.height));
    });
  }
}

// --- walking -------------------------------------------------------------------------------------------------------

void QarvMission::walkTo(Point target) {
  if (destroyed() || !m_map) return;
  // The target is in the map's coordinates, like the figure's position. A click during a walk only
  // replaces it; onFrame reads it afresh, so no second listener is added.
  m_clickPoint = target;
  if (m_walking) return;
  m_walking = true;
  if (m_player) m_player->playRun();
  m_walkListener = m_map->addEventListener(Event::ENTER_FRAME, m_events->guard([this](Event&) { onFrame(); }));
}

void QarvMission::stopWalk() {
  m_walking = false;
  // Needs m_map still set, which is why clearMap calls this before dropping the map.
  if (m_map && m_walkListener) m_map->removeEventListener(m_walkListener);
  m_walkListener = 0;
  if (m_player) m_player->gotoStandby();
}

void QarvMission::onFrame() {
  if (destroyed() || !m_map || !m_charHolder || !m_walking) return;
  // A trigger can lead the script to end the run in the middle of this method.
  auto keep = shared_from_this();
  const double dx = m_clickPoint.x - m_charHolder->x(), dy = m_clickPoint.y - m_charHolder->y();
  setFacing(m_player, dx < 0);
  const double a = std::atan2(dy, dx);
  WalkOwner owner(*this);
  const Point before { m_charHolder->x(), m_charHolder->y() };
  // The step has full length in the direction of the target: 30 across and 40 down gives 0.6 and
  // 0.8 of WALK_SPEED. On false, the rest of the frame is skipped.
  if (!MapWalk::step(owner, *m_map, WALK_SPEED * std::cos(a), WALK_SPEED * std::sin(a))) return;
  if (m_charHolder->x() == before.x && m_charHolder->y() == before.y) {
    // Straight into a blocked area the only free part of the step is no step at all.
    stopWalk();
    return;
  }
  // Comes before the arrival test, since a trigger may have replaced the map and the figure's
  // holder.
  if (testTriggers()) return;
  // dx and dy are the distances before the step. Without this snap, full-length steps would
  // overshoot a near target and swing back and forth.
  if (std::abs(dx) <= WALK_SPEED && std::abs(dy) <= WALK_SPEED) {
    m_charHolder->setPosition(m_clickPoint.x, m_clickPoint.y);
    stopWalk();
  }
}

// Returns true when the caller must not go on with this frame: an exit was taken, a character
// started something, or the run or map is gone.
bool QarvMission::testTriggers() {
  if (auto exits = m_map->getChild<DisplayObjectContainer>("linkAreaMc")) {
    for (int i = 0; i < exits->numChildren(); ++i) {
      if (std::find(m_linkLatch.begin(), m_linkLatch.end(), i) != m_linkLatch.end()) continue;
      if (!touches(*m_charHolder, *exits->getChildAt(i))) continue;
      // Latched before the script is called, so an exit whose gotoNextMap throws is not tried
      // again on every frame.
      m_linkLatch.push_back(i);
      stopWalk();
      log("hit link " + std::to_string(i));
      try {
        m_mission->gotoNextMap(i);
      } catch (const std::exception& e) {
        log("gotoNextMap threw: " + std::string(e.what()));
        return true;
      }
      showMap(nullptr);
      return true;
    }
  }
  if (auto people = m_map->getChild<DisplayObjectContainer>("npcMc")) {
    for (int i = 0; i < people->numChildren(); ++i) {
      const DisplayObjectPtr person = people->getChildAt(i);
      if (!person->visible()) continue;
      if (std::find(m_npcLatch.begin(), m_npcLatch.end(), person->name()) != m_npcLatch.end()) continue;
      if (!touches(*m_charHolder, *person)) continue;
      // Characters are latched by name, so children sharing a name fire only once between them.
      // When hitMapObject returns false the walk simply goes on.
      m_npcLatch.push_back(person->name());
      bool started = false;
      try {
        started = m_mission->hitMapObject(person->name());
      } catch (const std::exception& e) { log("hitMapObject threw: " + std::string(e.what())); }
      if (started) {
        stopWalk();
        return true;
      }
      if (destroyed() || !m_map) return true;
    }
  }
  return false;
}

// --- spawn points --------------------------------------------------------------------------------------------------

void QarvMission::clickSpawn(const std::shared_ptr<Sprite>& marker) {
  if (destroyed() || m_activeSpawn) return;
  const auto at = std::find(m_spawnMcs.begin(), m_spawnMcs.end(), marker);
  if (at == m_spawnMcs.end()) return;
  // The markers stand for the live spawn points in order.
  size_t index = static_cast<size_t>(at - m_spawnMcs.begin());
  std::shared_ptr<Value> spawn;
  for (const auto& s : m_mapSpawns) {
    if (!s || s->is_null()) continue;
    // Counts down over live entries only. For the second marker and spawns A, null, B: A lowers
    // the index from 1 to 0, null is skipped, and B matches.
    if (index-- == 0) {
      spawn = s;
      break;
    }
  }
  if (!spawn) return;
  stopWalk();
  // Set before the battle starts: it blocks further spawn clicks and tells onBattleEnd which fight
  // was won.
  m_activeSpawn = spawn;
  startBattle(*spawn);
}

void QarvMission::spawnCleared() {
  const auto spawn = std::move(m_activeSpawn);
  m_activeSpawn = nullptr;
  // Compares pointers, so another spawn with equal contents stays.
  std::erase(m_mapSpawns, spawn);
  log("spawn cleared, " + std::to_string(m_mapSpawns.size()) + " left");
  showMap(nullptr);
  // The map's MAP_ENTER handler may have ended the run, hence the renewed check.
  if (!destroyed() && m_mapSpawns.empty()) dispatchGameEvent(MAP_MISSION_FINISH);
}

void QarvMission::clearMap() {
  for (const auto& marker : m_spawnMcs) {
    m_events->removeListener(marker.get(), MouseEvent::CLICK);
    // Stops the wait for pictures that have not arrived yet.
    marker->removeEventListeners(Event::ENTER_FRAME);
    marker->removeFromParent();
  }
  m_spawnMcs.clear();
  if (m_map) {
    stopWalk();
    m_events->removeListener(m_map.get(), MouseEvent::CLICK);
    m_map->removeFromParent();
    if (m_charHolder) m_charHolder->removeFromParent();
  }
  m_map = nullptr;
  m_charHolder = nullptr;
  // A single map is built by buildMap and not by the script, so only the other kind is reported
  // back for clearing.
  if (!m_singleMap && m_mission) {
    try {
      m_mission->clearCurrentMap();
    } catch (const std::exception&) {}
  }
}

}  // namespace dw
