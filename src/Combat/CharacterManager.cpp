/*
 * Answers questions about one character by combining its stored record with the live unit it is
 * bound to. Stat questions are handed to StatManager with this object as the argument, and
 * StatManager can reach the unit's effects and health back through the overrides here. The unit is
 * held weakly, so questions that need it fall back to 0, false, null or an empty string once it is
 * gone. setModel has to come before getAllCharacterInfo, because the exam class is decided only
 * for a unit known to be the player's own.
 */
#include "Combat/CharacterManager.h"

#include <utility>

#include "Combat/BattleRoll.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Combat/UnitBattle.h"
#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"

namespace dw {

CharacterManager::CharacterManager(Value record) : CharacterManagerBase(std::move(record)) {}

// The raw pointer is a shortcut for isOwnLead and must be set together with the weak reference
// that vouches for it.
void CharacterManager::setModel(const std::shared_ptr<Combatant>& unit) {
  m_model = unit;
  m_modelRaw = unit.get();
}

std::string CharacterManager::getPlayerTeam() const {
  auto unit = model();
  return unit ? unit->getPlayerTeam() : "";
}

int32_t CharacterManager::getPlayerNumber() const {
  auto unit = model();
  return unit ? unit->getPlayerNumber() : 0;
}

int32_t CharacterManager::getMaxHP() const {
  auto unit = model();
  // The current value serves as the sign that the battle info has been filled; before that the
  // maximum reads as 0.
  if (!unit || !platform::has(unit->character_info, "character_hp")) return 0;
  return platform::getInt(unit->character_info, "character_max_hp");
}

int32_t CharacterManager::getMaxCP() const {
  auto unit = model();
  if (!unit || !platform::has(unit->character_info, "character_cp")) return 0;
  return platform::getInt(unit->character_info, "character_max_cp");
}

int32_t CharacterManager::getClanBuildingLevel(std::string_view building) const {
  const Value& clan = clanData();
  // A character without clan data has level 0 in each building.
  if (!clan.is_object()) return 0;
  return platform::toInt(platform::at(clan, building));
}

int32_t CharacterManager::getAgility() { return StatManager::getAgility(*this); }
int32_t CharacterManager::recalculateHP() { return StatManager::recalculateHp(*this); }
int32_t CharacterManager::recalculateCP() { return StatManager::recalculateCp(*this); }
int32_t CharacterManager::getPurify() { return StatManager::getPurify(*this); }
int32_t CharacterManager::checkBlockDamage() { return StatManager::getBlockChance(*this); }
int32_t CharacterManager::checkIgnoreBlockDamage() { return StatManager::getIgnoreBlockChance(*this); }

bool CharacterManager::checkConvertDamage() {
  const int32_t chance = StatManager::getConvertChance(*this);
  // The roll is drawn even when the chance is 0, so each check uses up exactly one roll whatever
  // the unit's stats. A chance equal to the roll succeeds.
  const int32_t roll = battleRoll();
  return chance > 0 && chance >= roll;
}

bool CharacterManager::checkConvertDamageCP() {
  const int32_t chance = StatManager::getConvertChanceCP(*this);
  // Drawn before the chance is looked at, as in checkConvertDamage.
  const int32_t roll = battleRoll();
  return chance > 0 && chance >= roll;
}

Value CharacterManager::examClassOverride(const ShellBattleFlags* shell, const Value& recordClass) {
  if (!shell) return recordClass;
  const std::string& mission = Character::mission_id;
  // Starts as null and is returned only when a branch matched; the separate flag tells "decided to
  // have no class" from "nothing decided".
  Value decided;
  bool matched = true;
  // The first three stages need both their flag and their mission id; the later ones go by the
  // flag alone. The first match wins, and a flag whose mission differs falls through to the next
  // test.
  if (shell->is_special_jounin_exam_s1c2 && mission == "special_jounin_s1c2_3") {
    decided = "skill_4002";
  } else if (shell->is_special_jounin_exam_s2c2 && mission == "special_jounin_s2c2_3") {
    decided = "skill_4004";
  } else if (shell->is_special_jounin_exam_s3c2 && mission == "special_jounin_s3c2_2") {
    decided = "skill_4001";
  } else if (shell->is_special_jounin_exam_s4c2) {
    decided = "skill_4003";
  } else if (shell->is_special_jounin_exam_s5c2) {
    decided = "skill_4000";
  } else if (shell->is_special_jounin_exam_s6c1 || shell->is_special_jounin_exam_s6c2 ||
             shell->is_special_jounin_exam_s6c3) {
    // The sixth stage is fought without a class, which overrides the class in the record as well.
    decided = nullptr;
  } else {
    matched = false;
  }
  if (!matched) return recordClass;
  // The decision also goes into the shared character state, and a null decision empties it there.
  // Asking for the info thus has a lasting side effect in an exam.
  Character::character_class =
      decided.is_string() ? std::optional<std::string>(decided.get<std::string>()) : std::optional<std::string>();
  return decided;
}

Value CharacterManager::getAllCharacterInfo() {
  const Value& d = data();
  const Value& s = sets();
  Value characterClass = platform::at(d, "character_class");
  // Teammates and enemies keep the class of their record, and so does the player's own unit when
  // no battle is running.
  if (isOwnLead()) {
    auto battle = UnitBattle::current();
    characterClass = examClassOverride(battle ? battle->shellFlags() : nullptr, characterClass);
  }
  // Each is computed once and written as both current and maximum, so a new info record describes
  // a unit at full HP, CP and SP.
  const int32_t hp = StatManager::getHp(*this);
  const int32_t cp = StatManager::getCp(*this);
  const int32_t sp = StatManager::getSp(*this);
  Value info = Value::object();
  for (const char* key : { "character_id", "character_name", "character_level", "character_rank", "character_xp" }) {
    info[key] = platform::at(d, key);
  }
  info["character_hp"] = hp;
  info["character_max_hp"] = hp;
  info["character_cp"] = cp;
  info["character_max_cp"] = cp;
  info["character_sp"] = sp;
  info["character_max_sp"] = sp;
  // Keeps the starting maximum apart from character_max_cp, so that a later change of the latter
  // leaves it readable.
  info["original_character_max_cp"] = cp;
  info["hair_color"] = platform::at(s, "hair_color");
  info["skin_color"] = platform::at(s, "skin_color");
  info["character_face"] = platform::at(s, "face");
  info["character_hair"] = platform::at(s, "hairstyle");
  info["character_weapon"] = platform::at(s, "weapon");
  info["character_accessory"] = platform::at(s, "accessory");
  info["character_back_item"] = platform::at(s, "back_item");
  info["character_set"] = platform::at(s, "clothing");
  info["character_equipped_skills"] = platform::at(s, "skills");
  info["character_class"] = characterClass;
  info["character_agility"] = StatManager::getAgility(*this);
  info["character_dodge"] = StatManager::getDodge(*this);
  info["character_critical"] = StatManager::getCritical(*this);
  info["character_accuracy"] = StatManager::getAccuracy(*this);
  return info;
}

std::string_view CharacterManager::ownList(std::string_view field, std::string& cache) const {
  const Value& owned = platform::at(platform::at(record(), "character_inventory"), field);
  // A string list is returned as a view into the record itself, without a copy. An array is joined
  // into the cache: ["a","b"] gives "a,b". The view holds until the record changes or the same
  // list is asked for again, so callers must not store it.
  if (owned.is_string()) return owned.get_ref<const std::string&>();
  cache.clear();
  if (owned.is_array()) {
    for (const Value& entry : owned) {
      if (!cache.empty()) cache += ',';
      cache += platform::toString(entry);
    }
  }
  return cache;
}

bool CharacterManager::isOwnLead() const {
  // Two plain getters of the unit: it only has to be alive, which the weak reference tells without taking a hold.
  if (!m_modelRaw || m_model.expired()) return false;
  return m_modelRaw->getPlayerNumber() == 0 && m_modelRaw->getPlayerTeam() == "player";
}

std::string_view CharacterManager::getTalentSkillsString() const {
  // The player's own lists come from the shared character state, not from this record.
  if (isOwnLead()) return Character::character_talent_skills;
  return ownList("char_talent_skills", m_talentCache);
}

std::string_view CharacterManager::getSenjutsuSkillsString() const {
  if (isOwnLead()) return Character::character_senjutsu_skills;
  return ownList("char_senjutsu_skills", m_senjutsuCache);
}

bool CharacterManager::isActionsManagerLoaded() const {
  auto unit = model();
  return unit && unit->isActionsManagerLoaded();
}

const Value* CharacterManager::characterClanData() const {
  const Value& clan = clanData();
  // Turns a JSON null into a null pointer, so callers can test for clan data with one check.
  return clan.is_null() ? nullptr : &clan;
}

BattleStatEffects* CharacterManager::effects() const {
  auto unit = model();
  // The pointer is borrowed from the unit and outlives the local hold only as long as the unit
  // keeps its manager.
  return unit ? unit->effects_manager.get() : nullptr;
}

const BattleStatHealth* CharacterManager::health() const {
  auto unit = model();
  return unit ? unit->health_manager.get() : nullptr;
}

void CharacterManager::destroy() {
  CharacterManagerBase::destroy();
  // Dropping both references makes the unit-based questions give their fallback answers from here
  // on.
  m_model.reset();
  m_modelRaw = nullptr;
}

}  // namespace dw
