/*
 * Runs the item bag opened during a battle, from listing the owned consumables to carrying out the
 * chosen one. The owned string is filtered and ordered into m_items, and the pager maps each
 * visible slot to a row of that list. A click puts the item's id and effect in m_cache and asks
 * the server; its acceptance leads to onUseItem, which spends the item, starts the effect and
 * closes the bag. m_using and m_cache together let one use go through at a time. The effects are
 * free functions that take the battle and the slot as arguments, because their delayed steps run
 * after the bag is destroyed.
 */
#include "Combat/Battle_UI_Gear.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Combat/ActionsManager.h"
#include "Combat/AgilityBarManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleTimer.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Managers/AmfManager.h"
#include "Managers/BattleAnimationEvent.h"
#include "Storage/Character.h"
#include "Storage/Library.h"
#include "Storage/OwnedList.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "components/GearSlots.h"
#include "components/LoadoutKit.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_SCREEN(Battle_UI_Gear::NAME, Battle_UI_Gear);

namespace {

// clang-format off
constexpr auto PARTS = gear::slotsThen<10>({
  { "btn_prev", Screen::Object, Screen::REQUIRED },
  { "btn_next", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "txt_page", Screen::Text, Screen::REQUIRED },
});
// clang-format on
DW_REGISTER_PARTS(Battle_UI_Gear::NAME, PARTS);

using loadout::child;

// Without a BATTLE_VARS object the answer is simply false, so callers need no test of their own.
bool huntBattle() {
  return BattleManager::BATTLE_VARS && BattleManager::BATTLE_VARS->BATTLE_MODE == BattleVars::DRAGON_HUNT_MATCH;
}

// The cast gives null when the shell's current combat is empty or is not a Battle.
std::shared_ptr<Battle> battleOf(main& shell) { return std::dynamic_pointer_cast<Battle>(shell.combat); }

}  // namespace

// --- rules ---------------------------------------------------------------------------------------------------------

std::vector<std::string> Battle_UI_Gear::captureScrollsFirst(const std::vector<std::string>& entries) {
  // A hunt takes precedence over the new year event. With neither, the list stays empty and the
  // entries come out in the order they went in.
  std::vector<std::string_view> first;
  if (huntBattle())
    first = { SEALING_SCROLL, SURE_SEALING_SCROLL };
  else if (Character::is_cny_event)
    first = { NEW_YEAR_SCROLL };
  auto isFirst = [&](const std::string& entry) {
    return std::find(first.begin(), first.end(), OwnedList::entryId(entry)) != first.end();
  };
  // Two passes keep the owned order inside each group. In a hunt, sushi, sealing scroll, run-away
  // item becomes sealing scroll, sushi, run-away item.
  std::vector<std::string> out;
  std::copy_if(entries.begin(), entries.end(), std::back_inserter(out), isFirst);
  std::copy_if(entries.begin(), entries.end(), std::back_inserter(out),
               [&](const std::string& e) { return !isFirst(e); });
  return out;
}

std::vector<std::string> Battle_UI_Gear::usableEntries(const std::string& owned) {
  if (owned.empty()) return {};
  const std::vector<std::string> usable = Library::getConsumableIds();
  std::vector<std::string> kept;
  // The match is on the id alone, but the whole entry is kept because the display later reads its
  // count with entryCount.
  for (const std::string& entry : OwnedList::split(owned))
    if (std::find(usable.begin(), usable.end(), OwnedList::entryId(entry)) != usable.end()) kept.push_back(entry);
  return captureScrollsFirst(kept);
}

// Percentages are rounded down: 15 percent of a maximum of 333 is 49.95 and gives 49. The
// "_number" names give a fixed amount whatever the maximum, and an unknown name gives 0, which
// recoverWithItem skips.
int32_t Battle_UI_Gear::recoverAmount(const Value& entry, int32_t maxHp, int32_t maxCp, int32_t maxSp) {
  const std::string name = platform::getString(entry, "name");
  const double recover = platform::getNumber(entry, "recover");
  auto share = [&](int32_t max) { return static_cast<int32_t>(std::floor(max * recover / 100)); };
  if (name == "hp_percent") return share(maxHp);
  if (name == "cp_percent") return share(maxCp);
  if (name == "sp_percent") return share(maxSp);
  if (name == "hp_number" || name == "cp_number" || name == "sp_number") return platform::toInt(recover);
  return 0;
}

// --- construction --------------------------------------------------------------------------------------------------

Battle_UI_Gear::Battle_UI_Gear(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  auto combat = battleOf(shell);
  m_combat = combat;
  // A negative ambush_num, or no battle at all, falls back to slot 0.
  m_slot = combat && combat->agility_bar_manager ? std::max(combat->agility_bar_manager->ambush_num, 0) : 0;
  build();
}

// The slot is stored as given; actingUnit and battle_items::unitAt test its range when a unit is
// needed.
Battle_UI_Gear::Battle_UI_Gear(main& shell, std::shared_ptr<Battle> combat, int slot)
    : Screen(shell, NAME, PARTS), m_combat(combat), m_slot(slot) {
  build();
}

void Battle_UI_Gear::build() {
  m_tooltip = ToolTip::getInstance();
  m_usable = Library::getConsumableIds();
  hideItems();
  // The drawn callback has to be in place before getUsableItemsAndUpdateDisplay calls show, since
  // nothing else in this class fills the page label and the slots.
  m_pager.attach(*this, { .previous = part("btn_prev"), .next = part("btn_next"), .drawn = [this] {
                           updatePageNumberDisplay();
                           displayUsableItems();
                         } });
  getUsableItemsAndUpdateDisplay();
  wire("btn_close", [this] { closePanel(); });
}

// --- the list and its pages ----------------------------------------------------------------------------------------

void Battle_UI_Gear::hideItems() {
  // The same slots serve every page, so the listeners of the previous drawing are taken off first;
  // otherwise they would pile up with each redraw. The targets are held weakly, and one that is
  // already gone is passed over.
  for (auto& [target, type] : m_slotListeners)
    if (auto t = target.lock()) events().removeListener(t.get(), type);
  m_slotListeners.clear();
  for (int i = 0; i < PAGE_SIZE; ++i) {
    auto slot = part<MovieClip>("item_" + std::to_string(i));
    slot->gotoAndStop(1);
    slot->setVisible(false);
    if (auto holder = child<DisplayObjectContainer>(slot, "iconMc.iconHolder")) holder->removeChildren();
    m_info[static_cast<size_t>(i)] = SlotInfo {};
  }
}

// The list is taken once, when the bag is built. It need not be refreshed after a use, because
// onUseItem closes the bag.
void Battle_UI_Gear::getUsableItemsAndUpdateDisplay() {
  m_items = usableEntries(Character::character_consumables);
  m_pager.show(m_items.size());
}

void Battle_UI_Gear::updatePageNumberDisplay() { part<TextField>("txt_page")->setText(m_pager.label()); }

void Battle_UI_Gear::changePagination(bool next) { m_pager.step(next); }

void Battle_UI_Gear::displayUsableItems() {
  hideItems();
  if (m_tooltip) m_tooltip->hide();
  const int level = platform::parseInt(Character::character_lvl);
  for (int n = 0; n < PAGE_SIZE; ++n) {
    // The pager turns the slot number into an index of m_items on the current page. No row means
    // the list has ended, and the remaining slots stay hidden as hideItems left them.
    const std::optional<size_t> row = m_pager.row(n);
    if (!row) break;
    const size_t at = *row;
    const std::string id(OwnedList::entryId(m_items[at]));
    const Library::Ptr record = Library::getItemInfo(id);
    // The tooltip texts are kept per slot, so toolTiponOver needs neither the row nor another
    // library lookup.
    m_info[static_cast<size_t>(n)] =
        SlotInfo { record->item_name.toString(), record->item_level.toString(), record->item_description.toString() };
    auto slot = part<MovieClip>("item_" + std::to_string(n));
    if (auto holder = child<DisplayObjectContainer>(slot, "iconMc.iconHolder")) {
      holder->removeChildren();
      Tolvenhart::loadIconSWF("consumables", id, holder, "icon");
    }
    auto listen = [&](const DisplayObjectPtr& target, std::function<void()> handler, std::string_view type) {
      // Only a listener that was really wired is recorded, so hideItems removes exactly what was
      // added here. A child absent from the art is skipped.
      if (target && wire(target, std::move(handler), type)) m_slotListeners.emplace_back(target, std::string(type));
    };
    listen(
        slot, [this, n] { toolTiponOver(n); }, MouseEvent::MOUSE_OVER);
    listen(
        slot, [this] { toolTiponOut(); }, MouseEvent::MOUSE_OUT);
    if (auto amount = child<TextField>(slot, "amtTxt"))
      amount->setText("x" + std::to_string(OwnedList::entryCount(m_items[at])));
    if (auto lvl = child<TextField>(slot, "lvlTxt")) lvl->setText(record->item_level.toString());
    slot->setVisible(true);
    auto use = child(slot, "btn_use");
    auto lock = child(slot, "lockMc");
    // An item of the character's own level is usable: at level 20 a level 20 item shows its use
    // button, while a level 21 item shows the lock and gets no click handler.
    const bool locked = record->item_level.toInt() > level;
    if (lock) lock->setVisible(locked);
    if (use) use->setVisible(!locked);
    if (!locked)
      listen(
          use, [this, n] { handleItemUse(n); }, MouseEvent::CLICK);
  }
}

// --- tooltips ------------------------------------------------------------------------------------------------------

void Battle_UI_Gear::toolTiponOver(int slotIndex) {
  if (!m_tooltip || slotIndex < 0 || slotIndex >= PAGE_SIZE) return;
  const SlotInfo& info = m_info[static_cast<size_t>(slotIndex)];
  // The bag's own stage comes first and the shell's is the fallback; with neither there is nowhere
  // to put the tooltip.
  Stage* on = stage();
  if (!on && shell().stage()) on = shell().stage().get();
  if (!on) return;
  on->addChild(m_tooltip);
  m_tooltip->setFollowMouse(true);
  m_tooltip->fixedWidth(Tolvenhart::ITEM_TOOLTIP_WIDTH);
  m_tooltip->multiLine(true);
  m_tooltip->show(info.name + "<br>(Item)<br><br>Level " + info.level + "<br><br>" + info.description);
}

void Battle_UI_Gear::toolTiponOut() {
  if (m_tooltip) m_tooltip->hide();
}

// --- using an item -------------------------------------------------------------------------------------------------

std::shared_ptr<Combatant> Battle_UI_Gear::actingUnit() const {
  // The battle is held weakly, so an open bag does not keep it alive, and a battle that has gone
  // gives no unit.
  auto combat = m_combat.lock();
  if (!combat || m_slot < 0 || m_slot >= static_cast<int>(combat->character_team_players.size())) return nullptr;
  return combat->character_team_players[static_cast<size_t>(m_slot)];
}

// Undoes what handleItemUse set up. m_using must be cleared or every later click would be ignored,
// and the bag must be shown again because it was hidden at the click.
void Battle_UI_Gear::refuse(std::string_view message, bool popup) {
  m_using = false;
  m_cache.reset();
  if (popup)
    shell().giveMessage(message);
  else
    shell().showMessage(message);
  setVisible(true);
}

void Battle_UI_Gear::handleItemUse(int slotIndex) {
  // While the server's answer is pending, a further click must not send a second request.
  if (m_using) return;
  const std::optional<size_t> at = m_pager.row(slotIndex);
  if (!at) return;
  // The bag is hidden before the checks, so each rejection below has to go through refuse, which
  // shows it again.
  setVisible(false);
  const std::string id(OwnedList::entryId(m_items[*at]));
  const Library::Ptr record = Library::getItemInfo(id);
  // These rules come before the server call, so an item that cannot work in this battle is never
  // spent. Sushi is bound to the hunt like the two sealing scrolls.
  if ((id == SEALING_SCROLL || id == SURE_SEALING_SCROLL || id == SUSHI) && !huntBattle())
    return refuse(SEAL_REFUSED, false);
  if (id == NEW_YEAR_SCROLL && !Character::is_cny_event) return refuse(NEW_YEAR_REFUSED, false);
  BattleAnimationEvent event(BattleAnimationEvent::ITEM_USE, id);
  dispatchEvent(event);
  if (destroyed()) return;  // a listener may have closed the bag
  // The reply comes later, so id and effect are kept apart from the list; onUseItem reads only
  // this cache.
  m_cache = Cache { id, record->effect.toValue() };
  m_using = true;
  // With no server connection object the item takes effect at once.
  if (!shell().amf_manager) return onUseItem();
  // The session key comes first in this call; a refusal shows the server's words in the bag's popup.
  call(
      "CharacterService.useBattleItem", Value::array({ Character::sessionkey, Character::char_id, id }),
      [this](const Reply&) { onUseItem(); },
      Call { .cover = false, .session = Session::None, .refused = [this](const Reply& reply) {
              refuse(reply.message(), true);
            } });
}

void Battle_UI_Gear::onUseItem() {
  // The cache is empty after a refusal or teardown, so a reply that arrives then spends nothing.
  if (!m_cache) return;
  // Emptying the cache in the same step as reading it means that a second call stops at the test
  // above, and one click yields one effect.
  const Cache used = *std::exchange(m_cache, std::nullopt);
  m_using = false;
  auto combat = m_combat.lock();
  // Running away skips this block: onRunWithItem plays its own animation and hides the action bar
  // after the delay.
  if (used.id != RUN_AWAY) {
    if (auto unit = actingUnit()) {
      unit->playAnimation("item");
      if (unit->actions_manager) unit->actions_manager->setActionBarVisible(false);
    }
    if (m_tooltip) m_tooltip->hide();
    BattleTimer::stopTurnTimer();
  }
  // The run-away item is spent like any other.
  Character::removeConsumables(used.id, 1);
  // The effect gets local copies rather than the bag's fields, so closing the bag straight
  // afterwards does not disturb its delayed steps.
  battle_items::takeEffect(combat, m_slot, used.id, used.effect);
  closePanel();
}

// --- closing -------------------------------------------------------------------------------------------------------

void Battle_UI_Gear::closePanel() {
  // Closing twice is harmless: the second call ends here.
  if (destroyed()) return;
  for (int i = 0; i < PAGE_SIZE; ++i)
    if (auto holder = child<DisplayObjectContainer>(part("item_" + std::to_string(i)), "iconMc.iconHolder"))
      holder->removeChildren();
  // The battle's reference is dropped before destroy, so that the battle does not go on pointing
  // at a destroyed bag.
  if (auto combat = m_combat.lock(); combat && combat->gear) {
    combat->gear = nullptr;
    removeFromParent();
  }
  destroy();
}

void Battle_UI_Gear::teardown() {
  Log::debug("Battle_UI_Gear", "destroyed");
  // The icons are removed here as well as in closePanel, because the screen can be destroyed
  // without passing through that method.
  for (int i = 0; i < PAGE_SIZE; ++i)
    if (auto holder = child<DisplayObjectContainer>(part("item_" + std::to_string(i)), "iconMc.iconHolder"))
      holder->removeChildren();
  m_items.clear();
  m_usable.clear();
  m_cache.reset();
  if (m_tooltip) m_tooltip->hide();
  m_tooltip.reset();
  m_slotListeners.clear();
}

// --- the item's effect after the bag --------------------------------------------------------------------------------

namespace battle_items {

namespace {

// Makes the same range test as actingUnit, but on a battle passed in, so it also works once the
// bag is gone.
std::shared_ptr<Combatant> unitAt(const std::shared_ptr<Battle>& combat, int slot) {
  if (!combat || slot < 0 || slot >= static_cast<int>(combat->character_team_players.size())) return nullptr;
  return combat->character_team_players[static_cast<size_t>(slot)];
}

// A delayed step on the battle screen: cancelled with the screen, never run on a battle that is gone.
void later(const std::shared_ptr<Battle>& combat, int64_t ms,
           std::function<void(const std::shared_ptr<Battle>&)> step) {
  if (!combat) return;
  // A shared pointer inside the callback would let the battle's own timer keep the battle alive.
  std::weak_ptr<Battle> weak = combat;
  combat->scheduleTimeout(ms, [weak, step = std::move(step)] {
    if (auto b = weak.lock(); b && !b->destroyed()) step(b);
  });
}

}  // namespace

// An entry with "recover" restores points at once; any other entry is handed to the effects
// manager as a buff or debuff. One item can mix both kinds, and they are applied in list order.
void recoverWithItem(Combatant& unit, const Value& effect) {
  if (!effect.is_array() || !unit.health_manager) return;
  HealthManager& health = *unit.health_manager;
  for (const Value& entry : effect) {
    if (platform::has(entry, "recover")) {
      const std::string name = platform::getString(entry, "name");
      int32_t amount = Battle_UI_Gear::recoverAmount(entry, health.max_hp, health.max_cp, health.max_sp);
      if (amount <= 0) continue;
      // A prefix test, so "hp_percent" and "hp_number" are both treated as health.
      const bool hp = name.rfind("hp_", 0) == 0;
      if (unit.effects_manager) amount = unit.effects_manager->increaseRecoverByEffects(amount, hp ? "hp" : "cp");
      if (hp)
        health.addHealth(amount, "HealMC ");
      else if (name.rfind("cp_", 0) == 0)
        health.addCP(amount);
      else
        health.addSP("Recover SP +", amount);
      continue;
    }
    if (!unit.effects_manager) continue;
    Value record = entry;
    // Only the exact type "Buff" adds a buff; a missing or different type ends up as a debuff.
    if (platform::getString(entry, "type") == "Buff")
      unit.effects_manager->addBuff(record);
    else
      unit.effects_manager->addDebuff(record);
  }
}

void onRunWithItem(const std::shared_ptr<Battle>& combat, int slot) {
  // A missing unit skips only the animation and the class change; the battle is still ended below.
  if (auto unit = unitAt(combat, slot)) {
    unit->playAnimation("smoke");
    if (BattleManager::BATTLE_VARS && BattleManager::BATTLE_VARS->BATTLE_MODE == BattleVars::EXAM_MATCH)
      Character::character_class = std::nullopt;
    if (unit->actions_manager) unit->actions_manager->setActionBarVisible(false);
  }
  // The game modes are reset before battleRewards is called with the "Run" result.
  if (auto battle = BattleManager::getBattle()) {
    battle->resetGameModes();
    if (auto m = BattleManager::getMain()) m->battleRewards("0", "0", Value("Run"), false);
  }
}

void takeEffect(const std::shared_ptr<Battle>& combat, int slot, const std::string& id, const Value& effect) {
  // This branch may come before the null test because later itself does nothing without a battle.
  if (id == Battle_UI_Gear::RUN_AWAY) {
    return later(combat, Battle_UI_Gear::RUN_MS, [slot](const std::shared_ptr<Battle>& b) { onRunWithItem(b, slot); });
  }
  if (!combat) return;
  if (id == Battle_UI_Gear::SEALING_SCROLL || id == Battle_UI_Gear::SURE_SEALING_SCROLL ||
      id == Battle_UI_Gear::NEW_YEAR_SCROLL) {
    main* m = BattleManager::getMain().get();
    // The sure scroll short-circuits the test, so checkSealEnemy is not called for it. The other
    // two scrolls depend on its result.
    if (id == Battle_UI_Gear::SURE_SEALING_SCROLL || combat->checkSealEnemy()) {
      if (m) m->showMessage("Capture Success!");
      // Both delays count from this same moment, so CAPTURE_DEAD_MS has to stay below CAPTURE_MS
      // for preCaptureEnemy to run before captureEnemy.
      later(combat, Battle_UI_Gear::CAPTURE_DEAD_MS, [](const std::shared_ptr<Battle>& b) { b->preCaptureEnemy(); });
      later(combat, Battle_UI_Gear::CAPTURE_MS, [](const std::shared_ptr<Battle>& b) { b->captureEnemy(); });
    } else {
      if (m) m->showMessage("Capture failed, try again");
      // A failed capture still uses up the action: the battle goes on with startRun once the
      // message has had its time.
      later(combat, Battle_UI_Gear::CAPTURE_FAILED_MS,
            [](const std::shared_ptr<Battle>&) { BattleManager::startRun(); });
    }
    return;
  }
  if (id == Battle_UI_Gear::SUSHI) {
    // The scan panel first, after its step; then the sushi's recovery. The turn goes on once, when the player
    // closes the scan panel.
    later(combat, Battle_UI_Gear::SUSHI_MS, [slot, effect](const std::shared_ptr<Battle>& b) {
      b->showPercentageHpOfEnemy();
      if (auto unit = unitAt(b, slot)) recoverWithItem(*unit, effect);
      auto panel = b->art()->getChildByPath("sushiMc");
      // If the panel is absent or did not open, the player has nothing to close, so the turn is
      // moved on from here.
      if (!panel || !panel->visible()) BattleManager::startRun();
    });
    return;
  }
  auto unit = unitAt(combat, slot);
  // Ordinary items recover immediately; only the continuation of the battle waits, for
  // RECOVERED_MS.
  if (unit) recoverWithItem(*unit, effect);
  if (unit)
    later(combat, Battle_UI_Gear::RECOVERED_MS, [](const std::shared_ptr<Battle>&) { BattleManager::startRun(); });
}

}  // namespace battle_items

}  // namespace dw
