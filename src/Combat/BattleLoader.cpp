/*
 * Builds a battle's units as a chain of slots, player side first and then enemy side, and loads
 * the background on a separate path. Each step call stops the watchdog of the step before, then
 * either builds the unit of its slot through buildUnit or, past the end of the list, finishes the
 * side. The background passes through the shell's "combat" queue, and its listeners, key and
 * request number keep a replaced request from being shown. Both paths look up the current battle
 * again when they resume, since it may have been destroyed meanwhile.
 */
#include "Combat/BattleLoader.h"

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Storage/Character.h"
#include "Storage/SkillBuffs.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/movie/Movie.h"
#include "shell/main.h"

namespace dw {

using platform::display::Shape;

BattleLoader::~BattleLoader() {
  *m_alive = false;
  // The queue's listeners capture this loader, so they have to be removed before its members are
  // gone.
  stopBackgroundLoad();
}

// --- units ------------------------------------------------------------------------------------------------------

namespace {

// The effect rows of every skill a character of the battle owns (its jutsu, talents and senjutsu), given their
// defaults while the battle loads rather than at the first cast of each, in the middle of a turn. A read is all it
// takes: a row gets its defaults in place once, the same as at any later first read, and a row the catalogue puts
// later is a new row that gets them at its own first read.
void readSkillEffectRows(const Battle& battle) {
  for (const auto* side : { &battle.character_team_players, &battle.enemy_team_players })
    for (const auto& unit : *side) {
      if (!unit || !unit->character_manager) continue;
      const CharacterManager& manager = *unit->character_manager;
      // Equipped skills are plain ids, while the owned entries below are cut at the colon: "ab:3"
      // gives "ab". An entry without a colon is read whole, since substr then runs to the end.
      for (const std::string& id : manager.getEquippedSkills()) SkillBuffs::effectRows(id);
      // Owned entries are "id:level".
      for (const auto& owned : { manager.getTalentsSkills(), manager.getSenjutsuSkills() })
        for (const std::string& entry : owned)
          SkillBuffs::effectRows(std::string_view(entry).substr(0, entry.find(':')));
    }
}

}  // namespace

// Being called for a slot means the previous unit has handed the chain on, so its watchdog is
// cleared first. With two players, slots 0 and 1 build units, and slot 2 marks the side loaded and
// starts the enemy side.
void BattleLoader::loadPlayerTeam(int slot) {
  auto battle = BattleManager::getBattle();
  if (!battle || battle->destroyed() || !BattleManager::BATTLE_VARS) return;
  battle->clearTimeout(m_watchdog);
  m_watchdog = 0;
  const auto& team = BattleManager::BATTLE_VARS->PLAYER_TEAM;
  if (static_cast<int>(team.size()) <= slot) {
    BattleVars::PLAYER_TEAM_LOADED = true;
    BattleManager::loadEnemyTeam(0);
    return;
  }
  buildUnit("player", slot, team[static_cast<size_t>(slot)]);
}

void BattleLoader::loadEnemyTeam(int slot) {
  auto battle = BattleManager::getBattle();
  if (!battle || battle->destroyed() || !BattleManager::BATTLE_VARS) return;
  battle->clearTimeout(m_watchdog);
  m_watchdog = 0;
  const auto& team = BattleManager::BATTLE_VARS->ENEMY_TEAM;
  if (static_cast<int>(team.size()) <= slot) {
    // The preparation comes before ENEMY_TEAM_LOADED is set, so code that waits for the flag finds
    // it done.
    readSkillEffectRows(*battle);
    battle->prepareFollowUpRecords();
    battle->keepFollowUpMovies();
    BattleVars::ENEMY_TEAM_LOADED = true;
    if (Character::is_jounin_stage_4) battle->setElementsForStage4();
    return;
  }
  buildUnit("enemy", slot, team[static_cast<size_t>(slot)]);
}

// Picks the maker by searching for the marker anywhere in the identifier, with "char_" tested
// first, so an identifier holding both markers makes a character. The finished unit is stored
// under its slot.
void BattleLoader::buildUnit(const std::string& side, int slot, const std::string& identifier) {
  auto battle = BattleManager::getBattle();
  const bool player = side == "player";
  const Maker* maker = &makers.enemy;
  const char* kind = "enemy";
  if (identifier.find("char_") != std::string::npos) {
    maker = &makers.character;
    kind = "character";
  } else if (player && identifier.find("npc_") != std::string::npos) {
    maker = &makers.npc;
    kind = "NPC";
  }
  // Calling an empty std::function would throw, so a kind without a maker is reported here, before
  // a watchdog is armed.
  if (!*maker) {
    battle->unitLoadFailed(identifier, std::string("is a kind of unit (") + kind + ") this client cannot field yet");
    return;
  }
  // Armed before the unit is made: a unit that hands the chain on at once clears it again.
  std::weak_ptr<Battle> weak = battle;
  // The timer holds the battle weakly, so a pending time-out does not keep a finished battle
  // alive.
  m_watchdog = battle->scheduleTimeout(UNIT_LOAD_TIMEOUT_MS, [weak, identifier] {
    if (auto b = weak.lock()) b->unitLoadFailed(identifier, "did not arrive in time");
  });
  // The maker may hand the chain on before it returns, and the next slot then arms its own timer.
  // If this slot armed timer 7 and m_watchdog is 8 afterwards, the comparison below leaves the
  // newer timer running.
  const platform::TimerId armed = m_watchdog;
  std::shared_ptr<Combatant> unit = (*maker)(side, slot, identifier);
  // Making the unit can run code that destroys the battle; the unit is then dropped instead of
  // being stored.
  if (battle->destroyed()) return;
  if (!unit) {
    if (m_watchdog == armed) battle->clearTimeout(m_watchdog);
    battle->unitLoadFailed(identifier, "could not be made");
    return;
  }
  // Stored by index rather than appended, because slots can finish out of order. If slot 0's maker
  // builds slot 1 before returning, slot 1 grows the list to two with a null at 0, which slot 0
  // then fills. Readers of the list must therefore expect null entries.
  auto& list = player ? battle->character_team_players : battle->enemy_team_players;
  if (list.size() <= static_cast<size_t>(slot)) list.resize(static_cast<size_t>(slot) + 1);
  list[static_cast<size_t>(slot)] = std::move(unit);
}

// --- background -------------------------------------------------------------------------------------------------

void BattleLoader::stopBackgroundLoad() {
  // Does nothing without a request under way, so it can be called repeatedly. The listeners go
  // before the item, so removing the item cannot call back into this loader.
  if (!m_bgQueue) return;
  m_bgQueue->removeListener(m_bgComplete);
  m_bgQueue->removeListener(m_bgError);
  if (!m_bgKey.empty()) m_bgQueue->remove(m_bgKey);
  m_bgQueue = nullptr;
  m_bgKey.clear();
}

void BattleLoader::loadBackground() {
  auto shell = BattleManager::getMain();
  if (!shell || !BattleManager::BATTLE_VARS) return;
  stopBackgroundLoad();
  auto queue = shell->getLoader("combat");
  if (!queue) return;
  // The growing number gives each request its own key, "battle_bg_1" and then "battle_bg_2", so
  // events of an earlier request do not match.
  const uint64_t request = ++m_bgRequest;
  const std::string key = "battle_bg_" + std::to_string(request);
  // Set before the item is added, because onBackgroundLoaded ignores a completion while m_bgQueue
  // is null.
  m_bgQueue = queue;
  m_bgKey = key;
  std::weak_ptr<bool> alive = m_alive;
  // The listener hears about every item of the queue, so events without an item or with another
  // key are passed over.
  m_bgComplete = queue->addListener(platform::LoaderEventKind::ItemComplete,
                                    [this, alive, request, key](const platform::LoaderEvent& event) {
                                      if (alive.expired() || !event.item || event.item->key != key) return;
                                      onBackgroundLoaded(request, key);
                                    });
  m_bgError =
      queue->addListener(platform::LoaderEventKind::Error, [this, alive, key](const platform::LoaderEvent& event) {
        if (alive.expired() || !event.item || event.item->key != key) return;
        Log::warning(this, "loadBackground", "the background did not load: " + key);
        stopBackgroundLoad();
      });
  platform::LoadOptions options;
  options.key = key;
  queue->add(BACKGROUND_FOLDER + BattleManager::BATTLE_VARS->BATTLE_BACKGROUND + ".dwm", options);
  queue->start();
}

void BattleLoader::onBackgroundLoaded(uint64_t request, const std::string& key) {
  // Only the latest request is shown; an older one that arrives late is dropped.
  if (request != m_bgRequest || !m_bgQueue) return;
  auto queue = m_bgQueue;
  // The content is taken before stopBackgroundLoad, which removes the item from the queue. The key
  // refers to the listener's own copy, so it is not used after the listener is removed.
  const std::string bytes = queue->takeContent(key);
  stopBackgroundLoad();
  auto movie = platform::movie::Movie::load(bytes);
  if (!movie) {
    Log::warning(this, "loadBackground", "the background movie is unreadable: " + movie.error);
    return;
  }
  // The old picture is cleared only once the new movie has been read; a failed load or an
  // unreadable movie leaves it in place.
  clearLoadedBackground();
  DisplayObjectPtr clip = movie.movie->make(BG_Linkage);
  if (!clip) {
    Log::warning(this, "loadBackground", "the background movie has no " + BG_Linkage);
    return;
  }
  if (auto mc = std::dynamic_pointer_cast<MovieClip>(clip)) mc->gotoAndStop(1);
  clip->setWidth(clip->width() + BACKGROUND_WIDEN);
  if (Character::is_jounin_stage_4) bg_holder = std::dynamic_pointer_cast<MovieClip>(clip);
  // With the freeze flag set, every background is stopped and cached. With it off, only one
  // without animated clips is, as a cached bitmap suits a picture that does not change.
  if (FREEZE_ANIMATED_BACKGROUND || !hasAnimatedDescendant(clip.get())) {
    GF::stopAll(clip.get());
    clip->setCacheAsBitmap(true);
  }
  // A solid black backdrop behind the picture.
  if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(clip)) {
    auto backdrop = std::make_shared<Shape>();
    // Measured in the clip's own coordinates, because the backdrop becomes its child and is
    // widened along with it. Index 0 puts it behind the other children.
    const auto bounds = clip->getBounds(clip.get());
    backdrop->graphics().beginFill(0x000000, 1);
    backdrop->graphics().drawRect(bounds.x, bounds.y, bounds.width, bounds.height);
    backdrop->graphics().endFill();
    container->addChildAt(backdrop, 0);
  }
  // Kept even when the battle has ended, so that clearLoadedBackground can still take the clip
  // apart.
  m_backgroundMC = clip;
  auto battle = BattleManager::getBattle();
  if (!battle || battle->destroyed()) return;
  if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(battle->part("bgHolder"))) holder->addChild(clip);
  if (Character::is_jounin_stage_4) battle->setRandomStage();
}

// Empties the whole bgHolder, not just the loaded clip, then the clip itself. Without a loaded
// background the holder is left untouched.
void BattleLoader::clearLoadedBackground() {
  if (!m_backgroundMC) return;
  auto battle = BattleManager::getBattle();
  if (battle)
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(battle->part("bgHolder")))
      holder->removeChildren();
  m_backgroundMC->setCacheAsBitmap(false);
  if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(m_backgroundMC)) container->removeChildren();
  m_backgroundMC = nullptr;
}

// Descends through MovieClip children only and stops at the first with more than one frame. A null
// or another type of object counts as not animated.
bool BattleLoader::hasAnimatedDescendant(const DisplayObject* clip) {
  auto* mc = dynamic_cast<const MovieClip*>(clip);
  if (!mc) return false;
  if (mc->totalFrames() > 1) return true;
  for (const DisplayObjectPtr& child : mc->children())
    if (dynamic_cast<const MovieClip*>(child.get()) && hasAnimatedDescendant(child.get())) return true;
  return false;
}

void BattleLoader::destroy() {
  stopBackgroundLoad();
  // Moving the number on makes a completion of an earlier request fail the check in
  // onBackgroundLoaded.
  ++m_bgRequest;
  if (bg_holder) bg_holder->removeChildren();
  clearLoadedBackground();
  bg_holder = nullptr;
  // The name is left empty, not set back to its default, so a new one must be in place before the
  // next background arrives.
  BG_Linkage.clear();
}

// --- the hidden starting state ----------------------------------------------------------------------------------

void BattleLoader::hideEverything() {
  auto battle = BattleManager::getBattle();
  if (!battle) return;
  auto hide = [&](std::string_view path) {
    if (auto part = battle->part(path)) part->setVisible(false);
  };
  // A container is switched off together with its children, which could otherwise still receive
  // the mouse.
  auto ignoreMouse = [&](std::string_view path) {
    if (auto part = battle->part(path)) {
      part->setMouseEnabled(false);
      if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(part)) container->setMouseChildren(false);
    }
  };
  for (const char* path :
       { "char_hpcp", "atbBar", "btn_UI_Gear", "sushiMc", "actionBar.enemyMcInfo_0", "actionBar.enemyMcInfo_1",
         "actionBar.enemyMcInfo_2", "actionBar", "actionBar1", "actionBar2", "atk_turnTimerTxt", "totalDamageHint" })
    hide(path);

  // The temporary recruits count if there are any, otherwise the regular ones: one regular recruit
  // alone shows "1/2".
  const size_t recruits = !Character::temp_recruit_ids.empty() ? Character::temp_recruit_ids.size()
                                                               : Character::character_recruit_ids.size();
  if (auto counter = std::dynamic_pointer_cast<TextField>(battle->part("rekrut")))
    counter->setText(std::to_string(recruits) + "/2");
  if (auto version = std::dynamic_pointer_cast<TextField>(battle->part("versionTxt"))) {
    std::string build = Character::build_num;
    // Seven is the length of "Public ", so "Public 1.2" shows as "1.2".
    if (const size_t at = build.find("Public "); at != std::string::npos) build.erase(at, 7);
    version->setText(build);
  }
  // Both conditions must hold: level 81 at rank 5 skips this block. The action bar is already
  // hidden as a whole; hiding its buttons separately keeps them hidden once the bar is shown.
  if (Character::intOf(Character::character_lvl) <= 80 && Character::intOf(Character::character_rank) < 8) {
    for (const char* path :
         { "senjutsuTransition", "actionBar.btn_senjutsu", "actionBar.btn_ninjutsu", "char_hpcp.btn_activate_senjutsu",
           "char_hpcp.txt_sp", "char_hpcp.spBar", "char_hpcp.spBarBg", "char_hpcp.spIcon" })
      hide(path);
    if (auto panel = battle->part("char_hpcp.black_bg")) panel->setHeight(38.45);
  }
  ignoreMouse("bgHolder");
  for (int i = 0; i < BattleVars::TEAM_SIZE; ++i) {
    const std::string n = std::to_string(i);
    for (const std::string& name :
         { "charMc_" + n, "charPetMc_" + n, "enemyMc_" + n, "enemyPetMc_" + n, "scrollDisplayMc_" + n })
      hide(name);
    // The enemyMc_ holders are hidden above but left out here, so their mouse handling stays as it
    // was.
    for (const std::string& name : { "charMc_" + n, "charPetMc_" + n, "enemyPetMc_" + n, "scrollDisplayMc_" + n })
      ignoreMouse(name);
  }
}

}  // namespace dw
