#pragma once
// The PvE battle's accessor of one character unit's record: the base's plain questions, plus the battle info the
// stat rules compute from it, the block, ignore-block and convert chances, the talent and senjutsu lists the
// passive rules read, and the special jounin exam's class override for the player's own unit.
#include <memory>
#include <string>

#include "Combat/base/CharacterManagerBase.h"
#include "Managers/BattleStatUnit.h"

namespace dw {

class Combatant;
struct ShellBattleFlags;

class CharacterManager : public CharacterManagerBase, public BattleStatUnit {
 public:
  explicit CharacterManager(platform::Value record);

  void setModel(const std::shared_ptr<Combatant>& unit);
  std::shared_ptr<Combatant> model() const { return m_model.lock(); }
  std::string getPlayerTeam() const;
  int32_t getPlayerNumber() const;

  int32_t getMaxHP() const;
  int32_t getMaxCP() const;
  int32_t getClanBuildingLevel(std::string_view building) const;
  int32_t getAgility();
  int32_t recalculateHP();
  int32_t recalculateCP();
  int32_t getPurify();
  int32_t checkBlockDamage();
  int32_t checkIgnoreBlockDamage();
  bool checkConvertDamage();
  bool checkConvertDamageCP();
  // A new battle info record built from the record and the stat rules at this moment.
  platform::Value getAllCharacterInfo();
  // The class the player's own unit carries in a special jounin exam battle; writes Character::character_class
  // when an exam row decides. Without a matching row, the record's class.
  static platform::Value examClassOverride(const ShellBattleFlags* shell, const platform::Value& recordClass);

  // --- BattleStatUnit ----------------------------------------------------------------------------------------------
  int32_t getLevel() const override { return CharacterManagerBase::getLevel(); }
  int32_t getEarthAttributes() const override { return CharacterManagerBase::getEarthAttributes(); }
  int32_t getWaterAttributes() const override { return CharacterManagerBase::getWaterAttributes(); }
  int32_t getWindAttributes() const override { return CharacterManagerBase::getWindAttributes(); }
  int32_t getLightningAttributes() const override { return CharacterManagerBase::getLightningAttributes(); }
  std::string_view getWeapon() const override { return CharacterManagerBase::getWeapon(); }
  std::string_view getBackItem() const override { return CharacterManagerBase::getBackItem(); }
  std::string_view getAccessory() const override { return CharacterManagerBase::getAccessory(); }
  std::string_view getClothing() const override { return CharacterManagerBase::getClothing(); }
  std::string_view getHair() const override { return CharacterManagerBase::getHair(); }
  std::string_view getTalentSkillsString() const override;
  std::string_view getSenjutsuSkillsString() const override;
  bool isActionsManagerLoaded() const override;
  const platform::Value* characterClanData() const override;
  BattleStatEffects* effects() const override;
  const BattleStatHealth* health() const override;

  void destroy() override;

 private:
  std::string_view ownList(std::string_view field, std::string& cache) const;
  // The player's own unit (side "player", slot 0), whose talent and senjutsu lists are the character's own; asked
  // on every passive check, so the unit is looked up once.
  bool isOwnLead() const;

  std::weak_ptr<Combatant> m_model;
  Combatant* m_modelRaw { nullptr };  // what m_model refers to, read only while m_model has not expired
  mutable std::string m_talentCache;
  mutable std::string m_senjutsuCache;
};

}  // namespace dw
