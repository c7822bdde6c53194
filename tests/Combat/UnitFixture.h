/*
 * Stands in for the battle around the unit engine, so that HP, effect and death logic can run
 * without a screen. A BattleScope installs a fresh TestBattle as the current UnitBattle; tests add
 * TestUnits to it and set its public fields, which become the answers the engine gets from its
 * queries. Calls that would show or trigger something are recorded in lists, counters and flags,
 * or do nothing. Pets are filed under the team name plus "_pet", in the battle's map as well as in
 * their managers, while the unit itself still names the plain team.
 */
#pragma once
// A battle of plain units for the unit engine's tests: a recording stand-in for the battle screen and a unit of any
// kind with fixed answers, registered in the battle's holders.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Combat/UnitBattle.h"

namespace dw::test {

enum class Kind { Character, Npc, Enemy, Pet };

// A unit whose kind, team and slot are fixed at construction and whose agility is 10. Attacking
// and chaos do nothing, so its state changes just through the test or the engine. It reports its
// actions manager as loaded from the start, and the animations asked for are kept by label.
class TestUnit : public Combatant {
 public:
  TestUnit(Kind kind, std::string team, int32_t slot, std::string id)
      : kind_(kind), team_(std::move(team)), slot_(slot) {
    player_identification = std::move(id);
    // A pet of "player" gets managers for "player_pet", although getPlayerTeam still answers
    // "player". The managers' team therefore matches the key that TestBattle::add files the pet
    // under.
    const std::string managerTeam = kind == Kind::Pet ? team_ + "_pet" : team_;
    health_manager = std::make_shared<HealthManager>(managerTeam, slot);
    effects_manager = std::make_shared<EffectsManager>(managerTeam, slot);
  }
  double getAgility() override { return 10; }
  void getAttack() override {}
  void handleChaos() override {}
  int32_t getLevel() override { return level; }
  bool isCharacter() const override { return kind_ == Kind::Character; }
  bool isPet() const override { return kind_ == Kind::Pet; }
  bool isEnemy() const override { return kind_ == Kind::Enemy; }
  bool isNpc() const override { return kind_ == Kind::Npc; }
  std::string getPlayerTeam() const override { return team_; }
  int32_t getPlayerNumber() const override { return slot_; }
  void playAnimation(std::string_view label) override { animations.emplace_back(label); }
  bool isActionsManagerLoaded() const override { return true; }

  // Sets HP, CP and SP and their maxima.
  void fill(int32_t hp, int32_t cp, int32_t sp = 0) {
    // The original maxima are set along with the current ones, so that both start from the same
    // figure.
    auto& h = *health_manager;
    h.max_hp = h.original_max_hp = h.current_hp = hp;
    h.max_cp = h.original_max_cp = h.current_cp = cp;
    h.max_sp = h.original_max_sp = sp;
  }
  // Gives the unit a character record.
  void record(const platform::Value& record) {
    auto manager = std::make_shared<CharacterManager>(record);
    character_manager = manager;
    // shared_from_this needs a unit already owned by a shared_ptr, which is why this cannot be
    // done in the constructor. Units made by TestBattle::add meet that condition.
    manager->setModel(shared_from_this());
  }
  // Adds an active record straight to a list, as the battle may.
  EffectRecord give(const std::string& effect, int32_t duration = 2, double amount = 0, bool debuff = false) {
    // The debuff flag sets the record's type and also picks the list below, so the two cannot
    // disagree.
    auto record = makeEffectRecord({ { "effect", effect },
                                     { "duration", duration },
                                     { "amount", amount },
                                     { "type", debuff ? "Debuff" : "Buff" } });
    if (debuff)
      effects_manager->pushDebuff(record);
    else
      effects_manager->pushBuff(record);
    return record;
  }

  int32_t level { 1 };
  std::vector<std::string> animations;

 private:
  Kind kind_;
  std::string team_;
  int32_t slot_;
};

// The battle as the engine sees it: plain fields answer its questions, and its calls leave traces
// in other fields. With no field touched it is a "MISSION" battle with a "skill" attack, no
// attacker, defender or master, and no target.
class TestBattle : public UnitBattle {
 public:
  std::shared_ptr<TestUnit> add(Kind kind, const std::string& team, int32_t slot, const std::string& id) {
    auto unit = std::make_shared<TestUnit>(kind, team, slot, id);
    // Adding a second unit with the same team and slot replaces the first in the map.
    units[{ kind == Kind::Pet ? team + "_pet" : team, slot }] = unit;
    return unit;
  }
  std::shared_ptr<TestUnit> unit(const std::string& team, int32_t slot) {
    // An empty slot gives null. Using find leaves the map unchanged, where operator[] would add a
    // null unit. A pet has to be asked for with its suffix, as in "player_pet".
    auto found = units.find({ team, slot });
    return found == units.end() ? nullptr : found->second;
  }

  std::shared_ptr<Combatant> getUnit(std::string_view team, int32_t slot) override {
    return unit(std::string(team), slot);
  }
  std::shared_ptr<Combatant> getAttacker() override { return attacker; }
  std::shared_ptr<Combatant> getDefender() override { return defender; }
  std::shared_ptr<Combatant> getMasterModel() override { return master; }
  int32_t getTotalDamage() override { return total_damage; }
  std::string battleMode() override { return mode; }
  bool isSelfSkill() override { return selfSkill; }
  bool isCritical() override { return critical; }
  std::string attackType() override { return attack_type; }
  std::string skillUsedId() override { return skill_id; }
  int32_t skillUsedType() override { return skill_type; }
  const ShellBattleFlags* shellFlags() override { return shell; }

  void createDisplay(std::string_view team, int32_t slot, const std::string& text, std::string_view) override {
    // Team and slot are joined without a gap, as in "player0 text"; the last argument is dropped.
    texts.push_back(std::string(team) + std::to_string(slot) + " " + text);
  }
  void updateHealthBar(HealthManager&) override { ++barRedraws; }
  void refreshShieldVisuals(HealthManager&) override {}
  void showMessage(std::string_view text) override { messages.emplace_back(text); }
  void getNotice(std::string_view text) override { messages.emplace_back(text); }

  void setTotalDamage(int32_t amount) override { total_damage = amount; }
  void addToTotalDamageDoneToEnemies(int32_t amount) override { damage_to_enemies += amount; }
  // Nothing is refused here or in refusesEffect, so damage and effects reach the unit's managers
  // unfiltered.
  bool refusesDamage(Combatant&, int32_t) override { return false; }
  void onPartDeath(Combatant&) override { ++partDeaths; }
  bool refusesEffect(Combatant&, const platform::Value&) override { return false; }
  bool dragonCapturable() override { return false; }
  bool isBossHeadSwf(std::string_view id) override { return id == bossHead; }
  bool isMultiPartBossSwf(std::string_view id) override { return id == bossHead; }

  void queueDeath(std::string_view kind, std::string_view team, int32_t slot) override {
    // Reads as the kind, a space, then team and slot together, as in "enemy1" for slot 1 of the
    // enemy.
    deaths.push_back(std::string(kind) + " " + std::string(team) + std::to_string(slot));
  }
  void checkForBattleStatus() override {}
  void stopRun() override {}
  void activateUnyielding(Combatant& unit) override { unit.unyielding_mode = true; }
  // A revival is noted per team, not per slot: reviving any unit whose team is not "player" counts
  // for "enemy". The unit's HP is left as it is.
  void revivePlayer(Combatant& unit) override { revived[unit.getPlayerTeam() == "player" ? "player" : "enemy"] = true; }
  // A team not seen before reads as false, since operator[] adds a false entry for it.
  bool isRevived(std::string_view team, int32_t) override { return revived[std::string(team)]; }
  bool isGenericRevived(std::string_view team, int32_t) override { return genericRevived[std::string(team)]; }
  void setGenericRevived(std::string_view team, int32_t) override { genericRevived[std::string(team)] = true; }
  void clearOverloadMode() override {}
  int32_t playerTarget() override { return player_target; }
  void targetEnemy(int32_t slot) override { player_target = slot; }
  void lockTalent(std::string_view, int32_t, std::string_view id) override { lockedTalents.emplace_back(id); }
  DeathTrigger* deathTriggerPending() override { return pending ? &*pending : nullptr; }
  DeathTrigger& makeDeathTriggerPending() override {
    // Discards an earlier pending trigger and starts a new one, so pointers and references to the
    // old contents must not be kept across this call.
    pending.emplace();
    return *pending;
  }
  void armDeathTrigger() override { armed = true; }
  void continueStage5Jounin() override { ++stage5; }
  void changeBackground(std::string_view caster, const platform::Value& id) override {
    background = std::string(caster) + " " + platform::toString(id);
  }
  void setDispersed() override { dispersed = true; }

  // Keyed by holder name and slot, where the holder of a pet carries the "_pet" suffix.
  std::map<std::tuple<std::string, int32_t>, std::shared_ptr<TestUnit>> units;
  std::shared_ptr<Combatant> attacker, defender, master;
  std::string background;
  bool dispersed { false };
  std::string mode { "MISSION" };
  bool selfSkill { false }, critical { false };
  std::string attack_type { "skill" }, skill_id;
  int32_t skill_type { 0 };
  // Not owned: the flags a test points this at must outlive their use by the battle.
  const ShellBattleFlags* shell { nullptr };
  std::string bossHead;
  std::vector<std::string> texts, messages, deaths, lockedTalents;
  int32_t total_damage { 0 }, damage_to_enemies { 0 }, barRedraws { 0 }, partDeaths { 0 }, stage5 { 0 };
  // Stays at -1 until targetEnemy is called or a test sets it.
  int32_t player_target { -1 };
  std::map<std::string, bool> revived, genericRevived;
  std::optional<DeathTrigger> pending;
  bool armed { false };
};

// Installs a fresh battle for the test's lifetime.
struct BattleScope {
  std::shared_ptr<TestBattle> battle = std::make_shared<TestBattle>();
  // The battle member is built before this body runs, so a complete battle is installed. The
  // destructor sets the current battle to null and does not bring back an earlier one, so scopes
  // should not be nested.
  BattleScope() { UnitBattle::setCurrent(battle); }
  ~BattleScope() { UnitBattle::setCurrent(nullptr); }
  TestBattle* operator->() { return battle.get(); }
};

}  // namespace dw::test
