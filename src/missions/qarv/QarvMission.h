#pragma once
// The runner of a community mission: a mission whose story, walk maps and battles come from the script inside its
// own movie, mission/qarv_<id>. The runner loads the movie, asks the script what happens next for its step counter
// and the latest event, plays the chain of events the script answers (dialogue lines, a walk map, a battle, a
// function of the script, the end or a failure), tells the script what the player did (entered a map, won or lost
// a battle, hit an enemy, cleared the map's spawn points), claims the reward with "CustomMission.finishQarv" and
// returns the player to the village.
//
// The script is data: QarvScript reads it from the movie, and it reaches the client only through the three slots
// of brisquell::Central the runner fills at start (the main adapter, the battle adapter and the runner itself).
// Nothing in a mission movie runs as code.
//
// Made by main::startQarv2016Mission, which registers it as main's qarvMission; while it is registered the battle
// engine hands it every hit and the end of every battle in mode "EXAM". Every entry point does nothing once the run
// has ended (destroy).
//
// Maps (QarvMaps.cpp): a single-map movie's map is built from its symbols "mission_bg", "walk_area", "exit_area";
// other movies' maps come from the script, with the parts `linkAreaMc` (exits by index), `npcMc` (characters by
// name) and `blockAreaMc` (where the figure cannot walk). Battles and the adapters: QarvBattles.cpp.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Combat/BattleHitListener.h"
#include "com/utils/EventHandler.h"
#include "missions/qarv/QarvMissionObject.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Geometry.h"
#include "platform/value/Value.h"

namespace platform::movie {
class Movie;
}

namespace dw {

class main;
class Battle;
class Combatant;
class CharacterModel;
struct QarvMovieLoad;
class QarvMainAdapter;
class QarvBattleAdapter;
class QarvParticipant;

class QarvMission : public std::enable_shared_from_this<QarvMission>, public BattleHitListener {
 public:
  // Event types of a chain.
  static constexpr std::string_view EVT_TEXT = "text", EVT_MAP_MISSION = "map_mission", EVT_BATTLE = "battle",
                                    EVT_END = "end", EVT_FINISH = "finish", EVT_FAIL = "fail", EVT_HIDE = "hide",
                                    EVT_BATTLE_BUTTON = "battle_button", EVT_MC = "mc", EVT_ENGAGE = "engage";
  // Events sent to the script.
  static constexpr std::string_view MAP_ENTER = "EnterMap", BATTLE_FINISH = "BattleFinish", BATTLE_LOSE = "BattleLose",
                                    BATTLE_ATK_HIT = "BattleAttackHit", MAP_MISSION_FINISH = "map_mission_finish",
                                    BATTLE_RUN = "BattleRun";
  static constexpr std::string_view DEFAULT_NPC = "shin";
  static constexpr std::string_view DEFAULT_BATTLE_BG = "mission_01";
  static constexpr double STAGE_W = 1920, STAGE_H = 1080;
  static constexpr double WALK_SPEED = 15;
  static constexpr double AUTHORED_W = 960, AUTHORED_H = 550;
  static constexpr std::string_view FOLDER = "mission/", MOVIE_PREFIX = "qarv_", CLASS_PREFIX = "Mission_";

  // What the player sees.
  static constexpr std::string_view FAILED = "QARV mission failed.";
  static constexpr std::string_view SETUP_FAILED = "QARV mission failed: ";
  static constexpr std::string_view DEBUG_COMPLETE = "QARV mission complete (debug run - no rewards granted).";
  static constexpr std::string_view CLAIM_FAILED = "Could not claim this mission's reward.";

  // Whether a QARV id may name a movie and a class: digits only.
  static bool validId(std::string_view id);
  // "ene_179" becomes "ene_01"; any other id is used unchanged.
  static std::string remapEnemy(std::string_view id);

  // Keeps the three values; nothing else happens until start.
  static std::shared_ptr<QarvMission> create(main& shell, std::string id, std::string rewardId = "");
  ~QarvMission();

  // Fills the registry and loads the movie. Throws std::invalid_argument for an id that is not digits.
  void start();
  // Asks the script for the chain of the current step and this event, and takes it; true when it answered a list.
  bool dispatchGameEvent(std::string_view event = "");
  // Takes a chain: the step counter grows by increment, then the chain runs, or waits while a line is open.
  void setEventData(const platform::Value& events, uint32_t increment = 1);
  void prevMissionStep();
  std::string curMissionID() const;
  void completeMission();
  void failMission();
  void resumeAfterReward(const platform::Value& remaining);
  // The line with every "(name)" replaced by the character's name; null gives "".
  static std::string missionText(const platform::Value& text);
  // Ends the run, once: an open line closed, the map cleared, the holder removed, the village and the HUD opened.
  void destroy();

  // --- maps and walking (QarvMaps.cpp) ------------------------------------------------------------------------
  void stopWalk();
  // A new object of the mission movie's symbol of that name, or null (logged).
  std::shared_ptr<platform::display::DisplayObject> getClip(std::string_view symbol) const;
  // A text becomes the battle background id; other art becomes the background of built maps.
  void setBattleBg(const std::string& id);
  void setBattleBg(std::shared_ptr<platform::display::DisplayObject> art);
  // The mission scale of a setting: its scale when 0 < scale <= 4, else 1.
  static double missionScale(const platform::Value& setting);

  // --- battles (QarvBattles.cpp) --------------------------------------------------------------------------------
  // The battle engine's reports while the runner is registered.
  void onAttackHit(const std::shared_ptr<Combatant>& unit) override;
  void onBattleEnd(bool won);
  // The player fled a battle of the run: the run ends quietly, under the battle's own result screen.
  void onBattleFled();
  std::vector<std::shared_ptr<QarvParticipant>> wrapEnemyArr() const;
  std::shared_ptr<QarvParticipant> wrapDefender() const;
  std::shared_ptr<QarvParticipant> wrapAttacker() const;
  static std::string enemyNameForLangKey(const platform::Value& key);
  static std::string modelName(const Combatant* unit);
  static bool modelIsDead(const Combatant* unit);
  // The usable enemy ids of a battle event, remapped, in order.
  static std::vector<std::string> usableEnemies(const platform::Value& event);

  // --- what tests and the staff tools read ----------------------------------------------------------------------
  std::shared_ptr<main> shell() const { return m_main.lock(); }
  const std::string& missionId() const { return m_missionId; }
  const std::string& rewardMissionId() const { return m_rewardMissionId; }
  uint32_t step() const { return m_step; }
  bool destroyed() const { return m_life.expired(); }
  bool dialogueOpen() const { return m_dialogueOpen; }
  bool rewardClaimed() const { return m_rewardClaimed; }
  bool walking() const { return m_walking; }
  const std::shared_ptr<platform::display::Sprite>& holder() const { return m_holder; }
  const std::shared_ptr<platform::display::DisplayObjectContainer>& map() const { return m_map; }
  const std::shared_ptr<platform::display::Sprite>& charHolder() const { return m_charHolder; }
  const std::vector<std::shared_ptr<platform::display::Sprite>>& spawnMarkers() const { return m_spawnMcs; }
  size_t spawnsLeft() const { return m_mapSpawns.size(); }
  bool spawnBattleRunning() const { return m_activeSpawn != nullptr; }
  const std::string& battleBg() const { return m_battleBg; }
  std::pair<double, double> authoredSize() const { return { m_authoredW, m_authoredH }; }
  const std::shared_ptr<QarvMissionObject>& missionObject() const { return m_mission; }
  // Uses a mission object of the caller's from now on, and in place of the movie's once the movie has come (tests of
  // script behaviour).
  void useMissionObject(std::shared_ptr<QarvMissionObject> mission) {
    if (destroyed()) return;
    m_missionOverride = mission;
    m_mission = std::move(mission);
  }
  // A click on the map at a point in map coordinates, and one displayed frame of the walk.
  void walkTo(platform::display::Point target);
  void onFrame();
  // A click on a spawn marker.
  void clickSpawn(const std::shared_ptr<platform::display::Sprite>& marker);

 private:
  QarvMission(main& shell, std::string id, std::string rewardId);
  void log(const std::string& text) const;
  template <class F>
  auto guarded(F f);

  // life
  void onMovieLoaded(const std::shared_ptr<platform::movie::Movie>& movie);
  void failSetup(const std::string& reason);
  void stopLoading();
  void startChain(const platform::Value& events);
  void runChain(const platform::Value& events, size_t from);
  void claimReward(platform::Value remaining);
  void onRewardClaimed(const platform::Value& reply);
  void end(bool openVillage);

  // maps
  void showMap(const platform::Value* event);
  std::shared_ptr<platform::display::DisplayObjectContainer> buildMap();
  void fitHolder();
  void placeFigure(const platform::Value& setting);
  void placeSpawnMarkers(double scale);
  bool testTriggers();
  void spawnCleared();
  void clearMap();

  // battles
  void startBattle(const platform::Value& event);

  std::weak_ptr<main> m_main;
  std::string m_missionId;
  std::shared_ptr<QarvMissionObject> m_mission;
  std::shared_ptr<QarvMissionObject> m_missionOverride;
  uint32_t m_step { 0 };
  std::shared_ptr<platform::display::Sprite> m_holder;
  std::shared_ptr<platform::display::DisplayObjectContainer> m_map;
  std::shared_ptr<CharacterModel> m_player;
  std::shared_ptr<platform::display::Sprite> m_charHolder;
  bool m_walking { false };
  std::string m_battleBg { DEFAULT_BATTLE_BG };
  std::shared_ptr<Battle> m_combat;
  bool m_singleMap { false };
  std::shared_ptr<platform::movie::Movie> m_item;
  std::shared_ptr<platform::display::DisplayObject> m_bgMc;
  double m_authoredW { AUTHORED_W }, m_authoredH { AUTHORED_H };
  std::shared_ptr<Combatant> m_defender;
  std::string m_rewardMissionId;
  bool m_dialogueOpen { false };
  std::optional<platform::Value> m_queuedEvents;
  bool m_rewardClaimed { false };
  platform::Value m_remaining;
  std::vector<std::shared_ptr<platform::Value>> m_mapSpawns;
  std::vector<std::shared_ptr<platform::display::Sprite>> m_spawnMcs;
  std::shared_ptr<platform::Value> m_activeSpawn;
  platform::display::Point m_clickPoint;
  std::vector<int> m_linkLatch;
  std::vector<std::string> m_npcLatch;
  double m_scale { 1 };

  std::shared_ptr<QarvMainAdapter> m_mainAdapter;
  std::shared_ptr<QarvBattleAdapter> m_battleAdapter;
  // The run's listeners and guarded callbacks; emptied when the run ends, which is what ends the run's life.
  std::shared_ptr<EventHandler> m_events = std::make_shared<EventHandler>();
  std::weak_ptr<const int> m_life = m_events->lifeToken();
  std::shared_ptr<QarvMovieLoad> m_load;
  platform::display::EventListenerId m_walkListener { 0 };
};

}  // namespace dw
