#pragma once
// What the units' health and effect managers ask of the battle, answered by the battle screen in progress. The
// screen installs one link when it starts loading (UnitBattle::setCurrent) and removes it in its teardown; a link
// whose screen is gone answers like no battle (no units, no texts).
//
// The boss rules answer through BossGimmicks. Some questions belong to rules this client does not have yet; until
// they come, they answer as a battle without them would: the dragon is never capturable. Revives and stands are
// cast by the battle screen.
#include <memory>

#include "Combat/BossGimmicks.h"
#include "Combat/BossTables.h"
#include "Combat/UnitBattle.h"

namespace dw {

class Battle;

class BattleUnitLink : public UnitBattle {
 public:
  static constexpr std::string_view PILLS_NAME = "buffDebuffDisplay";

  explicit BattleUnitLink(std::weak_ptr<Battle> battle) : m_battle(std::move(battle)), m_raw(m_battle.lock().get()) {}

  std::shared_ptr<Combatant> getUnit(std::string_view team, int32_t slot) override;
  std::shared_ptr<Combatant> getUnitOnSide(int side, int32_t slot) override;
  std::shared_ptr<Combatant> getAttacker() override;
  std::shared_ptr<Combatant> getDefender() override;
  std::shared_ptr<Combatant> getMasterModel() override;
  int32_t getTotalDamage() override;
  std::string battleMode() override;
  bool isSelfSkill() override;
  bool isCritical() override;
  std::string attackType() override;
  std::string skillUsedId() override;
  int32_t skillUsedType() override;
  const ShellBattleFlags* shellFlags() override;
  void createDisplay(std::string_view team, int32_t slot, const std::string& text, std::string_view kind) override;
  void fillPlayerInfo(HealthManager& health) override;
  void updateHealthBar(HealthManager& health) override;
  void refreshShieldVisuals(HealthManager& health) override;
  // While the debug switch is on, the holder gets its strip of pills once, at (0, 55), and every refresh redraws it.
  void refreshEffectPills(std::string_view team, int32_t slot, std::span<const platform::Value* const> buffs,
                          std::span<const platform::Value* const> debuffs) override;
  void showMessage(std::string_view text) override;
  void getNotice(std::string_view text) override;
  void setTotalDamage(int32_t amount) override;
  void addToTotalDamageDoneToEnemies(int32_t amount) override;
  bool refusesDamage(Combatant& unit, int32_t) override { return BossGimmicks::refusesDamage(unit); }
  void onPartDeath(Combatant& unit) override { BossGimmicks::onPartDeath(unit); }
  bool refusesEffect(Combatant& unit, const platform::Value& record) override {
    return BossGimmicks::refusesEffect(unit, &record);
  }
  bool dragonCapturable() override;
  bool isBossHeadSwf(std::string_view id) override { return BossTables::isBossHeadSwf(id); }
  // Limb bosses, triple bosses and the parts of the raid bosses: their dead pose waits for all three parts.
  bool isMultiPartBossSwf(std::string_view id) override {
    return BossTables::isLimbBossSwf(id) || BossTables::isTripleBossSwf(id) || BossTables::isBossPartSwf(id);
  }
  void queueDeath(std::string_view kind, std::string_view team, int32_t slot) override;
  void checkForBattleStatus() override;
  void stopRun() override;
  void activateUnyielding(Combatant& unit) override;
  void revivePlayer(Combatant& unit) override;
  bool isRevived(std::string_view team, int32_t slot) override;
  bool isGenericRevived(std::string_view team, int32_t slot) override;
  void setGenericRevived(std::string_view team, int32_t slot) override;
  void clearOverloadMode() override;
  int32_t playerTarget() override;
  void targetEnemy(int32_t slot) override;
  void lockTalent(std::string_view team, int32_t slot, std::string_view talentId) override;
  DeathTrigger* deathTriggerPending() override;
  DeathTrigger& makeDeathTriggerPending() override;
  void armDeathTrigger() override;
  // The battle goes no further (no turn starts after the blow) and stays behind the stage's dialogue.
  void continueStage5Jounin() override;
  void changeBackground(std::string_view caster, const platform::Value& backgroundId) override;
  void setDispersed() override;

 private:
  std::shared_ptr<Battle> battle() const;
  // The battle for a question that runs nothing of the battle's own (a look-up or a plain field): no hold is taken,
  // the battle only has to be alive, which the weak reference tells without locking it. Null like battle().
  Battle* live() const;

  std::weak_ptr<Battle> m_battle;
  Battle* m_raw;  // what m_battle refers to, read only while m_battle has not expired
  DeathTrigger m_orphanTrigger;
};

}  // namespace dw
