// The controls of the battle screen beside the action bar: the auto-battle switch, the world chat, gear bag and
// options openers (with the keyboard shortcuts off while one is open), the target choice by clicking an enemy, and
// the element stages of the jounin stage-4 battle.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "Combat/ActionsManager.h"
#include "Combat/AgilityBarManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleLoader.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleTimer.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/EnemyModel.h"
#include "Combat/HealthManager.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/Filters.h"
#include "platform/display/MovieClip.h"
#include "shell/main.h"

namespace dw {

// --- wiring -------------------------------------------------------------------------------------------------------

void Battle::wireControls() {
  // One listener per enemy holder. onTargetChange reads the slot from the names of the objects in
  // the event, so the holder's index is not captured here.
  for (int i = 0; i < BattleVars::TEAM_SIZE; ++i)
    if (auto holder = getObjectHolder("enemy", i))
      events().addListener(holder, EventHandler::CLICK, [this](Event& e) { onTargetChange(e); });
  wire("btn_WorldChat", [this] { openWorldChat(); });
  wire("btn_UI_Gear", [this] { onOpenGear(); });
  wire("btnOption", [this] { openSettings(); });
  if (part("btn_AutoBattle")) wire("btn_AutoBattle", [this] { toggleAutoBattle(); });
  updateAutoBattleButton();
}

// --- auto battle --------------------------------------------------------------------------------------------------

void Battle::toggleAutoBattle() {
  if (BattleVars::IS_TUTORIAL) {
    shell().getNotice("Auto Battle becomes available after the tutorial!");
    return;
  }
  if (!isAutoBattleAllowed()) {
    shell().getNotice("Auto Battle is not available in this mode.");
    return;
  }
  // The battle's flag is the one switched; the copy in Character is what goes along with the saved
  // client settings.
  BattleVars::AUTO_BATTLE = !BattleVars::AUTO_BATTLE;
  Character::auto_battle = BattleVars::AUTO_BATTLE;
  Character::saveClientSettings();
  updateAutoBattleButton();
  shell().showMessage(BattleVars::AUTO_BATTLE ? "Auto Battle: ON" : "Auto Battle: OFF");
  // Switching on in the middle of a turn must also serve the turn already open: if the character
  // at the bar has its action bar showing, it chooses its action at once. A pet, a hidden bar or a
  // stopped match leaves nothing to do here.
  if (!BattleVars::AUTO_BATTLE || !BattleVars::MATCH_RUNNING || !agility_bar_manager) return;
  const UnitPtr actor = getUnit(agility_bar_manager->ambush_team, agility_bar_manager->ambush_num);
  if (!actor || !actor->isCharacter() || !actor->actions_manager || !actor->actions_manager->action_bar) return;
  if (!actor->actions_manager->action_bar->visible()) return;
  actor->actions_manager->autoSelectAction();
}

// Called at wiring and after each switch, so the button follows the flag alone. Off sets an empty
// filter list, which takes away the glow that on has put there.
void Battle::updateAutoBattleButton() {
  auto button = part("btn_AutoBattle");
  if (!button) return;
  if (BattleVars::AUTO_BATTLE) {
    button->setAlpha(1);
    platform::display::GlowFilter glow;
    glow.color = AUTO_BATTLE_GLOW;
    glow.alpha = 0.85;
    glow.blurX = glow.blurY = 8;
    glow.strength = 2;
    glow.quality = 1;
    button->setFilters({ glow });
  } else {
    button->setAlpha(0.45);
    button->setFilters({});
  }
}

// --- screens opened over the battle -------------------------------------------------------------------------------

void Battle::openOverBattle(DisplayObjectPtr& field, const std::string& name, const Value& argument) {
  const UnitPtr lead = getUnit("player", 0);
  // Off before the screen is loaded, so keys typed into it do not trigger battle actions. Each way
  // out has to go through restoreKeyboard, including the failed load below.
  if (lead && lead->isCharacter() && lead->actions_manager) lead->actions_manager->disableKeyboardShortcuts();
  DisplayObjectPtr screen = shell().loadPanel(name, true, argument);
  field = screen;
  if (!screen) {
    restoreKeyboard();
    return;
  }
  // The listener holds the screen weakly, so that it does not keep alive the very object it waits
  // to see removed.
  std::weak_ptr<platform::display::DisplayObject> weakScreen = screen;
  events().addListener(screen, Event::REMOVED, [this, &field, weakScreen](Event& e) {
    auto opened = weakScreen.lock();
    // Only the removal of the screen itself counts, not an event whose target is another object,
    // such as a child of it.
    if (!opened || e.targetObject() != opened.get()) return;
    events().removeListener(opened.get(), Event::REMOVED);
    // The field may already hold a newer screen under the same name; that one must not be
    // forgotten when the older one goes.
    if (field == opened) field = nullptr;
    restoreKeyboard();
  });
}

void Battle::restoreKeyboard() {
  if (character_team_players.empty()) return;
  const UnitPtr lead = getUnit("player", 0);
  if (!lead || !lead->isCharacter() || !lead->actions_manager) return;
  const auto& bar = lead->actions_manager->action_bar;
  // Shortcuts come back only while the action bar is showing, so closing a screen outside the
  // player's choice does not enable them.
  if (bar && bar->visible()) lead->actions_manager->enableKeyboardShortcuts();
}

void Battle::openWorldChat() { openOverBattle(world_chat, "Panels.WorldChat"); }
void Battle::onOpenGear() { openOverBattle(gear, "Panels.Battle_UI_Gear"); }
// The options know by their argument that they lie over a battle: no change of character from there.
void Battle::openSettings() { openOverBattle(option, "Panels.UI_Option", Value { { "onBattle", true } }); }

void Battle::closeScreensOverBattle() {
  for (DisplayObjectPtr* field : { &world_chat, &gear, &option }) {
    // The field is emptied and the listener removed before the screen goes, so this closing does
    // not run the REMOVED handler and the keyboard is left as it is.
    DisplayObjectPtr screen = std::exchange(*field, nullptr);
    if (!screen) continue;
    events().removeListener(screen.get(), Event::REMOVED);
    if (auto opened = std::dynamic_pointer_cast<Screen>(screen))
      opened->destroy();
    else
      screen->removeFromParent();
  }
}

// --- target choice ------------------------------------------------------------------------------------------------

void Battle::onTargetChange(const Event& click) {
  const auto* bar = agility_bar_manager.get();
  // Clicks are ignored when the bar has stopped at a unit the player controls but the turn timer
  // is not running. While the bar runs they pass, so a target can be chosen ahead of the turn.
  if (bar && !bar->is_running && isMainPlayerOrControllable(bar->ambush_team, bar->ambush_num) &&
      !BattleTimer::isTurnTimerRunning())
    return;
  // Gives what follows the mark, or nothing when the mark is absent: "enemyMc_2" with "enemyMc_"
  // gives "2".
  auto after = [](const std::string& name, std::string_view mark) -> std::optional<std::string> {
    const auto at = name.find(mark);
    if (at == std::string::npos) return std::nullopt;
    return name.substr(at + mark.size());
  };
  const std::string clicked = click.targetObject() ? click.targetObject()->name() : "";
  const std::string listening = click.currentTargetObject() ? click.currentTargetObject()->name() : "";
  // The object clicked is tried first, then the one listening, with the limb mark before the
  // holder's. The first match decides the slot.
  std::optional<std::string> text = after(clicked, "limb_");
  if (!text) text = after(listening, "limb_");
  if (!text) text = after(listening, "enemyMc_");
  if (!text) return;
  const int32_t slot = platform::toInt(platform::Value(*text));
  const UnitPtr enemy = getUnit("enemy", slot);
  if (!enemy || !enemy->health_manager || enemy->health_manager->current_hp <= 0) return;
  // The master target is kept from any accepted click; the target of the current action changes
  // only while a controllable unit has the turn.
  BattleVars::MASTER_PLAYER_TARGET = slot;
  if (bar && !bar->is_running && isMainPlayerOrControllable(bar->ambush_team, bar->ambush_num))
    BattleVars::PLAYER_TARGET = slot;
  resetTargetArrows();
  showTargetArrow(BattleVars::MASTER_PLAYER_TARGET);
}

// --- jounin stage 4 -----------------------------------------------------------------------------------------------

void Battle::setRandomStage() {
  // Draws again until the element differs from the current one, so the stage always changes. The
  // list therefore needs at least one entry other than Character::stage_mode.
  std::string element;
  do {
    const auto index = static_cast<size_t>(std::floor(BattleVars::random() * battle_stages_fllw.size()));
    // With five entries a draw of 0.5 gives index 2; the min keeps a draw of exactly 1 at index 4
    // instead of past the end.
    element = battle_stages_fllw[std::min(index, battle_stages_fllw.size() - 1)];
  } while (element == Character::stage_mode);
  setStageBGTo(element);
}

void Battle::setStageBGTo(const std::string& element) {
  // Stored first, because setElementsForStage4 reads the element from here and the next
  // setRandomStage compares against it. Both work even when there is no background.
  Character::stage_mode = element;
  if (const auto& background = BattleLoader::bg_holder) {
    // Frame labels count from 1: the first element of the list shows "bg_1". An element not in the
    // list leaves the frame unchanged.
    for (size_t i = 0; i < battle_stages_fllw.size(); ++i)
      if (battle_stages_fllw[i] == element) background->gotoAndStop("bg_" + std::to_string(i + 1));
    auto inner = std::dynamic_pointer_cast<DisplayObjectContainer>(background->getChildByName("bgMC"));
    auto anim = inner ? std::dynamic_pointer_cast<MovieClip>(inner->getChildByName("anim")) : nullptr;
    if (BattleLoader::FREEZE_ANIMATED_BACKGROUND) {
      // Put on its last frame before everything is stopped and cached, so the still picture is the
      // end of the animation.
      if (anim) anim->gotoAndStop(anim->totalFrames());
      GF::stopAll(background.get());
      background->setCacheAsBitmap(true);
    } else if (anim) {
      std::weak_ptr<MovieClip> weak = anim;
      // Frame scripts count from 0, so a clip of 10 frames gets its stop at index 9 and plays once
      // without looping. The weak pointer keeps the clip from owning itself through its own
      // script.
      anim->addFrameScript(anim->totalFrames() - 1, [weak] {
        if (auto clip = weak.lock()) clip->stop();
      });
      anim->play();
    }
  }
  if (can_set_elements) setElementsForStage4();
}

void Battle::setElementsForStage4() {
  // From the first call on, each later setStageBGTo also passes its new element to the enemies.
  can_set_elements = true;
  for (int i = 0; i < BattleVars::TEAM_SIZE; ++i)
    if (auto enemy = std::dynamic_pointer_cast<EnemyModel>(getUnit("enemy", i)))
      enemy->setModes(Character::stage_mode, Character::stage_mode);
}

}  // namespace dw
