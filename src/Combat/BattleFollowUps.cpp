// Casts that no action bar chose: the EOM revive and the Unyielding Saint stand of a fallen character, the strike of
// a death trigger with the area damage it carries, and the follow-ups of the after-attack chain (Titan copies,
// Emberstep and Overload, counter strikes, copied and stolen jutsu). Each loads its skill's movie, becomes the
// acting unit's cast and plays through the battle's skill casting; the tests that grant the three mode follow-ups
// are here too.
#include <algorithm>
#include <array>
#include <cmath>

#include "Combat/ActionsManager.h"
#include "Combat/AgilityBarManager.h"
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
#include "Storage/Library.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/movie/Movie.h"

namespace dw {

namespace {

constexpr int64_t REVIVE_CAST_DELAY_MS = 250;
constexpr int64_t DEATH_TRIGGER_FALLBACK_MS = 9000;

std::string holderTeam(const Combatant& unit) {
  return unit.isPet() ? unit.getPlayerTeam() + "_pet" : unit.getPlayerTeam();
}

bool hasEffect(const Battle::UnitPtr& unit, std::string_view id) {
  return unit && unit->effects_manager && unit->effects_manager->hadEffect(id);
}

bool isHellboundStrike(std::string_view id) { return id == "skill_7042" || id == "skill_7043"; }

// The follow-ups a character casts at most once a battle: its EOM revive and its Unyielding Saint stand.
constexpr std::string_view ONCE_A_BATTLE[] = { "skill_1023", "skill_1050" };

// The level row a caster's follow-up reads: its talent's when it has the talent, else its senjutsu's (level 0: none).
struct LevelRowOf {
  bool senjutsu { false };
  int32_t level { 0 };
};

LevelRowOf levelRowOf(const CharacterManager& manager, std::string_view skillId) {
  if (const int32_t level = manager.getTalentLevel(skillId); level > 0) return { false, level };
  return { true, manager.getSenjutsuLevel(skillId) };
}

// A copy of the row with its skill id, or null when the row is not one to cast from (no row, or no id).
Value levelRecord(const LevelRowOf& of, std::string_view skillId) {
  Value row = of.senjutsu ? SenjutsuSkillLevel::getCopy(skillId, Field(of.level))
                          : TalentSkillLevel::getCopy(skillId, Field(of.level));
  if (!row.is_object() || !platform::has(row, "id") || platform::at(row, "id").is_null()) return nullptr;
  row["skill_id"] = std::string(skillId);
  return row;
}

// The prepared record of the skill's level row, taken out of the kept ones, when the row still reads as it did when
// it was copied; null otherwise.
Value takePrepared(std::vector<Battle::PreparedRecord>& kept, std::string_view skillId, const LevelRowOf& of) {
  auto found = std::find_if(kept.begin(), kept.end(), [&](const Battle::PreparedRecord& p) {
    return p.skill_id == skillId && p.senjutsu == of.senjutsu && p.level == of.level;
  });
  if (found == kept.end()) return nullptr;
  Value record = std::move(found->record);
  const uint64_t generation = found->generation;
  const uint8_t added = found->added;
  kept.erase(found);
  if (generation != SkillLevelTable::generation()) return nullptr;
  const auto row = of.senjutsu ? SenjutsuSkillLevel::getSenjutsuSkillLevels(skillId, Field(of.level))
                               : TalentSkillLevel::getTalentSkillLevels(skillId, Field(of.level));
  if (!row || !row->is_object()) return nullptr;
  // The members added to the copy that the row still does not have stand aside while the two are compared.
  auto& members = record.get_ref<Value::object_t&>();
  std::array<Value::object_t::node_type, std::size(SkillHandlerBase::OWN_MEMBERS)> aside;
  for (size_t i = 0; i < aside.size(); ++i)
    if (const std::string name(SkillHandlerBase::OWN_MEMBERS[i]); (added >> i & 1) && !row->contains(name))
      aside[i] = members.extract(name);
  const bool same = readsAsJsonCopy(*row, record, "skill_id");
  for (auto& member : aside)
    if (member) members.insert(std::move(member));
  if (!same) return nullptr;
  return record;
}

}  // namespace

// --- revives and stands -------------------------------------------------------------------------------------------

void Battle::interruptForCast(Combatant& unit) {
  if (agility_bar_manager) agility_bar_manager->stopRun();
  hideActionBars();
  BattleTimer::stopTurnTimer();
  attacker_model = std::static_pointer_cast<Combatant>(unit.shared_from_this());
}

void Battle::castAfterDelay(const std::string& skillId) {
  scheduleTimeout(REVIVE_CAST_DELAY_MS, [this, skillId] { copySkill(skillId); });
}

void Battle::castAfterDelay(const char* skillId) {
  // Two words: the timer's call fits in its own room and is not put on the heap.
  scheduleTimeout(REVIVE_CAST_DELAY_MS, [this, skillId] { copySkill(skillId); });
}

void Battle::revivePlayer(Combatant& unit) {
  if (destroyed()) return;
  const int32_t slot = unit.getPlayerNumber();
  if (slot >= 0 && slot < BattleVars::TEAM_SIZE)
    (unit.getPlayerTeam() == "player" ? BattleVars::CHARACTER_REVIVED : BattleVars::ENEMY_REVIVED)[slot] = true;
  unit.gotoStandby();
  interruptForCast(unit);
  castAfterDelay("skill_1023");
}

void Battle::activateUnyielding(Combatant& unit) {
  if (destroyed()) return;
  unit.unyielding_mode = true;
  unit.gotoStandby();
  interruptForCast(unit);
  castAfterDelay("skill_1050");
}

// --- death triggers -----------------------------------------------------------------------------------------------

void Battle::playDeathTriggerSkill(const UnitPtr& unit, const std::string& skillId) {
  if (destroyed() || !unit || skillId.empty()) return;
  interruptForCast(*unit);
  if (deathTrigger && deathTrigger->remove_status && unit->effects_manager) {
    unit->effects_manager->clearAllEffect();
    showEffectInfo(holderTeam(*unit), unit->getPlayerNumber(), "Purify");
  }
  BattleVars::DEATH_TRIGGER_ANIM_ID = skillId;
  castAfterDelay(skillId);
  // The latest the strike's damage lands, whatever became of its clip; a later trigger's record is its own.
  const uint64_t serial = death_trigger_serial;
  scheduleTimeout(DEATH_TRIGGER_FALLBACK_MS, [this, serial] {
    if (serial == death_trigger_serial) resolveDeathTriggerDamage();
  });
}

void Battle::resolveDeathTriggerDamage() {
  if (!deathTrigger) return;
  const DeathTrigger pending = std::move(*deathTrigger);
  deathTrigger.reset();
  const UnitPtr owner = pending.owner.lock();
  if (pending.damage <= 0 || !owner) return;
  const auto& victims = owner->getPlayerTeam() == "player" ? enemy_team_players : character_team_players;
  for (const UnitPtr& victim : std::vector<UnitPtr>(victims)) {
    if (!victim || victim == owner || !victim->health_manager || victim->isDead()) continue;
    const int32_t kept = total_damage;
    victim->health_manager->reduceHealth(pending.damage, "-");
    total_damage = kept;
    showEffectInfo(holderTeam(*victim), victim->getPlayerNumber(), pending.label);
  }
}

bool Battle::releaseDeathTriggerOf(const std::string& skillId) {
  if (BattleVars::DEATH_TRIGGER_ANIM_ID.empty() || skillId != BattleVars::DEATH_TRIGGER_ANIM_ID) return false;
  const std::string team = attacker_model ? attacker_model->getPlayerTeam() : "";
  const int32_t slot = attacker_model ? attacker_model->getPlayerNumber() : 0;
  if (!callSkillOperation("resolveDeathTriggerDamage", team, slot, skillId)) resolveDeathTriggerDamage();
  return true;
}

// --- the cast of a follow-up --------------------------------------------------------------------------------------

void Battle::takeDefenderFor(const std::string& team) {
  // A counter strike or a copied jutsu hits the unit it was aimed at, whatever the side's target index says.
  if (UnitPtr aimed = follow_up_target.lock(); aimed && aimed == defender_model) {
    setDefender(holderTeam(*aimed), aimed->getPlayerNumber());
    return;
  }
  if (team == "player")
    setDefender("enemy", BattleVars::PLAYER_TARGET);
  else
    setDefender("player", BattleVars::ENEMY_TARGET);
}

namespace {

// The clip a follow-up's movie gives: the symbol of the skill's class, else the content's child of the skill's name
// (taken out of it).
std::shared_ptr<MovieClip> followUpClipOf(const std::string& skillId,
                                          const std::shared_ptr<const platform::movie::Movie>& movie,
                                          const std::shared_ptr<platform::display::DisplayObjectContainer>& content) {
  platform::display::DisplayObjectPtr made;
  if (movie && movie->hasClass(skillId)) made = movie->make(skillId);
  if (!made && content) {
    made = content->getChildByName(skillId);
    if (made) made->removeFromParent();
  }
  return std::dynamic_pointer_cast<MovieClip>(made);
}

// The follow-up's frame scripts: the frames a skill's usual actions take.
constexpr size_t FOLLOW_UP_SCRIPT_ROOM = 16;

// The end of a follow-up's load. The load may answer after its battle has gone: it holds only a token, which no other
// battle's list of waiting loads holds (tokens are not given twice).
void finishFollowUpLoad(uint64_t token, const ActionsManager::SkillMovie& loaded) {
  auto self = BattleManager::getBattle();
  if (!self) return;
  auto& loads = self->skill_cast._followUpLoads;
  auto it = std::find_if(loads.begin(), loads.end(), [token](const auto& l) { return l.token == token; });
  if (it == loads.end()) return;
  const std::string id = std::move(it->skillId);
  const std::shared_ptr<MovieClip> kept = std::move(it->keptClip);
  loads.erase(it);
  if (self->destroyed()) return;
  if (kept)
    self->castFollowUpClip(id, kept);
  else
    self->onSkillSWFLoaded(id, loaded.movie, loaded.content);
}

}  // namespace

void Battle::loadFollowUpCast(const std::string& skillId) {
  static uint64_t lastToken = 0;
  const uint64_t token = ++lastToken;
  const auto kept = std::find_if(kept_follow_up_movies.begin(), kept_follow_up_movies.end(),
                                 [&](const KeptFollowUpMovie& k) { return k.skill_id == skillId; });
  if (kept != kept_follow_up_movies.end()) {
    const std::shared_ptr<MovieClip> clip = std::move(kept->clip);
    const bool atOnce = kept->answered_at_once;
    kept_follow_up_movies.erase(kept);
    if (atOnce) {
      castFollowUpClip(skillId, clip);
      return;
    }
    skill_cast._followUpLoads.push_back({ token, skillId, clip });
    scheduleTimeout(0, [token] { finishFollowUpLoad(token, {}); });
    return;
  }
  skill_cast._followUpLoads.push_back({ token, skillId, nullptr });
  // The completion's token is kept inside the std::function without a heap block.
  ActionsManager::fetchSkillMovie(skillId,
                                  [token](ActionsManager::SkillMovie loaded) { finishFollowUpLoad(token, loaded); });
}

void Battle::keepFollowUpMovies() {
  kept_follow_up_movies.clear();
  std::weak_ptr<Battle> weak = weakSelf();
  for (const auto* side : { &character_team_players, &enemy_team_players })
    for (const UnitPtr& unit : *side) {
      if (!unit || !unit->character_manager) continue;
      for (const std::string_view id : ONCE_A_BATTLE) {
        if (levelRowOf(*unit->character_manager, id).level <= 0) continue;
        // Whether the fetch answers inside its own call: the answer sees the flag still up.
        auto inCall = std::make_shared<bool>(true);
        const std::string skillId(id);
        ActionsManager::fetchSkillMovie(skillId, [weak, inCall, skillId](ActionsManager::SkillMovie loaded) {
          auto self = weak.lock();
          if (!self || self->destroyed()) return;
          std::shared_ptr<MovieClip> clip = followUpClipOf(skillId, loaded.movie, loaded.content);
          if (!clip) return;  // the cast fetches it again
          clip->keepScriptRoom(FOLLOW_UP_SCRIPT_ROOM);
          self->kept_follow_up_movies.push_back({ skillId, std::move(clip), *inCall });
        });
        *inCall = false;
      }
    }
}

void Battle::prepareFollowUpRecords() {
  prepared_records.clear();
  for (const auto* side : { &character_team_players, &enemy_team_players })
    for (const UnitPtr& unit : *side) {
      if (!unit || !unit->character_manager) continue;
      for (const std::string_view skillId : ONCE_A_BATTLE) {
        const LevelRowOf of = levelRowOf(*unit->character_manager, skillId);
        if (of.level <= 0) continue;
        if (Value record = levelRecord(of, skillId); !record.is_null()) {
          // With the members its clip's driver adds, made now rather than at the cast.
          uint8_t added = 0;
          for (size_t i = 0; i < std::size(SkillHandlerBase::OWN_MEMBERS); ++i)
            if (!record.contains(SkillHandlerBase::OWN_MEMBERS[i])) added |= static_cast<uint8_t>(1u << i);
          SkillHandlerBase::addOwnMembers(record);
          prepared_records.push_back(
              { std::string(skillId), of.senjutsu, of.level, SkillLevelTable::generation(), std::move(record), added });
        }
      }
    }
}

Value Battle::followUpRecord(const std::string& skillId) {
  // The caster's talent or senjutsu level row when it has one; the skill's record is made only otherwise.
  if (const UnitPtr attacker = attacker_model; attacker && attacker->character_manager) {
    const LevelRowOf of = levelRowOf(*attacker->character_manager, skillId);
    if (of.level > 0) {
      if (Value prepared = takePrepared(prepared_records, skillId, of); !prepared.is_null()) return prepared;
      if (Value record = levelRecord(of, skillId); !record.is_null()) return record;
    }
  }
  Value record = SkillLibrary::getCopy(skillId).toValue();
  if (!record.is_object()) record = Value::object();
  record["skill_id"] = skillId;
  return record;
}

void Battle::onSkillSWFLoaded(const std::string& skillId, const std::shared_ptr<const platform::movie::Movie>& movie,
                              const std::shared_ptr<platform::display::DisplayObjectContainer>& content) {
  castFollowUpClip(skillId, BattleVars::MATCH_RUNNING ? followUpClipOf(skillId, movie, content) : nullptr);
}

void Battle::castFollowUpClip(const std::string& skillId, const std::shared_ptr<MovieClip>& clip) {
  if (!BattleVars::MATCH_RUNNING) {
    // The match ended while the movie loaded: nothing is cast, a pending strike's damage still lands.
    if (releaseDeathTriggerOf(skillId)) BattleVars::DEATH_TRIGGER_ANIM_ID.clear();
    return;
  }
  Value record = followUpRecord(skillId);
  const UnitPtr attacker = attacker_model;
  if (!clip || !attacker) {
    endCastWithoutClip();
    return;
  }
  clip->gotoAndStop(1);
  GF::stopAll(clip.get());
  const std::string team = agility_bar_manager ? agility_bar_manager->ambush_team : attacker->getPlayerTeam();
  const int32_t slot = agility_bar_manager ? agility_bar_manager->ambush_num : attacker->getPlayerNumber();
  clearCopySkillMC();
  copySkillMC = SkillHandler::create(clip, team, slot, std::move(record));
  if (attacker->character_manager && !copySkillMC->isOutfitFilled() && !Character::is_stickman) {
    const auto& manager = *attacker->character_manager;
    // The parts of the caster's last bar cast dress this clip.
    if (attacker->actions_manager) attacker->actions_manager->undressLastCast();
    copySkillMC->fillOutfit(manager.getWeapon(), manager.getBackItem(), manager.getClothing(), manager.getHair(),
                            manager.getFace(), platform::getString(attacker->character_info, "hair_color"),
                            platform::getString(attacker->character_info, "skin_color"));
  }
  const auto casterHolder = getObjectHolder(holderTeam(*attacker), attacker->getPlayerNumber());
  const std::string side = attacker->getPlayerTeam();
  if (!defender_model) takeDefenderFor(side);
  const auto defenderHolder =
      defender_model ? getObjectHolder(holderTeam(*defender_model), defender_model->getPlayerNumber()) : nullptr;
  const int32_t targetSlot = side == "player" ? BattleVars::PLAYER_TARGET : BattleVars::ENEMY_TARGET;

  const bool titanCopy = skillId == BattleVars::TITAN_COPY_SKILL && BattleVars::JUST_USED_TITAN;
  const bool deathStrike = !BattleVars::DEATH_TRIGGER_ANIM_ID.empty() && skillId == BattleVars::DEATH_TRIGGER_ANIM_ID;
  const bool counter = skillId == "skill_7038" || skillId == "skill_7039";
  const bool special =
      skillId == "skill_2113" || isHellboundStrike(skillId) || skillId == "skill_1023" || deathStrike || counter;
  if (special && !titanCopy) BattleVars::GENJUTSU_REBOUND = false;
  if (special || titanCopy) {
    BattleVars::IS_BLOCKED = false;
    if (defender_model) defender_model->IS_DODGED = false;
  }
  if (!(skillId == "skill_1023" || deathStrike)) copySkillMC->setPositionAndAttack(side, targetSlot, slot, counter);
  playTheSkillAnimation(copySkillMC->skill_mc, defenderHolder, casterHolder);
  if (!BattleVars::COPY_SKILL_TEXT.empty())
    showEffectInfo(side, attacker->getPlayerNumber(), BattleVars::COPY_SKILL_TEXT);
}

// --- Titan, Emberstep and Overload --------------------------------------------------------------------------------

namespace {

// Whether a member of a level row reads as there and not null in the row's JSON copy (what getCopy gives): values
// that hold nothing and figures that are not finite read as null there.
bool readsInCopy(const Value& v) {
  if (v.is_null() || v.is_discarded() || v.is_binary()) return false;
  return !v.is_number_float() || std::isfinite(v.get<double>());
}

// The figure getNumber reads: an unreadable one is 0.
double figureOf(const Value& v) {
  const double d = platform::toNumber(v);
  return std::isnan(d) ? 0 : d;
}

}  // namespace

int32_t Battle::resolveSkillBaseDamage(const std::string& skillId) {
  // The rows are read where they stand: only the damage figure is taken from them.
  const UnitPtr attacker = attacker_model;
  if (BattleVars::ATTACK_TYPE == "weapon") {
    if (!attacker || !attacker->character_manager) return 0;
    const std::string_view weapon = attacker->character_manager->getWeapon();
    if (weapon.empty()) return 0;
    const Library::Ptr item = Library::getItemInfo(weapon);
    if (!item || !item->item_damage.present() || item->item_damage.isNull()) return 0;
    const int32_t damage = platform::toInt(item->item_damage.toValue());
    return attacker->effects_manager ? attacker->effects_manager->applyWeaponBaseDamage(damage) : damage;
  }
  if (skillId == "skill_4004") return 1;
  if (attacker && attacker->character_manager) {
    std::shared_ptr<Value> level;
    if (BattleVars::ATTACK_TYPE == "talent")
      level =
          TalentSkillLevel::getTalentSkillLevels(skillId, Field(attacker->character_manager->getTalentLevel(skillId)));
    else if (BattleVars::ATTACK_TYPE == "senjutsu")
      level = SenjutsuSkillLevel::getSenjutsuSkillLevels(skillId,
                                                         Field(attacker->character_manager->getSenjutsuLevel(skillId)));
    if (level && level->is_object() && readsInCopy(platform::at(*level, "id"))) {
      for (const char* field : { "talent_skill_damage", "damage", "skill_damage" })
        if (const Value& damage = platform::at(*level, field); readsInCopy(damage))
          return static_cast<int32_t>(std::ceil(figureOf(damage)));
      return 0;
    }
  }
  const SkillLibrary::Ptr row = SkillLibrary::getSkillInfo(skillId);
  // The skill record's damage is its only damage field.
  if (!row || !row->skill_damage.present() || row->skill_damage.isNull()) return 0;
  return static_cast<int32_t>(std::ceil(figureOf(row->skill_damage.toValue())));
}

bool Battle::checkTitanMode(const std::string& skillId) {
  const UnitPtr attacker = attacker_model, defender = defender_model;
  if (!attacker || !defender) {
    titan_queue.clear();
    return false;
  }
  EffectsManager* effects = attacker->effects_manager.get();
  if (BattleVars::JUST_USED_TITAN && skillId == BattleVars::TITAN_COPY_SKILL) {
    while (!titan_queue.empty() && !(effects && effects->hasTitanCopy(titan_queue.front())))
      titan_queue.erase(titan_queue.begin());
    if (titan_queue.empty() || !attacker->isCharacter() || titan_base_damage == 0) {
      titan_queue.clear();
      return false;
    }
    BattleVars::TITAN_COPY_SKILL = titan_queue.front();
    titan_queue.erase(titan_queue.begin());
    BattleVars::JUST_USED_TITAN = false;
    return true;
  }
  titan_queue.clear();
  if (!attacker->isCharacter() || defender->IS_DODGED || !effects) return false;
  std::vector<std::string> copies;
  for (const std::string& copy : effects->getTitanCopySkills())
    if (copy != skillId) copies.push_back(copy);
  const int32_t actor = agility_bar_manager ? agility_bar_manager->ambush_num : attacker->getPlayerNumber();
  const std::string actorTeam = agility_bar_manager ? agility_bar_manager->ambush_team : attacker->getPlayerTeam();
  if (actor >= 0 && actor < BattleVars::TEAM_SIZE &&
      (actorTeam == "player" ? BattleVars::CHARACTER_REVIVED : BattleVars::ENEMY_REVIVED)[static_cast<size_t>(actor)])
    std::erase(copies, std::string("skill_1022"));
  if (copies.empty()) return false;
  BattleVars::TITAN_COPY_SKILL = copies.front();
  copies.erase(copies.begin());
  base_damage = titan_base_damage = resolveSkillBaseDamage(skillId);
  if (titan_base_damage == 0) return false;
  titan_queue = std::move(copies);
  return true;
}

bool Battle::checkEmberstepDemonic(const std::string& skillId) {
  const UnitPtr attacker = attacker_model;
  if (!attacker || !attacker->isCharacter()) return false;
  if (isHellboundStrike(skillId)) BattleVars::EMBERSTEP_USED = skillId;
  base_damage = resolveSkillBaseDamage(skillId);
  // Without a Hellbound Strike used in this battle there is nothing to cast.
  return base_damage != 0 && hasEffect(attacker, "emberstep_demonic") &&
         isHellboundStrike(BattleVars::EMBERSTEP_USED) && skillId != "skill_1023" && skillId != "skill_1050" &&
         !isHellboundStrike(skillId);
}

bool Battle::checkOverloadMode(const std::string& skillId) {
  const UnitPtr attacker = attacker_model;
  return attacker && attacker->isCharacter() && hasEffect(attacker, "overload") && skillId != "skill_2113" &&
         skillId != "skill_1023" && skillId != "skill_1050";
}

bool Battle::isTitanFollowup(const std::string& skillId) const {
  return BattleVars::JUST_USED_TITAN && skillId == BattleVars::TITAN_COPY_SKILL &&
         hasEffect(attacker_model, "titan_mode");
}

}  // namespace dw
