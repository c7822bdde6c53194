// Using a jutsu, a talent skill, a senjutsu or the class skill from the action bar: the rules that refuse a use
// and their messages, what is spent and when, and the hand-over to the battle's skill casting.
#include <algorithm>
#include <cmath>

#include "Combat/ActionsManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleTimer.h"
#include "Combat/BattleVars.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Combat/SkillHandler.h"
#include "Storage/Character.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "shell/main.h"

namespace dw {

namespace {

// Turns a press on an action bar slot, or a choice made by code with no click, into a cast. The
// jutsu, talent and senjutsu paths share one shape: find the handler, run the refusals, ask
// whether the handler is ready and the cost can be met, then go through goAhead, which reports the
// action, dresses the clip and calls the play method that pays and hands the clip to the battle.
// The class skill takes a shorter road of its own, held back by a flag instead of a cost. A null
// click marks a use chosen by code: refusals are then silent, and a result of true means the
// turn's action has been taken.
std::string recordId(const Value& record) { return platform::getString(record, "skill_id"); }

bool targetsSelf(const Value& record, std::string_view field) { return platform::getString(record, field) == "Self"; }

// A record field as getString reads it from the record's JSON form ("" for a missing, null, list or object field).
std::string textOf(const Field& field) {
  if (!field.present() || field.isNull() || field.isArray() || field.isObject()) return "";
  return field.toString();
}

}  // namespace

// Cuts "skill_10" out of the id and reads what is left as a number: "skill_1029" leaves "29" and
// gives 29, "skill_1005" leaves "05" and gives 5. An id without that part gives 0, which lies
// outside every range useTalent tests.
int32_t ActionsManager::talentNumber(std::string_view skillId) {
  const auto at = skillId.find("skill_10");
  if (at == std::string_view::npos) return 0;
  std::string rest(skillId.substr(0, at));
  rest += skillId.substr(at + 8);
  return platform::toInt(platform::parseNumber(rest));
}

// --- click helpers ------------------------------------------------------------------------------------------------

std::string ActionsManager::slotName(const Click& click) {
  auto* slot = click.currentTargetObject();
  return slot ? slot->name() : "";
}

// The handler hangs on the slot object as a property. A click without a slot, or a slot without
// the property, gives null, and the use methods then refuse without a message.
ActionsManager::HandlerPtr ActionsManager::slotHandler(const Click& click) {
  auto* slot = click.currentTargetObject();
  auto* handler = slot ? slot->property<HandlerPtr>("skill_handler") : nullptr;
  return handler ? *handler : nullptr;
}

// A slot that carries no "enabled" property counts as enabled, so a click is refused here only
// when the property is there and false.
bool ActionsManager::slotEnabled(const Click& click) const {
  auto* slot = click.currentTargetObject();
  const bool* enabled = slot ? slot->property<bool>("enabled") : nullptr;
  return !enabled || *enabled;
}

// The handler answers for the bar's current side, target and slot number. The use methods treat a
// false answer as a cooldown, whatever the cost check says.
bool ActionsManager::isReady(const HandlerPtr& handler) const {
  return handler && handler->setPositionAndAttack(player_team, getTarget(), player_number, false);
}

// The target's holder is passed first and the caster's second; swapping them would turn the cast
// round. Nothing is spent here: the play methods have taken the cost by the time they call this.
void ActionsManager::startCast(const HandlerPtr& handler) {
  auto b = battle();
  if (!b || !handler) return;
  b->playTheSkillAnimation(handler->skill_mc, b->getObjectHolder(getEnemyTeam(), getTarget()),
                           b->getObjectHolder(player_team, player_number));
}

// One order for the three kinds of skill, with the paying step passed in as a member pointer. The
// caller must have finished its checks, since nothing is refused from here on. The action is
// reported with the target as it stands before the cast, and the outfit is filled before play
// hands the clip to the battle.
void ActionsManager::goAhead(const Click* click, const HandlerPtr& handler, const std::string& skillId,
                             void (ActionsManager::*play)(const HandlerPtr&), bool backToJutsuRow) {
  sendSubmitAction("skill", skillId, getTarget());
  checkFillOutfit(handler);
  (this->*play)(handler);
  setActionBarVisible(false);
  // A use chosen by code stops here, so the turn timer and the shown row are left as they were.
  if (!click) return;
  stopTurnTimer();
  if (backToJutsuRow) hideSenjutsu();
}

// --- jutsu --------------------------------------------------------------------------------------------------------

bool ActionsManager::onUseSkill(const Click& click) { return useJutsu(&click, 0, false); }
bool ActionsManager::onUseSkill(int index, bool selfOnly) { return useJutsu(nullptr, index, selfOnly); }

// Returns true when the turn's action was taken, which includes the charge that stands in for a
// jutsu the unit can't pay for. With a click the index passed in is ignored and read from the
// slot's name instead.
bool ActionsManager::useJutsu(const Click* click, int index, bool selfOnly) {
  auto unit = playerModel();
  if (!unit || !unit->health_manager) return false;
  if (click) {
    if (!slotEnabled(*click)) {
      message("Cannot use any skill");
      return false;
    }
    const std::string name = slotName(*click);
    // "skill_3" gives 3. A slot with any other kind of name gives -1, which the range check below
    // turns away.
    index =
        name.rfind("skill_", 0) == 0 ? platform::toInt(platform::parseNumber(std::string_view(name).substr(6))) : -1;
  }
  if (index < 0 || index >= static_cast<int>(character_skills_mc.size())) return false;
  // The pointer is copied because record below is a reference into the handler; the copy keeps
  // both valid during the cast even if the row's list changes.
  HandlerPtr handler = character_skills_mc[static_cast<size_t>(index)];
  if (!handler) return false;
  const Value& record = handler->skill_info;
  // selfOnly lets a caller try a row for skills aimed at the caster alone; anything else is passed
  // over before any further check.
  if (selfOnly && !targetsSelf(record, "skill_target")) return false;
  if (unit->effects_manager &&
      !unit->effects_manager->canPlayerUseSkill(player_team, player_number, record, click != nullptr))
    return false;
  // Both answers are taken first so that the cases below can tell "cooling down" from "too dear".
  const bool ready = isReady(handler);
  const bool affordable = unit->health_manager->hasEnoughCPForSkill(record);
  if (ready && affordable) {
    goAhead(click, handler, recordId(record), &ActionsManager::playTheSkill, false);
    advanceTutorial("skill");
    return true;
  }
  // Ready but too dear: with no click the unit charges instead and true is returned, so the caller
  // doesn't look for another action. A click is told why and the player may choose again.
  if (ready) {
    if (!click) {
      onChargeUsed();
      return true;
    }
    message("Not enough chakra");
    return false;
  }
  // Reached whenever the handler isn't ready, even if chakra is short as well, so the cooldown
  // message wins over the chakra one.
  if (click) message("Skill is under cooldown");
  return false;
}

// --- talents ------------------------------------------------------------------------------------------------------

bool ActionsManager::useTalentSkill(const Click& click) { return useTalent(&click, 0, false); }
bool ActionsManager::useTalentSkill(int index, bool selfOnly) { return useTalent(nullptr, index, selfOnly); }

// The refusals run in a fixed order and the first that applies gives the message, so moving one
// changes what the player reads when several hold at once. Costs are looked at last, after every
// status and revive rule has passed.
bool ActionsManager::useTalent(const Click* click, int index, bool selfOnly) {
  auto unit = playerModel();
  if (!unit || !unit->health_manager) return false;
  HandlerPtr handler;
  if (click) {
    auto* slot = click->currentTargetObject();
    const std::string* item = slot ? slot->property<std::string>("item_id") : nullptr;
    // The slot holding skill_1059 goes on even when it is dimmed; the rules below still decide
    // whether it may be used.
    if (!slotEnabled(*click) && !(item && *item == "skill_1059")) {
      message("Cannot use any skill");
      return false;
    }
    handler = slotHandler(*click);
  } else if (index >= 0 && index < static_cast<int>(character_talent_skills_mc.size())) {
    handler = character_talent_skills_mc[static_cast<size_t>(index)];
  }
  if (!handler) return false;
  const std::string id = recordId(handler->skill_info);
  const int32_t number = talentNumber(id);
  // Gives the text for a click only and returns false in either case, so each rule below can end
  // in one return.
  auto refuse = [&](std::string_view text) {
    if (click) message(text);
    return false;
  };
  auto b = battle();
  if (unit->effects_manager && !unit->effects_manager->canUseTormentSpiritSkill(Value(id), click != nullptr))
    return false;
  // Slot 0 may use this talent; slots 1 and 2 of either side may not.
  if (id == "skill_1029" && (player_number == 1 || player_number == 2))
    return refuse("This skill can be used by primary player/enemy only!");
  if (BattleVars::isTalentLocked(player_team, player_number, id))
    return refuse("This talent is sealed for the rest of this battle..");
  if (unitHas("snake_mark")) return refuse("Cannot use Talent and Senjutsu under Snake Mark");
  if (id == "skill_1005" && !unitHas("extreme_mode")) return refuse("This skill requires extreme mode!");
  if (unitHas("barrier")) return refuse("Under barrier!");
  if (unitHas("tease")) return refuse("Under Tease!");
  const bool playerSide = player_team == "player";
  // Bounds the number before it indexes the per-slot revive flags: a negative one reads slot 0 and
  // one past the end reads the last slot.
  const int slot = std::clamp(player_number, 0, BattleVars::TEAM_SIZE - 1);
  // Numbers 18 to 23 are the ids skill_1018 to skill_1023, barred for a unit whose flag on its own
  // side is set.
  if ((playerSide ? BattleVars::CHARACTER_REVIVED : BattleVars::ENEMY_REVIVED)[slot] && number >= 18 && number <= 23)
    return refuse("Died once, cannot use Eye of Mirror for this battle..");
  if (unitHas("unyielding")) return refuse("Cannot use any skill, under Unyielding Effect");
  // The teammate revive, skill_1029. A side of one has nobody to bring back. Without a battle the
  // size is taken as 0, so a click passes that test but is refused by the search for a dead
  // teammate.
  if (number == 29) {
    const size_t side = b ? (playerSide ? b->character_team_players : b->enemy_team_players).size() : 0;
    if (side == 1) return refuse("Cannot Revive, Teammates not found!");
    // Computer control and auto battle never use the teammate revive.
    if (!click) return false;
    if (!isOneOrMoreTeammateDead()) return refuse("A teammate needs to die in order to use this skill!");
  }
  // Covers skill_1024 to skill_1029, so skill_1029 has to pass this rule as well as the teammate
  // tests above.
  if ((playerSide ? BattleVars::CHARACTER_TEAM_REVIVED : BattleVars::ENEMY_TEAM_REVIVED)[slot] && number >= 24 &&
      number <= 29)
    return refuse("Died once, cannot use Orochi for this battle..");
  // Target and cost come from the row for the unit's talent level, not from the handler's own
  // record.
  const Value levelRecord = talentCostRecord(handler);
  if (selfOnly && !targetsSelf(levelRecord, "skill_target")) return false;
  const bool ready = isReady(handler);
  const bool affordable = unit->health_manager->hasEnoughCPForSkill(levelRecord);
  if (ready && affordable) {
    goAhead(click, handler, id, &ActionsManager::playTheTalentSkill, true);
    return true;
  }
  if (ready) {
    if (!click) {
      onChargeUsed();
      return true;
    }
    return refuse("Not enough chakra");
  }
  return refuse("Talent skill is under cooldown");
}

// --- senjutsu -----------------------------------------------------------------------------------------------------

bool ActionsManager::useSenjutsuSkill(const Click& click) { return useSenjutsu(&click, 0, false); }
bool ActionsManager::useSenjutsuSkill(int index, bool selfOnly) { return useSenjutsu(nullptr, index, selfOnly); }

// Follows the jutsu path with SP in place of CP. The effects check is given the library record,
// while target and cost are read from the record of the unit's senjutsu level.
bool ActionsManager::useSenjutsu(const Click* click, int index, bool selfOnly) {
  auto unit = playerModel();
  if (!unit || !unit->health_manager) return false;
  HandlerPtr handler;
  if (click) {
    // A dimmed slot (not enough SP, cooling down, a status) refuses the click like the other skill slots.
    if (!slotEnabled(*click)) {
      message("Cannot use any skill");
      return false;
    }
    handler = slotHandler(*click);
  } else if (index >= 0 && index < static_cast<int>(character_senjutsu_skills_mc.size())) {
    handler = character_senjutsu_skills_mc[static_cast<size_t>(index)];
  }
  if (!handler) return false;
  const std::string id = recordId(handler->skill_info);
  // An id the library has no row for is checked as an empty record, so the status rules still get
  // their say.
  const auto libraryRow = SkillLibrary::getSkillInfo(id);
  if (unit->effects_manager &&
      !unit->effects_manager->canPlayerUseSkill(player_team, player_number,
                                                libraryRow ? libraryRow->toValue() : Value::object(), click != nullptr))
    return false;
  const int32_t level = unit->character_manager ? unit->character_manager->getSenjutsuLevel(id) : 0;
  const Value levelRecord = SenjutsuSkillLevel::getCopy(id, Field(level));
  if (unitHas("snake_mark")) {
    if (click) message("Cannot use Talent and Senjutsu under Snake Mark");
    return false;
  }
  // Senjutsu rows name this field "target", where jutsu and talent rows use "skill_target".
  if (selfOnly && !targetsSelf(levelRecord, "target")) return false;
  const bool ready = isReady(handler);
  if (ready && unit->health_manager->hasEnoughSPForSkill(levelRecord)) {
    goAhead(click, handler, id, &ActionsManager::playTheSenjutsuSkill, true);
    return true;
  }
  // Too little SP leads to a weapon attack here, not to a charge as with the other two kinds; it
  // too is reported as the turn's action.
  if (ready) {
    if (!click) {
      onWeaponAttack(nullptr, true);
      return true;
    }
    message("Not enough SP");
    return false;
  }
  if (click) message("Senjutsu skill is under cooldown");
  return false;
}

// --- class skill --------------------------------------------------------------------------------------------------

bool ActionsManager::onUseClassSkill(const Click* click) {
  // The flag is cleared after a cast, so a second use ends here without a message until something
  // sets it again.
  if (!can_use_class_skill) return false;
  if (click && !slotEnabled(*click)) {
    message("Cannot use any skill");
    return false;
  }
  auto unit = playerModel();
  if (!unit) return false;
  if (unitHas("unyielding")) {
    if (click) message("Cannot use any skill, under Unyielding Effect");
    return false;
  }
  // A click under chaos isn't diverted, nor is skill_4001; both go on to the ordinary cast below.
  if (unit->IS_CHAOS && !click && class_skill_id != "skill_4001") {
    // The chaos action is the turn's action: the caller must not act a second time.
    handleChaos();
    return true;
  }
  if (!class_skill) return false;
  // This path doesn't use goAhead, so it dresses the clip, reports the action and starts the cast
  // itself. No CP, SP or health is taken on the way.
  checkFillOutfit(class_skill);
  auto b = battle();
  if (b && b->showGUI) BattleManager::giveMessage(platform::getString(class_skill->skill_info, "skill_name"));
  sendSubmitAction("skill", class_skill_id, getTarget());
  startCast(class_skill);
  setActionBarVisible(false);
  can_use_class_skill = false;
  helpForActionBar("disable", "btnClassSkill_1");
  if (click) {
    stopTurnTimer();
    // With the listener gone, the spent button no longer reacts to clicks. The bar may lack that
    // part, hence the test.
    if (auto button = barPart("btnClassSkill_1")) m_events.removeListener(button.get(), EventHandler::CLICK);
    hideSenjutsu();
  }
  return true;
}

// --- casting ------------------------------------------------------------------------------------------------------

void ActionsManager::checkFillOutfit(const HandlerPtr& handler) {
  // A handler already filled is left alone, so casting the same skill twice running doesn't dress
  // it again. Stickman mode skips outfits altogether.
  auto unit = playerModel();
  if (!handler || !unit || !unit->character_manager || handler->isOutfitFilled() || Character::is_stickman) return;
  // The skill cast before wears its outfit no more: its parts dress this one, and it is dressed again when it is
  // next cast, before its clip shows.
  undressLastCast(handler);
  // Remembered so that the next cast of a different skill can find this one and undress it;
  // undressLastCast has to run before the line, or it would see the new handler and return.
  dressed_skill_mc = handler;
  const auto& manager = *unit->character_manager;
  handler->fillOutfit(manager.getWeapon(), manager.getBackItem(), manager.getClothing(), manager.getHair(),
                      manager.getFace(), platform::getString(unit->character_info, "hair_color"),
                      platform::getString(unit->character_info, "skin_color"));
}

// Keeps the outfit on when undressing would show or gain nothing: the same handler is cast again,
// the handler is gone, it has no clip, or its clip still has a parent and so is still placed on
// the display.
void ActionsManager::undressLastCast(const HandlerPtr& next) {
  // The class skill keeps its own outfit: the class animation plays it without a fill.
  auto worn = dressed_skill_mc.lock();
  if (!worn || worn == next || worn == class_skill || !worn->skill_mc || worn->skill_mc->parent()) return;
  // A cast waiting to start has a clip with no parent yet, which passes the test above. Undressing
  // it now would let it appear bare.
  if (auto b = battle();
      b && std::any_of(b->skill_cast._castStarts.begin(), b->skill_cast._castStarts.end(),
                       [&](const SkillCastState::PendingStart& start) { return start.clip.lock() == worn->skill_mc; }))
    return;
  worn->undress();
}

// Pays first and casts last: health for a type 6 skill, then CP, then the heal on cast, the name
// shown and the clip started. It doesn't check that the unit can pay; useJutsu has done so.
void ActionsManager::playTheSkill(const HandlerPtr& handler) {
  auto unit = playerModel();
  if (!handler || !unit || !unit->health_manager) return;
  last_used_skill_mc = handler;
  const std::string id = recordId(handler->skill_info);
  // The skill's type, CP cost and name, read as the record's copy has them; nothing else of it is read.
  const SkillLibrary::Ptr info = SkillLibrary::getSkillInfo(id);
  if (textOf(info->skill_type.jsonCopy()) == "6") reduceHPForUsingTaijutsu();
  // The cost as a record of its one field, kept from cast to cast (the game thread's): an empty one for a skill
  // without it.
  static const Value noCost = Value::object();
  static Value withCost = Value::object({ { "skill_cp_cost", 0 } });
  const Value* cost = &noCost;
  // A skill without a cost field is charged through the empty record, so the figure left in the
  // kept one by an earlier skill can't be charged to it.
  if (const Field figure = info->skill_cp_cost.jsonCopy(); figure.present()) {
    withCost["skill_cp_cost"] = figure.toValue();
    cost = &withCost;
  }
  HealthManager& health = *unit->health_manager;
  health.reduceCP(health.getSkillCpAmount(*cost), "skill");
  health.getSkillCpCost(*cost);
  if (unit->effects_manager) unit->effects_manager->checkCastHeal(id);
  if (auto b = battle(); b && b->showGUI) {
    // A text name is shown where it stands; any other kind as its copy reads.
    const Field& name = info->skill_name;
    if (name.kind() == Field::Kind::Text)
      BattleManager::giveMessage(name.text());
    else
      BattleManager::giveMessage(textOf(name.jsonCopy()));
  }
  startCast(handler);
}

// --- the skill test lab's cast -----------------------------------------------------------------------------------

void ActionsManager::debugCastSkill(const std::string& skillId) {
  // The callback holds the bar weakly: if the bar is gone when the movie arrives, the result is
  // dropped.
  std::weak_ptr<ActionsManager> self = weak_from_this();
  try {
    fetchSkillMovie(skillId, [self, skillId](SkillMovie loaded) {
      if (auto bar = self.lock()) bar->debugCastLoaded(skillId, loaded);
    });
  } catch (const std::exception&) { message("[SkillTest] load failed: " + skillId); }
}

// Casts a skill by id without the bar's usual rules: no cooldown, status or cost check, and no
// action reported. It builds a record complete enough for a handler, then uses the ordinary
// playTheSkill.
void ActionsManager::debugCastLoaded(const std::string& skillId, const SkillMovie& loaded) {
  auto unit = playerModel();
  if (m_destroyed || !unit || !unit->health_manager) return;
  DisplayObjectPtr clip = resolveClip(loaded, skillId, true);
  // When the id finds no clip, the movie's first child serves, provided it is a MovieClip. It is
  // taken out of its parent so that the cast can place it.
  if (!clip && loaded.content && loaded.content->numChildren() > 0) {
    clip = loaded.content->getChildAt(0);
    if (!std::dynamic_pointer_cast<platform::display::MovieClip>(clip)) clip = nullptr;
    if (clip) clip->removeFromParent();
  }
  if (!clip) {
    message("[SkillTest] clip not found in SWF: " + skillId);
    return;
  }
  prepareClip(clip);
  Value record = SkillLibrary::getCopy(skillId).toValue();
  if (!record.is_object() || !platform::at(record, "anims").is_object()) {
    // Looks for a record with animations, senjutsu levels from 10 down and then talent levels. If
    // level 7 is the highest that has them, levels 10, 9 and 8 are tried first and the search ends
    // at 7; the talent loop then doesn't run. If neither has any, the library record stays.
    Value found;
    for (int level = 10; level >= 1 && !platform::at(found, "anims").is_object(); --level)
      found = SenjutsuSkillLevel::getCopy(skillId, Field(level));
    for (int level = 10; level >= 1 && !platform::at(found, "anims").is_object(); --level)
      found = TalentSkillLevel::getCopy(skillId, Field(level));
    if (platform::at(found, "anims").is_object()) record = found;
  }
  // Fills in empty animations, hit frames and effects where the record has none, so the handler is
  // built from a record of the expected shape.
  if (!record.is_object()) record = Value::object();
  if (!platform::at(record, "anims").is_object()) record["anims"] = Value::object();
  if (!platform::at(record["anims"], "hit").is_array()) record["anims"]["hit"] = Value::array();
  if (!platform::at(record, "effects").is_array()) record["effects"] = Value::array();
  // playTheSkill finds type, cost and name in the library through this id, so those figures don't
  // come from the record put together here.
  record["skill_id"] = skillId;
  HandlerPtr handler = makeHandler(loaded, clip, record);
  if (!handler) return;
  HealthManager& health = *unit->health_manager;
  // Tops CP up to its maximum before the cast takes its cost; at full CP this adds 0.
  health.addCP(health.getMaxCP() - health.getCurrentCP(), "SkillTest CP +");
  checkFillOutfit(handler);
  playTheSkill(handler);
  setActionBarVisible(false);
}

// Builds a fresh record for both the check in useTalent and the payment in playTheTalentSkill, so
// what was checked is what gets charged, as long as the levels haven't changed in between.
Value ActionsManager::talentCostRecord(const HandlerPtr& handler) const {
  auto unit = playerModel();
  if (!handler || !unit) return Value::object();
  const std::string id = recordId(handler->skill_info);
  const int32_t level = unit->character_manager ? unit->character_manager->getTalentLevel(id) : 0;
  // Only the fields a use reads, each as the row's copy has it; the row itself is not copied.
  Value record = Value::object();
  if (const std::shared_ptr<Value> row = TalentSkillLevel::getTalentSkillLevels(id, Field(level));
      row && row->is_object())
    for (const char* field : { "skill_cp_cost", "skill_target", "talent_skill_name", "talent_skill_cp_cost" })
      if (auto it = row->find(field); it != row->end() && !it->is_discarded() && !it->is_binary())
        record[field] = jsonCopy(*it);
  // The row's figure is per character level: 2.5 at level 11 is 27.5, rounded up to 28. The field
  // is written even when the row lacks it, and then holds 0.
  record["talent_skill_cp_cost"] =
      platform::roundHalfUp(platform::getNumber(record, "talent_skill_cp_cost") * unit->getLevel());
  return record;
}

// Gives the two cost fields of talentCostRecord, without target or name, in an object the caller
// keeps and passes again. The two methods must be changed together, or the costs they report would
// differ.
void ActionsManager::talentCostFields(const HandlerPtr& handler, Value& into) const {
  if (!into.is_object()) into = Value::object();
  auto unit = playerModel();
  if (!handler || !unit) {
    // With nobody to read for, the record is emptied so that the last talent's cost doesn't
    // linger.
    into.clear();
    return;
  }
  const std::string id = recordId(handler->skill_info);
  const int32_t level = unit->character_manager ? unit->character_manager->getTalentLevel(id) : 0;
  const std::shared_ptr<Value> row = TalentSkillLevel::getTalentSkillLevels(id, Field(level));
  // A field the row lacks is absent here too; one it has takes its value in the place the last talent's left.
  auto field = [&](const char* name) -> const Value* {
    if (!row || !row->is_object()) return nullptr;
    auto it = row->find(name);
    return it != row->end() && !it->is_discarded() && !it->is_binary() ? &*it : nullptr;
  };
  // A field the record holds already is written in place: a new entry (and its key) only for one it lacks.
  auto put = [&into](const char* name, Value value) {
    if (auto it = into.find(name); it != into.end())
      *it = std::move(value);
    else
      into[name] = std::move(value);
  };
  if (const Value* cost = field("skill_cp_cost"))
    put("skill_cp_cost", jsonCopy(*cost));
  else
    into.erase("skill_cp_cost");
  // The figure getNumber reads from the row's copy (where a figure that is not finite is null), without the copy.
  double base = 0;
  if (const Value* perLevel = field("talent_skill_cp_cost"); perLevel && !perLevel->is_null()) {
    const double d = platform::toNumber(*perLevel);
    const bool nullInCopy = perLevel->is_number_float() && !std::isfinite(d);
    base = nullInCopy || std::isnan(d) ? 0 : d;
  }
  put("talent_skill_cp_cost", platform::roundHalfUp(base * unit->getLevel()));
}

// Works the cost out again from the talent level, takes the CP, applies the heal on cast and
// starts the clip. No health is taken here, unlike a type 6 jutsu.
void ActionsManager::playTheTalentSkill(const HandlerPtr& handler) {
  auto unit = playerModel();
  if (!handler || !unit || !unit->health_manager) return;
  const std::string id = recordId(handler->skill_info);
  Value record = talentCostRecord(handler);
  HealthManager& health = *unit->health_manager;
  health.reduceCP(health.getSkillCpAmount(record), "talent");
  health.getSkillCpCost(record);
  if (unit->effects_manager) unit->effects_manager->checkCastHeal(id);
  if (auto b = battle(); b && b->showGUI) BattleManager::giveMessage(platform::getString(record, "talent_skill_name"));
  startCast(handler);
}

// Spends SP alone: neither CP nor the heal on cast comes into it.
void ActionsManager::playTheSenjutsuSkill(const HandlerPtr& handler) {
  auto unit = playerModel();
  if (!handler || !unit || !unit->health_manager) return;
  const std::string id = recordId(handler->skill_info);
  const int32_t level = unit->character_manager ? unit->character_manager->getSenjutsuLevel(id) : 0;
  const Value record = SenjutsuSkillLevel::getDisplayCopy(id, Field(level));
  HealthManager& health = *unit->health_manager;
  health.reduceSP(health.getSkillSpAmount(record), "SP -");
  if (auto b = battle(); b && b->showGUI) BattleManager::giveMessage(platform::getString(record, "name"));
  startCast(handler);
}

// Takes 5 percent of maximum health, less a share given by the improvement: at 20 the rate is 5 -
// 20 * 5 / 100 = 4, so 1000 maximum health costs 40 instead of 50.
void ActionsManager::reduceHPForUsingTaijutsu() {
  auto unit = playerModel();
  if (!unit || !unit->health_manager) return;
  double percent = 5;
  const int32_t improve = unit->effects_manager ? unit->effects_manager->getReduceTaijutsuImprove() : 0;
  if (improve > 0) percent = 5 - improve * 5.0 / 100;
  // An improvement above 100 would make the rate negative and turn the cost into a gain; it is
  // held at 0.
  if (std::isnan(percent) || percent < 0) percent = 0;
  // Rounded down, so 15 maximum health gives 0.75 and costs nothing.
  const auto cost = static_cast<int32_t>(std::floor(unit->health_manager->max_hp * percent / 100));
  if (cost > 0) unit->health_manager->reduceHealth(cost, "Taijutsu HP -");
}

// Looks at the whole side, empty places skipped, but a side of one or none gives false at once
// because it has no teammate.
bool ActionsManager::isOneOrMoreTeammateDead() const {
  auto b = battle();
  if (!b) return false;
  const auto& side = player_team == "player" ? b->character_team_players : b->enemy_team_players;
  if (side.size() <= 1) return false;
  for (const auto& unit : side)
    if (unit && unit->isDead()) return true;
  return false;
}

}  // namespace dw
