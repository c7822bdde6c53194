// The summon of torment spirits as the caster's effect engine sees it: whether the skill may be used now, and the
// spirits refilled or made in the free slots of the caster's side when the summon lands.
#include <algorithm>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/EffectsManager.h"
#include "Combat/EnemyModel.h"
#include "Combat/HealthManager.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"

namespace dw {

namespace {

// Takes a plain id or a skill record and cuts what follows a colon, so "skill_1325:3" becomes
// "skill_1325". Any other kind of value gives an empty id, which matches no torment skill.
std::string skillIdOf(const Value& skill) {
  std::string id;
  if (skill.is_string())
    id = skill.get<std::string>();
  else if (skill.is_object())
    id = platform::toString(platform::has(skill, "skill_id") ? platform::at(skill, "skill_id")
                                                             : platform::at(skill, "id"));
  if (const size_t colon = id.find(':'); colon != std::string::npos) id.erase(colon);
  return id;
}

// The spirit kinds of the summon records, by key.
std::string spiritEnemyId(const Value& effect) {
  // A given `enemy_id` wins over the key. A key without a mapping is returned unchanged, so the
  // result can be empty when the record has neither field.
  const std::string given = platform::getString(effect, "enemy_id");
  if (!given.empty()) return given;
  const std::string key = platform::getString(effect, "spirit_id");
  if (key == "spirit_01") return "ene_9991";
  return key;
}

// One owner's view of its side's slots, used both by the check before the cast and by the summon
// itself, so the two judge a slot by the same rules. The battle must be set, as the methods use it
// untested. Units are looked up afresh at each call.
struct SlotView {
  std::shared_ptr<Battle> battle;
  std::string team;
  int32_t owner;
  bool needsDeath;

  // The slots a spirit of this owner may take: 1 and 2 but its own, where the battle screen has a holder.
  std::vector<int32_t> candidates() const {
    std::vector<int32_t> out;
    for (int32_t slot = EffectsManager::TORMENT_FIRST_SLOT; slot <= EffectsManager::TORMENT_LAST_SLOT; ++slot) {
      if (slot == owner) continue;
      auto holder =
          std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(battle->getObjectHolder(team, slot));
      if (holder && holder->getChildByName("charMc")) out.push_back(slot);
    }
    return out;
  }
  // Hands out the battle's own vector, so the summon can resize and fill it through this const
  // view. Any team name but "player" means the enemy side.
  std::vector<std::shared_ptr<Combatant>>& list() const {
    return team == "player" ? battle->character_team_players : battle->enemy_team_players;
  }
  // A slot past the end of the vector reads as empty, the same as a null entry.
  std::shared_ptr<Combatant> occupant(int32_t slot) const {
    const auto& units = list();
    return static_cast<size_t>(slot) < units.size() ? units[static_cast<size_t>(slot)] : nullptr;
  }
  bool liveOwnSpirit(const std::shared_ptr<Combatant>& unit) const {
    auto spirit = std::dynamic_pointer_cast<EnemyModel>(unit);
    return spirit && spirit->isLiveTormentSpiritOf(team, owner);
  }
  // True when no new or refilled spirit may use the slot. Units that aren't torment spirits block
  // it, dead or alive, and so do another owner's spirits and spirits without a health manager. The
  // owner's own spirit blocks just while it lives and the skill needs its death; once dead, its
  // slot is open.
  bool blocked(int32_t slot) const {
    auto unit = occupant(slot);
    if (!unit) return false;
    auto spirit = std::dynamic_pointer_cast<EnemyModel>(unit);
    if (!spirit || !spirit->is_torment_spirit) return true;
    if (!spirit->health_manager) return true;
    if (spirit->torment_owner_team != team || spirit->torment_owner_number != owner) return true;
    return liveOwnSpirit(unit) && needsDeath;
  }
};

}  // namespace

// The flag tells whether living spirits must die before the skill can be cast again. With false, a
// recast refills them instead.
const std::map<std::string, bool, std::less<>>& EffectsManager::TORMENT_SKILLS() {
  static const std::map<std::string, bool, std::less<>> skills { { "skill_1325", false },
                                                                 { "skill_1326", false },
                                                                 { "skill_43524", true } };
  return skills;
}

bool EffectsManager::isTormentSpiritSkill(const Value& skill) { return TORMENT_SKILLS().contains(skillIdOf(skill)); }

// A skill that isn't in the table answers false.
bool EffectsManager::tormentRecastNeedsDeath(const Value& skill) {
  auto found = TORMENT_SKILLS().find(skillIdOf(skill));
  return found != TORMENT_SKILLS().end() && found->second;
}

// Skills that summon no torment spirits pass at once, and so does a call without a battle or unit.
// The answer is the same with or without messages, so the check can run silently.
bool EffectsManager::canUseTormentSpiritSkill(const Value& skill, bool showMessages) {
  if (!isTormentSpiritSkill(skill)) return true;
  auto refuse = [&](std::string_view text) {
    if (showMessages) BattleManager::showMessage(text);
    return false;
  };
  if (BattleVars::IS_ONLINE_PVE) return refuse("This skill cannot be used in co-op battles.");
  if (BattleManager::BATTLE_VARS) {
    const auto& team = BattleManager::BATTLE_VARS->PLAYER_TEAM;
    // One recruited friend in the player's team is enough to refuse the summon.
    for (const std::string& id : Character::character_recruit_ids)
      if (std::find(team.begin(), team.end(), id) != team.end())
        return refuse("Cannot summon while friends are recruited.");
  }
  auto battle = BattleManager::getBattle();
  auto unit = getCurrentModel();
  if (!battle || !unit) return true;
  const SlotView view { battle, unit->getPlayerTeam(), unit->getPlayerNumber(), tormentRecastNeedsDeath(skill) };
  // One open slot makes the skill usable; `alive` just chooses the refusal text. For skill_43524
  // cast from slot 0, a living spirit in slot 1 and an empty slot 2 still allow the cast, while
  // living spirits in both give "Your summons are still alive."
  bool usable = false, alive = false;
  for (int32_t slot : view.candidates()) {
    if (!view.blocked(slot))
      usable = true;
    else if (view.needsDeath && view.liveOwnSpirit(view.occupant(slot)))
      alive = true;
  }
  if (!usable) return refuse(alive ? "Your summons are still alive." : "No room for Torment Spirits.");
  return true;
}

// Refills the owner's living spirits first, then makes new ones in open slots until the wanted
// number is reached.
void EffectsManager::handleTormentSpirits(const std::shared_ptr<Combatant>& owner, const Value& effect) {
  auto battle = BattleManager::getBattle();
  if (!battle || !owner || !owner->isCharacter()) return;
  // The recast rule comes from the skill id in BattleVars, which must still name the summoning
  // skill when this runs.
  const SlotView view { battle, owner->getPlayerTeam(), owner->getPlayerNumber(),
                        tormentRecastNeedsDeath(Value(BattleVars::SKILL_USED_ID)) };
  std::vector<std::shared_ptr<EnemyModel>> reuse;
  std::vector<int32_t> free;
  for (int32_t slot : view.candidates()) {
    auto unit = view.occupant(slot);
    // A living own spirit is tested before blocked(), since for a refilling skill its slot isn't
    // blocked and would otherwise be taken as free. When the skill needs its death, it goes into
    // neither list.
    if (view.liveOwnSpirit(unit)) {
      if (!view.needsDeath) reuse.push_back(std::static_pointer_cast<EnemyModel>(unit));
    } else if (!view.blocked(slot)) {
      free.push_back(slot);
    }
  }
  if (reuse.empty() && free.empty()) {
    if (owner->health_manager) owner->health_manager->createDisplay("No room for Torment Spirits");
    return;
  }
  // `total` is raised to at least 1 before the cast, as a negative number would turn into a huge
  // size. It is then capped by the room: a total of 3 with one spirit to refill and one free slot
  // gives 2.
  const size_t wanted =
      std::min(static_cast<size_t>(std::max(1, platform::getInt(effect, "total", 1))), reuse.size() + free.size());
  size_t placed = 0;
  for (; placed < wanted && placed < reuse.size(); ++placed) {
    reuse[placed]->configureTormentSpirit(owner, effect);
    reuse[placed]->refillTormentSpirit();
  }
  const std::string id = spiritEnemyId(effect);
  // `placed` carries on from the refills while `next` starts at the first free slot. With a total
  // of 2 and one refill, a single new spirit is made.
  for (size_t next = 0; placed < wanted && next < free.size(); ++placed, ++next) {
    const int32_t slot = free[next];
    auto spirit = std::make_shared<EnemyModel>(view.team, slot, id);
    spirit->configureTormentSpirit(owner, effect);
    auto& units = view.list();
    // The vector may be shorter than the slot number, so it grows first, with null entries in the
    // gap.
    if (units.size() <= static_cast<size_t>(slot)) units.resize(static_cast<size_t>(slot) + 1);
    // Whatever still stands here is a spirit of this owner that is no longer alive, as other units
    // would have blocked the slot. It is destroyed before its entry is overwritten.
    if (auto dropped = units[static_cast<size_t>(slot)]) dropped->destroy();
    units[static_cast<size_t>(slot)] = spirit;
    // The team's id list is kept in step with its units, slot by slot.
    if (BattleManager::BATTLE_VARS) {
      auto& ids =
          view.team == "player" ? BattleManager::BATTLE_VARS->PLAYER_TEAM : BattleManager::BATTLE_VARS->ENEMY_TEAM;
      if (ids.size() <= static_cast<size_t>(slot)) ids.resize(static_cast<size_t>(slot) + 1);
      ids[static_cast<size_t>(slot)] = id;
    }
    // Loading starts once the spirit stands in the battle's list, so it can already be found
    // there.
    spirit->startLoading();
  }
  const std::string name = platform::getString(effect, "effect_name");
  if (owner->health_manager) owner->health_manager->createDisplay(name.empty() ? "Torment Spirits" : name);
}

}  // namespace dw
