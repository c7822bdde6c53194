/*
 * Fills the hover card of a skill slot in battle and, for one special class, the scouting boxes
 * over the enemies instead. showTooltip reads the slot's properties and lets buildText compose the
 * text for a talent, class skill, senjutsu or ordinary skill, using the levels and costs of the
 * acting character. hideTooltip takes both displays down and also runs on a click anywhere in the
 * shell. The card and the catalogue pointer are statics shared by all instances, while an instance
 * itself owns only its click listener.
 */
#include "Combat/BattleTooltip.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/CharacterManager.h"
#include "Combat/CharacterModel.h"
#include "Combat/Combatant.h"
#include "Combat/HealthManager.h"
#include "Storage/Character.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "platform/display/TextField.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

namespace {

// The placeholder is filled in by buildText, which uses this wording in place of the catalogue's
// description.
constexpr const char* SURPRISE_ATTACK_TEXT =
    "Ignore target status. According to character's level and target remaining HP, this skill will deal "
    "[valamount] damage. Used once only in each battle.";

bool flag(DisplayObject& slot, std::string_view name) {
  // A slot that lacks the property counts as false.
  const bool* value = slot.property<bool>(name);
  return value && *value;
}

// A member as text joins it: missing members read "undefined", as the catalogue's fields do.
std::string show(const Value& record, std::string_view key) {
  return platform::has(record, key) ? platform::toString(platform::at(record, key)) : "undefined";
}

// Only the first occurrence is replaced; a text without the placeholder comes back unchanged.
std::string replaceFirst(std::string text, std::string_view what, const std::string& with) {
  const size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

std::string head(const std::string& name, std::string_view id) {
  return "<b>" + name + "</b> <font color=\"#aaaaaa\">[" + std::string(id) + "]</font>\n";
}

std::string line(const char* colour, const std::string& text) {
  return std::string("<font color=\"") + colour + "\">" + text + "</font>\n";
}

std::string kindOf(int32_t skillType) {
  switch (skillType) {
    case 1: return "Wind";
    case 2: return "Fire";
    case 3: return "Lightning";
    case 4: return "Earth";
    case 5: return "Water";
    case 6: return "Taijutsu";
    case 7: return "Genjutsu";
    case 10: return "Special Class";
    // Types without a case of their own, such as 8 and 9, read "Skill".
    default: return "Skill";
  }
}

// The character the card is computed for: the player's unit at the local slot, or the player side's acting
// character when another one acts (a controllable teammate).
std::shared_ptr<Combatant> actingCharacter() {
  auto battle = BattleManager::getBattle();
  if (!battle) return nullptr;
  std::shared_ptr<Combatant> unit =
      battle->getUnit("player", BattleVars::IS_ONLINE_PVE ? BattleVars::IS_ONLINE_SLOT : 0);
  const auto& acting = battle->attacker_model;
  // A pet never takes over the card, nor does a unit without a character manager, since talent and
  // senjutsu levels are read from that manager.
  if (acting && acting != unit && acting->getPlayerTeam() == "player" && !acting->isPet() && acting->character_manager)
    unit = acting;
  return unit;
}

DisplayObjectPtr childOf(const DisplayObjectPtr& parent, std::string_view name) {
  auto* container = platform::display::displayCast<DisplayObjectContainer>(parent.get());
  return container ? container->getChildByName(name) : nullptr;
}

void setText(const DisplayObjectPtr& field, const std::string& text) {
  // The cast gives null for a missing child as well as for one that is not a text field, so
  // callers can pass a lookup's result straight in.
  if (auto t = std::dynamic_pointer_cast<platform::display::TextField>(field)) t->setText(text);
}

}  // namespace

BattleTooltip::BattleTooltip(main& shell) : m_main(shell.weak_from_this()), m_shell(&shell) {
  skill_library = &shell.getSkillLibrary();
  // A card already set up by an earlier instance is kept. initTooltip finds the shell through
  // BattleManager, not through the parameter, so BattleManager::MAIN must be set by then.
  if (!tooltip) initTooltip();
  // The handler captures nothing and works on statics only, so it does not depend on this
  // instance; the returned id is kept to remove it later.
  m_click =
      shell.addEventListener(platform::display::MouseEvent::CLICK, [](platform::display::Event&) { hideTooltip(); });
}

// Only what this instance owns goes here. The card and the catalogue are shared statics: the next battle's
// instance may already have taken them, and at exit a static holding this instance can be destroyed after the
// card's own static, so reaching it from here would touch an object that is gone. destroy() releases them.
BattleTooltip::~BattleTooltip() {
  if (auto shell = m_main.lock(); shell && m_click) shell->removeEventListener(m_click);
}

void BattleTooltip::destroy() {
  if (auto shell = m_main.lock(); shell && m_click) shell->removeEventListener(m_click);
  // Zeroed so that the destructor, which runs when the last pointer is dropped, does not remove
  // the listener a second time.
  m_click = 0;
  m_main.reset();
  m_shell = nullptr;
  if (tooltip) tooltip->destroy();
  // From here on, buildText falls back to the static SkillLibrary lookups.
  skill_library = nullptr;
  tooltip = nullptr;
}

void BattleTooltip::initTooltip() {
  auto shell = BattleManager::getMain();
  // Without a shell the present card stays as it is.
  if (!shell) return;
  tooltip = shell->getPvpTooltip();
  if (!tooltip) return;
  tooltip->setFollowMouse(true);
  tooltip->fixedWidth(WIDTH);
  tooltip->multiLine(true);
  shell->addChild(tooltip);
}

void BattleTooltip::reInitTooltip() {
  RE_INIT_TOOLTIP = false;
  initTooltip();
}

std::string BattleTooltip::scoutFigure(int32_t value) {
  // 10000 is still written in full, 10001 becomes "10.0k" and 12345 becomes "12.3k". The largest
  // int32_t gives ten characters, well inside the buffer.
  if (value <= 10000) return std::to_string(value);
  char text[32];
  std::snprintf(text, sizeof text, "%.1fk", value / 1000.0);
  return text;
}

// --- the pointer over and out ---------------------------------------------------------------------------------

void BattleTooltip::showTooltip(DisplayObject& slot) {
  // An error in one record costs only this card: it is logged and does not reach the pointer
  // event's caller.
  try {
    const std::string* id = slot.property<std::string>("item_id");
    const std::string itemId = id ? *id : std::string();
    if (!Character::battle_tooltip) return;
    // This class gets the scouting boxes instead of a text card, so the method returns before any
    // text is built.
    if (flag(slot, "is_class") && Character::character_class == "skill_4002") {
      fillScoutingBoxes();
      return;
    }
    const std::string text = buildText(itemId, flag(slot, "is_talent"), flag(slot, "is_passive"),
                                       flag(slot, "is_class"), flag(slot, "is_senjutsu"));
    if (tooltip) tooltip->show(text);
  } catch (const std::exception& e) { Log::warning("BattleTooltip", "showTooltip", e.what()); }
}

void BattleTooltip::fillScoutingBoxes() {
  auto battle = BattleManager::getBattle();
  if (!battle) return;
  const DisplayObjectPtr bar = battle->part("actionBar");
  for (size_t slot = 0; slot < battle->enemy_team_players.size(); ++slot) {
    const auto& enemy = battle->enemy_team_players[slot];
    // An empty slot is skipped without renumbering, so the box name keeps matching the enemy's
    // slot.
    if (!enemy) continue;
    const HealthManager* health = enemy->health_manager.get();
    const DisplayObjectPtr box = childOf(bar, "enemyMcInfo_" + std::to_string(slot));
    if (!box) continue;
    box->setVisible(true);
    // An enemy without a health manager shows 0/0.
    const int32_t hp = health ? health->getCurrentHP() : 0, maxHp = health ? health->max_hp : 0;
    const int32_t cp = health ? health->getCurrentCP() : 0, maxCp = health ? health->max_cp : 0;
    setText(childOf(box, "txt_hp"), scoutFigure(hp) + "/" + scoutFigure(maxHp));
    setText(childOf(box, "txt_cp"), scoutFigure(cp) + "/" + scoutFigure(maxCp));
    auto* character = enemy->isCharacter() ? dynamic_cast<CharacterModel*>(enemy.get()) : nullptr;
    for (int n = 0; n < 4; ++n) {
      const DisplayObjectPtr jutsu = childOf(box, "skill_" + std::to_string(n + 1));
      if (!jutsu) continue;
      // Hidden first, so an icon left from an earlier hover does not linger on an enemy that is
      // not a character. Clip names count from 1 and the skill index from 0: skill_1 is asked for
      // with n = 0.
      jutsu->setVisible(false);
      if (character) character->handleRandomSkill(*jutsu, n);
    }
  }
}

void BattleTooltip::hideTooltip() {
  // The two parts are guarded separately, so a failure with the boxes still lets the card hide.
  // The loop runs over the fixed team size, not the current enemy list, and so also covers boxes
  // whose enemy is no longer listed.
  try {
    if (auto battle = BattleManager::getBattle())
      for (int slot = 0; slot < BattleVars::TEAM_SIZE; ++slot)
        if (auto box = childOf(battle->part("actionBar"), "enemyMcInfo_" + std::to_string(slot)))
          box->setVisible(false);
  } catch (const std::exception& e) { Log::warning("BattleTooltip", "hideTooltip", e.what()); }
  try {
    if (tooltip) tooltip->hide();
  } catch (const std::exception& e) { Log::warning("BattleTooltip", "hideTooltip", e.what()); }
}

// --- the card -------------------------------------------------------------------------------------------------

std::string BattleTooltip::buildText(std::string_view id, bool isTalent, bool isPassive, bool isClass,
                                     bool isSenjutsu) {
  const std::shared_ptr<Combatant> unit = actingCharacter();
  HealthManager* health = unit ? unit->health_manager.get() : nullptr;
  const CharacterManager* manager = unit ? unit->character_manager.get() : nullptr;

  if (isTalent) {
    const int32_t talentLevel = manager ? manager->getTalentLevel(id) : 0;
    Value record = TalentSkillLevel::getCopy(id, Field(talentLevel));
    // An id without a record becomes an empty object, so the cost can be stored below and the
    // missing texts read "undefined".
    if (!record.is_object()) record = Value::object();
    const double level = unit ? unit->getLevel() : 0;
    // The table holds amounts per character level: a cost of 2 at level 40 becomes 80. It is
    // written back into the record because getSkillCpAmount reads the cost from there. Without a
    // unit the level is 0.
    record["talent_skill_cp_cost"] =
        platform::roundHalfUp(platform::toNumber(platform::at(record, "talent_skill_cp_cost")) * level);
    // Damage is cut, not rounded: 2.5 per level at level 41 is 102.5 and shows as 102.
    const double damage = std::floor(platform::toNumber(platform::at(record, "talent_skill_damage")) * level);
    const int32_t cpCost = health ? health->getSkillCpAmount(record) : platform::toInt(record["talent_skill_cp_cost"]);
    std::string text = head(show(record, "talent_skill_name"), id);
    if (isPassive) return text + "(Passive Skill)\n\n" + show(record, "talent_skill_description");
    return text + "(Talent Skill)\n\n" + line("#ff0000", "Damage: " + platform::numberToString(damage)) +
           line("#0000ff", "CP Cost: " + std::to_string(cpCost)) +
           line("#ffcc00", "Cooldown: " + show(record, "skill_cooldown")) + "\n" +
           show(record, "talent_skill_description");
  }

  // The slot's id selects the name and the catalogue text, but the computed amounts depend on the
  // player's own class and record level, not on the acting unit.
  if (isClass) {
    const auto row = skill_library ? skill_library->getSkillInfo(id) : SkillLibrary::getSkillInfo(id);
    const std::string ownClass = Character::character_class.value_or("");
    const int32_t level = platform::parseInt(Character::character_lvl);
    std::string description = row ? row->skill_description.toString() : "undefined";
    if (ownClass == "skill_4000") {
      // Level 60 gives 1000 and level 80 gives 2400.
      description = replaceFirst(description, "[valamount]", std::to_string(70 * level - 3200));
    } else if (ownClass == "skill_4004") {
      // Scales with the target's remaining HP: at level 80 the base is 64 * 20 + 700 = 1980, so a
      // target at 500 of 1000 HP gives 990. It stays 0 without a target, and the max_hp test
      // prevents a division by zero.
      double amount = 0;
      if (auto battle = BattleManager::getBattle())
        if (auto target = battle->getUnit("enemy", BattleVars::PLAYER_TARGET);
            target && target->health_manager && target->health_manager->max_hp > 0)
          amount = std::floor((64.0 * (level - 60) + 700) * target->health_manager->current_hp /
                              target->health_manager->max_hp);
      description = replaceFirst(SURPRISE_ATTACK_TEXT, "[valamount]", platform::numberToString(amount));
    }
    return head(row ? row->skill_name.toString() : "undefined", id) + "(Special Class)\n\n" + description;
  }

  if (isSenjutsu) {
    const int32_t level = manager ? manager->getSenjutsuLevel(id) : 0;
    // Damage and cost are shown as the record gives them, with no scaling by character level here,
    // unlike talents.
    const Value record = SenjutsuSkillLevel::getDisplayCopy(id, Field(level));
    const std::string type = platform::getString(record, "type");
    const std::string kind = type == "toad" ? "Toad Senjutsu" : type == "snake" ? "Snake Senjutsu" : "Senjutsu";
    return "<b>" + show(record, "name") + "</b>\n(" + kind + ")\n\n" +
           line("#ff0000", "Damage: " + show(record, "damage")) +
           line("#ff5300", "SP Cost: " + show(record, "sp_cost")) +
           line("#ffcc00", "Cooldown: " + show(record, "cooldown")) + "\n" + show(record, "description");
  }

  const SkillRecord copy = skill_library ? skill_library->getCopy(id) : SkillLibrary::getCopy(id);
  Value record = copy.toValue();
  // With a health manager the unit's own cost is shown, which can differ from the catalogue;
  // without one the catalogue cost stands.
  const int32_t cpCost = health ? health->getSkillCpAmount(record) : copy.skill_cp_cost.toInt();
  return head(copy.skill_name.toString(), id) + "(" + kindOf(copy.skill_type.toInt()) + ")\n\n" +
         "Level: " + copy.skill_level.toString() + "\n" + line("#ff0000", "Damage: " + copy.skill_damage.toString()) +
         line("#0000ff", "CP Cost: " + std::to_string(cpCost)) +
         line("#ffcc00", "Cooldown: " + copy.skill_cooldown.toString()) + "\n" + copy.skill_description.toString();
}

}  // namespace dw
