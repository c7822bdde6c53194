/*
 * Runs a character unit through a battle: it builds a bare body, asks the server for the record,
 * and only when that arrives creates the record manager, dresses the body, takes its place in the
 * battle and starts the loading of the next slot. Animation frames then drive the turns: a weapon
 * attack or charge starts a clip, and the handlers for its hit and end frames pass control back to
 * the battle. Stats run through the effects manager each time they are asked for. An exam figure
 * shares the loading but stops once dressed, without managers or a place in the battle.
 */
#include "Combat/CharacterModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Combat/ActionsManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/CharacterManager.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Combat/PetModel.h"
#include "Combat/SkillHandler.h"
#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/GearBuffs.h"
#include "Storage/Library.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "platform/display/TextField.h"
#include "platform/movie/ClassSpace.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

namespace {

int32_t roundHalfUp(double v) { return platform::toInt(platform::roundHalfUp(v)); }

// A chance stat through the unit's buffs, the gear that raises it, its debuffs and the gear that lowers it. The rows
// are read in place through one list of pointers, which the next ask reuses: a stat is asked for on every hit.
int32_t throughEffects(EffectsManager* effects, std::string_view stat, double base) {
  // An exam figure has no effects manager, so its base is only cut to a whole number.
  if (!effects) return platform::toInt(base);
  thread_local std::vector<const Value*> spare;
  // Taking the list out of the thread's slot, instead of using it in place, means a nested call on
  // the same thread finds an empty list and cannot overwrite these rows.
  std::vector<const Value*> rows = std::exchange(spare, {});
  rows.clear();
  effects->getActiveBuff(stat, rows);
  // Raises come before reductions, and the value is cut to a whole number after each of the four
  // steps, so changing their order can change the result.
  int32_t value = BattleManager::modifyChance(rows, "ADD", base, stat);
  rows.clear();
  effects->getEquippedSetForEffects(stat, true, rows);
  value = BattleManager::modifyChance(rows, "ADD", value, stat);
  rows.clear();
  effects->getActiveDebuff(stat, rows);
  value = BattleManager::modifyChance(rows, "RM", value, stat);
  rows.clear();
  effects->getEquippedSetForEffects(stat, false, rows);
  value = BattleManager::modifyChance(rows, "RM", value, stat);
  rows.clear();
  // Only the emptied list's memory goes back, and the larger of the two buffers is kept.
  if (rows.capacity() > spare.capacity()) spare = std::move(rows);
  return value;
}

}  // namespace

// --- basic actions of a bar without skills ----------------------------------------------------------------------

bool BasicCharacterActions::weaponBarred() const {
  auto* e = m_unit.effects_manager.get();
  return e && e->hadAnyEffect({ "barrier", "dismantle", "pet_dismantle" });
}

bool BasicCharacterActions::chargeBarred() const {
  auto* e = m_unit.effects_manager.get();
  return e && e->hadAnyEffect({ "charge_disable", "pet_charge_disable", "meridian_seal", "domain_expansion" });
}

// A barred weapon falls back to charging, and a barred charge to skipping, so the turn moves on
// whatever the unit suffers from.
void BasicCharacterActions::weaponAttack() {
  if (!weaponBarred())
    m_unit.attackWithWeapon();
  else
    charge();
}

void BasicCharacterActions::charge() {
  if (!chargeBarred())
    m_unit.chargePlayer();
  else
    skipTurn();
}

// Hands the turn straight back to the battle; no animation is played that would do so later.
void BasicCharacterActions::skipTurn() { BattleManager::startRun(); }

// On a draw of 0 the unit prefers the weapon, as when teased; otherwise it prefers charging. The
// other action is the fallback, and with both barred the turn is skipped.
void BasicCharacterActions::chaos() {
  if (BattleVars::randomInt(0, 1) == 0) {
    tease();
    return;
  }
  if (!chargeBarred())
    m_unit.chargePlayer();
  else if (!weaponBarred())
    m_unit.attackWithWeapon();
  else
    skipTurn();
}

// Weapon first, like weaponAttack, but spelled out so that a barred weapon leads directly to the
// charge test.
void BasicCharacterActions::tease() {
  if (!weaponBarred())
    m_unit.attackWithWeapon();
  else if (!chargeBarred())
    m_unit.chargePlayer();
  else
    skipTurn();
}

// --- construction -----------------------------------------------------------------------------------------------

std::shared_ptr<CharacterModel> CharacterModel::create(std::string team, int32_t slot, std::string identifier,
                                                       bool forExam) {
  std::shared_ptr<CharacterModel> unit(new CharacterModel(std::move(team), slot, std::move(identifier), forExam));
  // Kept out of the constructor because it hands out shared_from_this, which works only once a
  // shared_ptr owns the unit.
  unit->start();
  return unit;
}

CharacterModel::CharacterModel(std::string team, int32_t slot, std::string identifier, bool forExam)
    : CharacterModelBase(std::move(team), slot) {
  player_identification = std::move(identifier);
  for_exam = forExam;
}

CharacterModel::~CharacterModel() = default;

void CharacterModel::start() {
  // A unit made with no team, slot, identifier or exam flag gets just a body and the basic
  // actions, and asks the server for nothing.
  const bool bare = player_team.empty() && player_number == 0 && player_identification.empty() && !for_exam;
  knowledge_of_time = {};
  attack_result = {};
  random_skills.clear();
  m_actions = std::make_unique<BasicCharacterActions>(*this);
  auto made = platform::movie::ClassSpace::applicationSpace()->make(BODY_CLASS);
  auto body = std::dynamic_pointer_cast<MovieClip>(made);
  // An empty clip stands in when the body class cannot be made, so later calls on body() have
  // something to work on.
  setBody(body ? body : std::make_shared<MovieClip>());
  if (bare) return;
  if (!for_exam) {
    health_manager = std::make_shared<HealthManager>(player_team, player_number);
    effects_manager = std::make_shared<EffectsManager>(player_team, player_number);
    actions_manager = std::make_shared<ActionsManager>(player_team, player_number, shared_from_this());
    // Replaces the basic actions set above with the controls of the real action bar.
    setActions(actions_manager->computerControls());
  }
  std::string number = player_identification;
  // Drops the prefix before parsing: "char_42" becomes id 42.
  if (number.rfind("char_", 0) == 0) number.erase(0, 5);
  character_id = platform::toInt(platform::Value(number));
  handlePlayerParentObjects();
  m_bodySlot = std::make_shared<Sprite>();
  m_bodySlot->setName("charMc");
  // Player units are mirrored to face the other side; exam figures are left as drawn.
  if (!for_exam) m_bodySlot->setScaleX(player_team == "player" ? -1 : 1);
  m_bodySlot->addChild(this->body());
  setScalingAndSaveStartingPosition();
  setModelFramescript();
  this->body()->gotoAndStop(1);
  // Comes last because the reply fills in and shows the body, slot and managers prepared above.
  requestRecord();
}

std::shared_ptr<Battle> CharacterModel::battle() const { return BattleManager::getBattle(); }

bool CharacterModel::isOwnCharacter() const {
  // An id of 0 never counts as the player's own, so an unparsed identifier cannot match a
  // character id that is not set either.
  return character_id != 0 && character_id == platform::toInt(Character::char_id);
}

void CharacterModel::requestRecord() {
  auto shell = BattleManager::getMain();
  if (!shell || !shell->amf_manager) {
    recordFailed("could not be asked for: no server");
    return;
  }
  // The callbacks hold the unit weakly, so a pending call does not keep a removed unit alive.
  std::weak_ptr<Combatant> weak = weak_from_this();
  auto reply = [weak](const Value& record) {
    auto self = std::static_pointer_cast<CharacterModel>(weak.lock());
    // A reply is ignored once the unit is destroyed or has its record, so a character is never set
    // up twice.
    if (self && !self->m_destroyed && !self->m_recordArrived) self->handleCharacterData(record);
  };
  auto fault = [weak](const Value&) {
    auto self = std::static_pointer_cast<CharacterModel>(weak.lock());
    if (self && !self->m_destroyed && !self->m_recordArrived) self->recordFailed("could not be fetched");
  };
  const std::string mode = BattleManager::BATTLE_VARS ? BattleManager::BATTLE_VARS->BATTLE_MODE : "";
  if (mode == BattleVars::SHADOWWAR_MATCH) {
    // This service takes the method name and a nested argument list, unlike the plain call below.
    const Value inner = Value::array({ Character::char_id, Character::sessionkey, character_id });
    shell->amf_manager->service("ShadowWar.executeService", Value::array({ "getEnemyInfo", inner }), reply, false,
                                fault);
  } else {
    shell->amf_manager->service("CharacterService.getInfo",
                                Value::array({ Character::char_id, Character::sessionkey, character_id, mode }), reply,
                                false, fault);
  }
}

void CharacterModel::recordFailed(std::string_view why) {
  // Only the identifier goes out: the call's arguments hold the session key.
  Log::warning(this, "handleCharacterData", "the record of " + player_identification + " " + std::string(why));
  // Reports the failure to the battle, which would otherwise go on waiting for this slot.
  if (auto b = battle()) b->unitLoadFailed(player_identification, "(a character) " + std::string(why));
}

void CharacterModel::handleCharacterData(const Value& reply) {
  const Reply read(reply);
  // The reply as a whole is the record; character_data is only checked here as proof that a
  // character came back.
  if (!reply.is_object() || !read.ok() || !read["character_data"].is_object()) {
    recordFailed("was answered with no character record");
    return;
  }
  // Set only after the checks, so a rejected reply leaves the unit counted as not loaded.
  m_recordArrived = true;
  Value record = reply;
  // Other characters' records are stored without a session key.
  if (!isOwnCharacter()) record.erase("sessionkey");
  record["char_id"] = character_id;

  // The player's saved auto-battle setup replaces the local one, and the flag marks it as the
  // server's. A null setup leaves both untouched.
  if (isOwnCharacter() && player_team == "player" && platform::has(record, "auto_battle") &&
      !record["auto_battle"].is_null()) {
    Character::auto_cfg = platform::at(record["auto_battle"], "cfg");
    Character::auto_cfg_server = true;
  }
  defense_cfg = nullptr;
  if (player_team != "player") {
    const Value& setup = platform::at(record, "defense_setup");
    // Accepted only with an order array, so code that finds a setup here can rely on its order; in
    // other cases it stays null.
    if (setup.is_object() && platform::at(setup, "order").is_array()) defense_cfg = setup;
  }
  m_defensePos = 0;

  const Value& sets = platform::at(record, "character_sets");
  setAnimations(platform::at(sets, "anims"), platform::getString(sets, "weapon"));

  int64_t nextSlotDelay = 0;
  const Value& petData = platform::at(record, "pet_data");
  // A character without a pet still gets the group, with a null (or 0) id and no movie: that is no pet.
  const bool hasPet = petData.is_object() && platform::toInt(platform::at(petData, "pet_id")) > 0 &&
                      !platform::getString(petData, "pet_swf").empty();
  if (hasPet && !for_exam && petsAllowed()) {
    // With a pet, the next slot starts loading later, which leaves the pet's movie some time
    // first.
    nextSlotDelay = PET_NEXT_SLOT_DELAY_MS;
    pet_model = PetModel::create(player_team, player_number, platform::getString(petData, "pet_swf"), petData);
  }

  // An exam figure ends here: it has no managers to fill and is not placed in the battle.
  if (for_exam) {
    if (auto weapon = body()->getChildByName("weapon")) weapon->setVisible(false);
    dressExamFigure();
    return;
  }
  // The record is moved away, so the references into it taken above (sets, petData) must not be
  // read past this line.
  auto manager = std::make_shared<CharacterManager>(std::move(record));
  character_manager = manager;
  // Bound before the info is built, because the manager asks the unit for its team and slot to
  // decide on the exam class.
  manager->setModel(shared_from_this());
  character_info = manager->getAllCharacterInfo();
  dressBody();

  auto b = battle();
  // The battle may have ended while the record was on its way; the unit then stays unplaced and no
  // further slot is loaded.
  if (!b || b->destroyed()) return;
  b->placeUnit(player_team, player_number, shared_from_this(), m_bodySlot);
  health_manager->fillHealth(character_info);
  gotoStandby();
  const std::string team = player_team;
  const int32_t next = player_number + 1;
  // Slots load one after another: the unit in slot 0 starts slot 1 of its own team. Team and
  // number are captured by value, so the timer works even if this unit is gone by then.
  b->scheduleTimeout(nextSlotDelay, [team, next] {
    if (team == "player")
      BattleManager::loadPlayerTeam(next);
    else
      BattleManager::loadEnemyTeam(next);
  });
  // The bar loads the skill movies and then re-reads the info, which brings the talent and senjutsu bonuses in.
  if (actions_manager)
    actions_manager->init();
  else
    reloadInfo();
}

bool CharacterModel::petsAllowed() const {
  // A co-op raid's room decides; every other battle allows pets.
  if (!BattleVars::IS_ONLINE_PVE) return true;
  const auto& rule = BattleVars::raidPetsRule();
  // With no rule installed, the raid allows pets.
  return !rule || rule();
}

namespace {

// A record's item id, or null for none: an empty id names no movie.
OutfitManager::Text itemId(std::string_view id) {
  if (id.empty()) return std::nullopt;
  return std::string(id);
}

}  // namespace

void CharacterModel::dressBody() {
  // The composer dresses the body's slots as every screen's figure is dressed; with the stick-figure setting the
  // plain stand-ins of the body stay.
  if (Character::is_stickman || !character_manager) return;
  auto outfit = OutfitManager::create(false);
  const CharacterManager& m = *character_manager;
  outfit->fillOutfit(body(), itemId(m.getWeapon()), itemId(m.getBackItem()), itemId(m.getClothing()),
                     itemId(m.getHair()), itemId(m.getFace()), m.getHairColor(), m.getSkinColor(),
                     OutfitManager::ownLogo(std::to_string(character_id)));
  // Kept so that destroy can release the outfit along with the unit.
  outfits.push_back(std::move(outfit));
}

void CharacterModel::dressExamFigure() {
  // The figure of exam and event maps wears the local record's clothes, hair and face, and no weapon or back item.
  if (Character::is_stickman) return;
  auto outfit = OutfitManager::create(false);
  outfit->fillOutfit(body(), std::nullopt, std::nullopt, itemId(Character::character_set),
                     itemId(Character::character_hair), itemId(Character::character_face),
                     Character::character_color_hair, Character::character_color_skin, std::string());
  outfits.push_back(std::move(outfit));
}

void CharacterModel::reloadInfo() {
  if (!character_manager || !health_manager) return;
  // The new info starts at full HP and CP, so whatever the old one held as current values is lost;
  // meant for the end of loading.
  character_info = character_manager->getAllCharacterInfo();
  health_manager->fillHealth(character_info);
}

const Value& CharacterModel::characterClanData() const {
  // A static null lets the method return a reference even before the record has arrived.
  static const Value none;
  return character_manager ? character_manager->clanData() : none;
}

DisplayObjectPtr CharacterModel::getUnitHolder() const {
  auto b = battle();
  return b ? b->getObjectHolder(player_team, player_number) : nullptr;
}

void CharacterModel::setActions(std::unique_ptr<CharacterActions> actions) {
  // A null set is ignored, so m_actions stays usable once start has run.
  if (actions) m_actions = std::move(actions);
}

bool CharacterModel::isActionsManagerLoaded() const {
  // Without an action bar, as on an exam figure, the arrival of the record is enough.
  return m_recordArrived && (!actions_manager || actions_manager->all_loaded);
}

// --- cooldowns, through the action bar --------------------------------------------------------------------------

void CharacterModel::rewindCooldown(int32_t turns, bool skills, bool talents) {
  if (actions_manager) actions_manager->rewindCooldown(turns, skills, talents);
}

void CharacterModel::reduceRandomSkillCoolDown(int32_t turns) {
  if (actions_manager) actions_manager->reduceRandomSkillCoolDown(turns);
}

void CharacterModel::increaseSkillTypeCds(int32_t turns, int32_t element) {
  if (actions_manager) actions_manager->increaseSkillTypeCds(turns, element);
}

void CharacterModel::rapidGenjutusuCooldown(int32_t turns) {
  if (actions_manager) actions_manager->rapidGenjutusuCooldown(turns);
}

void CharacterModel::reduceElementSkillsCD(int32_t element, int32_t turns) {
  // The bar takes the turns first, the reverse of this method's parameter order.
  if (actions_manager) actions_manager->reduceElementSkillsCD(turns, element);
}

void CharacterModel::setCooldownFromEffect(int32_t turns, std::string_view text) {
  if (actions_manager) actions_manager->setCooldownFromEffect(turns, text);
}

void CharacterModel::setSingleCooldownFromEffect(int32_t turns, std::string_view text) {
  if (actions_manager) actions_manager->setSingleCooldownFromEffect(turns, text);
}

void CharacterModel::viceRapidCooldown(int32_t turns, std::string_view text) {
  if (actions_manager) actions_manager->viceRapidCooldown(turns, text);
}

void CharacterModel::randomOblivion(int32_t turns, std::string_view text, int32_t) {
  // The third parameter is accepted for the shared signature and not used.
  if (actions_manager) actions_manager->randomOblivion(turns, text);
}

int32_t CharacterModel::getLastUsedSkillCooldown() const {
  return actions_manager && actions_manager->last_used_skill_mc
             ? actions_manager->last_used_skill_mc->getCurrentCooldown()
             : 0;
}

void CharacterModel::reduceLastUsedSkillCooldown(int32_t turns) {
  if (!actions_manager || !actions_manager->last_used_skill_mc) return;
  auto& handler = *actions_manager->last_used_skill_mc;
  // Stops at 0: a cooldown of 3 reduced by 5 ends at 0, not -2.
  handler.setCurrentCooldown(std::max(0, handler.getCurrentCooldown() - turns));
}

Value CharacterModel::getSenjutsuPassiveSkills() const {
  Value list = Value::array();
  if (actions_manager)
    for (const auto& entry : actions_manager->getSenjutsuPassiveSkills())
      list.push_back(Value { { "item_id", entry.item_id }, { "item_level", entry.item_level } });
  return list;
}

bool CharacterModel::hasSenjutsuPassive(std::string_view skillId) const {
  if (!actions_manager) return false;
  const auto& entries = actions_manager->getSenjutsuPassiveSkills();
  return std::any_of(entries.begin(), entries.end(), [skillId](const auto& entry) { return entry.item_id == skillId; });
}

// --- stats ------------------------------------------------------------------------------------------------------

int32_t CharacterModel::getAccuracy() {
  auto* effects = effects_manager.get();
  // Accuracy has no base of its own; it comes wholly from effects, gear, talents and passives.
  double value = throughEffects(effects, "accuracy", 0);
  if (effects) {
    const int32_t talent = effects->getIncreaseAccuracyByTalent();
    if (talent > 0) value += talent;
    value = effects->applyPassiveSheetStat(this, "accuracy", value);
  }
  return platform::toInt(value);
}

int32_t CharacterModel::getDodgeRate() {
  const int32_t wind = character_manager ? character_manager->getWindAttributes() : 0;
  auto* effects = effects_manager.get();
  // Base 5 plus 0.4 per wind point, rounded half up: 11 points give 4.4, so 4, and a base of 9; 12
  // give 4.8, so 5, and a base of 10. The talent bonus is added after buffs and debuffs, so these
  // do not act on it.
  double value = throughEffects(effects, "dodge", roundHalfUp(5 + roundHalfUp(wind * 0.4)));
  if (effects) {
    value += effects->getIncreaseDodgeByTalent();
    value = effects->applyPassiveSheetStat(this, "dodge", value);
  }
  return platform::toInt(value);
}

int32_t CharacterModel::getCriticalChance() {
  const int32_t lightning = character_manager ? character_manager->getLightningAttributes() : 0;
  auto* effects = effects_manager.get();
  // The same base formula as dodge, on lightning: 30 points give 12 and a base of 17. No talent
  // bonus is added here.
  double value = throughEffects(effects, "critical", roundHalfUp(5 + roundHalfUp(lightning * 0.4)));
  if (effects) value = effects->applyPassiveSheetStat(this, "critical", value);
  return platform::toInt(value);
}

int32_t CharacterModel::getCombustionChance() {
  const int32_t fire = character_manager ? character_manager->getFireAttributes() : 0;
  // Has no base of 5 and rounds up instead: 11 fire points give 4.4, so 5. The passive sheet is
  // not applied.
  return throughEffects(effects_manager.get(), "combustion", std::ceil(fire * 0.4));
}

double CharacterModel::getPurify() { return character_manager ? character_manager->getPurify() : 0; }

double CharacterModel::getAgility() { return character_manager ? character_manager->getAgility() : 0; }

int32_t CharacterModel::getLevel() { return platform::getInt(character_info, "character_level"); }

int32_t CharacterModel::checkBlockDamage() { return character_manager ? character_manager->checkBlockDamage() : 0; }

int32_t CharacterModel::checkIgnoreBlockDamage() {
  return character_manager ? character_manager->checkIgnoreBlockDamage() : 0;
}

bool CharacterModel::checkConvertDamage() { return character_manager && character_manager->checkConvertDamage(); }

bool CharacterModel::checkConvertDamageCP() { return character_manager && character_manager->checkConvertDamageCP(); }

// --- weapon attack and charge -----------------------------------------------------------------------------------

void CharacterModel::attackWithWeapon() {
  const std::string weapon = character_manager ? std::string(character_manager->getWeapon()) : "";
  const Value row = weapon.empty() ? Value() : Library::getItemInfo(weapon)->toValue();
  std::string label = weaponAttackLabel(row);
  // A weapon that names an attack the body does not have would never reach a hit or an end frame.
  if (!Tolvenhart::getLabelFrames(body().get(), label)) label = "attack_01";
  // Remembered for handleHitFrame, which runs frames later, when the shared target may already
  // have changed.
  m_weaponTarget = player_team == "player" ? BattleVars::PLAYER_TARGET : BattleVars::ENEMY_TARGET;
  // Depends on the final label, so the fallback above has to be settled first.
  const Point at = calculateAttackPosition(m_weaponTarget, label);
  body()->setX(at.x);
  body()->setY(at.y);
  setGearFxFrozen(false);
  body()->gotoAndPlay(label);
}

// Runs when the weapon clip reaches its hit frame: it gathers the weapon's effects and damage into
// attack_result and then lets the battle resolve the attack.
void CharacterModel::handleHitFrame() {
  auto b = battle();
  if (!b || b->destroyed()) return;
  const std::string weapon = character_manager ? std::string(character_manager->getWeapon()) : "";
  Value effects = Value::array();
  // An unarmed unit, or one whose weapon effects are disabled, attacks with an empty effect list;
  // the damage below is not affected by this test.
  if (!weapon.empty() && !(effects_manager && effects_manager->hadEffect("disable_weapon_effect"))) {
    // Works on a copy, which leaves the library's weapon entry as it is for later attacks.
    const Value copy = WeaponBuffs::getCopy(weapon)->toValue();
    if (platform::at(copy, "effects").is_array()) effects = platform::at(copy, "effects");
  }
  effects = b->checkForDisperse(effects);
  b->setDefender(player_team == "player" ? "enemy" : "player", m_weaponTarget);
  const Value row = weapon.empty() ? Value() : Library::getItemInfo(weapon)->toValue();
  int32_t damage = platform::getInt(row, "item_damage");
  if (effects_manager) damage = effects_manager->applyWeaponBaseDamage(damage);
  // Cleared first so that nothing of the previous attack carries over into this one.
  attack_result = {};
  attack_result.damage = damage;
  attack_result.effects = effects;
  b->weaponAttack();
  // The battle call can end with this unit destroyed, hence the second test before it gains its
  // charge for the attack.
  if (health_manager && !m_destroyed) health_manager->chargePlayer(5, "Weapon");
}

void CharacterModel::weaponAttackFinished() {
  // Back to standby before the battle goes on, since its next step may already start another
  // animation.
  gotoStandby();
  if (auto b = battle(); b && !b->destroyed()) b->weaponAttackFinish();
}

// Starts the clip and applies the charge at once; the turn is passed on only when the clip's end
// calls chargeAnimationFinished.
void CharacterModel::chargePlayer() {
  setGearFxFrozen(false);
  body()->gotoAndPlay(getFrameLabel("charge"));
  if (health_manager) health_manager->chargePlayer();
}

void CharacterModel::chargeAnimationFinished() {
  gotoStandby();
  BattleManager::startRun();
}

void CharacterModel::playAnimation(std::string_view name) {
  // Being struck at or evading ends a sleeping state, whichever caller plays the animation.
  if ((name == "hit" || name == "dodge") && effects_manager) effects_manager->wakePlayer();
  const std::string label = getFrameLabel(name);
  // With idle animation switched off, the body rests on the first standby frame and its gear
  // effects are frozen with it.
  if (name == "standby" && !idleAnimationOn()) {
    body()->gotoAndStop(label);
    setGearFxFrozen(true);
    return;
  }
  setGearFxFrozen(false);
  body()->gotoAndPlay(label);
}

void CharacterModel::setScalingAndSaveStartingPosition() { CharacterModelBase::setScalingAndSaveStartingPosition(); }

DisplayObjectPtr CharacterModel::getHead() {
  // Each call makes a new head; the answer is null when the class is not there or is no container.
  auto head = std::dynamic_pointer_cast<DisplayObjectContainer>(
      platform::movie::ClassSpace::applicationSpace()->make("CharHead"));
  if (!head) return nullptr;
  if (character_manager && !Character::is_stickman) {
    auto outfit = OutfitManager::create(false);
    outfit->fillHead(head, itemId(character_manager->getHair()), itemId(character_manager->getFace()),
                     character_manager->getHairColor(), character_manager->getSkinColor());
    outfits.push_back(std::move(outfit));
  }
  return head;
}

void CharacterModel::handleRandomSkill(DisplayObject& slotClip, int32_t n) {
  using Group = CharacterActions::Group;
  // The order is drawn once and then kept, so a slot shows the same skill on each refresh. With 3
  // skills the indexes 0 to 2 are drawn, and slots from 3 up are hidden. An empty bar's draw is
  // kept too, so the bar needs its skills before the first call.
  if (!are_random_skills_set) {
    const int32_t count = m_actions->count(Group::Skill);
    random_skills = count > 0 ? getRandomSequence(0, count - 1) : std::vector<int32_t> {};
    are_random_skills_set = true;
  }
  if (n < 0 || static_cast<size_t>(n) >= random_skills.size()) {
    slotClip.setVisible(false);
    return;
  }
  slotClip.setVisible(true);
  auto* container = dynamic_cast<DisplayObjectContainer*>(&slotClip);
  if (!container) return;
  const int32_t skill = random_skills[static_cast<size_t>(n)];
  // The cooldown text is renewed on each call, blank at 0, while the icon below is loaded once per
  // slot.
  if (auto text = std::dynamic_pointer_cast<platform::display::TextField>(container->getChildByName("cdTxt"))) {
    const int32_t cooldown = m_actions->cooldown(Group::Skill, skill);
    text->setText(cooldown > 0 ? std::to_string(cooldown) : "");
  }
  if (static_cast<size_t>(n) >= m_iconLoaded.size()) m_iconLoaded.resize(static_cast<size_t>(n) + 1, false);
  if (!m_iconLoaded[static_cast<size_t>(n)]) {
    // Marked before the load starts, so a refresh during loading does not request the icon again.
    m_iconLoaded[static_cast<size_t>(n)] = true;
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(container->getChildByName("holder"))) {
      holder->removeChildren();
      Tolvenhart::loadIconSWF("skills", m_actions->skillId(Group::Skill, random_skills[static_cast<size_t>(n)]), holder,
                              "icon");
    }
  }
}

// --- teardown ---------------------------------------------------------------------------------------------------

void CharacterModel::destroy() {
  // A second call does nothing; the flag is raised first so that late replies and calls made
  // during the teardown see the unit as gone.
  if (m_destroyed) return;
  m_destroyed = true;
  random_skills.clear();
  m_iconLoaded.clear();
  if (auto b = battle(); b && m_bodySlot) {
    // Clears the slot only while the holder still shows this unit's body, as another unit may have
    // taken the place since.
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(getUnitHolder()))
      if (holder->getChildByName("charMc") == m_bodySlot) GF::removeAllChild(m_bodySlot.get());
  }
  if (pet_model) pet_model->destroy();
  pet_model = nullptr;
  // The managers end before the base classes' teardown, while the fields they may look at still
  // stand.
  if (actions_manager) actions_manager->destroy();
  actions_manager = nullptr;
  for (auto& outfit : outfits) outfit->destroy();
  outfits.clear();
  if (character_manager) character_manager->destroy();
  character_manager = nullptr;
  Combatant::destroy();
  CharacterModelBase::destroy();
  if (body()) GF::removeAllChild(body().get());
  character_info = nullptr;
  // The old controls came from the action bar destroyed above; a basic set takes their place, so
  // m_actions is not null after the teardown either.
  m_actions = std::make_unique<BasicCharacterActions>(*this);
}

}  // namespace dw
