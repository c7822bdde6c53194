// Auto battle: the player's controllable character plays its turn by itself. The picker follows the player's
// preset of the skill set in force (Character::auto_cfg: an order walked as a ring, ids left out, sage mode as soon
// as it is ready, the class-skill switch and its HP share, a fallback), and without one picks at random among the ready, affordable skills while
// avoiding the last two picks. Every pick is performed through the same operations as a click, after a short random
// delay, and only while the turn is still open.
#include <algorithm>
#include <cmath>

#include "Combat/ActionsManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthDisplay.h"
#include "Combat/HealthManager.h"
#include "Combat/SkillHandler.h"
#include "Combat/TurnTrace.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"

namespace dw {

namespace {

// The text before the first ":" ("skill_1010:2" gives "skill_1010").
std::string plainId(const std::string& id) { return id.substr(0, id.find(':')); }

// A field that is not an array counts as an empty list, so the picker can loop over "order" and
// "off" without checking that the preset holds them.
std::vector<std::string> idList(const Value& config, std::string_view field) {
  std::vector<std::string> out;
  const Value& list = platform::at(config, field);
  if (!list.is_array()) return out;
  for (const Value& entry : list) out.push_back(platform::toString(entry));
  return out;
}

bool listed(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// Both arguments are in seconds and the result is in milliseconds. With base 0.3 and spread 0.5, a
// random value of 0.4 gives (0.3 + 0.2) * 1000 = 500.
int64_t delayMs(double base, double spread) {
  return static_cast<int64_t>(std::llround((base + BattleVars::random() * spread) * 1000));
}

}  // namespace

// --- who may act ----------------------------------------------------------------------------------------------------

bool ActionsManager::isMainPlayerOrControllable() const {
  // In online PvE the slot alone decides, so Character::teammate_controllable has no effect there
  // and each client plays just its own character.
  if (BattleVars::IS_ONLINE_PVE) return player_team == "player" && player_number == BattleVars::IS_ONLINE_SLOT;
  if (player_team != "player") return false;
  return player_number == BattleVars::localPlayerSlot() || Character::teammate_controllable;
}

// A visible bar is the sign that the turn is still open. The delayed steps ask this again when
// they run, because the player may have acted or the match may have ended since they were
// scheduled.
bool ActionsManager::canStillAct() const {
  return BattleVars::MATCH_RUNNING && playerModel() && action_bar && action_bar->visible();
}

// --- slot states ----------------------------------------------------------------------------------------------------

bool ActionsManager::autoSlotOn(std::string_view name) const {
  // Only an explicit enabled == false switches a slot off. A missing bar, a missing slot or a slot
  // without the property counts as on, so callers must test cooldown and cost themselves.
  if (!action_bar) return true;
  auto slot = barPart(name);
  if (!slot) return true;
  const bool* enabled = slot->property<bool>("enabled");
  return !enabled || *enabled;
}

// A talent's index in its list does not say which button shows it, so the slot is found by the
// handler it holds. Both naming rows are searched, for example "bl_0" and "se_4" for i = 0. A
// talent held by no slot counts as on.
bool ActionsManager::autoTalentSlotOn(const HandlerPtr& handler) const {
  for (int i = 0; i < TALENT_SLOTS; ++i)
    for (const std::string& name : { numbered("bl_", i), numbered("se_", i + 4) }) {
      auto slot = barPart(name);
      auto* held = slot ? slot->property<HandlerPtr>("skill_handler") : nullptr;
      if (held && *held == handler) return autoSlotOn(name);
    }
  return true;
}

// Answers false when the unit, its health manager or the handler is missing, so an entry that
// cannot be resolved stays out of the pools.
bool ActionsManager::autoAffordable(const AutoEntry& entry) const {
  auto unit = playerModel();
  HandlerPtr handler = autoHandler(entry);
  if (!unit || !unit->health_manager || !handler) return false;
  // The cost is tested as the use will spend it.
  if (entry.kind == "talent") {
    // The cost fields go into a member that each talent check overwrites, so its content is good
    // only until the next call.
    talentCostFields(handler, m_autoTalentCost);
    return unit->health_manager->hasEnoughCPForSkill(m_autoTalentCost);
  }
  return unit->health_manager->hasEnoughCPForSkill(handler->skill_info);
}

// Turns an entry back into its handler. The index is ignored for "class". An index out of range
// gives null, and so do "attack", "charge" and "sage", which have no skill behind them.
ActionsManager::HandlerPtr ActionsManager::autoHandler(const AutoEntry& entry) const {
  if (entry.kind == "class") return class_skill;
  const std::vector<HandlerPtr>* list = entry.kind == "skill"      ? &character_skills_mc
                                        : entry.kind == "talent"   ? &character_talent_skills_mc
                                        : entry.kind == "senjutsu" ? &character_senjutsu_skills_mc
                                                                   : nullptr;
  if (!list || entry.idx < 0 || static_cast<size_t>(entry.idx) >= list->size()) return nullptr;
  return (*list)[static_cast<size_t>(entry.idx)];
}

// An empty result means the entry has no usable id. The part after ":" is cut off so that the id
// can match the plain ids written in a preset.
std::string ActionsManager::autoEntryId(const AutoEntry& entry) const {
  HandlerPtr handler = autoHandler(entry);
  if (!handler || !handler->skill_info.is_object()) return "";
  return plainId(platform::getString(handler->skill_info, "skill_id"));
}

// --- the pools ------------------------------------------------------------------------------------------------------

bool ActionsManager::autoClassWanted() const {
  // Without a preset, and for skill_4002 even with one, the decision is left to the general rule
  // in shouldAiUseClassSkill.
  const Value& config = Character::auto_cfg;
  if (config.is_null() || (config.is_object() && config.empty()) || class_skill_id == "skill_4002")
    return shouldAiUseClassSkill();
  // "cls" wins whenever it is present, even when it is false; "sensor" is read only when "cls" is
  // absent.
  const bool on =
      platform::toBoolean(platform::has(config, "cls") ? platform::at(config, "cls") : platform::at(config, "sensor"));
  auto unit = playerModel();
  if (!on || !can_use_class_skill || !class_skill || !unit) return false;
  // This class skill is wanted only while the weapon attack is switched off, which is how the bar
  // looks after disableAllButClassSkill outside chaos.
  if (class_skill_id == "skill_4001") return !autoSlotOn("btnAttack");
  if (class_skill_id == "skill_4000") {
    if (!unit->health_manager) return false;
    // Compares by cross-multiplying in 64 bits, which avoids both rounding and overflow. With a
    // share of 50 and 2000 max HP, 999 HP gives 99900 < 100000 and heals, while exactly 1000 HP
    // does not.
    const int64_t share =
        platform::has(config, "hp") ? platform::toInt(platform::at(config, "hp")) : AI_CLASS_HEAL_HP_PCT;
    return static_cast<int64_t>(unit->health_manager->current_hp) * 100 <
           static_cast<int64_t>(unit->health_manager->max_hp) * share;
  }
  return true;
}

ActionsManager::AutoPools ActionsManager::autoPools() const {
  AutoPools pools;
  fillAutoPools(pools);
  return pools;
}

// Sorts the usable skills into three pools. A skill enters when it is off cooldown, its slot is on
// and its cost can be paid. The pools are cleared first because autoSelectAction passes in the
// same member every turn.
void ActionsManager::fillAutoPools(AutoPools& pools) const {
  pools.normal.clear();
  pools.talent.clear();
  pools.senjutsu.clear();
  // Skill lists may hold null handlers for empty slots, so the pointer is tested before anything
  // is read through it.
  auto ready = [](const HandlerPtr& handler) {
    return handler && handler->skill_info.is_object() && handler->getCurrentCooldown() == 0;
  };
  // The class skill is filed first, so it also comes first when autoPriorityPick walks the joined
  // pools.
  if (class_skill && autoClassWanted() && autoSlotOn("btnClassSkill_1") && ready(class_skill) &&
      autoAffordable({ "class", 0 }))
    pools.normal.push_back({ "class", 0 });
  for (size_t i = 0; i < character_skills_mc.size(); ++i) {
    const AutoEntry entry { "skill", static_cast<int>(i) };
    if (ready(character_skills_mc[i]) && autoSlotOn(numbered("skill_", i)) && autoAffordable(entry))
      pools.normal.push_back(entry);
  }
  for (size_t i = 0; i < character_talent_skills_mc.size(); ++i) {
    const AutoEntry entry { "talent", static_cast<int>(i) };
    if (ready(character_talent_skills_mc[i]) && autoTalentSlotOn(character_talent_skills_mc[i]) &&
        autoAffordable(entry))
      pools.talent.push_back(entry);
  }
  for (size_t i = 0; i < character_senjutsu_skills_mc.size(); ++i) {
    const AutoEntry entry { "senjutsu", static_cast<int>(i) };
    // A senjutsu needs two slots on: the button that opens the senjutsu row and its own slot
    // within that row.
    if (ready(character_senjutsu_skills_mc[i]) && autoSlotOn("btn_senjutsu") && autoSlotOn(numbered("senjutsu_", i)) &&
        autoAffordable(entry))
      pools.senjutsu.push_back(entry);
  }
}

// Collects the ids of skills and talents that are held back by chakra alone: off cooldown and
// switched on, but not affordable. autoPriorityPick uses them to decide that charging is
// worthwhile. The class skill and senjutsu are not considered here.
std::vector<std::string> ActionsManager::autoBrokeIds() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < character_skills_mc.size(); ++i) {
    const AutoEntry entry { "skill", static_cast<int>(i) };
    const HandlerPtr& handler = character_skills_mc[i];
    if (handler && handler->getCurrentCooldown() == 0 && autoSlotOn(numbered("skill_", i)) && !autoAffordable(entry))
      out.push_back(autoEntryId(entry));
  }
  for (size_t i = 0; i < character_talent_skills_mc.size(); ++i) {
    const AutoEntry entry { "talent", static_cast<int>(i) };
    const HandlerPtr& handler = character_talent_skills_mc[i];
    if (handler && handler->getCurrentCooldown() == 0 && autoTalentSlotOn(handler) && !autoAffordable(entry))
      out.push_back(autoEntryId(entry));
  }
  return out;
}

// Needs a full SP bar, the weapon attack switched on, and a status-panel button that is visible
// and explicitly enabled. Unlike in autoSlotOn, a missing property here means no. A unit already
// in sage mode is refused.
bool ActionsManager::autoSageReady() const {
  auto unit = playerModel();
  if (!unit || !unit->health_manager) return false;
  const HealthManager& health = *unit->health_manager;
  if (health.max_sp <= 0 || health.current_sp != health.max_sp || !autoSlotOn("btnAttack")) return false;
  auto button = screenPart("char_hpcp.btn_activate_senjutsu");
  const bool* live = button ? button->property<bool>("is_enabled") : nullptr;
  if (!button || !button->visible() || !live || !*live) return false;
  return !(unit->effects_manager && unit->effects_manager->hadEffect("sage_mode"));
}

// Tries in turn the skill_4001 class skill, sage mode, the ring of ordered ids, and then usable
// skills the preset does not mention. An empty result sends the turn to the preset's fallback.
std::optional<ActionsManager::AutoEntry> ActionsManager::autoPriorityPick(const AutoPools& pools) {
  const Value& config = Character::auto_cfg;
  std::vector<AutoEntry> all = pools.normal;
  all.insert(all.end(), pools.talent.begin(), pools.talent.end());
  all.insert(all.end(), pools.senjutsu.begin(), pools.senjutsu.end());
  const std::vector<std::string> broke = autoBrokeIds();
  auto unit = playerModel();
  // Charging at full chakra would waste the turn, so it is offered only while some chakra is
  // missing.
  const bool chargePossible = autoSlotOn("btnCharge") && unit && unit->health_manager &&
                              unit->health_manager->current_cp < unit->health_manager->max_cp;
  std::vector<std::pair<std::string, AutoEntry>> byId;
  // The first entry filed under an id wins. The returned pointer leads into byId and would dangle
  // if the vector grew, so it is dereferenced only after the filling loop below is done.
  auto filed = [&](const std::string& id) -> const AutoEntry* {
    for (const auto& [key, entry] : byId)
      if (key == id) return &entry;
    return nullptr;
  };
  for (const AutoEntry& entry : all) {
    // Returned at once, ahead of sage mode and the ring, and without consulting the "off" list.
    if (entry.kind == "class" && class_skill_id == "skill_4001") return entry;
    const std::string id = autoEntryId(entry);
    if (!id.empty() && !filed(id)) byId.emplace_back(id, entry);
  }
  if (platform::toBoolean(platform::at(config, "sage")) && autoSageReady()) return AutoEntry { "sage", 0 };
  const std::vector<std::string> order = idList(config, "order");
  const std::vector<std::string> off = idList(config, "off");
  const int length = static_cast<int>(order.size());
  for (int i = 0; i < length; ++i) {
    // Walks the ring once from where the last pick left off. With 4 ids and auto_sequence 3 the
    // positions are 3, 0, 1, 2. After a pick at the last place auto_sequence is 4, and the
    // remainder brings it back to 0. An empty order skips the loop, so there is no division by
    // zero.
    const int a = (auto_sequence + i) % length;
    const std::string& id = order[static_cast<size_t>(a)];
    if (listed(off, id)) continue;
    if (const AutoEntry* entry = filed(id)) {
      // The next turn starts behind the skill just chosen, so the ids take turns instead of the
      // first ready one winning each time.
      auto_sequence = a + 1;
      return *entry;
    }
    // A prefix test: every id that begins with "attack" stands for the weapon attack, so an order
    // can hold several of them under different ids.
    if (id.rfind("attack", 0) == 0 && autoSlotOn("btnAttack")) {
      auto_sequence = a + 1;
      return AutoEntry { "attack", 0 };
    }
    // The skill is only short of chakra, so the turn is spent charging. auto_sequence stays on
    // this id, not behind it, so the same skill is tried first next turn. An id on cooldown is
    // simply passed over.
    if (chargePossible && listed(broke, id)) {
      auto_sequence = a;
      return AutoEntry { "charge", 0 };
    }
  }
  // Nothing in the ring could be used. The remaining skills are tried in pool order, normal,
  // talent, then senjutsu, and the ring position is left alone.
  for (const auto& [id, entry] : byId)
    if (!listed(off, id) && !listed(order, id)) return entry;
  return std::nullopt;
}

// --- one turn -------------------------------------------------------------------------------------------------------

void ActionsManager::autoSelectAction() {
  // Chooses the action now but performs it later through a timed step. Nothing on the bar is used
  // in this call itself.
  auto unit = playerModel();
  auto b = battle();
  if (!BattleVars::AUTO_BATTLE || !BattleVars::MATCH_RUNNING || !unit || !b) return;
  const Value& config = Character::auto_cfg;
  const bool configured = config.is_object() && !config.empty();
  // What a delayed step does, small enough that the step's callback holds it beside the bar's weak reference.
  enum class Step : uint8_t { LowChakra, NoPick, Attack, Charge, Sage, Class, Skill, Talent, Senjutsu, Other };
  static constexpr auto perform = [](ActionsManager& bar, Step step, int idx) {
    // The bar may have been hidden during the delay, for instance by a click of the player, and
    // acting then would use a second action.
    if (!bar.canStillAct()) return;
    switch (step) {
      // This step calls the charge directly, so it stops the timer itself; the fallback steps
      // leave that to autoFallbackAction.
      case Step::LowChakra: bar.stopTurnTimer(); return bar.onChargeUsed();
      case Step::NoPick: return bar.autoFallbackAction();
      case Step::Attack: return bar.autoFallbackAction(1);
      case Step::Charge: return bar.autoFallbackAction(2);
      case Step::Sage: return bar.autoFallbackAction(3);
      default: break;
    }
    bar.stopTurnTimer();
    bool used = false;
    if (step == Step::Class)
      used = bar.onUseClassSkill();
    else if (step == Step::Skill)
      used = bar.onUseSkill(idx, false);
    else if (step == Step::Talent)
      used = bar.useTalentSkill(idx, false);
    else if (step == Step::Senjutsu)
      used = bar.useSenjutsuSkill(idx, false);
    // The timer is already stopped here, so a refused skill must still lead to some action or the
    // turn would have nothing left to end it.
    if (!used) bar.autoFallbackAction();
  };
  // The timer's guard holds the bar for the call and turns a destroyed one away, so the callback itself carries no
  // reference of its own (and fits in the callback's own room).
  constexpr auto admit = [](const void* bar, platform::TimerId) {
    return !static_cast<const ActionsManager*>(bar)->m_destroyed;
  };
  auto later = [this, &b](int64_t ms, Step step, int idx = 0) {
    b->scheduleTimeout(
        ms, [bar = this, step, idx] { perform(*bar, step, idx); }, platform::TimerGuard { weakSelf(), admit });
  };

  // Without a preset, chakra below a tenth comes before any skill: 9 of 100 charges, 10 of 100
  // does not. Testing max_cp first prevents a division by zero. With a preset, charging is left to
  // the ring and the fallback.
  if (!configured && unit->health_manager && unit->health_manager->max_cp > 0 &&
      static_cast<double>(unit->health_manager->current_cp) / unit->health_manager->max_cp < 0.1 &&
      autoSlotOn("btnCharge")) {
    later(delayMs(0.2, 0.3), Step::LowChakra);
    return;
  }

  AutoPools& pools = m_autoPools;
  fillAutoPools(pools);
  std::string_view poolName;
  std::vector<AutoEntry>& pool = m_autoPool;
  pool.clear();
  // The first pool that is not empty is taken whole, so talents are considered only when no normal
  // skill is usable, and senjutsu only when neither is.
  if (!pools.normal.empty())
    poolName = "normal", pool = pools.normal;
  else if (!pools.talent.empty())
    poolName = "talent", pool = pools.talent;
  else if (!pools.senjutsu.empty())
    poolName = "senjutsu", pool = pools.senjutsu;
  std::optional<AutoEntry> pick;
  // The pool is reduced to the preset's pick. When there is none it stays empty, which also keeps
  // the random choice below from running.
  if (configured) {
    pick = autoPriorityPick(pools);
    pool.clear();
    if (pick) pool.push_back(*pick);
    poolName = "priority";
  }
  if (!pick && !pool.empty()) {
    std::vector<AutoEntry>& candidates = m_autoCandidates;
    candidates.clear();
    for (const AutoEntry& entry : pool)
      if (!listed(auto_recent, entry.key())) candidates.push_back(entry);
    // When every usable skill was among the last two picks, as with a single ready skill,
    // repeating one is better than using none.
    if (candidates.empty()) candidates = pool;
    // With 3 candidates a random value of 0.5 gives index 1. The cap on the next line keeps a
    // value of exactly 1 from reading past the end.
    const auto at = static_cast<size_t>(std::floor(BattleVars::random() * static_cast<double>(candidates.size())));
    pick = candidates[std::min(at, candidates.size() - 1)];
    auto_recent.push_back(pick->key());
    if (auto_recent.size() > 2) auto_recent.erase(auto_recent.begin());
  }
  if (TurnTrace::ENABLED)
    TurnTrace::mark("AUTO", pick ? "pool=" + std::string(poolName) + "(" + std::to_string(pool.size()) + ") chose " +
                                       pick->kind + "#" + std::to_string(pick->idx)
                                 : std::string("no usable skill -> weapon attack"));
  if (!pick) {
    later(delayMs(0.2, 0.3), Step::NoPick);
    return;
  }
  static constexpr std::pair<std::string_view, Step> KINDS[] = {
    { "attack", Step::Attack }, { "charge", Step::Charge }, { "sage", Step::Sage },         { "class", Step::Class },
    { "skill", Step::Skill },   { "talent", Step::Talent }, { "senjutsu", Step::Senjutsu },
  };
  Step step = Step::Other;  // a kind of no use: the turn falls back
  for (const auto& [kind, s] : KINDS)
    if (pick->kind == kind) step = s;
  later(delayMs(0.3, 0.5), step, pick->idx);
}

// Mode 0 follows the preset's fallback, 1 attacks, 2 charges and 3 enters sage mode. Chaos
// overrides all of them.
void ActionsManager::autoFallbackAction(int mode) {
  if (!canStillAct()) return;
  stopTurnTimer();
  if (unitUnderChaos()) {
    handleChaos();
    return;
  }
  const Value& config = Character::auto_cfg;
  const bool configured = config.is_object() && !config.empty();
  // A value of 1 charges and 2 dodges; any other value, or no preset, leads to the weapon attack.
  const int32_t fallback = configured ? platform::toInt(platform::at(config, "fallback")) : 0;
  if (mode == 3) {
    auto unit = playerModel();
    auto b = battle();
    if (unit && unit->health_manager && b) HealthDisplay::useSageMode(*b, *unit->health_manager);
    return;
  }
  // If the charge button is off, this falls through to the weapon attack, and to the dodge when
  // that is off too.
  if (mode == 2 && autoSlotOn("btnCharge")) return onChargeUsed();
  if (mode == 0 && configured && fallback == 1 && autoSlotOn("btnCharge")) return onChargeUsed();
  if (mode == 0 && configured && fallback == 2) return onDodgeTurn();
  if (autoSlotOn("btnAttack")) return onWeaponAttack();
  onDodgeTurn();
}

}  // namespace dw
