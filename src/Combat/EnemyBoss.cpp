// The display rules of big enemies: the stacking layers of the enemy holders, the limb body raised while it
// attacks, the stage's quality held low for heavy attacks, and bodies drawn from cached bitmaps.
#include <algorithm>
#include <exception>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/EnemyModel.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "shell/main.h"

namespace dw {

// --- stage quality ---------------------------------------------------------------------------------------------------

namespace {

// Lowers the shell's stage quality, remembering the former one in held; a quality already low is left as it is.
// A failure forgets the memory.
bool lowerQuality(std::optional<std::string>& held) {
  auto shell = BattleManager::getMain();
  if (!shell) return false;
  const std::string current = shell->displayQuality();
  // Returning here leaves held empty, so a later endLowQuality() has nothing to put back and the
  // stage stays low.
  if (current == EnemyModel::LOW_QUALITY) return false;
  try {
    held = current;
    shell->setDisplayQuality(EnemyModel::LOW_QUALITY);
    return true;
  } catch (const std::exception& e) {
    held.reset();
    Log::warning("EnemyModel", "lowQuality", e.what());
    return false;
  }
}

}  // namespace

// The remembered quality doubles as the flag for a hold in progress. A second start before the end
// returns at once, which keeps the low setting from being remembered as the one to restore.
void EnemyModel::beginLowQuality(std::string_view label) {
  if (!LOW_QUALITY_ENABLED || _qualityHeld) return;
  if (!LOW_QUALITY_ANIMS.contains(labelKey(player_identification, label).text())) return;
  lowerQuality(_qualityHeld);
}

void EnemyModel::endLowQuality(bool force) {
  // While the battle-long hold from primeLowQualityForBattle() stands, the end of a single attack
  // must not raise the quality; it takes force, as destroy() passes.
  if (_qualityBattleHold && !force) return;
  _qualityBattleHold = false;
  if (!_qualityHeld) return;
  if (auto shell = BattleManager::getMain()) shell->setDisplayQuality(*_qualityHeld);
  _qualityHeld.reset();
}

void EnemyModel::primeLowQualityForBattle() {
  auto b = BattleManager::getBattle();
  if (!LOW_QUALITY_ENABLED || !b) return;
  // One listed enemy anywhere in the enemy team is enough, and the unit this is called on then
  // carries the hold for the whole team.
  const bool listed = std::any_of(b->enemy_team_players.begin(), b->enemy_team_players.end(), [](const auto& unit) {
    auto enemy = std::dynamic_pointer_cast<EnemyModel>(unit);
    return enemy && enemy->player_team == "enemy" && LOW_QUALITY_ENEMIES.contains(enemy->player_identification);
  });
  if (!listed) return;
  if (!_qualityHeld) lowerQuality(_qualityHeld);
  _qualityBattleHold = true;
}

// --- battle layers ---------------------------------------------------------------------------------------------------

void EnemyModel::applyBattleLayers() {
  auto b = BattleManager::getBattle();
  if (!b) return;
  struct Entry {
    DisplayObject* holder;
    int layer;
    int index;
  };
  std::vector<Entry> entries;
  bool listed = false;
  for (const auto& unit : b->enemy_team_players) {
    auto enemy = std::dynamic_pointer_cast<EnemyModel>(unit);
    if (!enemy || enemy->player_team != "enemy") continue;
    auto holder = b->getObjectHolder("enemy", enemy->player_number);
    // Child indices are read and set on the battle itself, so a holder with another parent has no
    // place in this ordering.
    if (!holder || holder->parent() != b.get()) continue;
    // A key for one slot, such as "ene_98#2", wins over the plain id; with neither in the table
    // the slot number serves as the layer.
    const std::string slotKey = enemy->player_identification + "#" + std::to_string(enemy->player_number);
    int layer = enemy->player_number;
    if (auto found = BATTLE_LAYER.find(slotKey); found != BATTLE_LAYER.end()) {
      layer = found->second;
      listed = true;
    } else if (auto byId = BATTLE_LAYER.find(enemy->player_identification); byId != BATTLE_LAYER.end()) {
      layer = byId->second;
      listed = true;
    }
    entries.push_back({ holder.get(), layer, b->getChildIndex(holder.get()) });
  }
  // With no listed enemy, or with a single holder, the present stacking is left alone.
  if (!listed || entries.size() < 2) return;
  int top = 0;
  for (const Entry& e : entries) top = std::max(top, e.index);
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& c) { return a.layer < c.layer; });
  // Each holder in turn moves to the highest index that the group held, pushing the earlier ones
  // down, so the largest layer ends in front. Holders at 3, 5 and 6 with layers 2, 0 and 1 end at
  // 6, 4 and 5, and whatever lay above 6 stays above.
  for (const Entry& e : entries) b->setChildIndex(e.holder, top);
}

void EnemyModel::raiseLimbBody() {
  if (!RAISE_ON_ATTACK.contains(player_identification) || !object_mc) return;
  auto b = battle();
  auto* container = object_mc->parent();
  if (!b || !container || container->parent() != b.get()) return;
  auto remembered = raisedBody.lock();
  // The index is noted at the first raise only. A second raise before lowerRaisedBody() would
  // otherwise note the top place as the one to return to.
  if (!remembered || remembered->parent() != b.get()) {
    raisedBody = container->shared_from_this();
    raisedFrom = b->getChildIndex(container);
  }
  b->setChildIndex(container, b->numChildren() - 1);
}

void EnemyModel::lowerRaisedBody() {
  auto body = raisedBody.lock();
  auto b = BattleManager::getBattle();
  // Children may have left the battle since the raise, so the old index is capped at the last
  // valid one.
  if (body && b && body->parent() == b.get()) b->setChildIndex(body.get(), std::min(raisedFrom, b->numChildren() - 1));
  raisedBody.reset();
  raisedFrom = -1;
}

namespace {
// Goes down through filled containers until the depth limit and caches what it meets there, or any
// leaf before it, as one bitmap. The object passed in first is not cached itself, only its parts.
void cacheParts(DisplayObject* object, int depth) {
  auto* container = dynamic_cast<DisplayObjectContainer*>(object);
  if (!container) return;
  for (const auto& child : container->children()) {
    auto* inner = dynamic_cast<DisplayObjectContainer*>(child.get());
    if (inner && inner->numChildren() > 0 && depth < EnemyModel::CACHE_PARTS_DEPTH) {
      cacheParts(child.get(), depth + 1);
    } else {
      child->setCacheAsBitmap(true);
    }
  }
}
}  // namespace

void EnemyModel::primeCachedParts() {
  if (!CACHE_PARTS_ENEMIES.contains(player_identification) || !object_mc) return;
  cacheParts(object_mc.get(), 0);
}

}  // namespace dw
