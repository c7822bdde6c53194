/*
 * Draws one unit's health onto the clips of the battle screen. A fill writes the name plate, takes
 * over values carried from an earlier battle, then scales the bar and fills the status panel; a
 * redraw after a change touches the bar and, for the local player's unit, the panel's figures and
 * sage button. Both paths end in drawShields, which lays the shield overlays over the HP bars.
 * Clips found on the redraw path are remembered in the health manager's drawn_parts, so frequent
 * changes need not search the display tree again. A missing clip is passed over, so a screen
 * without some part still draws the rest.
 */
#include "Combat/HealthDisplay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleTimer.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "Storage/data/JoinedText.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/EventHandler.h"
#include "platform/display/Filters.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

using platform::display::Shape;

namespace {

using DisplayObjectPtr = platform::display::DisplayObjectPtr;

// Null when the parent is no container, so lookups can be chained without a test at every step.
DisplayObjectPtr childOf(const DisplayObjectPtr& parent, std::string_view name) {
  auto container = platform::display::displayCast<DisplayObjectContainer>(parent);
  return container ? container->getChildByName(name) : nullptr;
}

std::shared_ptr<TextField> textOf(const DisplayObjectPtr& parent, std::string_view name) {
  return platform::display::displayCast<TextField>(childOf(parent, name));
}

void setText(const DisplayObjectPtr& parent, std::string_view name, const std::string& text) {
  if (auto field = textOf(parent, name)) field->setText(text);
}

std::string text(const Value& record, std::string_view key) { return platform::toString(platform::at(record, key)); }

// "value/maximum", joined in the caller's room (two whole numbers and the slash always fit).
JoinedText<23> ratioText(int32_t value, int32_t maximum) {
  return JoinedText<23>(DecimalText(value).text(), "/", DecimalText(maximum).text());
}

std::string ratio(int32_t value, int32_t maximum) { return std::string(ratioText(value, maximum).text()); }

void scaleBar(const DisplayObjectPtr& bar, double scale) {
  if (bar) bar->setScaleX(scale);
}

// A frame number of 0 or less leaves the clip on the frame it already shows.
void showFrame(const DisplayObjectPtr& clip, const Value& frame) {
  auto mc = std::dynamic_pointer_cast<MovieClip>(clip);
  if (!mc) return;
  const int32_t number = platform::toInt(frame);
  if (number > 0) mc->gotoAndStop(number);
}

// The name in the character's own colours when the record says so, else as plain text.
void showName(const std::shared_ptr<TextField>& field, const Value& charId, const std::string& name) {
  if (!field) return;
  if (Character::hasCustomNameColor(charId)) {
    field->setHtmlText(Character::colorifyText(charId, name, field));
  } else {
    Character::resetNameTextField(field);
    field->setText(name);
  }
}

// The child of that name of `parent` as a T, through the kept part while it is still that child; searched and kept
// otherwise (only a child that is a T is kept).
template <class T>
T* keptChild(HealthManager::DrawnPart& part, DisplayObject* parent, std::string_view name) {
  if (!parent) return nullptr;
  // The expiry test has to come before raw is dereferenced, since raw is a bare pointer that
  // dangles once the child is gone. The parent and name tests then catch a child that was moved or
  // renamed. The static_cast relies on a part being used with one T throughout, as txtHp is with
  // TextField and the bars are with DisplayObject.
  if (part.raw && !part.kept.expired() && part.raw->parent() == parent && part.raw->name() == name)
    return static_cast<T*>(part.raw);
  auto* container = dynamic_cast<DisplayObjectContainer*>(parent);
  DisplayObjectPtr found = container ? container->getChildByName(name) : nullptr;
  T* typed = dynamic_cast<T*>(found.get());
  // A failed search clears both halves, so the next call searches again instead of trusting an old
  // child.
  part.kept = typed ? found : nullptr;
  part.raw = typed;
  return typed;
}

// A figure is written only when it reads differently: the status panel's fields are only ever set whole, so one
// that already reads the text is as setText would leave it.
void setKeptText(HealthManager::DrawnPart& part, DisplayObject* panel, std::string_view name, std::string_view text) {
  auto* field = keptChild<TextField>(part, panel, name);
  if (field && field->text() != text) field->setText(text);
}

void scaleKeptBar(HealthManager::DrawnPart& part, DisplayObject* parent, std::string_view name, double scale) {
  if (auto* bar = keptChild<DisplayObject>(part, parent, name)) bar->setScaleX(scale);
}

// An overlay kept as a property of its target: through the kept part while the target is the one it was read from
// (a target's overlay, once made, stays the same); read again otherwise.
DisplayObject* keptOverlay(HealthManager::DrawnPart& part, bool sameTarget, DisplayObject& target,
                           std::string_view name) {
  // raw is also null while the overlay has not been made; the property is then read again, and a
  // null result tells syncShieldOverlays to draw one.
  if (sameTarget && part.raw && !part.kept.expired()) return part.raw;
  auto* stored = target.property<DisplayObjectPtr>(name);
  part.kept = stored ? *stored : nullptr;
  part.raw = stored ? stored->get() : nullptr;
  return part.raw;
}

// kept and raw must change together: kept tells whether the object still lives, raw is what gets
// used.
void keep(HealthManager::DrawnPart& part, const DisplayObjectPtr& object) {
  part.kept = object;
  part.raw = object.get();
}

// A property that was not set reads as 0, which the overlay code takes to mean "not measured yet".
double property(DisplayObject& target, std::string_view name) {
  const double* value = target.property<double>(name);
  return value ? *value : 0;
}

// The order is tied to holderKind, whose results index this table.
constexpr std::string_view HOLDER_PREFIXES[] = { "charMc_", "charPetMc_", "enemyMc_", "enemyPetMc_" };

// Any team not listed, "player" among them, falls to kind 0, the charMc_ prefix.
size_t holderKind(std::string_view team) {
  if (team == "player_pet") return 1;
  if (team == "enemy") return 2;
  if (team == "enemy_pet") return 3;
  return 0;
}

}  // namespace

// A health change and a look-up of a holder ask for the name every time.
std::string_view HealthDisplay::unitHolderName(std::string_view team, int32_t slot, std::string& scratch) {
  constexpr int32_t KEPT_SLOTS = 8;
  // Built on the first call and kept for the rest of the run, so views into it stay valid. Slot 3
  // of "enemy" reads names[2][3], "enemyMc_3".
  static const auto names = [] {
    std::array<std::array<std::string, KEPT_SLOTS>, std::size(HOLDER_PREFIXES)> out;
    for (size_t kind = 0; kind < out.size(); ++kind)
      for (int32_t i = 0; i < KEPT_SLOTS; ++i)
        out[kind][static_cast<size_t>(i)] = std::string(HOLDER_PREFIXES[kind]) + std::to_string(i);
    return out;
  }();
  if (slot >= 0 && slot < KEPT_SLOTS) return names[holderKind(team)][static_cast<size_t>(slot)];
  // Slots outside 0..7 are composed on the spot: slot 9 of "enemy" gives "enemyMc_9". The view
  // lasts only as long as the caller's scratch stays alive and unchanged.
  scratch = std::string(HOLDER_PREFIXES[holderKind(team)]) + std::to_string(slot);
  return scratch;
}

namespace {

// The white HP-shield overlay and the blue CP-shield border of one bar, made on first need and kept on its target.
void syncShieldOverlays(const DisplayObjectPtr& target, HealthManager::DrawnBar& drawn, HealthManager& health,
                        bool cpShield) {
  // Holders and the status panel both name their bar "hpBar", so one routine serves both. It works
  // in three steps: find the bar and any overlays already made, measure the bar if one is still to
  // be drawn, then set scale and visibility from the current shield values.
  if (!target) return;
  DisplayObject* bar = keptChild<DisplayObject>(drawn.bar, target.get(), "hpBar");
  if (!bar || !bar->parent()) return;
  // Worked out before the owner is replaced below. Comparing addresses is not enough, because a
  // new clip may be given the address of a destroyed one; the expiry test rules that out.
  const bool sameTarget = drawn.owner.raw == target.get() && !drawn.owner.kept.expired();
  if (!sameTarget) keep(drawn.owner, target);
  DisplayObject* shield = keptOverlay(drawn.shield, sameTarget, *target, "_shieldBar");
  DisplayObject* border = keptOverlay(drawn.border, sameTarget, *target, "_cpBorder");
  // The overlays are drawn to the bar's unscaled size, remembered while the bar can be measured (so that an empty
  // bar still gets a full overlay). Measuring walks the bar's drawing, so it is done only while an overlay is still
  // to be made; once made, an overlay only changes its scale and visibility.
  double width = 0, height = 0;
  if (!shield || (cpShield && !border)) {
    // Dividing by the scale gives back the full size: a bar 50 wide at scale 0.25 is remembered as
    // 200. At scale 0 there is nothing to measure, and the size remembered from an earlier call
    // stands.
    if (bar->scaleX() != 0) target->setProperty("_barW", bar->width() / std::fabs(bar->scaleX()));
    if (bar->scaleY() != 0) target->setProperty("_barH", bar->height() / std::fabs(bar->scaleY()));
    width = property(*target, "_barW");
    height = property(*target, "_barH");
    // With no usable size nothing is drawn or kept, so a later call tries again once the bar can
    // be measured. Written as !(x > 0), the test turns away NaN as well as 0.
    if (!(width > 0) || !(height > 0)) return;
  }
  DisplayObjectContainer* parent = bar->parent();

  if (!shield) {
    auto shape = std::make_shared<Shape>();
    shape->graphics().beginFill(HealthDisplay::SHIELD_COLOR, HealthDisplay::SHIELD_ALPHA);
    shape->graphics().drawRect(0, 0, width, height);
    shape->graphics().endFill();
    shape->setPosition(bar->x(), bar->y());
    // Placed directly above the bar, so siblings that already cover the bar cover the shield too.
    // The CP border below is instead added on top of everything in the parent.
    parent->addChildAt(shape, parent->getChildIndex(bar) + 1);
    target->setProperty("_shieldBar", DisplayObjectPtr(shape));
    keep(drawn.shield, shape);
    shield = shape.get();
  }
  // The shield is shown as a share of maximum HP: 300 points on 1000 HP cover 0.3 of the bar, and
  // 1500 points are held at the full width. The cast keeps this from being an integer division,
  // which would give 0 for any shield smaller than max_hp.
  const double share = health.max_hp == 0 ? 0 : static_cast<double>(health.amount_shield) / health.max_hp;
  shield->setScaleX(std::clamp(share, 0.0, 1.0));
  shield->setVisible(health.amount_shield > 0);

  // The border is first drawn when a CP shield is active, so for a unit that has had none there is
  // no border to hide below.
  if (cpShield && !border) {
    auto shape = std::make_shared<Shape>();
    shape->graphics().lineStyle(2, HealthDisplay::CP_BORDER_COLOR, HealthDisplay::CP_BORDER_ALPHA);
    shape->graphics().drawRect(0, 0, width, height);
    platform::display::GlowFilter glow;
    glow.color = HealthDisplay::CP_BORDER_COLOR;
    glow.alpha = 0.9;
    glow.blurX = glow.blurY = 6;
    glow.strength = 2;
    glow.quality = 1;
    shape->setFilters({ glow });
    shape->setPosition(bar->x(), bar->y());
    parent->addChild(shape);
    target->setProperty("_cpBorder", DisplayObjectPtr(shape));
    keep(drawn.border, shape);
    border = shape.get();
  }
  // The border frames the full bar and is not scaled with the HP or the shield; it is just
  // switched on and off.
  if (border) border->setVisible(cpShield);
}

}  // namespace

// Without the test a maximum of 0 would hand infinity or NaN to setScaleX.
double HealthDisplay::barScale(double value, double maximum) { return maximum == 0 ? 0 : value / maximum; }

// Returns its own string because the view may point into the local scratch.
std::string HealthDisplay::getUnitHolder(std::string_view team, int32_t slot) {
  std::string scratch;
  return std::string(unitHolderName(team, slot, scratch));
}

// Unlike getUnitHolder, this looks at the side alone: "enemy" in slot 1 gives enemyPetMc_1 here
// but enemyMc_1 there.
std::string HealthDisplay::getPetHolder(std::string_view team, int32_t slot) {
  return (team == "enemy" || team == "enemy_pet" ? "enemyPetMc_" : "charPetMc_") + std::to_string(slot);
}

// The counterpart of getPetHolder: a pet's team is mapped to the character on its side, so
// "player_pet" in slot 2 gives charMc_2.
std::string HealthDisplay::getCharacterForDisplayEffect(std::string_view team, int32_t slot) {
  return (team == "enemy" || team == "enemy_pet" ? "enemyMc_" : "charMc_") + std::to_string(slot);
}

// Both side and slot must match, so team mates and their pets do not write to the status panel.
bool HealthDisplay::isLocalPanelUnit(const HealthManager& health) {
  return health.player_team == "player" && health.player_number == BattleVars::localPlayerSlot();
}

// --- filling ------------------------------------------------------------------------------------------------------

void HealthDisplay::fillPlayerInfo(Battle& battle, HealthManager& health) {
  auto unit = battle.getUnit(health.player_team, health.player_number);
  DisplayObjectPtr holder = battle.part(getUnitHolder(health.player_team, health.player_number));
  const Value& info = health.player_info;
  if (holder) {
    holder->setVisible(true);
    auto rank = childOf(holder, "rankMC");
    // The keys present decide what kind of record this is, and the first match wins. Character,
    // pet and enemy records are told apart by their own keys; anything else is read as an NPC.
    if (platform::has(info, "character_level")) {
      showName(textOf(holder, "nameTxt"), platform::at(info, "character_id"),
               "Lv." + text(info, "character_level") + " " + text(info, "character_name"));
      if (platform::has(info, "character_rank")) showFrame(rank, platform::at(info, "character_rank"));
    } else if (platform::has(info, "pet_level")) {
      setText(holder, "txtmc", "Lv." + text(info, "pet_level") + " " + text(info, "pet_name"));
    } else if (platform::has(info, "enemy_hp")) {
      // An enemy record supplies no rank frame here, so the rank clip is hidden rather than left
      // on some frame.
      if (rank) rank->setVisible(false);
      setText(holder, "nameTxt", "Lv." + text(info, "enemy_level") + " " + text(info, "enemy_name"));
    } else {
      showFrame(rank, platform::at(info, "npc_rank"));
      setText(holder, "nameTxt", "Lv." + text(info, "npc_level") + " " + text(info, "npc_name"));
    }
  }
  auto shell = BattleManager::getMain();
  // Has to run before the bar and the panel are drawn: it replaces current_hp, which scales the
  // bar, and the character_* figures in player_info, which the panel reads.
  if (health.player_team == "player" && shell && !shell->remainingStatus.empty())
    updateRemainingStatus(battle, health, unit.get());
  if (holder) scaleBar(childOf(holder, "hpBar"), barScale(health.current_hp, health.max_hp));
  if (isLocalPanelUnit(health)) fillMainHealthBarInfo(battle, health);
  refreshShieldVisuals(battle, health);
}

void HealthDisplay::updateRemainingStatus(Battle&, HealthManager& health, Combatant* unit) {
  auto shell = BattleManager::getMain();
  const int32_t slot = health.player_number;
  // The list is indexed by slot and may be shorter than the team, so a slot beyond its end keeps
  // the values it was filled with.
  if (!shell || slot < 0 || slot >= static_cast<int32_t>(shell->remainingStatus.size())) return;
  const Value& carried = shell->remainingStatus[static_cast<size_t>(slot)];
  if (!carried.is_object()) return;  // the slot was empty when the status was carried
  health.current_hp = platform::getInt(carried, "remaining_hp");
  health.current_cp = platform::getInt(carried, "remaining_cp");
  health.current_sp = platform::getInt(carried, "remaining_sp");
  // Written back into the record as well, because fillMainHealthBarInfo takes its HP and CP from
  // player_info and not from the current_* fields.
  health.player_info["character_hp"] = health.current_hp;
  health.player_info["character_cp"] = health.current_cp;
  health.player_info["character_sp"] = health.current_sp;
  if (slot < BattleVars::TEAM_SIZE) BattleVars::CHARACTER_REVIVED[slot] = platform::getBool(carried, "remaining_eom");
  if (unit && unit->isCharacter()) unit->unyielding_mode = platform::getBool(carried, "remaining_unyielding");
  // A unit carried over without HP is put into its dead pose at once, without passing through the
  // death handling in reduceHealth.
  if (health.isDead()) health.playDeadAnimation();
}

// Fills the whole panel from the character record, whereas updateHealthBar later writes from the
// manager's live fields. The two agree at this point because the record was either just loaded or
// just updated with the carried values.
void HealthDisplay::fillMainHealthBarInfo(Battle& battle, HealthManager& health) {
  DisplayObjectPtr panel = battle.part("char_hpcp");
  if (!panel) return;
  const Value& info = health.player_info;
  panel->setVisible(true);
  // The button starts dimmed and without a click; isSenjutsuActive brings it to life on a later
  // redraw if the conditions hold.
  if (auto sage = battle.part("char_hpcp.btn_activate_senjutsu")) {
    if (auto shell = BattleManager::getMain()) shell->disableButton(*sage);
    if (health.listeners) health.listeners->removeListener(sage.get(), EventHandler::CLICK);
  }
  const int32_t hp = platform::getInt(info, "character_hp"), maxHp = platform::getInt(info, "character_max_hp");
  const int32_t cp = platform::getInt(info, "character_cp"), maxCp = platform::getInt(info, "character_max_cp");
  const int32_t maxSp = platform::getInt(info, "character_max_sp");
  setText(panel, "txt_hp", ratio(hp, maxHp));
  setText(panel, "txt_cp", ratio(cp, maxCp));
  setText(panel, "txt_sp", "0/" + std::to_string(maxSp));
  const int32_t level = platform::getInt(info, "character_level");
  auto shell = BattleManager::getMain();
  // Without a shell or stat manager the requirement is 0, and barScale then shows an empty XP bar.
  const int32_t needed = shell && shell->stat_manager ? shell->stat_manager->calculate_xp(level) : 0;
  const int32_t xp = platform::getInt(info, "character_xp");
  setText(panel, "txt_xp", ratio(xp, needed));
  setText(panel, "txt_lvl", text(info, "character_level"));
  showName(textOf(panel, "txt_name"), platform::at(info, "character_id"), text(info, "character_name"));
  scaleBar(childOf(panel, "hpBar"), barScale(hp, maxHp));
  scaleBar(childOf(panel, "cpBar"), barScale(cp, maxCp));
  scaleBar(childOf(panel, "spBar"), 0);
  // XP can exceed what the level needs: 150 of 100 would stretch the bar to 1.5 times its width,
  // so it is held at 1.
  scaleBar(childOf(panel, "xpBar"), std::clamp(barScale(xp, needed), 0.0, 1.0));
}

// --- redraw -------------------------------------------------------------------------------------------------------

void HealthDisplay::updateHealthBar(Battle& battle, HealthManager& health) {
  std::string scratch;
  DisplayObjectPtr holder = battle.part(unitHolderName(health.player_team, health.player_number, scratch));
  HealthManager::DrawnParts& drawn = health.drawn_parts;
  // Goes through the kept parts, unlike the fill, because this runs on every change of HP, CP or
  // SP.
  scaleKeptBar(drawn.holder.bar, holder.get(), "hpBar", barScale(health.current_hp, health.max_hp));
  DisplayObjectPtr panel;
  if (isLocalPanelUnit(health)) {
    panel = battle.part("char_hpcp");
    if (DisplayObject* at = panel.get()) {
      setKeptText(drawn.txtHp, at, "txt_hp", ratioText(health.current_hp, health.max_hp).text());
      setKeptText(drawn.txtCp, at, "txt_cp", ratioText(health.current_cp, health.max_cp).text());
      setKeptText(drawn.txtSp, at, "txt_sp", ratioText(health.current_sp, health.max_sp).text());
      scaleKeptBar(drawn.panel.bar, at, "hpBar", barScale(health.current_hp, health.max_hp));
      scaleKeptBar(drawn.cpBar, at, "cpBar", barScale(health.current_cp, health.max_cp));
      scaleKeptBar(drawn.spBar, at, "spBar", barScale(health.current_sp, health.max_sp));
    }
    auto unit = battle.getUnit(health.player_team, health.player_number);
    // The sage button is looked at only for a rank above 7; at 7 or below it stays as the fill
    // left it. The rank comes from the unit's character_info, not from the health manager's
    // record.
    if (unit && platform::toInt(platform::at(unit->character_info, "character_rank")) > 7)
      isSenjutsuActive(battle, health);
  }
  // For any unit but the local player's, panel is still null here and only the holder's bar is
  // treated.
  drawShields(battle, health, holder, panel);
}

// --- sage mode ----------------------------------------------------------------------------------------------------

void HealthDisplay::isSenjutsuActive(Battle& battle, HealthManager& health) {
  // Despite its name this answers nothing: it sets the button to match the present SP and effects,
  // and may be called as often as those change.
  DisplayObjectPtr sage = battle.part("char_hpcp.btn_activate_senjutsu");
  auto shell = BattleManager::getMain();
  if (!sage || !shell) return;
  auto unit = battle.getUnit(health.player_team, health.player_number);
  const bool unyielding = unit && unit->effects_manager && unit->effects_manager->hadEffect("unyielding");
  // Testing for equality is enough to catch a full gauge because addSP stops at max_sp.
  if (health.current_sp == health.max_sp && !unyielding) {
    shell->enableButton(*sage);
    if (!health.listeners) health.listeners = std::make_shared<EventHandler>();
    // The click finds the battle and the unit again: either may be gone by then.
    health.listeners->addListener(sage, EventHandler::CLICK,
                                  [team = health.player_team, slot = health.player_number](platform::display::Event&) {
                                    auto current = BattleManager::getBattle();
                                    auto owner = current ? current->getUnit(team, slot) : nullptr;
                                    if (owner && owner->health_manager) useSageMode(*current, *owner->health_manager);
                                  });
  } else {
    shell->disableButton(*sage);
    if (health.listeners) health.listeners->removeListener(sage.get(), EventHandler::CLICK);
  }
}

void HealthDisplay::useSageMode(Battle& battle, HealthManager& health) {
  // Checked again at the moment of use, since this can also be called without the button, and SP
  // may have moved since the button was lit.
  if (health.current_sp != health.max_sp) return;
  BattleTimer::stopTurnTimer();
  auto unit = battle.getUnit(health.player_team, health.player_number);
  // While "sage_mode" stands, HealthManager::addSP gives nothing and getSkillSpAmount returns 0,
  // so the gauge does not refill and skills cost no SP.
  if (unit && unit->effects_manager)
    unit->effects_manager->addBuff(Value { { "effect", "sage_mode" },
                                           { "effect_name", "Sage Mode" },
                                           { "duration_deduct", "after_attack" },
                                           { "calc_type", "percent" },
                                           { "is_passive", false },
                                           { "duration", 5 },
                                           { "amount", 5 } },
                                   unit);
  // The unit's own bar: in a co-op raid the local player's bar need not be the first.
  if (auto bar = battle.part(Battle::getActionBarName(health.player_number))) bar->setVisible(false);
  // reduceSP also redraws, which dims the button again now that the gauge is empty.
  health.reduceSP(health.max_sp, "SP -");
  battle.copySkill("skill_3000");
}

// --- shields ------------------------------------------------------------------------------------------------------

void HealthDisplay::refreshShieldVisuals(Battle& battle, HealthManager& health) {
  std::string scratch;
  DisplayObjectPtr holder = battle.part(unitHolderName(health.player_team, health.player_number, scratch));
  DisplayObjectPtr panel = isLocalPanelUnit(health) ? battle.part("char_hpcp") : nullptr;
  drawShields(battle, health, holder, panel);
}

void HealthDisplay::drawShields(Battle& battle, HealthManager& health, const DisplayObjectPtr& holder,
                                const DisplayObjectPtr& panel) {
  // Whether the CP shield shows is the unit's, the same for both bars: asked once.
  auto unit = battle.getUnit(health.player_team, health.player_number);
  const bool cpShield = isCpShieldActive(unit.get());
  syncShieldOverlays(holder, health.drawn_parts.holder, health, cpShield);
  if (isLocalPanelUnit(health)) syncShieldOverlays(panel, health.drawn_parts.panel, health, cpShield);
}

// Any one of the three effects is enough. A unit that is gone or has no effects manager counts as
// unshielded, which hides an existing border.
bool HealthDisplay::isCpShieldActive(Combatant* unit) {
  if (!unit || !unit->effects_manager) return false;
  return unit->effects_manager->hadAnyEffect({ "cp_shield", "cp_shield_and_increase_purify", "pet_cp_shield" });
}

}  // namespace dw
