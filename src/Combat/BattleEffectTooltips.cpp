// The effect tooltips of the battle screen's unit holders, and the priming of the bodies when the bar is set up.
//
// Each player and enemy holder carries an info button (`btn_info`, else `btnEffectsTooltip`). While the pointer
// rests on it, the effect tooltip panel shows the unit's HP, CP and SP, the lead's seven live stats, and its buffs
// then its debuffs with the turns left; the panel re-reads the record every 200 ms, so it follows the battle.
#include <string>

#include "Combat/Battle.h"
#include "Combat/BattleLoader.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/EffectTooltipData.h"
#include "Combat/EffectsManager.h"
#include "Combat/EnemyModel.h"
#include "Combat/HealthManager.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/value/Value.h"
#include "shell/Tolvenhart.h"

namespace dw {

namespace {

DisplayObjectPtr childOf(const DisplayObjectPtr& parent, std::string_view name) {
  auto* container = platform::display::displayCast<DisplayObjectContainer>(parent.get());
  return container ? container->getChildByName(name) : nullptr;
}

// A clip or any clip below it with more than one frame plays; caching its picture would freeze it.
bool isAnimated(const DisplayObjectPtr& limb) { return BattleLoader::hasAnimatedDescendant(limb.get()); }

}  // namespace

// --- the record -----------------------------------------------------------------------------------------------

std::string Battle::formatStat(double value) { return EffectTooltipView::statText(value); }

int32_t Battle::displayDurationOf(const Value* record) { return EffectTooltipView::displayDuration(record); }

EffectTooltipData Battle::getEffectTooltipData(std::string_view side, int slot) {
  const auto& list = side == "character" ? character_team_players : enemy_team_players;
  const UnitPtr unit = slot >= 0 && static_cast<size_t>(slot) < list.size() ? list[static_cast<size_t>(slot)] : nullptr;
  // Bars and rows as the view builds them for any unit; the lead's live stats added here.
  EffectTooltipData data = EffectTooltipView::forUnit(unit.get(), false);
  if (unit && unit->effects_manager && unit->health_manager) {
    if (side == "character" && slot == 0) {
      data.stats = std::vector<std::pair<std::string, std::string>> {
        { "Agility", formatStat(unit->getAgility()) },
        { "Critical", formatStat(unit->getCriticalChance()) + "%" },
        { "Dodge", formatStat(unit->getDodgeRate()) + "%" },
        { "Purify", formatStat(unit->getPurify()) + "%" },
        { "Accuracy", formatStat(unit->getAccuracy()) + "%" },
        { "Combustion", formatStat(unit->getCombustionChance()) + "%" },
        { "Reactive Force", formatStat(unit->effects_manager->getReactiveForceChance(unit)) + "%" },
      };
    }
  }
  return data;
}

// --- binding --------------------------------------------------------------------------------------------------

DisplayObjectPtr Battle::resolveEffectInfoButton(const DisplayObjectPtr& holder) {
  if (auto info = childOf(holder, "btn_info")) return info;
  return childOf(holder, "btnEffectsTooltip");
}

// The loader switched the pointer off for the player holders and their children; the info button needs it back,
// while the body keeps taking none.
void Battle::restoreHolderMouse(const DisplayObjectPtr& holder) {
  auto* container = dynamic_cast<DisplayObjectContainer*>(holder.get());
  if (!container || container->mouseChildren()) return;
  container->setMouseChildren(true);
  if (auto body = container->getChildByName("charMc")) {
    body->setMouseEnabled(false);
    if (auto* bodyContainer = dynamic_cast<DisplayObjectContainer*>(body.get())) bodyContainer->setMouseChildren(false);
  }
}

void Battle::prepareEffectInfoButton(const DisplayObjectPtr& button) {
  if (!button) return;
  button->setVisible(true);
  button->setMouseEnabled(true);
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(button.get())) container->setMouseChildren(false);
  if (auto* sprite = dynamic_cast<platform::display::Sprite*>(button.get())) sprite->setButtonMode(true);
  if (auto* parent = button->parent()) parent->setChildIndex(button.get(), parent->numChildren() - 1);
}

void Battle::bindEffectTooltip(const DisplayObjectPtr& button, const std::string& side, int slot) {
  std::weak_ptr<Battle> weak = weakSelf();
  std::weak_ptr<DisplayObject> weakButton = button;
  wire(
      button,
      [weak, weakButton, side, slot] {
        auto self = weak.lock();
        auto target = weakButton.lock();
        if (!self || self->destroyed() || !target || !target->stage()) return;
        EffectTooltipView::captureArt(self.get());
        auto stage = std::static_pointer_cast<platform::display::Stage>(target->stage()->shared_from_this());
        EffectTooltipView::show(stage, self->getEffectTooltipData(side, slot),
                                [weak, side, slot]() -> std::optional<EffectTooltipData> {
                                  auto battle = weak.lock();
                                  if (!battle || battle->destroyed()) return std::nullopt;
                                  return battle->getEffectTooltipData(side, slot);
                                });
      },
      MouseEvent::ROLL_OVER);
  wire(
      button, [] { EffectTooltipView::hide(); }, MouseEvent::ROLL_OUT);
}

void Battle::setupBattleEffectTooltips() {
  for (int slot = 0; slot < BattleVars::TEAM_SIZE; ++slot) {
    const std::string n = std::to_string(slot);
    if (auto holder = part("charMc_" + n)) {
      if (auto button = resolveEffectInfoButton(holder)) {
        restoreHolderMouse(holder);
        prepareEffectInfoButton(button);
        bindEffectTooltip(button, "character", slot);
      }
    }
    // The enemy holder keeps its own pointer settings: it stays clickable for the target choice.
    if (auto holder = part("enemyMc_" + n)) {
      if (auto button = resolveEffectInfoButton(holder)) {
        prepareEffectInfoButton(button);
        bindEffectTooltip(button, "enemy", slot);
      }
    }
  }
}

void Battle::clearBattleEffectTooltips() {
  for (int slot = 0; slot < BattleVars::TEAM_SIZE; ++slot) {
    for (const char* prefix : { "charMc_", "enemyMc_" }) {
      auto holder = part(prefix + std::to_string(slot));
      for (const char* name : { "btn_info", "btnEffectsTooltip" })
        if (auto button = childOf(holder, name)) Tolvenhart::clearDynamicTooltip(button);
    }
  }
}

// --- priming --------------------------------------------------------------------------------------------------

void Battle::primeEffectsTooltipButtons() {
  for (const auto* list : { &character_team_players, &enemy_team_players }) {
    for (const UnitPtr& unit : *list) {
      if (!unit) continue;
      if (unit->effects_manager) unit->effects_manager->refreshBuffDebuffIcons();
      if (unit->health_manager && unit->health_manager->max_hp > 0) unit->health_manager->updateHealthBar();
    }
  }
}

void Battle::primeEnemyIdleAnimations() {
  for (size_t slot = 0; slot < enemy_team_players.size(); ++slot) {
    const UnitPtr& unit = enemy_team_players[slot];
    if (!unit) continue;
    if (auto* enemy = dynamic_cast<EnemyModel*>(unit.get())) {
      if (BattleVars::PVE_TURN_DEBUG) Log::debug("[PVE_TURN] primeEnemyIdleAnimations -> slot " + std::to_string(slot));
      enemy->startIdleAnimation();
    } else if (BattleVars::PVE_TURN_DEBUG) {
      Log::debug("[PVE_TURN] primeEnemyIdleAnimations: slot " + std::to_string(slot) +
                 " has no startIdleAnimation (model=" + unit->player_identification + ")");
    }
  }
}

void Battle::primeCharacterPartCache() {
  if (!BattleVars::CACHE_CHARACTER_PARTS) return;
  int cached = 0, skipped = 0;
  const std::pair<const char*, const std::vector<UnitPtr>*> sides[] = { { "player", &character_team_players },
                                                                        { "enemy", &enemy_team_players } };
  for (const auto& [team, list] : sides) {
    for (size_t slot = 0; slot < list->size(); ++slot) {
      if (!(*list)[slot]) continue;
      const DisplayObjectPtr body = childOf(getObjectHolder(team, static_cast<int>(slot)), "charMc");
      for (const char* name : CHARACTER_LIMBS) {
        auto limb = std::dynamic_pointer_cast<MovieClip>(childOf(body, name));
        if (!limb) continue;
        if (isAnimated(limb)) {
          ++skipped;
          if (BattleVars::CACHE_PARTS_DEBUG)
            Log::debug(std::string("[PARTCACHE] skip animated ") + name + " slot " + std::to_string(slot));
          continue;
        }
        // Drawn once untransformed: the picture is reused however the body moves, turns or scales.
        limb->setCacheAsBitmap(true);
        limb->setCacheAsBitmapMatrix(platform::display::Matrix {});
        ++cached;
      }
    }
  }
  if (BattleVars::CACHE_PARTS_DEBUG)
    Log::debug("[PARTCACHE] cached " + std::to_string(cached) + " limbs, skipped " + std::to_string(skipped) +
               " animated");
}

}  // namespace dw
