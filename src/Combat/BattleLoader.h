#pragma once
// Turns the two identifier lists of a battle into units, one slot at a time, and fetches the battle's background.
// One loader is held by the facade (BattleManager::BATTLE_LOADER) and reused for every battle.
//
// The unit kind comes from the identifier: on the player side "char_" makes a character, "npc_" an allied NPC and
// anything else an enemy fighting for the player; on the enemy side "char_" makes a character and anything else
// (an "npc_" identifier too) an enemy. The kinds register their makers in `makers`; each unit loads its own movie or
// record, places its body in its holder (Battle::placeUnit) and schedules the next step of its side through the
// facade. The loader never stalls the chain: a kind with no maker, a unit that reports a failed load
// (Battle::unitLoadFailed), and a unit that has not handed the chain on within UNIT_LOAD_TIMEOUT_MS each end the
// load with a notice.
//
// The background is the movie mission/<BATTLE_BACKGROUND> from the shell's battle queue; its clip named BG_Linkage
// is shown frozen on its first frame in the screen's bgHolder. When the background is asked for again before an
// earlier request arrived, only the latest request is shown.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "platform/loader/AssetLoader.h"
#include "platform/runtime/Runtime.h"

namespace dw {

class Combatant;

class BattleLoader {
 public:
  // Longer than the call layer's own time-out, so a slow reply that still comes is not cut short.
  static constexpr int64_t UNIT_LOAD_TIMEOUT_MS = 45000;
  static constexpr double BACKGROUND_WIDEN = 100;
  static constexpr const char* BACKGROUND_FOLDER = "mission/";

  // Makes a unit of one kind for (side "player" or "enemy", slot, identifier); none when it cannot.
  using Maker =
      std::function<std::shared_ptr<Combatant>(const std::string& side, int slot, const std::string& identifier)>;
  struct Makers {
    Maker character, npc, enemy;
  };
  static inline Makers makers;

  static inline std::string BG_Linkage { "BattleBG" };
  static inline bool FREEZE_ANIMATED_BACKGROUND { true };
  // The background clip of the jounin exam stage 4 battle, whose labelled frames the stage switches between.
  static inline std::shared_ptr<platform::display::MovieClip> bg_holder;

  BattleLoader() = default;
  ~BattleLoader();

  void loadPlayerTeam(int slot = 0);
  void loadEnemyTeam(int slot = 0);
  void loadBackground();
  // The screen's starting state: the interface and every holder hidden, the counters and texts filled in.
  void hideEverything();
  void clearLoadedBackground();
  void destroy();
  // The clip or any clip within it has more than one frame.
  static bool hasAnimatedDescendant(const platform::display::DisplayObject* clip);

  const std::shared_ptr<platform::display::DisplayObject>& backgroundMC() const { return m_backgroundMC; }

 private:
  void buildUnit(const std::string& side, int slot, const std::string& identifier);
  void onBackgroundLoaded(uint64_t request, const std::string& key);
  void stopBackgroundLoad();

  std::shared_ptr<platform::display::DisplayObject> m_backgroundMC;
  std::shared_ptr<platform::LoaderQueue> m_bgQueue;
  platform::LoaderQueue::ListenerToken m_bgComplete { 0 }, m_bgError { 0 };
  uint64_t m_bgRequest { 0 };
  std::string m_bgKey;
  platform::TimerId m_watchdog { 0 };
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace dw
