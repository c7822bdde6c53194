// Cooldowns of a character's jutsu, talents and senjutsu: the count-down at the unit's turn start with the bar's
// dimmed slots and remaining turns, and every change the effects engine makes to them.
#include <algorithm>
#include <cmath>

#include "Combat/ActionsManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/SkillHandler.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

namespace {

// The result stops at 0: a counter of 2 lowered by 5 gives 0, not -3. With n = 0 a counter of 0 or
// more comes back unchanged, which lets the display updates below double as a plain redraw.
int32_t lowered(int32_t counter, int32_t n) { return std::max(0, counter - n); }

// The skill type of the handler's own record as an integer ("2" gives 2); 0 when it is not a number.
int32_t skillTypeOf(const ActionsManager::HandlerPtr& handler) {
  return handler ? platform::toInt(platform::at(handler->skill_info, "skill_type")) : 0;
}

// A null handler gives an empty id.
std::string skillIdOf(const ActionsManager::HandlerPtr& handler) {
  return handler ? platform::getString(handler->skill_info, "skill_id") : "";
}

// Types 2 to 5 have their own names and any other number reads "Wind", so the caller always gets a
// printable word for the floating text.
const char* elementName(int32_t type) {
  switch (type) {
    case 2: return "Fire";
    case 3: return "Lightning";
    case 4: return "Earth";
    case 5: return "Water";
    default: return "Wind";
  }
}

}  // namespace

// --- the slots ----------------------------------------------------------------------------------------------------

void ActionsManager::helpForActionBar(std::string_view action, std::string_view slotName) {
  // An action word other than these two leaves the slot as it is.
  if (action == "disable")
    showSlotLook(slotName, SlotLook::Dimmed);
  else if (action == "enable")
    showSlotLook(slotName, SlotLook::Live);
}

// Changes a slot's look through the shell. The look goes on the slot's "holder" child, not on the
// slot itself. Nothing happens for a unit that is not controllable, without a bar, or when the
// slot, its holder or the shell is missing, so callers need not check first.
void ActionsManager::showSlotLook(std::string_view slotName, SlotLook look) {
  if (!isControllable() || !action_bar) return;
  auto slot = barPart(slotName);
  auto holder = slot ? slot->getChildByName("holder") : nullptr;
  auto shell = BattleManager::getMain();
  if (!holder || !shell) return;
  switch (look) {
    case SlotLook::Dimmed: shell->disableButton(*holder); break;
    case SlotLook::Live: shell->enableButton(*holder); break;
    case SlotLook::DimmedThenLive: shell->disableThenEnableButton(*holder); break;
  }
}

// A count of 0 is shown as empty text rather than "0", so a ready slot carries no number.
void ActionsManager::showCooldownText(std::string_view slotName, int32_t counter) {
  auto slot = barPart(slotName);
  if (!slot) return;
  if (auto text = slot->getChild<platform::display::TextField>("cdTxt"))
    text->setText(counter == 0 ? "" : std::to_string(counter));
}

// A slot that is still counting is dimmed with its number. One at 0 goes through the
// dimmed-then-live look and loses its number, even if it was ready before this call.
void ActionsManager::showSlotCooldown(std::string_view slotName, int32_t counter) {
  showSlotLook(slotName, counter == 0 ? SlotLook::DimmedThenLive : SlotLook::Dimmed);
  showCooldownText(slotName, counter);
}

// --- count-down ---------------------------------------------------------------------------------------------------

void ActionsManager::updateSkillsCooldownDisplay(int32_t n) {
  // The index i names both the handler and its slot, so a null entry is skipped but keeps its
  // place. With n = 1 a counter of 3 becomes 2 and the slot is dimmed with "2"; a counter of 1
  // becomes 0 and the slot goes live. The effect methods below change counters first and then call
  // this with 0 to redraw without lowering anything.
  for (size_t i = 0; i < character_skills_mc.size(); ++i) {
    const HandlerPtr& handler = character_skills_mc[i];
    if (!handler) continue;
    handler->setCurrentCooldown(lowered(handler->getCurrentCooldown(), n));
    showSlotCooldown(numbered("skill_", i), handler->getCurrentCooldown());
  }
}

void ActionsManager::updateTalentSkillsCooldownDisplay(int32_t n) {
  // A unit without a bar has no slot records; its talents count down all the same, so that computer control gets
  // them back after their cooldown.
  if (!action_bar) {
    for (const HandlerPtr& handler : character_talent_skills_mc)
      if (handler) handler->setCurrentCooldown(lowered(handler->getCurrentCooldown(), n));
    return;
  }
  const bool playerSide = player_team == "player";
  // The seat number is pulled into 0 to TEAM_SIZE - 1 because it indexes the revival tables below.
  const size_t slot = static_cast<size_t>(std::clamp(player_number, 0, BattleVars::TEAM_SIZE - 1));
  // The slot records are walked instead of the handler list, because the list can hold blanks and
  // a handler's position there need not match its slot. Each record's mc_index leads back to the
  // handler.
  for (const SkillSlotInfo& info : character_talent_skills_info) {
    // A record whose index falls outside the list is passed over rather than read out of bounds.
    if (info.mc_index < 0 || static_cast<size_t>(info.mc_index) >= character_talent_skills_mc.size()) continue;
    const HandlerPtr& handler = character_talent_skills_mc[static_cast<size_t>(info.mc_index)];
    if (!handler) continue;
    const int32_t counter = lowered(handler->getCurrentCooldown(), n);
    handler->setCurrentCooldown(counter);
    const std::string id = skillIdOf(handler);
    // skill_index is the id with "skill_10" cut out, as addTalentSkillMcToArray stores it:
    // "skill_1020" is kept as "20" and gives 20 here, which falls in the 18 to 23 range tested
    // below.
    const int32_t number = platform::toInt(platform::parseNumber(info.skill_index));
    // This talent's counter also drives can_use_talent_skill for the whole unit: false while it
    // counts, true once it reaches 0.
    if (id == "skill_1059") {
      helpForActionBar(counter == 0 ? "enable" : "disable", info.action_bar_prefix);
      can_use_talent_skill = counter == 0;
    }
    // The look that follows from the counter is set first and the locks after it, so a lock wins.
    // A ready "skill_1020" of a revived unit is enabled here and dimmed again by the 18 to 23
    // check; the other way round it would end up live.
    helpForActionBar(counter == 0 ? "enable" : "disable", info.action_bar_prefix);
    if (BattleVars::isTalentLocked(player_team, player_number, id)) helpForActionBar("disable", info.action_bar_prefix);
    if ((playerSide ? BattleVars::CHARACTER_REVIVED : BattleVars::ENEMY_REVIVED)[slot] && number >= 18 &&
        number <= 23) {
      helpForActionBar("disable", info.action_bar_prefix);
      greyOutPassiveEOMSkills();
    }
    if ((playerSide ? BattleVars::CHARACTER_TEAM_REVIVED : BattleVars::ENEMY_TEAM_REVIVED)[slot] && number >= 24 &&
        number <= 29) {
      helpForActionBar("disable", info.action_bar_prefix);
      greyOutPassiveOrochiSkills();
    }
    showCooldownText(info.action_bar_prefix, counter);
  }
  // Runs once after the loop, since passives have neither a counter nor a slot record.
  greyOutLockedPassiveSkills();
}

// Slots are filled in the order in which handlers join the list, and an active senjutsu without a
// clip joins as null, so i can name both. The list itself is walked, so the counters also go down
// for a unit without a bar.
void ActionsManager::updateSenjutsuSkillsCooldownDisplay(int32_t n) {
  for (size_t i = 0; i < character_senjutsu_skills_mc.size(); ++i) {
    const HandlerPtr& handler = character_senjutsu_skills_mc[i];
    if (!handler) continue;
    const int32_t counter = lowered(handler->getCurrentCooldown(), n);
    handler->setCurrentCooldown(counter);
    const std::string name = numbered("senjutsu_", i);
    helpForActionBar(counter == 0 ? "enable" : "disable", name);
    showCooldownText(name, counter);
  }
}

// --- passive icons ------------------------------------------------------------------------------------------------

void ActionsManager::greyOutPassives(const std::function<bool(const std::string& skillId)>& dims) {
  // Dims the passive icons whose id the given test picks. The id is read from the holder, where
  // placePassive puts it. Hidden slots are skipped because visibility marks a slot as taken, and a
  // hidden one may still carry the id of a passive shown before a talent reload. Nothing here
  // makes an icon live again.
  if (!action_bar) return;
  for (int i = 0; i < PASSIVE_SLOTS; ++i) {
    const std::string name = numbered("pass_", static_cast<size_t>(i));
    auto slot = barPart(name);
    if (!slot || !slot->visible()) continue;
    auto holder = slot->getChildByName("holder");
    const std::string* id = holder ? holder->property<std::string>("skill_id") : nullptr;
    if (id && !id->empty() && dims(*id)) helpForActionBar("disable", name);
  }
}

void ActionsManager::greyOutLockedPassiveSkills() {
  greyOutPassives([this](const std::string& id) { return BattleVars::isTalentLocked(player_team, player_number, id); });
}

// The range 24 to 29 is the same one updateTalentSkillsCooldownDisplay tests for active talents
// after a team revival; the two must stay in step.
void ActionsManager::greyOutPassiveOrochiSkills() {
  greyOutPassives([](const std::string& id) {
    const int32_t number = talentNumber(id);
    return number >= 24 && number <= 29;
  });
}

// The range 18 to 23 matches the check made for active talents after a revival, so a change here
// belongs there too.
void ActionsManager::greyOutPassiveEOMSkills() {
  greyOutPassives([](const std::string& id) {
    const int32_t number = talentNumber(id);
    return number >= 18 && number <= 23;
  });
}

// Builds a new list and leaves the given one with its blanks, because the slot records point into
// the talent and senjutsu lists by position.
std::vector<ActionsManager::HandlerPtr> ActionsManager::removeEmptyIndices(const std::vector<HandlerPtr>& list) {
  std::vector<HandlerPtr> out;
  for (const HandlerPtr& handler : list)
    if (handler) out.push_back(handler);
  return out;
}

// --- changes made by effects --------------------------------------------------------------------------------------

std::vector<ActionsManager::HandlerPtr> ActionsManager::allSkillHandlers() const {
  // Jutsu come first, then talents, then senjutsu, all without nulls, so callers can use every
  // entry unchecked. The class skill is not among them.
  std::vector<HandlerPtr> all = removeEmptyIndices(character_skills_mc);
  for (const auto* list : { &character_talent_skills_mc, &character_senjutsu_skills_mc })
    for (const HandlerPtr& handler : *list)
      if (handler) all.push_back(handler);
  return all;
}

void ActionsManager::showCooldownEffect(const std::string& text, bool toPet) {
  auto b = battle();
  if (!b || text.empty()) return;
  b->floatingTexts().showEffectInfo(player_team, player_number, text, toPet);
}

// Draws jutsu at random until one that is still counting turns up, and lowers that one alone.
// Draws can repeat, so tries bounds the search: with 5 jutsu and tries starting at 0, the sixth
// miss ends it with nothing changed. The slots are not redrawn here.
void ActionsManager::reduceRandomSkillCoolDown(int32_t n, int32_t tries) {
  const auto count = static_cast<int32_t>(character_skills_mc.size());
  if (count == 0) return;
  for (;;) {
    const HandlerPtr& handler = character_skills_mc[static_cast<size_t>(BattleVars::randomInt(0, count - 1))];
    if (handler && handler->getCurrentCooldown() > 0) {
      handler->setCurrentCooldown(lowered(handler->getCurrentCooldown(), n));
      return;
    }
    if (tries >= count) return;
    ++tries;
  }
}

void ActionsManager::rewindCooldown(int32_t n, bool jutsu, bool talents) {
  if (jutsu)
    for (const HandlerPtr& handler : character_skills_mc)
      if (handler) handler->setCurrentCooldown(lowered(handler->getCurrentCooldown(), n));
  if (talents)
    for (const HandlerPtr& handler : character_talent_skills_mc)
      if (handler) handler->setCurrentCooldown(lowered(handler->getCurrentCooldown(), n));
  // The text names the n that was asked for, even where a counter had less than n left.
  showCooldownEffect("Rewind Cooldown " + std::to_string(n), false);
  updateSkillsCooldownDisplay(0);
}

// Ready jutsu of the type are put on cooldown as well, since n is added to whatever the counter
// holds. With n = 2 and type 3 the floating text reads "Lightning +2 CD".
void ActionsManager::increaseSkillTypeCds(int32_t n, int32_t type) {
  for (const HandlerPtr& handler : character_skills_mc)
    if (handler && skillTypeOf(handler) == type) handler->setCurrentCooldown(handler->getCurrentCooldown() + n);
  showCooldownEffect(std::string(elementName(type)) + " +" + std::to_string(n) + " CD", true);
  updateSkillsCooldownDisplay(0);
}

void ActionsManager::viceRapidCooldown(int32_t n, std::string_view text) {
  for (const HandlerPtr& handler : character_skills_mc)
    if (handler) handler->setCurrentCooldown(handler->getCurrentCooldown() + n);
  showCooldownEffect(std::string(text), true);
  updateSkillsCooldownDisplay(0);
}

// Adds n to the counter rather than replacing it. The id is compared with the one in the library's
// row, so a jutsu without a row there is passed over.
void ActionsManager::setCooldown(int32_t n, std::string_view skillId) {
  for (const HandlerPtr& handler : character_skills_mc) {
    if (!handler) continue;
    const auto row = SkillLibrary::getSkillInfo(skillIdOf(handler));
    if (row && platform::getString(row->toValue(), "skill_id") == skillId)
      handler->setCurrentCooldown(handler->getCurrentCooldown() + n);
  }
  showCooldownEffect("+ Cooldown ", true);
  updateSkillsCooldownDisplay(0);
}

void ActionsManager::rapidGenjutusuCooldown(int32_t n) {
  for (const HandlerPtr& handler : character_skills_mc)
    if (handler && platform::getString(handler->skill_info, "skill_type") == "7")
      handler->setCurrentCooldown(lowered(handler->getCurrentCooldown(), n));
  showCooldownEffect("Genjutsu Cooldown!", true);
  updateSkillsCooldownDisplay(0);
}

// A type of 0 is refused because a skill type that is not a number also converts to 0, and such
// jutsu would all match. The type comes from the library's row, not from the handler's own record.
// No text is shown and no slot redrawn.
void ActionsManager::reduceElementSkillsCD(int32_t n, int32_t type) {
  if (type == 0) return;
  for (const HandlerPtr& handler : character_skills_mc) {
    if (!handler) continue;
    const auto row = SkillLibrary::getSkillInfo(skillIdOf(handler));
    if (row && platform::toInt(platform::at(row->toValue(), "skill_type")) == type)
      handler->setCurrentCooldown(lowered(handler->getCurrentCooldown(), n));
  }
}

// One draw is made over the whole list, so a ready jutsu can be hit too. If the draw lands on a
// null entry no counter changes, but the text still appears.
void ActionsManager::randomOblivion(int32_t n, std::string_view text) {
  const auto count = static_cast<int32_t>(character_skills_mc.size());
  if (count == 0) return;
  if (const HandlerPtr& handler = character_skills_mc[static_cast<size_t>(BattleVars::randomInt(0, count - 1))])
    handler->setCurrentCooldown(handler->getCurrentCooldown() + n);
  showCooldownEffect(std::string(text), false);
  updateSkillsCooldownDisplay(0);
}

// Adds one turn more than n: a ready skill hit with n = 2 goes to 3 and still shows 2 after the
// next count-down by one.
void ActionsManager::setCooldownFromEffect(int32_t n, std::string_view text) {
  for (const HandlerPtr& handler : allSkillHandlers())
    handler->setCurrentCooldown(handler->getCurrentCooldown() + n + 1);
  showCooldownEffect(std::string(text), true);
  updateSkillsCooldownDisplay(0);
}

void ActionsManager::setSingleCooldownFromEffect(int32_t n, std::string_view text) {
  const std::vector<HandlerPtr> all = allSkillHandlers();
  if (all.empty()) return;
  // Scales the random number to an index: 0.5 with 5 handlers gives 2.5, floored to 2. The min
  // covers a draw of exactly 1.0, which would give 5, one past the end.
  const auto pick =
      std::min(all.size() - 1, static_cast<size_t>(std::floor(BattleVars::random() * static_cast<double>(all.size()))));
  all[pick]->setCurrentCooldown(all[pick]->getCurrentCooldown() + n + 1);
  showCooldownEffect(std::string(text), true);
  updateSkillsCooldownDisplay(0);
}

}  // namespace dw
